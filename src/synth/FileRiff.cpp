/*
 * Checks the RIFF header of an open MFile and descends through its lists by recursion, handing
 * what it finds to OnList and OnChunk. A nonzero result from a check, a file call or a callback
 * stops the whole walk and becomes the result of Parse. Walk reads through file_, which Parse
 * sets, so Parse has to come first.
 */
#include "synth/FileRiff.h"

namespace kantorel
{
int MFileRiff::Parse (MFile* file, void* context)
{
    file_ = file;
    if (file == nullptr)
        return kSynNoData;
    if (const int r = file->Seek (0, 0); r != kSynOk)
        return r;
    uint8_t header[12];
    if (const int r = file->Read (header, sizeof header); r != kSynOk)
        return r;
    riffId_ = SynReadU32 (header);
    riffSize_ = SynReadU32 (header + 4);
    formType_ = SynReadU32 (header + 8);
    if (const int r = CheckRiffId (riffId_); r != kSynOk)
        return r;
    if (const int r = CheckFormType (formType_); r != kSynOk)
        return r;
    // The form type counts in the RIFF size; the whole must lie inside the file.
    if (riffSize_ < 4 || (uint64_t) riffSize_ + 8 > (uint64_t) file->GetSize())
        return kSynPastParent;
    // With riffSize_ 36 the file holds at least 44 bytes, and the walk covers the 32 bytes from
    // position 12. The test for less than 4 keeps this subtraction from wrapping round.
    return Walk (riffId_, 12, riffSize_ - 4, 0, context);
}

int MFileRiff::Walk (uint32_t parent, uint32_t position, uint32_t length, int depth, void* context)
{
    if (const int r = file_->Seek (position, 0); r != kSynOk)
        return r;
    int64_t remaining = length;
    int64_t at = position;
    // A chunk header takes 8 bytes, so a rest of 1 to 7 bytes is passed over without an error.
    while (remaining > 7)
    {
        uint8_t header[8];
        if (const int r = file_->Read (header, sizeof header); r != kSynOk)
            return r;
        const uint32_t id = SynReadU32 (header);
        const uint32_t size = SynReadU32 (header + 4);
        remaining -= 8;
        if ((int64_t) size > remaining)
            return kSynPastParent;
        // Chunks start at even distances: size 5 takes up 6 bytes, size 6 also 6.
        int64_t padded = (int64_t) size + (size & 1);
        const int64_t p = at + 8;
        if (id == SynFourCc ("LIST"))
        {
            if (size < 4)
                return kSynPastParent;
            uint8_t type[4];
            if (const int r = file_->Read (type, sizeof type); r != kSynOk)
                return r;
            const uint32_t listType = SynReadU32 (type);
            if (const int r = OnList (parent, listType, (uint32_t) (p + 4), size - 4, depth, context); r != kSynOk)
                return r;
            // Walks run at depths 0 to 16. OnList has already been called for the list that is
            // refused here.
            if (depth + 1 > kMaxDepth)
                return kSynNotRiff;
            if (const int r = Walk (listType, (uint32_t) (p + 4), size - 4, depth + 1, context); r != kSynOk)
                return r;
        }
        else if (const int r = OnChunk (parent, id, (uint32_t) p, size, depth, context); r != kSynOk)
            return r;
        // An odd chunk that ends its parent may lack its pad byte.
        if (padded > remaining)
            padded = remaining;
        remaining -= padded;
        at = p + padded;
        // Callbacks and nested walks may leave the file at another position, so the next header is
        // sought from at.
        if (const int r = file_->Seek (at, 0); r != kSynOk)
            return r;
    }
    return kSynOk;
}
} // namespace kantorel
