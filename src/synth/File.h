#pragma once
// The synthesizer's file layer: MFile, a read-only file with numeric results on POSIX,
// and MFileMem, a file held whole in memory. A whole-file load lands in an immutable
// block that every reader of the same file (same device, inode, size and modification
// time) shares; a different file gets a block of its own, so no load ever writes into
// data that a player plays from. Blocks are counted and freed by their last reader.

#include "synth/SynthTypes.h"

#include <cstdint>
#include <mutex>

namespace kantorel
{
struct MSynBlock;

class MFile
{
public:
    MFile() = default;
    MFile (const MFile&) = delete;
    MFile& operator= (const MFile&) = delete;
    virtual ~MFile();

    // Opens an existing regular file for reading: 0, or 1 when it cannot be opened.
    virtual int Open (const char* path);
    virtual void Close();
    // A check that a subclass may override (the reader front sniffs the format).
    virtual int CheckFile (const char* path) { return kSynOk; }
    virtual uint32_t GetSize() const { return size_; }
    // 0, 5 when the read fails, 6 when fewer bytes arrive; 9 when nothing is open.
    virtual int Read (void* buffer, uint32_t count);
    // Origins 0 begin, 1 current, 2 end; the position never leaves 0..size. 0, 9 or 22.
    virtual int Seek (int64_t offset, int origin);
    virtual uint32_t Tell() const { return open_ ? (uint32_t) pos_ : 0; }

    bool IsOpen() const { return open_ != 0; }

protected:
    int fd_ = -1;
    int open_ = 0;
    uint32_t size_ = 0;
    int64_t pos_ = 0;
};

class MFileMem : public MFile
{
public:
    ~MFileMem() override;

    // Loads the whole file (or shares the block of an identical earlier load).
    int Open (const char* path) override;
    void Close() override { Release(); }
    int Read (void* buffer, uint32_t count) override;
    // 0; 8 when the new position lies outside the data (it stays there); 9; 22.
    int Seek (int64_t offset, int origin) override;
    uint32_t Tell() const override { return data_ != nullptr && pos_ >= 0 ? (uint32_t) pos_ : 0; }

    // Holds the caller's data without owning it: 0, or 22 without data.
    virtual int OpenMemory (const uint8_t* data, uint32_t size);
    virtual int CheckMemory (const uint8_t* data, uint32_t size) { return kSynOk; }
    virtual const uint8_t* GetData() const { return data_; }
    // A fresh, private block of size bytes for a load to fill: 0 or 13.
    virtual int Allocate (uint32_t size);
    // Lets go of the data (the last holder of a shared block frees it).
    virtual void Release();

    // 1 when the data is a block of this layer (not the caller's memory).
    int IsOwned() const { return owned_; }

protected:
    const uint8_t* data_ = nullptr;
    int owned_ = 0;
    MSynBlock* block_ = nullptr;
    uint8_t* writable_ = nullptr; // the block being filled by a load, before it is shared
};

// The process-wide registry of loaded blocks: one per file, shared by its readers.
struct MSynShared
{
    std::mutex lock;
    MSynBlock* blocks = nullptr;

    // The number of blocks in memory (for tests and diagnostics).
    int LiveBlocks();
    // Blocks belong to their readers; there is nothing of its own to drop.
    void Reset() {}
};
MSynShared& SynthShared();
} // namespace kantorel
