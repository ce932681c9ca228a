// Multi-measure rests from the dialog: the empty measures from the current one become one
// rest with the chosen look, a cancelled dialog changes nothing, a rest that starts at the
// current measure is edited in place, and undo puts the measures back.

#include "EditFixture.h"

#include "edit/MultiRestTask.h"
#include "edit/UndoList.h"
#include "items/MultiRest.h"
#include "model/Bar.h"
#include "edit/ItemDialogs.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Installing the task hands its maker to the fixture, and a hook in EditState stands in for the
// dialog. A test fills in answer and confirm, then calls Run with a measure, which makes the task
// there and puts it through the undo list.
class MultiRestTaskTest : public EditTest
{
protected:
    TEditTaskMaker make;
    // Counts how often the dialog hook was called.
    int asked = 0;
    bool confirm = true;
    TMultiRestChoice answer;

    void SetUp() override
    {
        EditTest::SetUp();
        // Measures 1 to 3 empty in both tracks.
        for (int t = 0; t < 2; ++t)
            for (int b = 1; b < 4; ++b)
            {
                auto* cell = score.GetTrkBar (t, b);
                // The items are marked first and the cell is compacted once after the loop, so the
                // pointers from Items stay good while they are walked.
                for (auto* i : Items (score, t, b))
                    i->MarkDeleted();
                cell->Compact();
            }
        score.Relayout();
        InstallMultiRestTask ([this] (const juce::String&, TEditTaskMaker m) { make = std::move (m); });
        EditState().runMultiRestDialog = [this] (TMultiRestChoice& c)
        {
            ++asked;
            // Assigning answer overwrites the whole struct, so the limit the task worked out is
            // saved and put back. An answer whose count is not above zero leaves the proposed
            // choice as it came.
            const int max = c.maxCount;
            if (answer.count > 0)
                c = answer;
            c.maxCount = max;
            return confirm;
        };
    }
    bool Run (int bar)
    {
        score.SetCurrent (0, bar, 0);
        auto task = make (score, "Create Multi-Measure Rest", cmd::MultiRests, -1);
        if (task == nullptr)
            return false;
        // The pointer is kept for comparison alone, since the list takes over the task and may not
        // keep it. Finding it on top proves that this run made the last step, which an older step
        // could not fake.
        auto* raw = task.get();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() > 0 && CUndoList (score).GetTaskAt (score.GetUndoCount() - 1) == raw;
    }
    CMultiRest* Rest (int t, int b)
    {
        auto rests = Items (score, t, b, ItemType::kMultiRest);
        return rests.empty() ? nullptr : static_cast<CMultiRest*> (rests[0]);
    }
};

TEST_F (MultiRestTaskTest, TheEmptyMeasuresBecomeOneRestWithTheChosenLook)
{
    const auto before = ScoreXml (score);
    answer.count = 3;
    answer.jazz = true;
    answer.fill = 60;
    answer.endCap = 1;
    ASSERT_TRUE (Run (1));
    EXPECT_EQ (asked, 1);
    // The first measure carries the count of 3 and the measures it swallows are hidden; measure 2
    // stands for them here.
    EXPECT_EQ (score.GetBars()[1].multiBarAmount, 3);
    EXPECT_TRUE (score.GetBars()[2].GetFlag (CBar::kHidden));
    for (int t = 0; t < 2; ++t)
    {
        auto* rest = Rest (t, 1);
        ASSERT_NE (rest, nullptr) << t;
        EXPECT_TRUE (rest->HasFlag (CMultiRest::kIsJazz));
        EXPECT_EQ (rest->pctWidth, 60);
        EXPECT_EQ (rest->GetEndCap(), 1);
    }
    EXPECT_EQ (EditState().multiRestChoice.fill, 60) << "the dialog's values are kept";
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetBars()[1].multiBarAmount, 0);
    EXPECT_FALSE (score.GetBars()[2].GetFlag (CBar::kHidden));
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (MultiRestTaskTest, ACancelledDialogOrMeasuresWithNotesMakeNoRest)
{
    confirm = false;
    EXPECT_FALSE (Run (1));
    EXPECT_EQ (score.GetBars()[1].multiBarAmount, 0);
    confirm = true;
    // Measure 0 keeps the fixture's notes, as SetUp empties measures 1 to 3. Run's result is left
    // open; what counts is that no amount is set and no rest appears.
    answer.count = 1;
    Run (0); // one measure, and it holds notes
    EXPECT_EQ (score.GetBars()[0].multiBarAmount, 0);
    EXPECT_EQ (Rest (0, 0), nullptr);
}

