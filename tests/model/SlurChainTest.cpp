/*
 * Checks how slurs are followed from note to note across measures, and how a tie-like item is
 * moved. A slur lies in the cell of its start and stores its end as a measure offset and a slot; a
 * note at that place links it to the next slur. SlursOf() runs CollectAttachedItems() from one
 * note and turns the result into absolute measures, so the tests compare the chain in the order it
 * was walked. The move tests call MoveTo() or MoveSpan() and then check the item's fields.
 */
#include "ModelTestSupport.h"

#include "items/Note.h"
#include "items/TieType.h"
#include "model/CellItemContext.h"
#include "items/ScorePos.h"

#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class SpanItems : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 4);
        score.MakeCurrent();
        score.GetCurrentPos().allVoices = true;
    }
    CTrkBar& Cell (int b) { return *score.GetTrkBar (0, b); }
    void AddNote (int b, int slot)
    {
        // Slots count 1024 to the measure and clocks 1920, so slot 500 becomes clock 937 (937.5
        // cut off).
        TItem item (144, slot * 1920 / 1024);
        auto& n = static_cast<CNote&> (*item.Bar());
        n.SetIndex (3);
        n.headCount = 1;
        n.Head (0).pitch = 60;
        n.SetSize (n.ComputeSize());
        n.slot = (int16_t) slot;
        Cell (b).AddItem (n);
    }
    void AddSlur (int b, int slot, int endBar, int endSlot)
    {
        TItem item (27, slot * 1920 / 1024);
        auto& s = static_cast<CTieType&> (*item.Bar());
        s.slot = (int16_t) slot;
        // endBar counts from the slur's own measure: 0 ends in the same one, and 2 from measure 1
        // ends in measure 3.
        s.SetEndPos (endBar, endSlot);
        Cell (b).AddItem (s);
    }
    template <int Type = 144> CBarItem* At (int b, int slot)
    {
        // Deleted items are passed over, so a null result can also mean that the item was there
        // and has been deleted.
        for (auto* i = Cell (b).Items().FirstLive(); i != nullptr; i = Cell (b).Items().NextLive (i))
            if (i->type == Type && i->slot == slot)
                return i;
        return nullptr;
    }
    // The slurs collected for a note, as (measure, slot) of each slur.
    std::vector<std::pair<int, int>> SlursOf (int b, int slot, int capacity = 16)
    {
        CCellItemContext scope (Cell (b));
        std::vector<TAttachedItem> entries ((size_t) capacity);
        TAttachedList list {entries.data(), capacity};
        static_cast<CRawHead*> (At (b, slot))->CollectAttachedItems (Cell (b).Items(), list, kWholeItem, scope);
        std::vector<std::pair<int, int>> out;
        // barOffset is relative to the note's cell: from measure 3 a slur in measure 1 comes back
        // as -2, and adding b gives 1. Other kinds of items are left out.
        for (int i = 0; i < list.count; ++i)
            if (entries[(size_t) i].item->type == 27)
                out.push_back ({b + entries[(size_t) i].barOffset, entries[(size_t) i].item->slot});
        return out;
    }
    CScore score;
};
using Slurs = std::vector<std::pair<int, int>>;
} // namespace

TEST_F (SpanItems, ANotesSlursLeadOnToTheSlursThatContinueThemAcrossMeasures)
{
    // 0:500 -> 1:200 -> 1:700 -> 3:100, and a slur that only starts at 3:100's neighbour.
    AddNote (0, 500);
    AddNote (1, 200);
    AddNote (1, 700);
    AddNote (3, 100);
    AddNote (3, 600);
    AddSlur (0, 500, 1, 200);
    AddSlur (1, 200, 0, 700);
    AddSlur (1, 700, 2, 100);
    AddSlur (3, 600, 0, 900); // starts at a note the chain does not reach
    EXPECT_EQ (SlursOf (0, 500), (Slurs {{0, 500}, {1, 200}, {1, 700}}));
    // From the last note the chain runs back to the first slur.
    EXPECT_EQ (SlursOf (3, 100), (Slurs {{1, 700}, {1, 200}, {0, 500}}));
    // From a note in the middle: both ways.
    EXPECT_EQ (SlursOf (1, 200), (Slurs {{1, 200}, {1, 700}, {0, 500}}));
    // The list's capacity ends the walk.
    EXPECT_EQ (SlursOf (0, 500, 2), (Slurs {{0, 500}, {1, 200}}));
}

