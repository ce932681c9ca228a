/*
 * Drives edits into awkward conditions: a velocity bar without height, a paste that fails halfway,
 * a drag in a part view and a cancelled dialog. The checks look at the score, the undo counts and
 * the stored choices, which must be left as they were when an edit does not go through.
 */
#include "EditFixture.h"

#include "edit/DragNoteTask.h"
#include "edit/PasteTask.h"
#include "model/TrkBar.h"
#include "edit/UndoList.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
using Hazards = EditTest;

TEST_F (Hazards, VelocityBarOfNoHeightGivesNoVelocity)
{
    struct Case
    {
        int bottom, height, y, velocity;
    };
    // At a height of 128 one pixel is one velocity: bottom 100 and y 36 give 64. Results are held
    // to 1 to 127, so y 100 gives 1 and y -900 gives 127. A height of 0 or less gives -1, meaning
    // no velocity.
    const Case cases[] = {
        { 100, 0, 50, -1 },  { 100, -5, 50, -1 }, { 100, 128, 36, 64 },
        { 100, 128, 100, 1 }, { 100, 128, -900, 127 }, { 100, 128, 400, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CDragNoteTask::VelocityAt (c.bottom, c.height, c.y), c.velocity)
            << c.bottom << " " << c.height << " " << c.y;
}

// A paste whose n-th save fails while it pastes.
class CFailingPaste : public CPasteTask
{
public:
    // Calls are counted from 0, and a failAt of -1 matches none of them.
    int failAt = -1, saves = 0;
    bool SaveTrackBar (int t, int b) override
    {
        if (saves++ == failAt)
        {
            // The failure is recorded in the task's own ok flag as well as returned.
            ok = false;
            return false;
        }
        return CPasteTask::SaveTrackBar (t, b);
    }
};

TEST_F (Hazards, PasteWhoseSaveFailsMidwayPutsEverythingBack)
{
    Select (0, 0, 1, 1, ItemType::kNote);
    ASSERT_TRUE (CopySelection (score));
    score.GetSelection().DeselectAll();
    score.SetCurrent (0, 2, 0);
    const auto before = ScoreXml (score);
    // The passes share one score without setting it up again, which works because each failed
    // paste has to restore it fully.
    for (int n : { 0, 2, 4, 5, 6 })
    {
        auto task = std::make_unique<CFailingPaste>();
        task->failAt = n;
        task->Start (&score, "Paste", EditCommand::kPaste, 0);
        CUndoList (score).DoTask (std::move (task));
        EXPECT_EQ (ScoreXml (score), before) << "save " << n << " failing";
        EXPECT_EQ (score.GetUndoCount(), 0);
    }
}

TEST_F (Hazards, InAPartViewOnlyTheTwinOfANonNoteDragReachesTheFullScore)
{
    // The full score's first track holds the dynamic the part shows.
    score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kDynamic, 480));
    CScore part;
    part.BuildEmpty (1, 2, 2, 1);
    part.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kNote, 0, 0, 60));
    part.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kDynamic, 480));
    part.SetFullScore (&score);
    // The part is current during the drags; the last line makes the full score current again
    // before the part goes out of scope.
    part.MakeCurrent();
    part.Relayout();
    part.SetCurrent (0, 0, 0);
    // Runs one gesture in its required order, from BeginGesture through press and move to release,
    // 40 units to the right, and tells whether the part's own task could be undone.
    const auto drag = [&] (int code)
    {
        auto* target = Items (part, 0, 0, code)[0];
        CDragTask task;
        task.BeginGesture (&part, "Drag", target, true);
        task.MouseDown ({ 100, 100 }, target);
        task.MouseDrag ({ 140, 100 });
        task.MouseUp ({ 140, 100 });
        return task.IsUndoable();
    };
    EXPECT_FALSE (drag (ItemType::kNote));
    EXPECT_EQ (score.GetUndoCount(), 0) << "a note drag in a part view is not undoable";
    EXPECT_FALSE (drag (ItemType::kDynamic)) << "the part's own task is never pushed";
    EXPECT_EQ (score.GetUndoCount(), 1) << "the twin reaches the full score's list";
    EXPECT_EQ (part.GetUndoCount(), 0);
    score.ClearUndoList();
    score.MakeCurrent();
}

TEST_F (Hazards, PasteSpecialDialogStoresItsChoicesOnlyWhenConfirmed)
{
    EditStateData::TPasteChoices choices;
    {
        CPasteDlg dialog (choices);
        // Posted before RunWithTitle because that call does not return until the dialog closes;
        // the message loop runs the lambda while the dialog is open.
        juce::MessageManager::callAsync ([&]
        {
            dialog.tempos.setToggleState (true, juce::dontSendNotification);
            dialog.ClickDone();
        });
        EXPECT_EQ (dialog.RunWithTitle ("Paste Special"), 1);
    }
    EXPECT_TRUE (choices.tempos);
    EXPECT_FALSE (choices.notes);
    {
        CPasteDlg dialog (choices);
        // The second dialog starts from the choices the first one stored.
        EXPECT_TRUE (dialog.tempos.getToggleState());
        juce::MessageManager::callAsync ([&]
        {
            dialog.notes.setToggleState (true, juce::dontSendNotification);
            dialog.EndModal (0);
        });
        EXPECT_EQ (dialog.RunWithTitle ("Paste Special"), 0);
    }
    EXPECT_FALSE (choices.notes) << "Cancel stores nothing";
}
} // namespace
