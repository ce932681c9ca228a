/*
 * Holds the bytes in one of two places; mapped, which is 0 for a heap block, decides how they are
 * freed and grown. Resize moves a heap block into a mapping once it reaches kMapFrom, and from
 * then on the block stays mapped, even when made small, until it is freed. Reserve may map more
 * than capacity, and later Resize calls then only move capacity within that room.
 */
#include "platform/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace kantorel::platform
{
namespace
{
// Below this a heap block: a mapping costs system calls that small texts do not repay.
constexpr size_t kMapFrom = size_t (1) << 20;

// With pages of 4096 bytes, 5000 becomes 9095 / 4096 * 4096 = 8192, while 4096 stays as it is.
size_t PageRound (size_t bytes) noexcept
{
    const auto page = (size_t) ::sysconf (_SC_PAGESIZE);
    return (bytes + page - 1) / page * page;
}

// A fresh mapping of `length` bytes (a multiple of the page size), or nullptr.
char* MapAnonymous (size_t length, bool reserveOnly) noexcept
{
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (reserveOnly ? MAP_NORESERVE : 0);
    void* p = ::mmap (nullptr, length, PROT_READ | PROT_WRITE, flags, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<char*> (p);
}

void PrefaultRange (char* from, size_t length) noexcept
{
#ifdef MADV_POPULATE_WRITE
    if (length > 0)
        ::madvise (from, length, MADV_POPULATE_WRITE); // kernels without it fault as written
#else
    (void) from, (void) length;
#endif
}
} // namespace

LargeBlock::~LargeBlock() { Free(); }

LargeBlock::LargeBlock (LargeBlock&& other) noexcept
    : data (std::exchange (other.data, nullptr)), capacity (std::exchange (other.capacity, 0)),
      mapped (std::exchange (other.mapped, 0))
{
}

LargeBlock& LargeBlock::operator= (LargeBlock&& other) noexcept
{
    if (this != &other)
    {
        // The old memory goes first, since the next lines overwrite the pointer to it.
        Free();
        data = std::exchange (other.data, nullptr);
        capacity = std::exchange (other.capacity, 0);
        mapped = std::exchange (other.mapped, 0);
    }
    return *this;
}

void LargeBlock::Free() noexcept
{
    if (mapped != 0)
        ::munmap (data, mapped);
    else
        std::free (data);
    data = nullptr;
    capacity = mapped = 0;
}

void LargeBlock::Resize (size_t bytes, bool prefault)
{
    if (bytes == 0)
    {
        Free();
        return;
    }
    if (mapped != 0)
    {
        if (bytes > mapped)
        {
            const size_t length = PageRound (bytes);
            void* p = ::mremap (data, mapped, length, MREMAP_MAYMOVE);
            // A failed mremap leaves the old mapping in place, so the block is unchanged when this
            // throws.
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            data = static_cast<char*> (p);
            mapped = length;
        }
        if (prefault && bytes > capacity)
            PrefaultRange (data + capacity, bytes - capacity);
        capacity = bytes;
        return;
    }
    if (bytes < kMapFrom)
    {
        void* p = std::realloc (data, bytes);
        if (p == nullptr)
            throw std::bad_alloc();
        data = static_cast<char*> (p);
        capacity = bytes;
        return;
    }
    // From the heap into a mapping.
    const size_t length = PageRound (bytes);
    char* p = MapAnonymous (length, false);
    if (p == nullptr)
        throw std::bad_alloc();
    if (data != nullptr)
        std::memcpy (p, data, std::min (capacity, bytes));
    std::free (data);
    data = p;
    mapped = length;
    if (prefault)
        PrefaultRange (data, bytes);
    capacity = bytes;
}

void LargeBlock::Prefault (size_t from, size_t count) noexcept
{
    if (mapped == 0 || from >= mapped)
        return;
    const auto page = (size_t) ::sysconf (_SC_PAGESIZE);
    // madvise wants a page-aligned start, so the range widens to whole pages: with pages of 4096,
    // from 5000 and count 5000 give 4096 to 12288.
    const size_t first = from / page * page;
    const size_t last = std::min (mapped, PageRound (from + count));
    PrefaultRange (data + first, last - first);
}

// Leaves capacity alone, so Resize must still be called before the new room is used. When it has
// to map, it copies the bytes into a new place, and pointers taken from get() before the call are
// no longer valid.
bool LargeBlock::Reserve (size_t bytes) noexcept
{
    if (bytes < kMapFrom || bytes <= mapped)
        return true;
    const size_t length = PageRound (bytes);
    char* p = MapAnonymous (length, true);
    if (p == nullptr)
        return false;
    if (data != nullptr)
        std::memcpy (p, data, capacity);
    if (mapped != 0)
        ::munmap (data, mapped);
    else
        std::free (data);
    data = p;
    mapped = length;
    return true;
}
} // namespace kantorel::platform
