// The stem and note-head commands of the selection: Hide and Show Stem, Stem Height with
// its dialog's answer held to the stored field, and the head palette's shapes, each one
// undo step that takes the notes back byte for byte.

#include "EditFixture.h"

#include "edit/NoteHeadTask.h"
#include "edit/NoteTaskOptions.h"
#include "edit/StemTask.h"
#include "edit/UndoList.h"
#include "items/Note.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Runs the stem and note-head tasks on selected notes and checks the flags, stem lengths, head
// shapes and pitches they leave. A test selects notes, hands a task type and a command to Run,
// then reads the result from the score through NoteAt. Undo is checked by comparing the score's
// XML from before the task with the XML after it is taken back. The stem dialog is replaced by a
// callback in NoteTaskOptions, which must be set before Run.
class StemHeadTaskTest : public EditTest
{
protected:
    // Runs a task of the type on the selection; true when it was pushed.
    template <class Task> bool Run (int cmd, int param, const juce::String& name)
    {
        auto task = std::make_unique<Task>();
        // A task that declines to start never reaches the undo list, so the score's steps stay as
        // they were.
        if (! task->Start (&score, name, cmd, param))
            return false;
        // Comparing the counts also catches a task that starts but leaves no step; Run then
        // returns false.
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    // The measure must hold at least one note, as the first is taken without a check. The note is
    // looked up anew on each call, so no reference is kept across an undo.
    CNote& NoteAt (int t, int b) { return *static_cast<CNote*> (Items (score, t, b, ItemType::kNote)[0]); }
};

TEST_F (StemHeadTaskTest, HideAndShowStemSetTheFlagOfTheSelectedNotesOnly)
{
    const auto before = ScoreXml (score);
    Select (0, 0, 0, 1, ItemType::kNote);
    ASSERT_TRUE (Run<CStemTask> (cmd::HideStem, 0, "Show/Hide Stem"));
    EXPECT_TRUE (NoteAt (0, 0).HasFlag (CRawNote::kHideStem));
    EXPECT_TRUE (NoteAt (0, 1).HasFlag (CRawNote::kHideStem));
    EXPECT_FALSE (NoteAt (0, 2).HasFlag (CRawNote::kHideStem)) << "an unselected note keeps its stem";
    EXPECT_FALSE (NoteAt (0, 1).HasStem());
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Show/Hide Stem");
    const auto hidden = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), hidden);

    // Without this the note of measure 0 would still be selected, and Show Stem would clear its
    // flag too; the last check needs it still hidden.
    score.GetSelection().DeselectAll();
    Select (0, 1, 0, 1, ItemType::kNote);
    ASSERT_TRUE (Run<CStemTask> (cmd::ShowStem, 0, "Show/Hide Stem"));
    EXPECT_FALSE (NoteAt (0, 1).HasFlag (CRawNote::kHideStem));
    EXPECT_TRUE (NoteAt (0, 0).HasFlag (CRawNote::kHideStem));
}

TEST_F (StemHeadTaskTest, StemHeightTakesTheDialogsHeightHeldToTheStoredField)
{
    struct Case
    {
        int answer, extension;
    };
    // 14 quarter spaces is the default length; the field holds -64..63.
    for (const auto c : { Case { 14, 0 }, Case { 30, 16 }, Case { 2, -12 }, Case { 500, 63 }, Case { -200, -64 } })
    {
        NoteTaskOptions().runStemDialog = [c] (int& height)
        {
            height = c.answer;
            return true;
        };
        const auto before = ScoreXml (score);
        Select (0, 0, 0, 0, ItemType::kNote);
        ASSERT_TRUE (Run<CStemTask> (cmd::StemHeight, 0, "Set Stem Height")) << c.answer;
        EXPECT_EQ (NoteAt (0, 0).GetStemHeight(), c.extension) << c.answer;
        // The option keeps the raw answer, 500 and not the height that 63 stands for.
        EXPECT_EQ (NoteTaskOptions().stemHeight, c.answer) << "the height is kept for the next run";
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << c.answer;
        score.ClearUndoList();
    }
}

