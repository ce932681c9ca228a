/*
 * Exercises the cells of one track as buffers of variable-size item records closed by an end
 * marker. Each test fills cells through AddItem, or through AppendItem where the order must stay
 * raw, and then checks what the walks, searches, sorting and compaction make of them. Walks share
 * one protocol: a cursor starts at null, every call moves it by reference, and false means the
 * marker was reached. Inserting can shift records, so a pointer from an earlier insertion may no
 * longer name the same item.
 */
#include "ModelTestSupport.h"

#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/CellItemContext.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Cells : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Three measures let the searches across cells pass over an empty cell in the middle and
        // still have a last one to stop at.
        score.BuildEmpty (1, 3);
    }
    CTrkBar& Cell (int b = 0) { return score.GetTracks()[0].Cells()[b]; }
    // The TItem lives only for this call, so tests go on with the pointer AddItem returns, which
    // is the record inside the cell.
    CBarItem* Add (int code, int clock, int slot, int staff = 0, int voice = 0, int b = 0)
    {
        TItem item (code, clock, voice);
        item.Bar()->SetStaff (staff);
        item.Bar()->SetSlot (slot);
        return Cell (b).AddItem (*item.Bar());
    }
    CScore score;
};
} // namespace

TEST_F (Cells, ANewCellHoldsOnlyTheEndMarkerAndIteratorsStopOnIt)
{
    ASSERT_TRUE (score.GetTracks()[0].InsertTrkBar (1, &score));
    auto& cell = Cell (1);
    // With no items in the cell, the marker's own record accounts for all 20 bytes; compaction
    // must come back to the same size.
    EXPECT_EQ (cell.GetDataSize(), 20);
    CBarItem* cursor = nullptr;
    EXPECT_FALSE (cell.NextItem (cursor, { -1, -1 }));
    ASSERT_NE (cursor, nullptr);
    EXPECT_TRUE (cursor->IsEndMarker());
    EXPECT_FALSE (cell.NextItem (cursor, { -1, -1 })); // stays there
}

TEST_F (Cells, FiltersPassOnlyTheirStaffAndVoice)
{
    Add (144, 0, 0, 2, 0);
    Add (144, 0, 0, 2, 3);
    Add (144, 0, 0, 1, 3);
    Add (128, 480, 256, 2, 5);
    Add (20, 480, 256, 2, 5);
    struct Case
    {
        TStaffVoice filter;
        int notes, notesOrRests, any;
    };
    // A filter value of -1 lets every staff or voice through. For { 2, -1 }, staff 2 holds two
    // notes, a rest and an item of type 20, which gives 2, 3 and 4; for { 2, 5 }, only the rest
    // and the type 20 item remain, which gives 0, 1 and 2.
    for (auto c : { Case { { 2, -1 }, 2, 3, 4 }, Case { { -1, 3 }, 2, 2, 2 }, Case { { -1, -1 }, 3, 4, 5 },
                    Case { { 2, 5 }, 0, 1, 2 } })
    {
        auto count = [&] (auto step)
        {
            int n = 0;
            CBarItem* cursor = nullptr;
            while (step (cursor))
                ++n;
            return n;
        };
        EXPECT_EQ (count ([&] (CBarItem*& k) { return Cell().NextNote (k, c.filter); }), c.notes);
        EXPECT_EQ (count ([&] (CBarItem*& k) { return Cell().NextNoteOrRest (k, c.filter); }), c.notesOrRests);
        EXPECT_EQ (count ([&] (CBarItem*& k) { return Cell().NextItem (k, c.filter); }), c.any);
    }
}

TEST_F (Cells, ItemsOfOneClockStandInTheirFixedOrder)
{
    // Appended in the worst order: the buffer holds them as given.
    auto append = [this] (int code, int clock, int endSlot = 0)
    {
        TItem item (code, clock);
        if (code == 31)
            static_cast<CTieType*> (item.Bar())->endSlot = (int16_t) endSlot;
        return Cell().Items().AppendItem (*item.Bar());
    };
    append (144, 0);
    append (19, 0);
    append (20, 0);
    append (31, 0, 900);
    append (31, 0, 300);
    append (18, 0);
    append (20, -480 + 960); // a later clock goes behind
    Cell().SortItems();
    // The type 20 item at clock 480 comes after the 144 at clock 0, although 20 precedes 144
    // within one clock: the clock decides first, the type order second.
    EXPECT_EQ (Codes (Cell().Items()), (std::vector<int> { 18, 20, 19, 31, 31, 144, 20 }));
    std::vector<int> ends;
    for (auto* i = Cell().Items().FirstLive(); i != nullptr; i = Cell().Items().NextLive (i))
        if (i->type == 31)
            ends.push_back (static_cast<CTieType*> (i)->endSlot);
    // Items of equal clock and type 31 are ordered by their end slot, so the two appended as 900,
    // 300 come out reversed.
    EXPECT_EQ (ends, (std::vector<int> { 300, 900 }));
}

