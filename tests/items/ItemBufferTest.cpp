/*
 * Checks the byte buffer that holds a cell's items as variable-sized records, one after another
 * and closed by an end marker. Records are found by walking from size to size, so the tests watch
 * that each insertion, removal or resize keeps the chain intact and that damaged sizes end the
 * walk. Each test record carries a tag in its slot; Slots reads the tags back in order and so
 * shows where a record went. Insertion goes by clock, and a new record goes before live ones with
 * the same clock.
 */
#include "items/ItemBuffer.h"
#include "items/ItemContext.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kantorel;

namespace
{
// A record of the given kind at a clock, with a tag in its slot to tell copies apart.
struct Record
{
    // Items are viewed in place through casts, so the bytes need alignment and room for the
    // largest kind.
    alignas (8) uint8_t bytes[kMaxItemSize]{};
    Record (int code, int clock, int tag)
    {
        auto* item = reinterpret_cast<CScoreItem*> (bytes);
        ConstructItemByType (code, item, kMaxItemSize);
        // Runs after ConstructItemByType, which sets up the kind that the clock and tag are then
        // written into.
        Bar().InitItem (0, clock, tag);
    }
    CBarItem& Bar() { return *reinterpret_cast<CBarItem*> (bytes); }
};

// Tags follow the list order, starting at 0. The marker comes first and the records are appended
// in front of it. The checks are EXPECT because ASSERT can't be used in a function that returns a
// value.
CItemBuffer CellWith (std::initializer_list<int> clocks, int code = 18)
{
    CItemBuffer buffer;
    EXPECT_TRUE (buffer.EnsureEndMarker());
    int tag = 0;
    for (int clock : clocks)
    {
        Record r (code, clock, tag++);
        EXPECT_NE (buffer.AppendItem (r.Bar()), nullptr);
    }
    return buffer;
}

// Deleted records are listed too, unlike in LiveClocks.
std::vector<int> Slots (CItemBuffer& buffer)
{
    std::vector<int> slots;
    for (auto* item = buffer.First(); item != nullptr; item = buffer.After (item))
        slots.push_back (item->slot);
    return slots;
}

std::vector<int> LiveClocks (CItemBuffer& buffer)
{
    std::vector<int> clocks;
    buffer.ForEachLive ([&] (CBarItem& item) { clocks.push_back (item.clock); });
    return clocks;
}
} // namespace

TEST (ItemBuffer, InsertingAtAnEqualClockGoesBeforeTheItemsThere)
{
    CItemBuffer buffer = CellWith ({0, 480, 480, 960});
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 1, 2, 3}));
    // Opens 24 bytes, the size of a kind 18 record, in front of tag 1. Until the caller copies a
    // record over it, the gap holds a valid end marker with the requested clock.
    CBarItem* gap = buffer.InsertAtClock (480, 24);
    ASSERT_NE (gap, nullptr);
    EXPECT_EQ (gap->type, kEndMarkerType);
    EXPECT_EQ (gap->clock, 480);
    Record r (18, 480, 99);
    std::memcpy (gap, &r.Bar(), 24);
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 99, 1, 2, 3}));

    Record s (18, 480, 77);
    buffer.InsertItemSorted (s.Bar());
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 77, 99, 1, 2, 3}));
}

TEST (ItemBuffer, DeletedRecordsArePassedOverByWalksAndSearchButCounted)
{
    CItemBuffer buffer = CellWith ({0, 480, 600});
    // Marking leaves the bytes in place, so the count stays at 3.
    buffer.ItemAt (1)->MarkDeleted();
    EXPECT_EQ (LiveClocks (buffer), (std::vector<int>{0, 600}));
    EXPECT_EQ (buffer.CountItems(), 3);

    Record r (18, 480, 50);
    buffer.InsertItemSorted (r.Bar());
    // Behind the deleted 480 item, right before the 600 one.
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 1, 50, 2}));
    EXPECT_EQ (buffer.CountItems(), 4);
}

