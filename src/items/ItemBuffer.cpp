/*
 * Keeps variable-length item records back to back in one malloc block, where a record's own size
 * field leads to the next one. Walks go through RecordAt, which stops them at the end of the data
 * or at a bad size, and end at an end marker. Insertions find an offset by clock, open a gap there
 * and fill it, leaving a hint that shortens the next search; edits that move records otherwise
 * must forget the hint. Growing may move the block, so record addresses do not outlive a change,
 * and methods that resize work with offsets. CItemArray adds a record count on top.
 */
#include "items/ItemBuffer.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"

#include <cstdlib>
#include <cstring>

namespace kantorel
{
namespace
{
constexpr int64_t kMinCapacity = 256;

// Sizes must be even because the records are packed to 2 bytes and hold int16_t fields. The lower
// limit also keeps a walk moving: a size of 0 would never advance.
bool IsValidRecordSize (int size)
{
    return size >= kBarItemHeaderSize && size <= kMaxItemSize && (size & 1) == 0;
}
} // namespace

CItemBuffer::~CItemBuffer()
{
    std::free (data);
}

CItemBuffer::CItemBuffer (CItemBuffer&& other) noexcept
    : data (other.data), length (other.length), capacity (other.capacity)
{
    // The source gives up the block, or both destructors would free it.
    other.data = nullptr;
    other.length = other.capacity = 0;
    other.ForgetHint();
}

CItemBuffer& CItemBuffer::operator= (CItemBuffer&& other) noexcept
{
    if (this != &other)
    {
        std::free (data);
        data = other.data;
        length = other.length;
        capacity = other.capacity;
        ForgetHint();
        other.data = nullptr;
        other.length = other.capacity = 0;
        other.ForgetHint();
    }
    return *this;
}

bool CItemBuffer::Reserve (int64_t bytes)
{
    if (bytes <= capacity)
        return true;
    // Doubling keeps repeated insertions from reallocating each time: at capacity 256, a request
    // for 300 gives 512 and one for 700 gives 700.
    int64_t newCapacity = std::max ({bytes, capacity * 2, kMinCapacity});
    void* block = std::realloc (data, (size_t) newCapacity);
    // A failed realloc leaves the old block valid, so data and capacity stay as they were.
    if (block == nullptr)
        return false;
    data = static_cast<uint8_t*> (block);
    capacity = newCapacity;
    return true;
}

void CItemBuffer::Free()
{
    ForgetHint();
    std::free (data);
    data = nullptr;
    length = capacity = 0;
}

void CItemBuffer::ShrinkToFit()
{
    if (length == 0)
    {
        Free();
        return;
    }
    // If realloc fails, the larger block simply stays in use. The hint is an offset and survives a
    // move of the block.
    if (void* block = std::realloc (data, (size_t) length))
    {
        data = static_cast<uint8_t*> (block);
        capacity = length;
    }
}

// Works on raw bytes at the end, without regard to record borders. New bytes are zeroed, a cut
// below 0 stops at 0, and a length of 0 releases the block.
bool CItemBuffer::Grow (int64_t delta)
{
    ForgetHint();
    if (delta < 0)
    {
        length = std::max<int64_t> (0, length + delta);
        if (length == 0)
            Free();
        return true;
    }
    if (!Reserve (length + delta))
        return false;
    std::memset (data + length, 0, (size_t) delta);
    length += delta;
    if (length == 0)
        Free();
    return true;
}

bool CItemBuffer::Contains (const CBarItem* record) const
{
    const auto* p = reinterpret_cast<const uint8_t*> (record);
    return data != nullptr && p >= data && p < data + length;
}

int64_t CItemBuffer::OffsetOf (const CBarItem* record) const
{
    return reinterpret_cast<const uint8_t*> (record) - data;
}

CBarItem* CItemBuffer::RecordAt (int64_t offset) const
{
    // The header must lie inside the data before its size can be read, and the whole record before
    // it is handed out. Walks rely on null here to stop at the end or at damage.
    if (data == nullptr || offset < 0 || offset + kBarItemHeaderSize > length)
        return nullptr;
    CBarItem* record = At (offset);
    const int size = record->size;
    if (!IsValidRecordSize (size) || offset + size > length)
        return nullptr;
    return record;
}

const CBarItem* CItemBuffer::First() const
{
    const CBarItem* record = RecordAt (0);
    return record != nullptr && !record->IsEndMarker() ? record : nullptr;
}

// Steps over deleted records no differently from live ones; a record outside this buffer gives
// null.
const CBarItem* CItemBuffer::After (const CBarItem* record) const
{
    if (record == nullptr || !Contains (record))
        return nullptr;
    const CBarItem* next = RecordAt (OffsetOf (record) + record->size);
    return next != nullptr && !next->IsEndMarker() ? next : nullptr;
}

const CBarItem* CItemBuffer::FirstLive() const
{
    const CBarItem* record = First();
    while (record != nullptr && record->IsDeleted())
        record = After (record);
    return record;
}

const CBarItem* CItemBuffer::NextLive (const CBarItem* record) const
{
    const CBarItem* next = After (record);
    while (next != nullptr && next->IsDeleted())
        next = After (next);
    return next;
}

// Nothing changes on failure. The gap is zeroed, and its size of 0 would end any walk there, so
// the caller must write a record into it before the list is walked. The hint is left to the
// caller.
CBarItem* CItemBuffer::OpenGapAt (int64_t offset, int bytes)
{
    if (!IsValidRecordSize (bytes) || offset < 0 || offset > length || !Reserve (length + bytes))
        return nullptr;
    std::memmove (data + offset + bytes, data + offset, (size_t) (length - offset));
    std::memset (data + offset, 0, (size_t) bytes);
    length += bytes;
    return At (offset);
}

int64_t CItemBuffer::FindClockOffset (int clock) const
{
    // Every live record before the hint is earlier than hintClockAbove: a later clock
    // needs no search in front of it.
    int64_t offset = (hintOffset >= 0 && hintOffset <= length && clock >= hintClockAbove) ? hintOffset : 0;
    for (;;)
    {
        const CBarItem* record = RecordAt (offset);
        if (record == nullptr || record->IsEndMarker())
            break;
        // Stopping at an equal clock puts a new record in front of those already there: with
        // clocks 0, 96 and 192, a search for 96 gives the offset of the existing 96. Deleted
        // records are passed whatever their clock.
        if (!record->IsDeleted() && record->clock >= clock)
            break;
        offset += record->size;
    }
    return offset;
}

// Holds because FindClockOffset has just passed all live records earlier than this clock. The hint
// starts at the new record itself, not behind it.
void CItemBuffer::NoteInsertion (int64_t offset, int clock)
{
    hintOffset = offset;
    hintClockAbove = clock;
}

CBarItem* CItemBuffer::InsertAtClock (int clock, int bytes)
{
    if (!IsValidRecordSize (bytes))
        return nullptr;
    const int64_t offset = FindClockOffset (clock);
    CBarItem* gap = OpenGapAt (offset, bytes);
    if (gap == nullptr)
        return nullptr;
    // Until the caller writes its record over the gap, a walk ends here.
    WriteEndMarker (gap, clock);
    NoteInsertion (offset, clock);
    return gap;
}

CBarItem* CItemBuffer::AppendItem (const CBarItem& record)
{
    const int bytes = record.size;
    // 32767 is the largest int16_t clock, so the search passes live records with lower clocks and
    // stops at the end marker. The hint then lets the next append start at this record instead of
    // at 0. The record must lie outside this buffer, since opening the gap can move the block
    // before the copy.
    CBarItem* gap = InsertAtClock (length == 0 ? 0 : 32767, bytes);
    if (gap != nullptr)
        std::memcpy (gap, &record, (size_t) bytes);
    return gap;
}

CBarItem* CItemBuffer::InsertItemSorted (const CBarItem& record)
{
    const int bytes = record.size;
    if (!IsValidRecordSize (bytes))
        return nullptr;
    const int64_t offset = FindClockOffset (record.clock);
    CBarItem* gap = OpenGapAt (offset, bytes);
    if (gap == nullptr)
        return nullptr;
    // As in AppendItem, the source must not be a record of this buffer.
    std::memcpy (gap, &record, (size_t) bytes);
    NoteInsertion (offset, record.clock);
    return gap;
}

CBarItem* CItemBuffer::ResizeItem (CBarItem* record, int delta)
{
    if (record == nullptr || !Contains (record))
        return nullptr;
    const int64_t offset = OffsetOf (record);
    // RecordAt returns null when the size stored at this offset is not usable, and the moves below
    // depend on that size.
    if (RecordAt (offset) != record)
        return nullptr;
    if (delta == 0)
        return record;
    ForgetHint();
    const int oldSize = record->size;
    const int newSize = oldSize + delta;
    if (!IsValidRecordSize (newSize))
        return nullptr;
    const int64_t oldEnd = offset + oldSize;
    if (delta < 0)
    {
        // Shrinking drops bytes from the record's tail and pulls the later records down; the size
        // is written while the record is still in place.
        record->size = (int16_t) newSize;
        std::memmove (data + offset + newSize, data + oldEnd, (size_t) (length - oldEnd));
        length += delta;
        return At (offset);
    }
    if (!Reserve (length + delta))
        return nullptr;
    // The tail moves up before the new bytes are zeroed, or the next records would be overwritten.
    // A record of 56 with delta 8 gets zeros at its bytes 56 to 63.
    std::memmove (data + oldEnd + delta, data + oldEnd, (size_t) (length - oldEnd));
    std::memset (data + oldEnd, 0, (size_t) delta);
    length += delta;
    CBarItem* moved = At (offset);
    moved->size = (int16_t) newSize;
    return moved;
}

CBarItem* CItemBuffer::DuplicateItem (CBarItem* record)
{
    if (record == nullptr || !Contains (record))
        return nullptr;
    const int64_t offset = OffsetOf (record);
    if (RecordAt (offset) != record)
        return nullptr;
    const int bytes = record->size;
    ForgetHint();
    if (OpenGapAt (offset + bytes, bytes) == nullptr)
        return nullptr;
    // The copy is made by offset because opening the gap may have moved the block. The address
    // returned is the first of the two equal records.
    std::memcpy (data + offset + bytes, data + offset, (size_t) bytes);
    return At (offset);
}

CBarItem* CItemBuffer::RemoveItem (CBarItem* record)
{
    if (record == nullptr || !Contains (record))
        return nullptr;
    const int64_t offset = OffsetOf (record);
    if (RecordAt (offset) != record)
        return nullptr;
    const int64_t end = offset + record->size;
    ForgetHint();
    std::memmove (data + offset, data + end, (size_t) (length - end));
    length -= end - offset;
    // This is where the record behind the removed one now starts, which may be the end marker.
    return At (offset);
}

bool CItemBuffer::CopyTo (CItemBuffer& other) const
{
    if (&other == this)
        return true;
    other.ForgetHint();
    if (length == 0)
    {
        other.Free();
        return true;
    }
    // On failure the other buffer keeps its old contents, as nothing has been written yet.
    if (!other.Reserve (length))
        return false;
    std::memcpy (other.data, data, (size_t) length);
    other.length = length;
    return true;
}

int CItemBuffer::CountItems() const
{
    int n = 0;
    for (const CBarItem* item = First(); item != nullptr; item = After (item))
        ++n;
    return n;
}

const CBarItem* CItemBuffer::ItemAt (int index) const
{
    if (index < 0)
        return nullptr;
    const CBarItem* item = First();
    for (int i = 0; i < index && item != nullptr; ++i)
        item = After (item);
    return item;
}

std::unique_ptr<CItemArray> CItemBuffer::CloneArray() const
{
    auto copy = std::make_unique<CItemArray>();
    if (!CopyTo (*copy))
        return nullptr;
    // CountItems includes deleted records but not the end marker, and CloneArray sets the count
    // from it because CopyTo moves bytes alone.
    copy->SetCount (CountItems());
    return copy;
}

bool CItemBuffer::EnsureEndMarker()
{
    ForgetHint();
    int64_t offset = 0;
    for (;;)
    {
        CBarItem* record = RecordAt (offset);
        if (record == nullptr)
            break;
        if (record->IsEndMarker())
        {
            length = offset + record->size; // nothing counts behind the marker
            return true;
        }
        offset += record->size;
    }
    // The walk ended without a marker, at the end of the data or at an unusable record; whatever
    // lies from there on is dropped and the marker takes its place.
    length = offset;
    if (!Reserve (length + kBarItemHeaderSize))
        return false;
    WriteEndMarker (data + length);
    length += kBarItemHeaderSize;
    return true;
}

juce::Result CItemBuffer::LoadBytes (const void* bytes, size_t count)
{
    // The old contents go first, so the source must not be this buffer's own memory, and running
    // out of memory leaves the buffer empty.
    Free();
    const auto* source = static_cast<const uint8_t*> (bytes);
    if (source == nullptr)
        count = 0;
    // Room for all the bytes and one marker is taken at once, so the copies below never need to
    // grow the block.
    if (!Reserve ((int64_t) count + kBarItemHeaderSize))
        return juce::Result::fail ("Out of memory reading an item buffer");

    juce::Result result = juce::Result::ok();
    size_t offset = 0;
    while (offset < count)
    {
        if (count - offset < (size_t) kBarItemHeaderSize)
        {
            result = juce::Result::fail ("Damaged item buffer: " + juce::String ((int) (count - offset)) +
                                         " stray bytes at byte " + juce::String ((int64_t) offset));
            break;
        }
        int16_t size = 0;
        // The size field is copied out because the source bytes need not be aligned.
        std::memcpy (&size, source + offset + 8, sizeof (size));
        // Damage ends the loop but not the load: the records before it stay, get an end marker,
        // and come with the failure message.
        if (!IsValidRecordSize (size) || offset + (size_t) size > count)
        {
            result = juce::Result::fail ("Damaged item record at byte " + juce::String ((int64_t) offset) + ": size " +
                                         juce::String (size));
            break;
        }
        std::memcpy (data + length, source + offset, (size_t) size);
        CBarItem* record = At (length);
        length += size;
        offset += (size_t) size;
        if (record->IsEndMarker())
        {
            // The marker is written afresh in place, and source bytes behind it are ignored.
            WriteEndMarker (record);
            return result;
        }
        // Revive by the stored code: unlisted codes and records shorter than their kind
        // become deleted bare records that walks pass over.
        ConstructItemByType (record->type, record, size);
    }
    WriteEndMarker (data + length);
    length += kBarItemHeaderSize;
    return result;
}

// The index counts deleted records too. One past the last record lands in front of the end marker,
// and a negative one at the start.
CBarItem* CItemArray::InsertAt (int index, const CBarItem& record)
{
    int64_t offset = 0;
    for (int i = 0; i < index; ++i)
    {
        CBarItem* item = RecordAt (offset);
        if (item == nullptr || item->IsEndMarker())
            break;
        offset += item->size;
    }
    ForgetHint();
    CBarItem* gap = OpenGapAt (offset, record.size);
    if (gap == nullptr)
        return nullptr;
    std::memcpy (gap, &record, (size_t) record.size);
    ++count;
    return gap;
}

CBarItem* CItemArray::RemoveAt (CBarItem* record)
{
    CBarItem* next = RemoveItem (record);
    // A refused removal returns null and must leave the count alone.
    if (next != nullptr && count > 0)
        --count;
    return next;
}

bool CItemArray::ReadItem (CChunkReader& reader, int index)
{
    CBarItem* record = ItemAt (index);
    if (record == nullptr)
        return false;
    // The record is set up again by its stored type before its type's reader runs on it.
    CScoreItem* revived = ReviveItem (record);
    if (revived == nullptr)
        return false;
    revived->Ops().ReadLegacy (*revived, reader);
    return true;
}

CScoreItem* CItemArray::ReviveItem (CScoreItem* record)
{
    return ConstructItemByType (record->type, record, record->size);
}
} // namespace kantorel
