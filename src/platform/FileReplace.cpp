/*
 * Saving over an existing file is split here into steps that a caller combines. ResolveLinks
 * follows symbolic links to the path to replace, and IsReadOnlyFile and HasOtherNames tell what
 * kind of file stands there. CNewFileStream collects bytes in a buffer and keeps its first error,
 * which stops later writes, so a caller can write freely and ask once through Sync.
 * CopyOverKeepingNames works on the target's own inode and relies on a synced backup, because the
 * target is truncated before its new bytes arrive.
 */
#include "platform/FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kantorel::platform
{
namespace
{
constexpr size_t kBufferBytes = 1 << 16;
constexpr int kMaxLinkHops = 40; // as the system's own limit on a path's links

juce::String SystemText (int err) { return juce::String (std::strerror (err)); }

// Uses lstat, since stat would follow the link and report on its end. A path that cannot be
// examined, such as a missing one, counts as no link, which lets ResolveLinks end at a file not
// yet created.
bool IsLink (const juce::String& path)
{
    struct stat st {};
    return ::lstat (path.toRawUTF8(), &st) == 0 && S_ISLNK (st.st_mode);
}
} // namespace

// Takes one link per round: with a -> b -> c and c a plain file, rounds 0 and 1 read links and
// round 2 returns c. `why` is written only on failure, so the returned file alone does not reveal
// one.
juce::File ResolveLinks (const juce::File& target, juce::String* why)
{
    auto path = target.getFullPathName();
    for (int hop = 0; hop < kMaxLinkHops; ++hop)
    {
        if (! IsLink (path))
            return juce::File (path);
        char text[PATH_MAX];
        // readlink adds no terminating zero, so one byte of the array is held back for it.
        const auto n = ::readlink (path.toRawUTF8(), text, sizeof (text) - 1);
        if (n < 0)
        {
            if (why != nullptr)
                *why = SystemText (errno);
            return target;
        }
        text[n] = 0;
        const auto link = juce::String::fromUTF8 (text, (int) n);
        // A relative link is read from the folder that holds it.
        path = juce::File (path).getParentDirectory().getChildFile (link).getFullPathName();
    }
    if (why != nullptr)
        *why = SystemText (ELOOP);
    return target;
}

// O_EXCL makes the open fail when the name is already taken, even by a dangling link. A failed
// open leaves fd at -1 and the reason in `error`; the constructor does not throw.
CNewFileStream::CNewFileStream (const juce::File& file) : buffer (kBufferBytes)
{
    fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail (errno);
}

// A failure in this last flush can no longer reach the caller, so Sync has to be called before
// destruction by whoever needs to know that the bytes arrived.
CNewFileStream::~CNewFileStream()
{
    if (fd >= 0)
    {
        flush();
        ::close (fd);
    }
}

void CNewFileStream::Fail (int err)
{
    // Later failures are often mere consequences, so the first text stays. A non-empty `error` is
    // also the state that makes write and flush refuse further work.
    if (error.isEmpty())
        error = SystemText (err);
}

// write may take fewer bytes than asked: of 1000 bytes it may accept 600, and the next round then
// offers the remaining 400. An interrupted call is repeated with nothing advanced.
bool CNewFileStream::WriteOut (const char* data, size_t size)
{
    while (size > 0)
    {
        const auto n = ::write (fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            Fail (n < 0 ? errno : ENOSPC); // a write of nothing means no room
            return false;
        }
        data += n;
        size -= (size_t) n;
    }
    return true;
}

bool CNewFileStream::write (const void* data, size_t size)
{
    if (fd < 0 || error.isNotEmpty())
        return false;
    // Counts bytes handed in, including those still in the buffer, so the position can run ahead
    // of the file's size on disk.
    position += (juce::int64) size;
    const auto* bytes = static_cast<const char*> (data);
    // Buffered bytes must go out before new ones to keep their order. With 60000 bytes held and
    // 10000 arriving, 70000 exceeds 65536, so the 60000 are written and the 10000 buffered. A
    // block of 65536 or more skips the buffer.
    if (used + size > kBufferBytes)
    {
        if (! WriteOut (buffer.get(), used))
            return false;
        used = 0;
        if (size >= kBufferBytes)
            return WriteOut (bytes, size);
    }
    std::memcpy (buffer.get() + used, bytes, size);
    used += size;
    return true;
}

void CNewFileStream::flush()
{
    // `used` is reset only after a full write. The function returns nothing, so a failure shows
    // only in `error`.
    if (fd >= 0 && error.isEmpty() && used > 0 && WriteOut (buffer.get(), used))
        used = 0;
}

bool CNewFileStream::Sync()
{
    if (fd < 0)
        return false;
    flush();
    // fsync covers only what the system has already received, hence the flush before it. The
    // descriptor stays open afterwards.
    if (error.isEmpty() && ::fsync (fd) != 0)
        Fail (errno);
    return error.isEmpty();
}

bool CNewFileStream::TakeIdentityOf (const juce::File& model, juce::String& why)
{
    struct stat st {};
    if (fd < 0 || ::stat (model.getFullPathName().toRawUTF8(), &st) != 0)
        return true; // nothing to take: the new file keeps the default mode
    // Owner and group first (changing them may clear the set-id bits); a user who may not
    // give the file away keeps it, and a group of theirs is still kept where allowed.
    if (::fchown (fd, st.st_uid, st.st_gid) != 0)
        (void) ::fchown (fd, (uid_t) -1, st.st_gid);
    // The mask drops the file type bits and keeps permissions, set-id and sticky bits: 0100644
    // becomes 0644. Unlike the mode given to open, this one is not reduced by the umask.
    if (::fchmod (fd, st.st_mode & 07777) != 0)
    {
        why = SystemText (errno);
        return false;
    }
    return true;
}

bool HasOtherNames (const juce::File& file)
{
    struct stat st {};
    // Directories normally have a link count above one as well, so only regular files are
    // considered. A missing file gives false.
    return ::stat (file.getFullPathName().toRawUTF8(), &st) == 0 && S_ISREG (st.st_mode) && st.st_nlink > 1;
}

namespace
{
// Copies the bytes of `from` into the open descriptor `to` (from its start), then syncs
// it; false with the system's reason.
bool CopyInto (const juce::File& from, int to, juce::String& why)
{
    const int in = ::open (from.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
    {
        why = SystemText (errno);
        return false;
    }
    char bytes[kBufferBytes];
    bool ok = true;
    for (;;)
    {
        const auto n = ::read (in, bytes, sizeof (bytes));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            why = SystemText (errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Continues after a short write at the first byte not yet taken; reading more before that
        // would overwrite the rest of `bytes`.
        for (ssize_t done = 0; done < n;)
        {
            const auto w = ::write (to, bytes + done, (size_t) (n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
            {
                why = SystemText (w < 0 ? errno : ENOSPC);
                ok = false;
                break;
            }
            done += w;
        }
        if (! ok)
            break;
    }
    ::close (in);
    if (ok && ::fsync (to) != 0)
    {
        why = SystemText (errno);
        ok = false;
    }
    return ok;
}

// Replaces the content of the existing file `target` with that of `from`.
bool OverwriteWith (const juce::File& from, const juce::File& target, juce::String& why)
{
    // Without O_CREAT a missing target is an error. From this open on the old content is gone, so
    // a caller must already hold a copy.
    const int out = ::open (target.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0)
    {
        why = SystemText (errno);
        return false;
    }
    const bool ok = CopyInto (from, out, why);
    // Some file systems report a delayed write error only at close. An earlier reason from
    // CopyInto is not replaced.
    if (::close (out) != 0 && ok)
    {
        why = SystemText (errno);
        return false;
    }
    return ok;
}
} // namespace

bool CopyOverKeepingNames (const juce::File& from, const juce::File& target, juce::String& why)
{
    const auto folder = target.getParentDirectory();
    auto& random = juce::Random::getSystemRandom();
    juce::File backup;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        backup = folder.getChildFile ("backup_" + juce::String::toHexString (random.nextInt64()) + ".tempx");
        // Mode 0600 keeps the copy closed to other users, whatever the target's mode allows. Only
        // a name collision leads to another attempt with a new random name; other errors would
        // just repeat.
        fd = ::open (backup.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        why = "The old content could not be kept in " + folder.getFullPathName() + ": " + SystemText (errno);
        return false;
    }
    juce::String cause;
    const bool kept = CopyInto (target, fd, cause);
    ::close (fd);
    // The target has not been touched yet, so the incomplete backup can simply go.
    if (! kept)
    {
        backup.deleteFile();
        why = "The old content could not be kept in " + backup.getFullPathName() + ": " + cause;
        return false;
    }
    if (! OverwriteWith (from, target, cause))
    {
        juce::String restoreCause;
        // The backup may be deleted only once its bytes are back in the target and synced; until
        // then it can be the sole copy of the old content.
        if (OverwriteWith (backup, target, restoreCause))
        {
            backup.deleteFile();
            why = "The file could not be written in place: " + cause;
        }
        else
            why = "The file could not be written in place: " + cause + "; its old content is kept in "
                  + backup.getFullPathName();
        return false;
    }
    backup.deleteFile();
    from.deleteFile();
    return true;
}

bool IsReadOnlyFile (const juce::File& file)
{
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat st {};
    if (::stat (path, &st) != 0 || ! S_ISREG (st.st_mode))
        return false;
    // No write bit at all reads as read-only also for a user the system lets write anyway.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    // Only a refusal by permissions counts. Other errors, such as a read-only file system, give
    // false.
    return ::access (path, W_OK) != 0 && errno == EACCES;
}
} // namespace kantorel::platform