TEST_F (SpanItems, AChainEndsAtANoteWithoutAFollowingSlurAndAtAMissingEndNote)
{
    AddNote (0, 100);
    AddNote (1, 300);
    AddSlur (0, 100, 1, 300);
    // The slur points to 2:500, where no note stands. It is still collected, since it starts at a
    // note the chain reached; only the walk stops there.
    AddSlur (1, 300, 1, 500); // its end note is missing
    EXPECT_EQ (SlursOf (0, 100), (Slurs {{0, 100}, {1, 300}}));
    AddNote (0, 800);
    EXPECT_EQ (SlursOf (0, 800), Slurs {});
}

TEST_F (SpanItems, ATieLikeItemMovesIntoTheCellOfItsTargetMeasureKeepingItsSpan)
{
    AddSlur (0, 100, 1, 300);
    auto* slur = At<27> (0, 100);
    ASSERT_NE (slur, nullptr);
    CCellItemContext scope (Cell (0));
    TScorePos source, target;
    source.bar = 0;
    target.bar = 2;
    target.clock = 480;
    target.slot = 256;
    target.xOffset = 30;
    target.yOffset = -20;
    ASSERT_TRUE (slur->Ops().MoveTo (*slur, source, target, scope));
    EXPECT_EQ (At<27> (0, 100), nullptr) << "the original is deleted";
    auto* moved = At<27> (2, 256);
    ASSERT_NE (moved, nullptr);
    // MoveTo() hands the new record back in target.item. After a move to another cell the old
    // pointer stands for a deleted item.
    EXPECT_EQ (target.item, moved);
    const auto& m = static_cast<const CTieType&> (*moved);
    EXPECT_EQ (m.clock, 480);
    // The end offset stays 1, so the slur that ran from measure 0 to 1 now runs from 2 to 3.
    EXPECT_EQ (m.endBar, 1);
    EXPECT_EQ (m.endSlot, 300);
    EXPECT_EQ (m.startHOffset, 30);
    EXPECT_EQ (m.startVOffset, -20);
    EXPECT_FALSE (m.IsDeleted());
}

TEST_F (SpanItems, ATieLikeItemMovesWithinItsCellOrPlacesItsEndAndAFailedMoveLeavesItAlive)
{
    AddSlur (1, 100, 0, 300);
    auto* slur = At<27> (1, 100);
    CCellItemContext scope (Cell (1));
    TScorePos source, target;
    source.bar = target.bar = 1;
    target.slot = 150;
    target.clock = 281;
    ASSERT_TRUE (slur->Ops().MoveTo (*slur, source, target, scope));
    EXPECT_EQ (target.item, slur) << "the same record";
    EXPECT_EQ (slur->slot, 150);
    EXPECT_EQ (slur->clock, 281);

    auto& line = static_cast<CTieType&> (*slur);
    TScorePos same = target;
    // TSpanEnd names its measure absolutely: 3 less the start measure 1 is stored as an endBar of
    // 2.
    ASSERT_TRUE (line.MoveSpan (source, same, TSpanEnd {3, 40, 10, 5, 1}, scope));
    EXPECT_EQ (line.endBar, 2);
    EXPECT_EQ (line.endSlot, 40);
    EXPECT_EQ (line.endHOffset, 10);
    EXPECT_EQ (line.endVOffset, 5);
    EXPECT_EQ (line.GetEndStaff(), 1);

    // No measure 7: nothing moves and nothing is lost.
    TScorePos far = target;
    far.bar = 7;
    far.slot = 900;
    EXPECT_FALSE (slur->Ops().MoveTo (*slur, source, far, scope));
    ASSERT_EQ (At<27> (1, 150), slur);
    EXPECT_FALSE (slur->IsDeleted());
    // An end before the start is refused.
    EXPECT_FALSE (line.MoveSpan (source, same, TSpanEnd {0, 40, 0, 0, 0}, scope));
}
