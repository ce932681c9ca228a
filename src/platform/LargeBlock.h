#pragma once
// A growable block of bytes for texts of hundreds of megabytes (an inflated score file and
// the parse in place of it). Small blocks live on the heap; from a megabyte on, the block
// is an anonymous mapping that grows in place (mremap) without copying, whose address room
// can be reserved up front (only the pages written use memory) and whose pages can be made
// present in one call ahead of the writer, in place of a page fault for every page.
//
// (Transparent huge pages were tried: preparing each huge page cost more than the faults
// of the small pages it saved.)

#include <cstddef>

namespace kantorel::platform
{
class LargeBlock
{
public:
    LargeBlock() noexcept = default;
    ~LargeBlock();
    LargeBlock (LargeBlock&& other) noexcept;
    LargeBlock& operator= (LargeBlock&& other) noexcept;
    LargeBlock (const LargeBlock&) = delete;
    LargeBlock& operator= (const LargeBlock&) = delete;

    char* get() const noexcept { return data; }
    char& operator[] (size_t i) const noexcept { return data[i]; }
    // The bytes that may be used.
    size_t Capacity() const noexcept { return capacity; }

    // Room for `bytes`, keeping what the block held up to the smaller size. With
    // `prefault`, the pages are made present now, in one call, rather than faulted in one
    // by one as they are written. Throws std::bad_alloc when the memory cannot be had.
    void Resize (size_t bytes, bool prefault = false);
    // Address room for growth up to `bytes` without moving; nothing is used until written.
    // False (the block as it was) when the room cannot be reserved; growing still works.
    bool Reserve (size_t bytes) noexcept;
    // Makes the pages of bytes [from, from + count) of a mapped block present now (clipped
    // to the mapping; nothing for a heap block): one call in place of a fault a page.
    void Prefault (size_t from, size_t count) noexcept;
    void Free() noexcept;

private:
    char* data = nullptr;
    size_t capacity = 0;
    size_t mapped = 0; // the mapping's length; 0 while the block is on the heap
};
} // namespace kantorel::platform
