#pragma once
// A walker over RIFF chunk trees: it reads the file's header, checks the form type and
// calls a subclass back for every list and chunk. Every chunk is checked against the
// bytes its parent holds before its callback runs, and the root against the file.

#include "synth/File.h"

namespace kantorel
{
class MFileRiff
{
public:
    virtual ~MFileRiff() = default;

    virtual int Parse (MFile* file, void* context);
    virtual int OnList (uint32_t parent, uint32_t listType, uint32_t position, uint32_t length, int depth,
                        void* context)
    {
        return kSynOk;
    }
    virtual int OnChunk (uint32_t parent, uint32_t id, uint32_t position, uint32_t length, int depth, void* context)
    {
        return kSynOk;
    }
    virtual int Walk (uint32_t parent, uint32_t position, uint32_t length, int depth, void* context);
    virtual int CheckRiffId (uint32_t id) { return id == SynFourCc ("RIFF") ? kSynOk : kSynNotRiff; }
    virtual int CheckFormType (uint32_t formType) { return kSynNotRiff; }

    // Lists nest no deeper than this; deeper nesting is not a form this layer reads.
    static constexpr int kMaxDepth = 16;

protected:
    uint32_t riffId_ = 0;
    uint32_t riffSize_ = 0;
    uint32_t formType_ = 0;
    MFile* file_ = nullptr;
};
} // namespace kantorel
