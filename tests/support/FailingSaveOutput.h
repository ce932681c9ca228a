#pragma once
// The save path's file-system steps with one of them failing: opening the temporary file,
// a write after some bytes, the flush, or the rename. Real files are made otherwise.

#include "files/ScoreFile.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kantorel::test
{
struct TFailingOutput : CSaveOutput
{
    enum Step { kNone, kOpen, kWrite, kFlush, kRename };
    Step step = kNone;
    int64_t bytesBeforeFailure = 0; // of a failing write
    const char* cause = nullptr;    // null: the system's usual text for the step
    int renames = 0;

    // A file stream that refuses the write that would pass the limit (writing what fits).
    struct Stream : juce::OutputStream
    {
        std::unique_ptr<juce::OutputStream> file;
        int64_t limit = -1, written = 0;
        void flush() override { file->flush(); }
        bool setPosition (juce::int64 p) override { return file->setPosition (p); }
        juce::int64 getPosition() override { return file->getPosition(); }
        bool write (const void* data, size_t n) override
        {
            if (limit >= 0 && written + (int64_t) n > limit)
            {
                file->write (data, (size_t) (limit - written));
                written = limit;
                return false;
            }
            written += (int64_t) n;
            return file->write (data, n);
        }
    };

    const char* Cause (const char* usual) const { return cause != nullptr ? cause : usual; }

    std::unique_ptr<juce::OutputStream> OpenTemp (const juce::File& temp, juce::String& why) override
    {
        if (step == kOpen)
        {
            why = Cause ("Read-only file system");
            return nullptr;
        }
        auto out = std::make_unique<Stream>();
        out->file = CSaveOutput::OpenTemp (temp, why);
        if (out->file == nullptr)
            return nullptr;
        out->limit = step == kWrite ? bytesBeforeFailure : -1;
        return out;
    }
    juce::String WriteError (juce::OutputStream&) override { return Cause ("No space left on device"); }
    bool Flush (juce::OutputStream& out, juce::String& why) override
    {
        out.flush();
        if (step != kFlush)
            return true;
        why = Cause ("Input/output error");
        return false;
    }
    bool Rename (const juce::File& temp, const juce::File& target, juce::String& why) override
    {
        ++renames;
        if (step != kRename)
            return CSaveOutput::Rename (temp, target, why);
        why = Cause ("Permission denied");
        return false;
    }
};
} // namespace kantorel::test
