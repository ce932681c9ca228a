/*
 * Checks which slots CTrkBar::AssignSlots() gives to grace notes, and how it shifts heads and dots
 * when two voices stand a second apart. The fixture builds one track of two measures and spaces
 * the first, since the expected slots are looked up in that measure's columns. A test adds its
 * notes with slot 0, calls AssignSlots() once they are all in, and then walks the live items to
 * read the result.
 */
#include "ModelTestSupport.h"

#include "items/Note.h"
#include "model/Bar.h"

#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class SlotAssignment : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 2);
        score.MakeCurrent();
        ASSERT_TRUE (score.GetBars()[0].CalcSpacing (true)); // one column per beat
    }
    CTrkBar& Cell() { return *score.GetTrkBar (0, 0); }
    // Grace notes sound before their note, each one added before the ones added earlier.
    void Add (int clock, int index, int voice, int sPos, bool grace = false, bool up = true, int dots = 0)
    {
        // The first two graces get -1010 and -1020, so the later one sounds earlier. A main note
        // puts the counter back to 0, and a grace added after it would start at -10.
        attack = grace ? attack - 10 : 0;
        TItem item (144, clock, voice);
        auto& n = static_cast<CNote&> (*item.Bar());
        n.SetIndex (index);
        n.SetRhythm (CRawHead::kIsGrace, grace);
        n.SetNumDots (dots);
        n.SetStemUp (up);
        n.headCount = 1;
        n.Head (0).sPos = (int8_t) sPos;
        n.Head (0).offsetTime = (int16_t) (grace ? attack : 0);
        n.SetSize (n.ComputeSize());
        n.slot = 0;
        Cell().AddItem (n);
        Cell().SortItems();
    }
    // The notes in buffer order (graces and main notes of one clock in their order).
    std::vector<CNote*> Notes()
    {
        std::vector<CNote*> out;
        for (auto* i = Cell().Items().FirstLive(); i != nullptr; i = Cell().Items().NextLive (i))
            if (i->type == 144)
                out.push_back (static_cast<CNote*> (i));
        return out;
    }
    CScore score;
    int attack = -1000;
};
} // namespace

TEST_F (SlotAssignment, GraceNotesStandLeftOfTheirNote)
{
    Add (480, 5, 0, 0, true);
    Add (480, 5, 0, 0, true);
    Add (480, 3, 0, 0);
    Cell().AssignSlots (0, 0x7fff);
    const int m = score.GetBars()[0].ClockToSlot (480, false);
    auto notes = Notes();
    ASSERT_EQ (notes.size(), 3u);
    int mainSlot = -1000;
    std::vector<int> graceSlots;
    // Both arms must have type void, as push_back() returns nothing, hence the cast.
    for (auto* n : notes)
        (n->IsGrace() ? graceSlots.push_back (n->slot) : (void) (mainSlot = n->slot));
    EXPECT_EQ (mainSlot, m);
    ASSERT_EQ (graceSlots.size(), 2u);
    // Which grace comes first in the buffer is left open, so the two slots are put in order before
    // they are compared.
    const int nearer = std::max (graceSlots[0], graceSlots[1]);
    const int farther = std::min (graceSlots[0], graceSlots[1]);
    EXPECT_LT (nearer, m);
    EXPECT_LT (farther, nearer);
}

TEST_F (SlotAssignment, GraceNotesBeforeTheFirstNoteStopAtTheMeasureStart)
{
    for (int k = 0; k < 12; ++k)
        Add (0, 5, 0, 0, true);
    Add (0, 3, 0, 0);
    Cell().AssignSlots (0, 0x7fff);
    // 2000 lies far above the expected slots. A lowest of -129 shows that at least one grace
    // reached the limit, while the check in the loop shows that none went past it.
    int lowest = 2000;
    for (auto* n : Notes())
        if (n->IsGrace())
        {
            EXPECT_GE (n->slot, -129);
            lowest = std::min<int> (lowest, n->slot);
        }
    EXPECT_EQ (lowest, -129);
}

TEST_F (SlotAssignment, ASecondBetweenTwoVoicesIsDrawnSideBySide)
{
    Add (0, 3, 0, 1, false, true, 1); // upper voice, stem up, dotted
    Add (0, 3, 1, 0, false, false, 1); // lower voice a second below, stem down
    Cell().AssignSlots (0, 0x7fff);
    auto notes = Notes();
    ASSERT_EQ (notes.size(), 2u);
    const auto* upper = notes[0]->GetVoice() == 0 ? notes[0] : notes[1];
    const auto* lower = notes[0]->GetVoice() == 0 ? notes[1] : notes[0];
    EXPECT_EQ (lower->Head (0).GetHOffset(), 1);
    EXPECT_TRUE (upper->HasRhythm (CRawHead::kShiftDotsRight));
    EXPECT_EQ (upper->Head (0).GetHOffset(), 0);

    // A third apart: nothing moves.
    Cell().MarkAllDeleted();
    // The first pair has to be gone before the next is added, or four notes would share clock 0.
    Cell().Compact();
    Add (0, 3, 0, 2, false, true, 1);
    Add (0, 3, 1, 0, false, false, 1);
    Cell().AssignSlots (0, 0x7fff);
    for (auto* n : Notes())
    {
        EXPECT_EQ (n->Head (0).GetHOffset(), 0);
        EXPECT_FALSE (n->HasRhythm (CRawHead::kShiftDotsRight));
    }
}