TEST (ItemBuffer, AppendOnEmptyAndOnMarkerOnlyBlocks)
{
    CItemBuffer empty;
    EXPECT_EQ (empty.CountItems(), 0);
    Record r (20, 100, 5);
    ASSERT_NE (empty.AppendItem (r.Bar()), nullptr);
    // Appending to an empty block adds no marker: the length is the 46 bytes of the record. With a
    // marker in place it is 46 + 20 = 66.
    EXPECT_EQ (empty.Length(), 46); // the item, followed by nothing
    EXPECT_EQ (empty.CountItems(), 1);

    CItemBuffer marker;
    ASSERT_TRUE (marker.EnsureEndMarker());
    EXPECT_EQ (marker.CountItems(), 0);
    marker.AppendItem (r.Bar());
    EXPECT_EQ (marker.Length(), 66);
    EXPECT_EQ (marker.CountItems(), 1);
    // The marker is not an item, so index 1 is past the end.
    EXPECT_EQ (marker.ItemAt (1), nullptr);
}

TEST (ItemBuffer, ResizeKeepsFollowingRecordsIntactAndContiguous)
{
    CItemBuffer buffer = CellWith ({0, 240, 480});
    CBarItem* first = buffer.ItemAt (0);
    // A resize can move the block, so the returned pointer replaces the old one. The second
    // argument is a change and not a new size: 24 + 40 = 64.
    first = buffer.ResizeItem (first, 40);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->size, 64);
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 1, 2}));
    first = buffer.ResizeItem (first, -40);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->size, 24);
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ (buffer.Length(), 3 * 24 + 20);
    // Refused changes return null: 24 - 10 = 14 is too small for a header, and 24 + 3 = 27 is odd.
    EXPECT_EQ (buffer.ResizeItem (first, -10), nullptr); // below a bar-item header
    EXPECT_EQ (buffer.ResizeItem (first, 3), nullptr);   // odd
}

TEST (ItemBuffer, DuplicateRemoveCopyAndClone)
{
    CItemBuffer buffer = CellWith ({0, 480});
    CBarItem* dup = buffer.DuplicateItem (buffer.ItemAt (1));
    ASSERT_NE (dup, nullptr);
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 1, 1}));
    // RemoveItem returns the record that moved up into the place of the removed one, so a loop can
    // go on from it.
    CBarItem* next = buffer.RemoveItem (buffer.ItemAt (0));
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (next->slot, 1);
    EXPECT_EQ (buffer.CountItems(), 2);

    CItemBuffer copy;
    ASSERT_TRUE (buffer.CopyTo (copy));
    EXPECT_EQ (copy.Length(), buffer.Length());
    EXPECT_EQ (std::memcmp (copy.Data(), buffer.Data(), (size_t) buffer.Length()), 0);
    // Equal bytes at another address: the copy owns its own block.
    EXPECT_NE (copy.Data(), buffer.Data());

    auto clone = buffer.CloneArray();
    ASSERT_NE (clone, nullptr);
    EXPECT_EQ (clone->Count(), 2);

    CItemBuffer moved (std::move (buffer));
    // The source has to be empty after the move, as the block now belongs to moved.
    EXPECT_EQ (buffer.Length(), 0);
    EXPECT_EQ (moved.CountItems(), 2);
}

TEST (ItemBuffer, ItemArrayCountsInsertsAndRemovals)
{
    CItemArray array;
    Record a (20, 0, 1), b (20, 0, 2), c (20, 0, 3);
    array.InsertAt (0, a.Bar());
    // An index past the end appends: 5 with one item present puts c second, and b then goes
    // between them at index 1.
    array.InsertAt (5, c.Bar());
    array.InsertAt (1, b.Bar());
    EXPECT_EQ (array.Count(), 3);
    EXPECT_EQ (Slots (array), (std::vector<int>{1, 2, 3}));
    array.RemoveAt (array.ItemAt (1));
    EXPECT_EQ (array.Count(), 2);
    EXPECT_EQ (Slots (array), (std::vector<int>{1, 3}));
}

TEST (ItemBuffer, InsertRejectsZeroOddAndOverlongSizes)
{
    CItemBuffer buffer = CellWith ({0});
    const auto before = buffer.Length();
    // 12 is shorter than a header. 40000 would not even fit the 16-bit size field of a record. A
    // refused call must leave the length as it was.
    for (int bytes : {0, -20, 12, 21, kMaxItemSize + 2, 40000})
        EXPECT_EQ (buffer.InsertAtClock (0, bytes), nullptr) << bytes;
    EXPECT_EQ (buffer.Length(), before);
}

