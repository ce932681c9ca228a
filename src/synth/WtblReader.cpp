/*
 * Recognises a wavetable file by its first 12 bytes and passes the work to a SoundFont reader it
 * owns. Opening runs in a fixed order: close the old file, check the header, create the inner
 * reader, let it load, then take over its name and mark the file as loaded. Queries are forwarded
 * to that reader; without one they answer zero, null or kSynNoWavetable.
 */
#include "synth/WtblReader.h"

#include "synth/WtblReaderSf2.h"

namespace kantorel
{
void MWtblReaderBase::CopyName (char* buffer, int length) const
{
    if (buffer == nullptr || length <= 0)
        return;
    int n = 0;
    // The last place is kept for the zero: with length 5, the name "Piano" becomes "Pian".
    while (n < length - 1 && name_[n] != 0)
    {
        buffer[n] = name_[n];
        ++n;
    }
    buffer[n] = 0;
}

void MWtblReaderBase::SetName (const char* text, int maxLength)
{
    int n = 0;
    // The limit of 127 leaves the last of the 128 bytes for the zero, which CopyName relies on to
    // stop.
    const int limit = SynClamp (maxLength, 0, kNameLength);
    if (text != nullptr)
        while (n < limit && text[n] != 0)
        {
            name_[n] = text[n];
            ++n;
        }
    name_[n] = 0;
}

// ---------------------------------------------------------------------------------------

MWtblReader::~MWtblReader() { delete sf2_; }

namespace
{
// Compares bytes 0 to 3 and 8 to 11; the size field between them is not checked. Callers must
// supply 12 readable bytes.
int SniffHeader (const uint8_t* header)
{
    return SynReadU32 (header) == SynFourCc ("RIFF") && SynReadU32 (header + 8) == SynFourCc ("sfbk")
               ? kSynOk
               : kSynNotSoundFont;
}
} // namespace

int MWtblReader::CheckFile (const char* path)
{
    MFile file;
    if (const int r = file.Open (path); r != kSynOk)
        return r;
    uint8_t header[12];
    const int r = file.Read (header, sizeof header);
    file.Close();
    if (r != kSynOk)
        return r;
    const int sniff = SniffHeader (header);
    format_ = sniff == kSynOk ? 0 : -1;
    return sniff;
}

int MWtblReader::CheckMemory (const uint8_t* data, uint32_t size)
{
    if (data == nullptr)
        return kSynBadArgument;
    if (size < 12)
    {
        format_ = -1;
        return kSynNotSoundFont;
    }
    const int sniff = SniffHeader (data);
    format_ = sniff == kSynOk ? 0 : -1;
    return sniff;
}

int MWtblReader::Prepare()
{
    delete sf2_;
    sf2_ = nullptr;
    // Succeeds only after CheckFile or CheckMemory has set format_ to 0, so the check has to come
    // first.
    if (format_ != 0)
        return kSynNotSoundFont;
    sf2_ = new (std::nothrow) MWtblReaderSf2;
    return sf2_ != nullptr ? kSynOk : kSynNoObject;
}

int MWtblReader::Open (const char* path)
{
    Close();
    if (const int r = CheckFile (path); r != kSynOk)
        return r;
    if (const int r = Prepare(); r != kSynOk)
        return r;
    const int r = sf2_->Open (path);
    if (r != kSynOk)
    {
        // sf2_ already exists here, so a failed load goes through Close, which deletes it and sets
        // format_ back to -1.
        Close();
        return r;
    }
    SetName (sf2_->GetName());
    loaded_ = 1;
    open_ = 1;
    return kSynOk;
}

int MWtblReader::OpenMemory (const uint8_t* data, uint32_t size)
{
    Close();
    if (const int r = CheckMemory (data, size); r != kSynOk)
        return r;
    if (const int r = Prepare(); r != kSynOk)
        return r;
    const int r = sf2_->OpenMemory (data, size);
    if (r != kSynOk)
    {
        Close();
        return r;
    }
    SetName (sf2_->GetName());
    loaded_ = 1;
    open_ = 1;
    return kSynOk;
}

void MWtblReader::Close()
{
    if (sf2_ != nullptr)
        sf2_->Close();
    delete sf2_;
    sf2_ = nullptr;
    format_ = -1;
    loaded_ = 0;
    SetName ("");
    MFileMem::Release();
}

uint32_t MWtblReader::GetSize() const { return sf2_ != nullptr ? sf2_->GetSize() : 0; }
const uint8_t* MWtblReader::GetData() const { return sf2_ != nullptr ? sf2_->GetData() : nullptr; }
int MWtblReader::GetPresetCount() const { return sf2_ != nullptr ? sf2_->GetPresetCount() : 0; }

int MWtblReader::FindPreset (int bankMsb, int bankLsb, int program, int drum, int* index) const
{
    return sf2_ != nullptr ? sf2_->FindPreset (bankMsb, bankLsb, program, drum, index) : kSynNoWavetable;
}

int MWtblReader::GetPresetName (int bankMsb, int bankLsb, int program, int drum, char* buffer, int length) const
{
    return sf2_ != nullptr ? sf2_->GetPresetName (bankMsb, bankLsb, program, drum, buffer, length)
                           : kSynNoWavetable;
}

int MWtblReader::GetRegions (int bankMsb, int bankLsb, int program, int drum, float outputRate,
                             MSynRegionWtbl* regions, int* count, int capacity, char* nameBuffer) const
{
    // The count is cleared before the reader is tested, so a caller that ignores the result still
    // sees no regions.
    if (count != nullptr)
        *count = 0;
    return sf2_ != nullptr
               ? sf2_->GetRegions (bankMsb, bankLsb, program, drum, outputRate, regions, count, capacity, nameBuffer)
               : kSynNoWavetable;
}
} // namespace kantorel
