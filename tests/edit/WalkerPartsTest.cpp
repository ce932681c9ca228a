// The walker's staff pass over the systems of a page, the saving of tie chains and the
// clean-up of part alterations whose item is gone; the measure drags of later tasks.

#include "EditFixture.h"

#include "edit/Cruise.h"
#include "edit/DragTask.h"
#include "edit/MeasureDragTasks.h"
#include "items/ItemAltered.h"
#include "items/Text.h"
#include "items/Tie.h"
#include "model/BarHit.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A walker that changes nothing in the score itself and records the staff it is called for, in
// order. On a staff pass there is a current staff but no current item, hence the check for null.
// The using line makes SaveAlteredParts callable from the tests.
class CStaffTask : public CCruise
{
public:
    std::vector<CStaff*> met;
    void OnItem() override
    {
        met.push_back (staff);
        EXPECT_EQ (item, nullptr);
        SetChanged();
    }
    using CCruise::SaveAlteredParts;
};

class WalkerParts : public EditTest
{
protected:
    // Start ties the task to the score, so it comes before any walk or save. The tests that roll
    // back take their XML text before calling this, so the text is the state to return to.
    std::unique_ptr<CStaffTask> Make()
    {
        auto task = std::make_unique<CStaffTask>();
        task->Start (&score, "Staves", 0, 0);
        return task;
    }
};

TEST_F (WalkerParts, SystemStavesHandsTheSelectedStavesOfThePage)
{
    auto* system = score.GetLine (0);
    ASSERT_NE (system, nullptr);
    ASSERT_EQ (system->numStaves, 2);
    auto* lower = system->GetStaff (1);
    lower->SetSelected (true);
    auto task = Make();
    task->WalkSystemStaves();
    // The whole vector is compared, so a staff handed on twice would fail as well as a wrong one.
    EXPECT_EQ (task->met, (std::vector<CStaff*> { lower })) << "the unselected staff is not handed on";
    EXPECT_FALSE (lower->IsSelected());
    // A second walk meets nothing: the staves were deselected.
    task->met.clear();
    task->WalkSystemStaves();
    EXPECT_TRUE (task->met.empty());
}

// SaveTiedBars takes the measure range by reference and widens it to the measures the ties reach:
// 1 to 1 goes in and 1 to 2 comes out.
TEST_F (WalkerParts, TiedBarsAreSavedAndWidenTheRange)
{
    // The note of (0, 1) is tied into (0, 2).
    auto& from = static_cast<CRawNote&> (*Items (score, 0, 1, ItemType::kNote)[0]);
    auto& to = static_cast<CRawNote&> (*Items (score, 0, 2, ItemType::kNote)[0]);
    // The tie needs both heads to agree: the same pitch, with tie-out on the first and tie-in on
    // the second. The tie item itself is added to the first note's cell.
    to.Head (0).pitch = from.Head (0).pitch;
    to.Head (0).SetTieIn (true);
    from.Head (0).SetTieOut (true);
    TRecord tie (ItemType::kTie, 0);
    reinterpret_cast<CTie*> (tie.Bar())->SetupTie (0, 0, 0, 0, 0, from.Head (0).sPos, 0, true, true, false);
    static_cast<CTie*> (tie.Bar())->SetPitch (from.Head (0).pitch);
    score.GetTrkBar (0, 1)->AddItem (*tie);
    const auto before = ScoreXml (score);
    auto task = Make();
    int first = 1, last = 1;
    auto& cell = *score.GetTrkBar (0, 1);
    ASSERT_TRUE (task->SaveTiedBars (cell, *Items (score, 0, 1, ItemType::kNote)[0], first, last));
    EXPECT_EQ (first, 1);
    EXPECT_EQ (last, 2);
    // The tied cell's copy puts it back.
    static_cast<CRawNote*> (Items (score, 0, 2, ItemType::kNote)[0])->Head (0).pitch = 99;
    // The pitch 99 was written into measure 2, which was never passed to SaveTiedBars. Rollback
    // can only undo it if following the tie saved that cell too.
    task->Rollback();
    EXPECT_EQ (ScoreXml (score), before);

    // A note without ties saves nothing more and keeps the range.
    first = last = 3;
    // The result is true here as well, so true means that nothing failed, not that a further cell
    // was saved.
    ASSERT_TRUE (task->SaveTiedBars (*score.GetTrkBar (1, 3), *Items (score, 1, 3, ItemType::kNote)[0], first, last));
    EXPECT_EQ (first, 3);
    EXPECT_EQ (last, 3);
}

TEST_F (WalkerParts, AlterationsWhoseItemIsGoneAreDeleted)
{
    auto& cell = *score.GetTrkBar (1, 2);
    auto* note = Items (score, 1, 2, ItemType::kNote)[0];
    // With id 3 on the note, only the first of the three alterations added below has an item of
    // its own type and id.
    note->SetAlterId (3);
    const auto alteration = [] (int type, int id)
    {
        TRecord r (ItemType::kItemAltered, 0);
        reinterpret_cast<CItemAltered*> (r.Bar())->InitAltered (type, 0, 0, id);
        return r;
    };
    cell.AddItem (*alteration (ItemType::kNote, 3));  // its note is there
    cell.AddItem (*alteration (ItemType::kText, 5));  // no text carries id 5
    cell.AddItem (*alteration (ItemType::kNote, 4));  // no note carries id 4
    const auto before = ScoreXml (score);
    // SaveAlteredParts takes no arguments, so the place it works on is set on the score
    // beforehand.
    score.SetCurrent (0, 2, 0);
    auto task = Make();
    task->SaveAlteredParts();
    // Type and id are compared as a pair, because an alteration belongs to its item by both.
    std::vector<std::pair<int, int>> left;
    for (auto* i : Items (score, 1, 2, ItemType::kItemAltered))
        left.push_back ({ static_cast<CItemAltered*> (i)->alterType, i->GetAlterId() });
    EXPECT_EQ (left, (std::vector<std::pair<int, int>> { { ItemType::kNote, 3 } }));
    task->Rollback();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (WalkerParts, MeasureDragsAreTheMeasuresOwnTasks)
{
    InstallDragTasks();
    ASSERT_NE (BarDragTasks(), nullptr);
    bool asked = false;
    // The hook only notes that it was called and returns an empty pointer. A drag that came
    // through it would fail the casts below as well as the last check.
    EditState().laterTask = [&] (const TLaterAsk&, CScore&, CBarItem*)
    {
        asked = true;
        return std::unique_ptr<CDragTask>();
    };
    // The New functions return plain pointers that the caller owns, so each goes straight into a
    // unique_ptr.
    std::unique_ptr<CDragTask> chart (BarDragTasks()->NewBeatChartDrag (THit::Part (2)));
    std::unique_ptr<CDragTask> ending (BarDragTasks()->NewEndingDrag (THit::Part (1)));
    std::unique_ptr<CDragTask> loop (BarDragTasks()->NewLoopDrag (THit::Part (0)));
    EXPECT_NE (dynamic_cast<CDragBeatChartTask*> (chart.get()), nullptr);
    EXPECT_NE (dynamic_cast<CDragEndingTask*> (ending.get()), nullptr);
    EXPECT_NE (dynamic_cast<CDragLoopTask*> (loop.get()), nullptr);
    EXPECT_EQ (chart->Hit().part, 2) << "the task keeps the pulse it was made for";
    EXPECT_FALSE (asked) << "no placeholder factory is asked";
}
} // namespace
