#pragma once
// Value holders for the heap parts of model objects. Each has one owner; moving hands the
// part over and leaves the source empty, copying duplicates it. A model object that
// holds its parts in these gets correct moves, deep copies and destruction from the
// compiler's own members, with nothing shared and nothing freed twice.

#include "items/ItemBuffer.h"

#include <memory>
#include <new>

namespace kantorel
{
// An item buffer that copies its bytes when copied (failure throws std::bad_alloc).
class CItemStore : public CItemBuffer
{
public:
    CItemStore() = default;
    CItemStore (const CItemStore& other) : CItemBuffer()
    {
        if (!other.CopyTo (*this))
            throw std::bad_alloc();
        ShrinkToFit();
    }
    CItemStore& operator= (const CItemStore& other)
    {
        if (this != &other)
        {
            CItemStore copy (other);
            *this = std::move (copy);
        }
        return *this;
    }
    CItemStore (CItemStore&&) noexcept = default;
    CItemStore& operator= (CItemStore&&) noexcept = default;
    ~CItemStore() = default;

    // Makes the buffer hold just the end marker, at its exact size (a score holds one per
    // cell, and a growth reserve would cost more than the cell itself).
    bool MakeEmpty()
    {
        Free();
        if (!EnsureEndMarker())
            return false;
        ShrinkToFit();
        return true;
    }
    bool HasBuffer() const { return Data() != nullptr; }
};

// An owned object on the heap, or none, that copies the object when copied.
template <class T> class CDeepPtr
{
public:
    CDeepPtr() = default;
    explicit CDeepPtr (std::unique_ptr<T> p) : ptr (std::move (p)) {}
    CDeepPtr (const CDeepPtr& other) : ptr (other.ptr ? std::make_unique<T> (*other.ptr) : nullptr) {}
    CDeepPtr& operator= (const CDeepPtr& other)
    {
        if (this != &other)
            ptr = other.ptr ? std::make_unique<T> (*other.ptr) : nullptr;
        return *this;
    }
    CDeepPtr (CDeepPtr&&) noexcept = default;
    CDeepPtr& operator= (CDeepPtr&&) noexcept = default;

    T* get() const { return ptr.get(); }
    T* operator->() const { return ptr.get(); }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }
    void reset (std::unique_ptr<T> p = nullptr) { ptr = std::move (p); }

private:
    std::unique_ptr<T> ptr;
};
} // namespace kantorel
