/*
 * Reads regular files through POSIX descriptors and keeps whole-file loads in a process-wide list
 * of counted blocks, guarded by one mutex. MFileMem::Open first looks the path's stat up in that
 * list and takes a further hold on a match; otherwise it reads the file through the MFile base
 * into a private block and links that into the list. Holds end in ReleaseBlock, where the last one
 * unlinks and frees the block. The bytes of a linked block are no longer written, which is why
 * Read copies from it without the lock.
 */
#include "synth/File.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace kantorel
{
// Once a block is in the list, refs and next change only under gShared.lock; before that a single
// MFileMem holds it with refs at 1. FindBlock takes device, inode, size and modified together as
// the identity of a file.
struct MSynBlock
{
    MSynBlock* next = nullptr;
    int refs = 0;
    int published = 0;
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modified = 0; // nanoseconds
    uint32_t size = 0;
    uint8_t* data = nullptr;
};

namespace
{
// Made before main and never destroyed, so that a reader released during the process's
// exit still finds the registry.
MSynShared& gShared = *new MSynShared;

int64_t ModifiedNs (const struct stat& st) { return (int64_t) st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec; }

void FreeBlock (MSynBlock* block)
{
    delete[] block->data;
    delete block;
}

// Drops one holder; the last one unlinks the block and frees it.
void ReleaseBlock (MSynBlock* block)
{
    // The count drops under the same lock that FindBlock takes, so no reader can pick up a block
    // between its last release and its removal from the list.
    std::lock_guard<std::mutex> guard (gShared.lock);
    if (--block->refs > 0)
        return;
    for (MSynBlock** link = &gShared.blocks; *link != nullptr; link = &(*link)->next)
        if (*link == block)
        {
            *link = block->next;
            break;
        }
    FreeBlock (block);
}

// A published block of the same file, with one more holder; none when there is none.
MSynBlock* FindBlock (const struct stat& st)
{
    std::lock_guard<std::mutex> guard (gShared.lock);
    for (MSynBlock* b = gShared.blocks; b != nullptr; b = b->next)
        if (b->device == st.st_dev && b->inode == st.st_ino && b->size == (uint64_t) st.st_size
            && b->modified == ModifiedNs (st))
        {
            ++b->refs;
            return b;
        }
    return nullptr;
}
} // namespace

MSynShared& SynthShared() { return gShared; }

// Counts linked blocks only, so a block straight from Allocate is left out. It takes the lock
// itself and must not be called with the lock held.
int MSynShared::LiveBlocks()
{
    std::lock_guard<std::mutex> guard (lock);
    int n = 0;
    for (MSynBlock* b = blocks; b != nullptr; b = b->next)
        ++n;
    return n;
}

// ---------------------------------------------------------------------------------------

MFile::~MFile()
{
    if (fd_ >= 0)
        ::close (fd_);
}

int MFile::Open (const char* path)
{
    // The calls to Close and Seek are qualified because MFileMem::Open runs this method too, and
    // the overrides there work on the memory block, not on the descriptor.
    MFile::Close();
    if (path == nullptr || *path == 0)
        return kSynCannotOpen;
    const int fd = ::open (path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kSynCannotOpen;
    struct stat st;
    if (::fstat (fd, &st) != 0 || ! S_ISREG (st.st_mode) || st.st_size > (off_t) UINT32_MAX)
    {
        ::close (fd);
        return kSynCannotOpen;
    }
    fd_ = fd;
    size_ = (uint32_t) st.st_size;
    open_ = 1;
    MFile::Seek (0, 0);
    return kSynOk;
}

void MFile::Close()
{
    if (fd_ >= 0)
        ::close (fd_);
    fd_ = -1;
    open_ = 0;
    pos_ = 0;
}

int MFile::Read (void* buffer, uint32_t count)
{
    if (fd_ < 0)
        return kSynNoData;
    auto* out = static_cast<uint8_t*> (buffer);
    uint32_t done = 0;
    // One ::read may deliver less than asked, so the loop runs until count is reached or a 0 marks
    // the end. With 10 bytes left and count 16, the calls give 10 and then 0, pos_ moves on by 10
    // and the result is kSynShortRead.
    while (done < count)
    {
        const ssize_t got = ::read (fd_, out + done, count - done);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return kSynReadFailed;
        }
        if (got == 0)
            break;
        done += (uint32_t) got;
    }
    pos_ += done;
    return done < count ? kSynShortRead : kSynOk;
}

int MFile::Seek (int64_t offset, int origin)
{
    if (fd_ < 0)
        return kSynNoData;
    int64_t target;
    if (origin == 0)
        target = offset < 0 ? 0 : offset;
    else if (origin == 1)
        target = pos_ + offset;
    else if (origin == 2)
        target = (int64_t) size_ + (offset > 0 ? 0 : offset);
    else
        return kSynBadArgument;
    // In a file of 100 bytes, offset -30 from the end gives 70, while -200 gives -100 and is
    // raised to 0.
    target = SynClamp<int64_t> (target, 0, (int64_t) size_);
    if (::lseek (fd_, (off_t) target, SEEK_SET) < 0)
        return kSynReadFailed;
    pos_ = target;
    return kSynOk;
}

// ---------------------------------------------------------------------------------------

MFileMem::~MFileMem() { MFileMem::Release(); }

void MFileMem::Release()
{
    if (block_ != nullptr)
        ReleaseBlock (block_);
    block_ = nullptr;
    writable_ = nullptr;
    data_ = nullptr;
    owned_ = 0;
    open_ = 0;
    size_ = 0;
    pos_ = 0;
}

int MFileMem::Allocate (uint32_t size)
{
    Release();
    auto* block = new (std::nothrow) MSynBlock;
    if (block == nullptr)
        return kSynNoBuffer;
    // A null data_ is how Seek and Read tell that nothing is loaded, so an empty file gets storage
    // as well.
    block->data = new (std::nothrow) uint8_t[size == 0 ? 1 : size];
    if (block->data == nullptr)
    {
        delete block;
        return kSynNoBuffer;
    }
    block->size = size;
    block->refs = 1;
    block_ = block;
    writable_ = block->data;
    data_ = block->data;
    size_ = size;
    owned_ = 1;
    open_ = 1;
    pos_ = 0;
    return kSynOk;
}

int MFileMem::Open (const char* path)
{
    Release();
    if (path == nullptr || *path == 0)
        return kSynCannotOpen;
    struct stat st;
    if (::stat (path, &st) == 0 && S_ISREG (st.st_mode))
        if (MSynBlock* shared = FindBlock (st))
        {
            block_ = shared;
            data_ = shared->data;
            size_ = shared->size;
            owned_ = 1;
            open_ = 1;
            pos_ = 0;
            return kSynOk;
        }

    if (const int r = MFile::Open (path); r != kSynOk)
        return r;
    struct stat opened;
    // The identity is read from the open descriptor, because the path may by now name another file
    // than it did at the stat above.
    const bool known = ::fstat (fd_, &opened) == 0;
    // Allocate calls Release, which sets size_ to 0, so the length is saved first.
    const uint32_t size = size_;
    int result = Allocate (size); // leaves the handle open
    if (result == kSynOk)
    {
        pos_ = 0;
        result = MFile::Read (writable_, size);
    }
    ::close (fd_);
    fd_ = -1;
    // A short read counts as a failure here, so a partly filled block is not published.
    if (result != kSynOk)
    {
        Release();
        return result;
    }
    // Publish the filled block; an identical load that won the race is shared instead.
    if (known)
    {
        if (MSynBlock* other = FindBlock (opened))
        {
            // This block is still private, so the call frees it at once; other already carries the
            // hold that FindBlock took for this reader.
            ReleaseBlock (block_);
            block_ = other;
            data_ = other->data;
            size_ = other->size;
        }
        else
        {
            std::lock_guard<std::mutex> guard (gShared.lock);
            block_->device = opened.st_dev;
            block_->inode = opened.st_ino;
            block_->modified = ModifiedNs (opened);
            block_->published = 1;
            block_->next = gShared.blocks;
            gShared.blocks = block_;
        }
    }
    writable_ = nullptr;
    open_ = 1;
    pos_ = 0;
    return kSynOk;
}

int MFileMem::OpenMemory (const uint8_t* data, uint32_t size)
{
    Release();
    if (data == nullptr)
        return kSynBadArgument;
    data_ = data;
    size_ = size;
    open_ = 1;
    pos_ = 0;
    return kSynOk;
}

int MFileMem::Seek (int64_t offset, int origin)
{
    if (data_ == nullptr)
        return kSynNoData;
    if (origin == 0)
        pos_ = offset;
    else if (origin == 1)
        pos_ += offset;
    else if (origin == 2)
        pos_ = (int64_t) size_ + offset;
    else
        return kSynBadArgument;
    // Nothing is clamped here, unlike in MFile::Seek. With 100 bytes, a seek to 120 stores 120 and
    // returns kSynSeekOutside, and a Read of one byte then fails until the position is moved back.
    // Position 100 itself is accepted.
    return pos_ < 0 || pos_ > (int64_t) size_ ? kSynSeekOutside : kSynOk;
}

int MFileMem::Read (void* buffer, uint32_t count)
{
    if (data_ == nullptr)
        return kSynNoData;
    if (count == 0)
        return kSynOk;
    // A read that starts exactly at the end fails outright; the short-read code needs at least one
    // byte left.
    if (pos_ < 0 || pos_ >= (int64_t) size_)
        return kSynReadFailed;
    const int64_t left = (int64_t) size_ - pos_;
    if ((int64_t) count > left)
    {
        // Never past the data: what is there, then the short-read code.
        std::memcpy (buffer, data_ + pos_, (size_t) left);
        pos_ = size_;
        return kSynShortRead;
    }
    std::memcpy (buffer, data_ + pos_, count);
    pos_ += count;
    return kSynOk;
}
} // namespace kantorel
