#pragma once
// Packed item buffers: the records of one cell back to back in clock order, closed by the
// end marker (type 255). Every address returned into a buffer is valid only until the
// buffer's next insertion, resize or removal.
//
// Walks trust no size blindly: a record whose size is below the bar-item header, odd, or
// reaching past the bytes in use ends the walk as if it were the end marker.

#include "items/BarItem.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace kantorel
{
class CItemArray;

class CItemBuffer
{
public:
    CItemBuffer() = default;
    ~CItemBuffer();
    CItemBuffer (CItemBuffer&& other) noexcept;
    CItemBuffer& operator= (CItemBuffer&& other) noexcept;
    // A buffer is copied only on purpose, with CopyTo: one owner per block.
    CItemBuffer (const CItemBuffer&) = delete;
    CItemBuffer& operator= (const CItemBuffer&) = delete;

    uint8_t* Data()
    {
        ForgetHint();
        return data;
    }
    const uint8_t* Data() const { return data; }
    int64_t Length() const { return length; }
    int64_t Capacity() const { return capacity; }
    bool IsEmpty() const { return length == 0; }

    // length += delta (delta may be negative, not below 0); false when growing fails.
    bool Grow (int64_t delta);
    // Opens a zeroed gap of `bytes` before the first live record whose clock is at least
    // `clock` (equal clocks: before them), prepared as an end-marker header carrying the
    // clock. Null when `bytes` is not an even size from 20 to 8192 or memory runs out.
    CBarItem* InsertAtClock (int clock, int bytes);
    // Copies the record in before the end marker (clock 32767), or at 0 in an empty block.
    CBarItem* AppendItem (const CBarItem& record);
    // Copies the record in before the first live record whose clock is at least its own.
    CBarItem* InsertItemSorted (const CBarItem& record);
    // Grows or shrinks one record in place; null when the record is not in this buffer,
    // the new size would leave 20..8192 bytes, or memory runs out (nothing changed then).
    CBarItem* ResizeItem (CBarItem* record, int delta);
    // Copies the record right behind itself; returns the first of the two.
    CBarItem* DuplicateItem (CBarItem* record);
    // Cuts the record out; returns the address that now holds the next record.
    CBarItem* RemoveItem (CBarItem* record);
    // Makes `other` an exact copy of this buffer; false when memory runs out.
    bool CopyTo (CItemBuffer& other) const;
    // Records before the end marker, deleted ones included.
    int CountItems() const;
    // The record after `index` records, or null when there are not that many.
    const CBarItem* ItemAt (int index) const;
    CBarItem* ItemAt (int index)
    {
        ForgetHint();
        return const_cast<CBarItem*> (std::as_const (*this).ItemAt (index));
    }
    void Free();
    // A heap copy with the same bytes and count; null when memory runs out.
    std::unique_ptr<CItemArray> CloneArray() const;

    // Appends an end marker when the block does not end with one; false on failure.
    bool EnsureEndMarker();
    // Gives back spare capacity.
    void ShrinkToFit();

    // Replaces the contents with bytes from outside (a file or a copy). Records are
    // checked one by one; at the first record that does not fit (size below 20, odd, or
    // past the end) the rest is dropped and an end marker closes the buffer. Returns the
    // error that describes the damage, or ok.
    juce::Result LoadBytes (const void* bytes, size_t count);

    // Walking: the first record, and the record after one; null at the end marker, at
    // the end of the bytes, or at a record that does not fit.
    // The mutable forms let the caller change records, so they forget the search hint.
    const CBarItem* First() const;
    const CBarItem* After (const CBarItem* record) const;
    CBarItem* First()
    {
        ForgetHint();
        return const_cast<CBarItem*> (std::as_const (*this).First());
    }
    CBarItem* After (const CBarItem* record)
    {
        ForgetHint();
        return const_cast<CBarItem*> (std::as_const (*this).After (record));
    }
    // The same, passing over deleted records.
    const CBarItem* FirstLive() const;
    const CBarItem* NextLive (const CBarItem* record) const;
    CBarItem* FirstLive()
    {
        ForgetHint();
        return const_cast<CBarItem*> (std::as_const (*this).FirstLive());
    }
    CBarItem* NextLive (const CBarItem* record)
    {
        ForgetHint();
        return const_cast<CBarItem*> (std::as_const (*this).NextLive (record));
    }

    // Forgets the search hint; code that rewrites the bytes in place calls it.
    void ForgetHint() { hintOffset = -1; }

    // True when the address lies within the bytes in use.
    bool Contains (const CBarItem* record) const;

    template <class F> void ForEachLive (F&& f)
    {
        for (auto* item = FirstLive(); item != nullptr; item = NextLive (item))
            f (*item);
    }

protected:
    int64_t OffsetOf (const CBarItem* record) const;
    CBarItem* At (int64_t offset) const { return reinterpret_cast<CBarItem*> (data + offset); }
    // The record at the offset when a whole record fits there, else null (the end).
    CBarItem* RecordAt (int64_t offset) const;
    // Opens a zeroed gap at the offset; null on failure.
    CBarItem* OpenGapAt (int64_t offset, int bytes);
    bool Reserve (int64_t bytes);
    // The offset before which a record of `clock` goes, for the clock searches.
    int64_t FindClockOffset (int clock) const;
    // After an insertion at `offset` of a record of `clock`.
    void NoteInsertion (int64_t offset, int clock);

    uint8_t* data = nullptr;
    int64_t length = 0;
    int64_t capacity = 0;
    // The search hint: the record boundary of the last insertion, before which every live
    // record is earlier than hintClockAbove (-1 none). Clock-order insertions search from
    // it instead of from the start. Anything that may change bytes or clocks behind the
    // buffer's back forgets it: every change other than an insertion, and every mutable
    // access to the bytes or the records.
    int64_t hintOffset = -1;
    int hintClockAbove = 0;
};

// A counted item buffer: records read one by one or kept as an owned copy.
class CItemArray : public CItemBuffer
{
public:
    CItemArray() = default;
    virtual ~CItemArray() = default;
    CItemArray (CItemArray&&) noexcept = default;
    CItemArray& operator= (CItemArray&&) noexcept = default;

    int Count() const { return count; }
    void SetCount (int n) { count = n; }

    // Copies the record in before the index-th record, or at the end past the count.
    CBarItem* InsertAt (int index, const CBarItem& record);
    // Cuts the record out; returns the address of the next record.
    CBarItem* RemoveAt (CBarItem* record);
    // Revives the record in place by its stored type within its stored size.
    virtual CScoreItem* ReviveItem (CScoreItem* record);
    // Revives the index-th record and lets it read itself from an older binary file;
    // false when there is no such record.
    virtual bool ReadItem (CChunkReader& reader, int index);

private:
    int count = 0;
};
} // namespace kantorel