TEST_F (StemHeadTaskTest, ACancelledStemHeightDialogChangesNothing)
{
    // No dialog sets -1, so the later check for 20 also proves that the callback ran.
    int shown = -1;
    NoteTaskOptions().stemHeight = 20;
    NoteTaskOptions().runStemDialog = [&] (int& height)
    {
        shown = height;
        // Written before the cancel on purpose: the task must drop this 40 and keep the stored 20.
        height = 40;
        return false;
    };
    const auto before = ScoreXml (score);
    Select (0, 0, 0, 0, ItemType::kNote);
    EXPECT_FALSE (Run<CStemTask> (cmd::StemHeight, 0, "Set Stem Height"));
    EXPECT_EQ (shown, 20) << "the dialog opens on the last height";
    EXPECT_EQ (NoteTaskOptions().stemHeight, 20);
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (StemHeadTaskTest, TheDialogsSpacesAndQuarterSpacesConvertBothWays)
{
    // A quarter space is 25 hundredths, so 14 * 25 = 350.
    EXPECT_EQ (CStemTask::HundredthsFromHeight (14), 350);
    EXPECT_EQ (CStemTask::HeightFromHundredths (350), 14);
    EXPECT_EQ (CStemTask::HeightFromHundredths (0), 0);
    // 412 / 25 = 16.48, which rounds to 16.
    EXPECT_EQ (CStemTask::HeightFromHundredths (412), 16) << "rounded to the nearest quarter";
}

TEST_F (StemHeadTaskTest, HeadVariantOneHidesTheHeadOtherVariantsSetItsShape)
{
    const auto before = ScoreXml (score);
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run<CNoteHeadTask> (cmd::SetNoteHead, 1, "Set Note Head"));
    EXPECT_TRUE (NoteAt (0, 0).Head (0).IsHidden());
    EXPECT_EQ (NoteAt (0, 0).Head (0).GetHeadType(), 0) << "hiding keeps the shape";
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // Empties the list so that GetTaskAt (0) below is the step of the second run.
    score.ClearUndoList();

    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run<CNoteHeadTask> (cmd::SetNoteHead, 5, "Set Note Head"));
    EXPECT_EQ (NoteAt (0, 0).Head (0).GetHeadType(), 5);
    EXPECT_FALSE (NoteAt (0, 0).Head (0).IsHidden());
    EXPECT_EQ (NoteAt (0, 1).Head (0).GetHeadType(), 0) << "an unselected note keeps its head";
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Set Note Head");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (StemHeadTaskTest, OnADrumTrackTheDrumMapGivesTheNewHeadItsPitch)
{
    auto& track = *score.GetTrack (0);
    track.trackType = CTrack::kDrumTrack;
    const int sPos = NoteAt (0, 0).Head (0).sPos;
    // Blanks the whole map, so that only the two entries set below can supply a pitch for head 6.
    for (auto& part : track.drumMap)
        part = TDrumPart {};
    track.drumMap[3] = TDrumPart { 42, 6, (int16_t) sPos, 0, 9 };  // a cross head at the note's place
    track.drumMap[4] = TDrumPart { 49, 6, (int16_t) (sPos + 4), 0, 9 }; // same head, elsewhere
    // Taken after the track type and map are changed: those direct writes are no undo steps, so
    // undo returns to this state.
    const auto before = ScoreXml (score);
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run<CNoteHeadTask> (cmd::SetNoteHead, 6, "Set Note Head"));
    EXPECT_EQ (NoteAt (0, 0).Head (0).pitch, 42);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    score.ClearUndoList();

    // No entry of the head type at the position: the pitch stays.
    Select (0, 1, 0, 1, ItemType::kNote);
    // Neither entry has head 7, so the lookup finds nothing; the head change is still pushed as a
    // step.
    const int pitch = NoteAt (0, 1).Head (0).pitch;
    ASSERT_TRUE (Run<CNoteHeadTask> (cmd::SetNoteHead, 7, "Set Note Head"));
    EXPECT_EQ (NoteAt (0, 1).Head (0).pitch, pitch);
}
} // namespace