TEST_F (MultiRestTaskTest, ARestAtTheCurrentMeasureIsEditedInPlace)
{
    answer.count = 3;
    ASSERT_TRUE (Run (1));
    // Taken between the two steps, so one undo must bring back the first rest and not the empty
    // measures.
    const auto made = ScoreXml (score);
    answer.jazz = false;
    answer.showRange = true;
    answer.fill = 40;
    ASSERT_TRUE (Run (1));
    EXPECT_EQ (score.GetBars()[1].multiBarAmount, 3);
    // The current position is in track 0, yet track 1 is read: the edit reaches the rests of both
    // tracks.
    EXPECT_TRUE (Rest (1, 1)->HasFlag (CMultiRest::kShowRange));
    EXPECT_EQ (Rest (1, 1)->pctWidth, 40);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), made);
}

TEST_F (MultiRestTaskTest, ADoubleClickedRestOpensItsEditorOnTheMeasureItStarts)
{
    answer.count = 3;
    ASSERT_TRUE (Run (1));
    int issued = 0;
    answer.fill = 40;
    // Starting from measure 0 makes the later check for measure 1 show that opening the editor
    // moved the position. The callback then plays the dispatcher and runs the command it is given.
    score.SetCurrent (0, 0, 0);
    ASSERT_TRUE (OpenItemEditor (score, *Rest (1, 1), [&] (int id, int param)
                                 {
                                     issued = id;
                                     if (auto task = make (score, "Create Multi-Measure Rest", id, param))
                                         CUndoList (score).DoTask (std::move (task));
                                 }));
    EXPECT_EQ (issued, cmd::EditMultiRest);
    EXPECT_EQ (score.GetCurrentPos().bar, 1);
    // Once for making the rest and once for editing it.
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (score.GetBars()[1].multiBarAmount, 3) << "edited, not made again";
    EXPECT_EQ (Rest (0, 1)->pctWidth, 40);
}
} // namespace

namespace
{
TEST_F (MultiRestTaskTest, TheDialogShowsItsChoiceAndItsPreviewFollows)
{
    TMultiRestChoice start;
    start.count = 5;
    // The count of 5 is above this limit on purpose, to see it cut to 4.
    start.maxCount = 4;
    start.endCap = 2;
    CMultiBarDlg dialog (start);
    auto c = dialog.Choice();
    EXPECT_EQ (c.count, 4) << "held to the measures there are";
    EXPECT_EQ (c.endCap, 2);
    EXPECT_TRUE (c.showNumber);
    dialog.buttonClicked (&dialog.jazz);
    dialog.buttonClicked (&dialog.thick);
    // A click on a check box turns it on once (the box toggles itself).
    dialog.showRange.triggerClick();
    // triggerClick posts its click as a message, so the message loop has to run for a moment
    // before the choice is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    c = dialog.Choice();
    EXPECT_TRUE (c.jazz);
    EXPECT_FALSE (dialog.normal.getToggleState());
    EXPECT_EQ (c.endCap, 1);
    EXPECT_TRUE (c.showRange);
    ASSERT_NE (dialog.preview.choice, nullptr);
    EXPECT_TRUE (dialog.preview.choice->jazz);
    // The preview paints the choice.
    dialog.preview.setSize (380, 70);
    const auto image = dialog.preview.createComponentSnapshot (dialog.preview.getLocalBounds());
    EXPECT_EQ (image.getWidth(), 380);
    // A jazz rest rises across the staff as the page draws it: low at its left end (between
    // the two lowest lines), high at its right end (between the two highest).
    const int mid = 70 / 2 - 12 + 12, gap = 6;
    // The preview is 380 wide with 6 left free at either side, which leaves 368. The rest takes
    // the fill percentage of that, centred: a fill of 50 is 184 wide, from x0 = 98 to x1 = 282.
    const int x0 = 6 + (368 - 368 * c.fill / 100) / 2, x1 = x0 + 368 * c.fill / 100;
    const auto dark = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness() < 0.5f; };
    // Both ends are probed at both heights, 39 and 30, since y grows downwards. The two light
    // points rule out a flat bar, which would be dark at the same height on both ends.
    EXPECT_TRUE (dark (x0 + 4, mid + gap - 2));
    EXPECT_FALSE (dark (x1 - 4, mid + gap - 2));
    EXPECT_TRUE (dark (x1 - 4, mid - gap + 1));
    EXPECT_FALSE (dark (x0 + 4, mid - gap + 1));
}
} // namespace