TEST (ItemBuffer, DamagedBytesEndTheWalkAndAreReported)
{
    // Three records: a clef, one whose size is 0, then another clef.
    CItemBuffer good = CellWith ({0, 240, 480});
    // Taken as raw bytes so that they can be damaged at known offsets: records start at 0, 24 and
    // 48, and the marker at 72.
    std::vector<uint8_t> bytes (good.Data(), good.Data() + good.Length());

    struct Case
    {
        int16_t size;
        const char* what;
    };
    for (auto c :
         {Case{0, "zero"}, Case{6, "below header"}, Case{23, "odd"}, Case{30000, "overlong"}, Case{-4, "negative"}})
    {
        auto damaged = bytes;
        // The second record starts at byte 24 and has its size at offset 8. The error text has to
        // name byte 24, where the record begins, and not the field.
        std::memcpy (damaged.data() + 24 + 8, &c.size, 2);
        CItemBuffer buffer;
        const juce::Result result = buffer.LoadBytes (damaged.data(), damaged.size());
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_TRUE (result.getErrorMessage().contains ("byte 24")) << c.what;
        // Loading fails, yet the records in front of the damage are kept.
        EXPECT_EQ (buffer.CountItems(), 1) << c.what;
        EXPECT_EQ (Slots (buffer), (std::vector<int>{0})) << c.what;
        // Still a working buffer: an insertion lands before the end marker.
        Record r (18, 960, 9);
        EXPECT_NE (buffer.InsertItemSorted (r.Bar()), nullptr);
        EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 9})) << c.what;
    }

    // The same damage met in place: walks stop at the record, never loop or overrun.
    CItemBuffer inPlace = CellWith ({0, 240, 480});
    inPlace.ItemAt (1)->size = 0;
    EXPECT_EQ (inPlace.CountItems(), 1);
    EXPECT_EQ (inPlace.ItemAt (1), nullptr);
    // A pointer straight to the damaged record gets past ItemAt, so ResizeItem has to check the
    // record by itself.
    EXPECT_EQ (inPlace.ResizeItem (inPlace.Data() ? reinterpret_cast<CBarItem*> (inPlace.Data() + 24) : nullptr, 4),
               nullptr);
    Record r (18, 960, 9);
    EXPECT_NE (inPlace.InsertItemSorted (r.Bar()), nullptr);

    // Stray bytes and records of unknown or too-small kinds.
    CItemBuffer stray;
    auto withTail = bytes;
    // 92 bytes become 79: three whole records of 72 bytes and 7 that are too few for another
    // header. The load reports them but keeps the three records.
    withTail.resize (withTail.size() - 20 + 7); // drop the marker, leave 7 stray bytes
    EXPECT_TRUE (stray.LoadBytes (withTail.data(), withTail.size()).failed());
    EXPECT_EQ (stray.CountItems(), 3);

    auto unknown = bytes;
    // The type sits at offset 10. The sizes are still good, so the walk can pass both records:
    // they are counted, but the load marks them deleted instead of failing.
    unknown[24 + 10] = 41; // unlisted code
    unknown[48 + 10] = 19; // a 24-byte hairpin cannot hold its 132-byte kind
    CItemBuffer revived;
    EXPECT_TRUE (revived.LoadBytes (unknown.data(), unknown.size()).wasOk());
    EXPECT_EQ (revived.CountItems(), 3);
    EXPECT_EQ (LiveClocks (revived), (std::vector<int>{0}));
}

TEST (ItemBuffer, GrowthKeepsSpareCapacity)
{
    CItemBuffer buffer;
    int reallocations = 0;
    int64_t capacity = buffer.Capacity();
    for (int i = 0; i < 1000; ++i)
    {
        Record r (18, i, i);
        buffer.InsertItemSorted (r.Bar());
        if (buffer.Capacity() != capacity)
        {
            ++reallocations;
            capacity = buffer.Capacity();
        }
    }
    // The records take about 24000 bytes. Doubling from 24 bytes gets there in 10 steps, while
    // growing to the exact size would reallocate with each insertion.
    EXPECT_LT (reallocations, 20);
    EXPECT_EQ (buffer.CountItems(), 1000);
}

