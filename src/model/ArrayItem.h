#pragma once
// The base of the model objects (pages, systems, staves, tracks, cells, measures) and the
// owning array that holds them by value.
//
// A model object carries the record header of the score items (size, type code, scale)
// with its type code and the constant record size of its type, then its index in its
// array and a flag byte. Unlike item records, model objects own heap parts (a system's
// staves, a measure's or cell's item buffer), so they are ordinary C++ classes:
// - each heap part has exactly one owner, held by value or by std::unique_ptr;
// - moving an object moves its heap parts (the arrays move elements when they grow,
//   insert or remove), leaving the source empty;
// - copying an object duplicates its heap parts (the copies that undo keeps are deep
//   copies and never share a buffer with the live score);
// - FreeOwned releases the heap parts early and leaves the object valid and empty.

#include "settings/ChunkReader.h"
#include "items/ScoreItem.h"
#include "util/Xml.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace kantorel
{
class CScore;
class CChunkReader;

class CArrayItem
{
public:
    static constexpr uint8_t kSelectedBit = 0x01;
    static constexpr uint8_t kLastBit = 0x04;

    int GetSize() const { return head.size; }
    int GetType() const { return head.type; }
    int GetScale() const { return head.scalePct; }
    void SetScale (int pct) { head.scalePct = (uint8_t) pct; }
    int GetIndex() const { return index; }
    void SetIndex (int i) { index = (int16_t) i; }
    bool IsLast() const { return (flags & kLastBit) != 0; }
    void SetLast (bool on) { flags = (uint8_t) (on ? flags | kLastBit : flags & ~kLastBit); }
    bool IsSelected() const { return (flags & kSelectedBit) != 0; }
    void SetSelected (bool on) { flags = (uint8_t) (on ? flags | kSelectedBit : flags & ~kSelectedBit); }
    uint8_t GetFlags() const { return flags; }

    // "number" (the index), then the record header attributes "length", "status" and
    // "scalePct" (omitted when 0).
    void WriteXml (XmlOut& element) const;
    // "number" when present (a value outside 0..32767 is refused and the index kept),
    // then "scalePct". The size and type code are those of the kind whatever "length" and
    // "status" say: a model object's size is the constant of its type.
    void ReadXml (const XmlNode& element);

protected:
    CArrayItem (int type, int size)
    {
        head = {};
        head.Init (type, size);
    }
    // The header fields other than the index and last bit, as AssignTo copies them.
    template <class T> static bool AssignKeepingPlace (const T& source, T& target)
    {
        if (&source == &target)
            return true;
        try
        {
            T copy (source); // a failed copy leaves the target as it was
            const int16_t keepIndex = target.index;
            const bool keepLast = target.IsLast();
            target = std::move (copy);
            target.index = keepIndex;
            target.SetLast (keepLast);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }

    // Puts the object back to its default state but for its record header, index and flags.
    template <class T> static void ResetKeepingHeader (T& target)
    {
        const auto keepHead = target.head;
        const auto keepIndex = target.index;
        const auto keepFlags = target.flags;
        target = T{};
        target.head = keepHead;
        target.index = keepIndex;
        target.flags = keepFlags;
    }

    CScoreItem head; // reserved slot (zero), size, type code, scale percent
    int16_t index = 0;
    uint8_t flags = 0;

    template <class> friend class CArray;
};

// Renumbering of an array: element i gets index i and only the last one the last bit.
template <class Range> void RenumberElements (Range& elements)
{
    const int n = (int) elements.size();
    for (int i = 0; i < n; ++i)
    {
        elements[(size_t) i].SetIndex (i);
        elements[(size_t) i].SetLast (i == n - 1);
    }
}

// An owning array of model objects held by value. Elements move when the array grows or
// changes; copying the array copies every element deeply. Element addresses are valid
// only until the next insertion, removal or resize.
template <class T> class CArray
{
    static_assert (std::is_nothrow_move_constructible_v<T>, "model objects must move without throwing");

public:
    CArray() = default;
    CArray (const CArray&) = default;
    CArray& operator= (const CArray&) = default;
    CArray (CArray&&) noexcept = default;
    CArray& operator= (CArray&&) noexcept = default;
    virtual ~CArray() = default;

    int Count() const { return (int) items.size(); }
    int size() const { return Count(); }
    bool IsEmpty() const { return items.empty(); }

    // The element at index, or null when the index is negative or not below the count.
    T* GetAt (int i) { return i >= 0 && i < Count() ? &items[(size_t) i] : nullptr; }
    const T* GetAt (int i) const { return i >= 0 && i < Count() ? &items[(size_t) i] : nullptr; }
    T& operator[] (int i) { return items[(size_t) i]; }
    const T& operator[] (int i) const { return items[(size_t) i]; }

    // Inserts at index (an index outside the array appends); returns the new element.
    T* Insert (int i, T element)
    {
        const int at = i < 0 || i > Count() ? Count() : i;
        return &*items.insert (items.begin() + at, std::move (element));
    }
    T* Add (T element) { return Insert (Count(), std::move (element)); }
    void InsertCopies (int i, const T& element, int n)
    {
        if (n <= 0)
            return;
        const int at = i < 0 || i > Count() ? Count() : i;
        items.insert (items.begin() + at, (size_t) n, element);
    }
    // Removes the element (its owned parts go with it); an index outside is ignored.
    void Remove (int i)
    {
        if (i >= 0 && i < Count())
            items.erase (items.begin() + i);
    }
    // Takes the element out of the array and hands it, with what it owns, to the caller.
    T RemoveAndReturn (int i)
    {
        jassert (i >= 0 && i < Count());
        T out (std::move (items[(size_t) i]));
        items.erase (items.begin() + i);
        return out;
    }
    // Removes n elements from start, clipped to the array.
    void RemoveRange (int start, int n)
    {
        const int from = std::clamp (start, 0, Count());
        const int to = std::clamp (start + std::max (n, 0), from, Count());
        items.erase (items.begin() + from, items.begin() + to);
    }
    // Surplus elements are removed from the end; missing ones are default elements.
    void Resize (int n) { items.resize ((size_t) std::max (n, 0)); }
    // Moves one element from a to b, shifting the elements between.
    void Move (int a, int b)
    {
        if (a < 0 || a >= Count() || b < 0 || b >= Count() || a == b)
            return;
        if (a < b)
            std::rotate (items.begin() + a, items.begin() + a + 1, items.begin() + b + 1);
        else
            std::rotate (items.begin() + b, items.begin() + a, items.begin() + a + 1);
    }
    void Clear() { items.clear(); }
    void Reserve (int n) { items.reserve ((size_t) std::max (n, 0)); }
    void Renumber() { RenumberElements (items); }

    // Reads a whole array of an older binary file: the tag (TError 3 when it differs), a
    // big-endian 16-bit count (0 at the end of the data), then each element's own reader.
    // A negative count, or one larger than the bytes left in the file, is a damaged file
    // (TError 3).
    void ReadLegacy (CScore& score, CChunkReader& reader, const char tag[4]);

    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    std::vector<T> items;
};

template <class T> void CArray<T>::ReadLegacy (CScore& score, CChunkReader& reader, const char tag[4])
{
    if (!reader.ReadTag().Is (tag))
        ThrowLegacyError (kErrorFormat);
    int count = 0;
    if (!reader.AtEnd())
        count = reader.ReadShort();
    if (count < 0 || (count > 0 && reader.AtEnd()))
        ThrowLegacyError (kErrorFormat);
    // Every element takes at least one byte of the file.
    const int64_t left = reader.Remaining();
    if (left >= 0 && count > left)
        ThrowLegacyError (kErrorFormat);
    Resize (count);
    for (int i = 0; i < count; ++i)
    {
        items[(size_t) i].ReadLegacy (score, reader);
        items[(size_t) i].SetIndex (i);
    }
}
} // namespace kantorel