TEST_F (Cells, AddingGoesAheadOfEqualClocksAndCompactingKeepsTheMarker)
{
    auto* first = Add (20, 480, 10);
    // Coloured before the next Add, because that one goes in ahead and shifts this record.
    first->SetColour (1);
    Add (20, 480, 20)->SetColour (2);
    EXPECT_EQ (Cell().Items().FirstLive()->colour, 2);
    // The walk steps on from an item it has just marked deleted; this works because the record
    // stays in the buffer until Compact.
    for (auto* i = Cell().Items().FirstLive(); i != nullptr; i = Cell().Items().NextLive (i))
        i->MarkDeleted();
    Cell().Compact();
    EXPECT_EQ (Cell().GetDataSize(), 20);
    EXPECT_EQ (Cell().CountItems(), 0);
    EXPECT_EQ (Cell().NewItem (255, 0), nullptr);
    auto* made = Cell().NewItem (20, 960);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->clock, 960);
    EXPECT_EQ (made->type, 20);
}

TEST_F (Cells, RemovingAChordHeadKeepsTheItemsAfterTheNote)
{
    // A chord of three heads, then a note: taking a head out of the chord must leave the
    // note where the cell's walks (and its compaction) find it.
    TItem chord (144, 0);
    auto& c = static_cast<CRawNote&> (*chord.Bar());
    c.headCount = 3;
    for (int h = 0; h < 3; ++h)
        c.Head (h).sPos = (int8_t) (2 * h);
    // A record's size follows from its head count, so it is set once the heads are in place and
    // before the cell takes the record.
    c.SetSize (c.ComputeSize());
    auto* inCell = static_cast<CRawNote*> (Cell().AddItem (c));
    ASSERT_NE (inCell, nullptr);
    Add (144, 960, 40)->SetColour (7);
    inCell->RemoveHead (1);
    EXPECT_EQ (inCell->GetHeadCount(), 2);
    // The heads stood at 0, 2 and 4; with the middle one gone, the last moves down to index 1.
    EXPECT_EQ (inCell->Head (1).sPos, 4);
    EXPECT_EQ (Cell().CountItems(), 2);
    Cell().Compact();
    ASSERT_EQ (Cell().CountItems(), 2);
    const auto* first = static_cast<const CRawNote*> (Cell().Items().FirstLive());
    EXPECT_EQ (first->GetSize(), first->ComputeSize());
    const auto* after = Cell().Items().NextLive (first);
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->clock, 960);
    EXPECT_EQ (after->colour, 7);
}

TEST_F (Cells, SearchesWithinACell)
{
    Add (144, 0, 100);
    Add (144, 480, 300);
    Add (128, 960, 500);
    auto* nearest = Cell().FindNearestNote ({ 0, 0 }, 200, false);
    ASSERT_NE (nearest, nullptr);
    EXPECT_EQ (nearest->slot, 100); // equal distance: the earlier one
    // The rest at slot 500 is nearer to 900, but only notes are candidates, so the note at 300
    // wins.
    EXPECT_EQ (Cell().FindNearestNote ({ 0, 0 }, 900, true)->slot, 300);
    EXPECT_EQ (Cell().FindItemNearSlot ({ 0, 0 }, 290, 20, 0)->slot, 300);
    // Slot 290 lies 10 from the note at 300 and finds it; 320 lies exactly 20 away and already
    // misses.
    EXPECT_EQ (Cell().FindItemNearSlot ({ 0, 0 }, 320, 20, 0), nullptr);
    EXPECT_EQ (Cell().FindItemAt ({ 0, 0 }, 960, 128, -1)->slot, 500);
    EXPECT_EQ (Cell().FindNoteOrRestAtClock ({ 0, -1 }, 480, false)->slot, 300);
}

TEST_F (Cells, SearchesAcrossCellsStopAtTheTrackEnds)
{
    Add (144, 0, 100, 0, 0, 0);
    Add (144, 0, 700, 0, 0, 2);
    int cell = -1;
    // The only note of the first cell lies after slot 50 and no cell comes before, yet the
    // out-argument is still written.
    EXPECT_EQ (Cell (0).FindPrevNote ({ 0, 0 }, 50, &cell), nullptr);
    EXPECT_EQ (cell, 0);
    // The note at 700 in this cell lies after slot 50 and the middle cell is empty, so the search
    // ends in cell 0.
    auto* prev = Cell (2).FindPrevNote ({ 0, 0 }, 50, &cell);
    ASSERT_NE (prev, nullptr);
    EXPECT_EQ (cell, 0);
    // The out-argument is also the switch for leaving the cell: without it the search stays in its
    // own cell.
    EXPECT_EQ (Cell (2).FindPrevNote ({ 0, 0 }, 50), nullptr); // without the out-argument
    // The start slot itself is excluded, so the note at 100 is not returned.
    auto* next = Cell (0).FindNextNoteAfter ({ 0, 0 }, 100, &cell);
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (next->slot, 700);
    EXPECT_EQ (cell, 2);
    EXPECT_EQ (Cell (2).FindNextNoteAfter ({ 0, 0 }, 700, &cell), nullptr);
}

