/*
 * Tests that a beam follows its notes when they are deleted or change their value. One set of
 * eighths is beamed and then altered step by step, so the later checks depend on what the earlier
 * ones left. The test edits the items directly, which is why it marks the beam as changed itself
 * before it calls UpdateChangedItems.
 */
#include "ModelTestSupport.h"

#include "items/AutoBeam.h"
#include "items/Note.h"
#include "model/Bar.h"
#include "support/FakeItemContext.h"

#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class CellRebuild : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 2);
        score.MakeCurrent();
    }
    CTrkBar& Cell() { return *score.GetTrkBar (0, 0); }
    void AddEighth (int clock)
    {
        TItem item (144, clock);
        auto& n = static_cast<CNote&> (*item.Bar());
        n.SetIndex (4);
        n.headCount = 1;
        n.Head (0).sPos = 0;
        // The size depends on the head count, so it is set after it and before the note goes into
        // the cell.
        n.SetSize (n.ComputeSize());
        // A measure has 1024 slots for its 1920 clocks: clock 480 gives 256.
        n.slot = (int16_t) (clock * 1024 / 1920);
        Cell().AddItem (n);
    }
    // Collected anew at each call, because deletions and a growing beam change the list; do not
    // keep the pointers across an update.
    std::vector<CBeam*> Beams()
    {
        std::vector<CBeam*> out;
        for (auto* i = Cell().Items().FirstLive(); i != nullptr; i = Cell().Items().NextLive (i))
            if (i->type == 16)
                out.push_back (static_cast<CBeam*> (i));
        return out;
    }
    std::vector<CNote*> Notes()
    {
        std::vector<CNote*> out;
        for (auto* i = Cell().Items().FirstLive(); i != nullptr; i = Cell().Items().NextLive (i))
            if (i->type == 144)
                out.push_back (static_cast<CNote*> (i));
        return out;
    }
    CScore score;
};
} // namespace

TEST_F (CellRebuild, ChangedBeamsAreFittedToTheirNotesAgain)
{
    for (int clock : { 0, 240, 480, 720 })
        AddEighth (clock);
    BeginAutoBeam (Cell().Items(), score.GetBars()[0].meter, true, 0, 0, test::FakeContext());
    ASSERT_TRUE (AutoBeam ({ 0, 0 }, 0, 0x7fff));
    ASSERT_EQ (Beams().size(), 1u);

    // The last note is gone: the changed beam ends at the third.
    Notes()[3]->CBarItem::MarkDeleted();
    Beams()[0]->SetChanged (true);
    Cell().UpdateChangedItems (1);
    ASSERT_EQ (Beams().size(), 1u);
    // The third note is at clock 480, so its slot is 480 * 1024 / 1920 = 256.
    EXPECT_EQ (Beams()[0]->firstPart.endSlot, 256);
    EXPECT_FALSE (Beams()[0]->IsChanged());

    // Sixteenths: the beam record grows (the records after it move) and gets a level.
    for (auto* n : Notes())
        n->SetIndex (5);
    Beams()[0]->SetChanged (true);
    Cell().UpdateChangedItems (1);
    ASSERT_EQ (Beams().size(), 1u);
    // One part for the eighth beam and one for the sixteenth beam.
    EXPECT_EQ (Beams()[0]->GetPartCount(), 2);

    // One note left: the beam goes and the note loses its beam flag.
    Notes()[1]->CBarItem::MarkDeleted();
    Notes()[1]->CBarItem::MarkDeleted(); // the third, now second
    Beams()[0]->SetChanged (true);
    Cell().UpdateChangedItems (1);
    EXPECT_TRUE (Beams().empty());
    EXPECT_FALSE (Notes()[0]->HasBeam());
}