TEST (ItemBuffer, ClockOrderInsertionsStayCorrectAfterEveryKindOfChange)
{
    CItemBuffer buffer;
    buffer.EnsureEndMarker();
    for (int i = 0; i < 4; ++i)
    {
        Record r (18, i * 240, i);
        buffer.InsertItemSorted (r.Bar());
    }
    Record same (18, 720, 10);
    // Goes between tags 2 and 3. The steps that follow alter the buffer in different ways between
    // insertions, so a place remembered from an earlier one must not be trusted blindly.
    buffer.InsertItemSorted (same.Bar()); // equal to the last clock: before it
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 1, 2, 10, 3}));

    buffer.ItemAt (4)->MarkDeleted();
    Record later (18, 800, 11);
    buffer.InsertItemSorted (later.Bar()); // behind the deleted one, before the marker
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 1, 2, 10, 3, 11}));

    buffer.ResizeItem (buffer.ItemAt (0), 8);
    // Index 5 is tag 11, the last record inserted, so the next insertion can't build on it.
    buffer.RemoveItem (buffer.ItemAt (5));
    Record end (18, 900, 12);
    buffer.InsertItemSorted (end.Bar());
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 1, 2, 10, 3, 12}));

    CBarItem* gap = buffer.InsertAtClock (1000, 24); // left unfilled: an end marker
    ASSERT_NE (gap, nullptr);
    Record after (18, 2000, 13);
    // The unfilled gap has the marker's type and shows up in no walk. The new record must still be
    // reachable, although its clock is beyond that of the gap.
    buffer.InsertItemSorted (after.Bar());
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 1, 2, 10, 3, 12, 13}));
}

TEST (ItemBuffer, RunsOfEqualClocksAtTheEndKeepTheirOrder)
{
    // Non-decreasing clocks with repeats, as many records share a clock: each equal
    // clock goes before the ones already there, exactly as a full search places it.
    CItemBuffer fast, reference;
    fast.EnsureEndMarker();
    reference.EnsureEndMarker();
    // 5 and -4 go back in time and land in the middle and at the front. Tag 7, the second 20, goes
    // right before tag 5.
    const int clocks[] = {0, 0, 10, 10, 10, 20, 5, 20, 30, 30, -4, 30};
    int tag = 0;
    for (int clock : clocks)
    {
        Record r (18, clock, tag++);
        fast.InsertItemSorted (r.Bar());
        // The reference is searched from the start every time: a resize forgets hints.
        reference.InsertItemSorted (r.Bar());
        reference.ResizeItem (reference.ItemAt (0), 0);
        // Grows the first record by 2 and shrinks it again: 24, 26, 24. The content ends as it
        // was, and 2 keeps the size even.
        reference.ResizeItem (reference.ItemAt (0), 2);
        reference.ResizeItem (reference.ItemAt (0), -2);
        EXPECT_EQ (Slots (fast), Slots (reference)) << "after clock " << clock;
    }
    EXPECT_EQ (Slots (fast), (std::vector<int>{10, 1, 0, 6, 4, 3, 2, 7, 5, 11, 9, 8}));
}

TEST (ItemBuffer, ClocksChangedInPlaceAreSeenByTheNextInsertion)
{
    CItemBuffer buffer = CellWith ({100, 200});
    Record a (18, 300, 2);
    buffer.InsertItemSorted (a.Bar());
    // Move the 200 item to 400 in place (a drag within the cell), then insert at 350.
    buffer.ItemAt (1)->clock = 400;
    // The clocks now run 100, 400, 300. A search from the start stops at 400 and puts tag 3 before
    // it; one that looked just at the last record, 300, would append it.
    Record b (18, 350, 3);
    buffer.InsertItemSorted (b.Bar());
    EXPECT_EQ (Slots (buffer), (std::vector<int>{0, 3, 1, 2}));
}