TEST_F (Cells, SlotOrderPutsAKeyAtTheStartFirstAndLeavesOutMidiData)
{
    Add (144, 0, 0);
    Add (170, 0, 0);
    Add (23, 0, 0);
    Add (20, 0, 40);
    Add (18, 0, 0);
    std::vector<CBarItem*> list;
    // Five items go in and four come out, type 170 being dropped. All share clock 0, so the slot
    // puts the type 20 item at 40 last, unlike the cell's own order, where it would precede the
    // note.
    ASSERT_EQ (Cell().GetSortedItems (list), 4);
    EXPECT_EQ (list[0]->type, 23);
    EXPECT_EQ (list[1]->type, 18);
    EXPECT_EQ (list[2]->type, 144);
    EXPECT_EQ (list[3]->type, 20);
}

TEST_F (Cells, AlterIdsAreTheSmallestFreeOnes)
{
    auto* a = Add (20, 0, 0);
    a->SetAlterId (1);
    auto* b = Add (20, 480, 0);
    EXPECT_EQ (Cell().AssignAlterId (*b), 2);
    // Ids 1 and 2 are taken, so thirteen more use up 3 to 15. The next request fails with -1 and
    // leaves the item's id at 0.
    for (int i = 0; i < 13; ++i)
    {
        auto* c = Add (20, 960, 0);
        Cell().AssignAlterId (*c);
    }
    auto* full = Add (20, 1440, 0);
    EXPECT_EQ (Cell().AssignAlterId (*full), -1);
    EXPECT_EQ (full->GetAlterId(), 0);
}

TEST_F (Cells, TheItemContextSearchesItsCell)
{
    Add (144, 0, 100, 0, 1, 0);
    Add (144, 480, 300, 0, 1, 0);
    Add (144, 0, 40, 0, 1, 1);
    auto* slur = static_cast<CTieType*> (Add (27, 0, 100, 0, 1, 0));
    slur->SetEndPos (1, 40);
    slur = static_cast<CTieType*> (Cell (0).FindItemAt ({ 0, 1 }, 0, 27, -1));
    ASSERT_NE (slur, nullptr);
    const CCellItemContext context (Cell (0));
    auto start = context.FindStartNote (*slur);
    ASSERT_NE (start.item, nullptr);
    EXPECT_EQ (start.item->slot, 100);
    EXPECT_EQ (start.barOffset, 0);
    auto end = context.FindEndNote (*slur);
    ASSERT_NE (end.item, nullptr);
    EXPECT_EQ (end.item->slot, 40);
    EXPECT_EQ (end.barOffset, 1);
    CBarItem* span[4] {};
    // Both ends of the span count, as the notes stand exactly at 100 and 300; the last argument
    // caps the result at the array's capacity.
    EXPECT_EQ (context.NotesInSpan (0, 1, 100, 300, span, 4), 2);
    EXPECT_EQ (context.NotesInSpan (0, 1, 100, 300, span, 1), 1);
    EXPECT_EQ (context.NextOfSameTypeBar (*Cell (0).FindItemAt ({ 0, 1 }, 0, 144, -1)), 1);
    // No other item of the slur's type exists in the track, which is reported as -1.
    EXPECT_EQ (context.NextOfSameTypeBar (*slur), -1);

    // A slur whose end lies past the last measure is followed to the last cell.
    Add (144, 0, 40, 0, 1, 2);
    slur = static_cast<CTieType*> (Cell (0).FindItemAt ({ 0, 1 }, 0, 27, -1));
    slur->SetEndPos (9, 40);
    // The end asks for nine measures on, but the track has only cells 0 to 2, so the offset stops
    // at 2.
    EXPECT_EQ (context.FindEndNote (*slur).barOffset, 2);
}

TEST_F (Cells, WalksStopAtADamagedRecord)
{
    Add (20, 0, 0);
    Add (20, 480, 0);
    auto* first = reinterpret_cast<CBarItem*> (Cell().Items().Data());
    for (int size : { 0, 1, 30000 })
    {
        first->size = (int16_t) size; // a record of no size or past the end
        CBarItem* cursor = nullptr;
        int steps = 0;
        // The limit of 10 steps ends the loop even if a size of 0 kept the cursor in place, so the
        // test fails instead of hanging.
        while (Cell().NextItem (cursor, { -1, -1 }) && steps < 10)
            ++steps;
        EXPECT_LT (steps, 10) << size;
        EXPECT_EQ (Cell().FindNearestNote ({ -1, -1 }, 0, false), nullptr);
        // The true size goes back in so that the next damaged size is tried on an otherwise intact
        // buffer.
        first->size = 20;
    }
}
