#pragma once
// The file-system steps of replacing a file with a new version: the file a path really
// names (through symbolic links), a stream onto a new file that reports the system's
// reason when a write fails, and carrying the old file's mode and owner to the new one.

#include <juce_core/juce_core.h>

#include <memory>

namespace kantorel::platform
{
// The file a save to `target` must replace: the target itself, or the file its chain of
// symbolic links ends at (also when that file does not exist yet). A chain that loops or
// runs deeper than the system allows gives the target itself, with the reason in `why`.
juce::File ResolveLinks (const juce::File& target, juce::String* why = nullptr);

// A stream onto a new file (never an existing one) that writes through to the system,
// retrying short writes, and keeps the system's text for the first failure.
class CNewFileStream : public juce::OutputStream
{
public:
    explicit CNewFileStream (const juce::File& file);
    ~CNewFileStream() override;

    bool OpenedOk() const { return fd >= 0; }
    // The system's text for the first failure; empty while none failed.
    const juce::String& Error() const { return error; }
    // Writes out the buffer and syncs the file to the disk; false with Error() set.
    bool Sync();
    // Gives the file the mode and, where the system lets this user, the owner and group
    // of `model`; false with the reason when the mode could not be set.
    bool TakeIdentityOf (const juce::File& model, juce::String& why);

    void flush() override;
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t size) override;

private:
    bool WriteOut (const char* data, size_t size);
    void Fail (int err);
    int fd = -1;
    juce::int64 position = 0;
    juce::HeapBlock<char> buffer;
    size_t used = 0;
    juce::String error;
};

// The file is a regular file with more than one name (hard links).
bool HasOtherNames (const juce::File& file);

// Puts the content of the complete, synced file `from` into `target` itself, so that every
// name of the target sees it (its inode, mode and owner stay). The old content is copied
// to a backup file beside the target first; when writing the target fails, the backup is
// copied back. On success `from` and the backup are removed; on failure `from` stays for
// the caller, the reason is in `why`, and a backup that could not be copied back is kept
// and named there.
bool CopyOverKeepingNames (const juce::File& from, const juce::File& target, juce::String& why);

// The file exists and this user may not write to it (its mode or owner forbid it).
bool IsReadOnlyFile (const juce::File& file);
} // namespace kantorel::platform
