/*
 * Runs the clear, delete track, cut, copy, paste and move commands on the fixture's score and
 * compares its XML text before the command, after it and after undo. Commands are made by name
 * through MakeEditTask, or by the makers InstallEditTasks registers, and run by CUndoList::DoTask,
 * while copying fills the clipboard bytes in EditState without a task. Pasting reads those bytes
 * and the current position, so tests copy first, then deselect and move the position. Failed saves
 * and damaged clipboards must leave both the score and the undo list as they were.
 */
#include "EditFixture.h"

#include "edit/DeleteTask.h"
#include "edit/EditTasks.h"
#include "edit/PasteTask.h"
#include "model/TrkBar.h"
#include "edit/UndoList.h"

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class DeletePaste : public EditTest
{
protected:
    // Makes a task by its registered name and runs it as an undoable step. The assertion leaves
    // only this helper when no task is made, so the calling test goes on after the failure is
    // recorded.
    void Run (const char* task, const char* name, int cmd, int param = -1)
    {
        auto made = MakeEditTask (task, score, name, cmd, param);
        ASSERT_NE (made, nullptr) << task;
        CUndoList (score).DoTask (std::move (made));
    }
};

// A clear task whose n-th cell save fails after others succeeded.
class CFailingClear : public CDeleteTask
{
public:
    int failAt = -1, saves = 0;
    bool SaveTrackBar (int t, int b) override
    {
        // Saves count from zero, and the default -1 never matches. A failing save clears ok and
        // returns false without reaching the base class, so that cell is not saved.
        if (saves++ == failAt)
        {
            ok = false;
            return false;
        }
        return CDeleteTask::SaveTrackBar (t, b);
    }
};

TEST_F (DeletePaste, ClearRemovesTheSelectionAsOneUndoStep)
{
    Select (0, 1, 1, 2, ItemType::kNote);
    const auto before = ScoreXml (score);
    Run ("CClearTask", "Clear Items", EditCommand::kClear);
    EXPECT_TRUE (Items (score, 0, 1, ItemType::kNote).empty());
    EXPECT_TRUE (Items (score, 1, 2, ItemType::kNote).empty());
    EXPECT_EQ (Pitch (0, 0), 60) << "outside the selection nothing changes";
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Clear Items");
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (DeletePaste, NoteFilterClearsOnlyMidiData)
{
    // Beside the note, a controller and a pitch bend of the cell and one of the next cell.
    for (int code : { (int) ItemType::kController, (int) ItemType::kPitchBend })
        ASSERT_NE (score.GetTrkBar (0, 0)->AddItem (*TRecord (code, 480)), nullptr);
    ASSERT_NE (score.GetTrkBar (0, 1)->AddItem (*TRecord (ItemType::kController, 480)), nullptr);
    // No type is given, so the note is selected together with the controller and the pitch bend.
    // That it survives is therefore the work of the filter, not of the selection.
    Select (0, 0, 0, 0);
    EditTools().noteFilter = 2;
    Run ("CClearTask", "Clear Items", EditCommand::kClear);
    EXPECT_EQ (Items (score, 0, 0, ItemType::kNote).size(), 1u) << "the note stays";
    EXPECT_EQ (Pitch (0, 0), 60);
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kController).empty()) << "the selected MIDI data goes";
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kPitchBend).empty());
    EXPECT_EQ (Items (score, 0, 1, ItemType::kController).size(), 1u) << "outside the selection it stays";
}

TEST_F (DeletePaste, FailedSaveMidEditRollsBackWhatWasSaved)
{
    Select (0, 0, 1, 3, ItemType::kNote);
    const auto before = ScoreXml (score);
    // The selection spans two tracks of four measures, eight cells in all. Save 0 fails before
    // anything is stored, 1 and 4 fail with some cells already saved, and 7 fails on the last
    // cell.
    for (int n : { 0, 1, 4, 7 })
    {
        auto task = std::make_unique<CFailingClear>();
        task->failAt = n;
        task->Start (&score, "Clear Items", EditCommand::kClear, -1);
        CUndoList (score).DoTask (std::move (task));
        EXPECT_EQ (ScoreXml (score), before) << "save " << n;
        EXPECT_EQ (score.GetUndoCount(), 0);
    }
}

TEST_F (DeletePaste, DeleteTrackUndoRestoresEveryCell)
{
    score.GetTracks()[0].SetName ("Flute");
    score.GetTracks()[1].SetName ("Oboe");
    const auto before = ScoreXml (score);
    Run ("CDeleteTrackTask", "Delete Track", EditCommand::kDeleteTrack, 0);
    ASSERT_EQ (score.GetTracks().Count(), 1);
    EXPECT_EQ (score.GetTracks()[0].GetName(), "Oboe");
    // The second track has moved up to index 0 with its notes: its measure 3 was built with pitch
    // 60 + 12 + 3 = 75, where the deleted track had 63.
    EXPECT_EQ (Pitch (0, 3), 75) << "the remaining track keeps its cells";
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
    // The second undo checks that a redo leaves the step able to bring the track and its cells
    // back once more.
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (DeletePaste, CopyThenPasteElsewhereAndUndo)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (CopySelection (score));
    ASSERT_TRUE (ClipboardIsSound (EditState().clipboard));
    // Deselected before the XML text is taken, so that the paste depends on the clipboard and the
    // current position alone.
    score.GetSelection().DeselectAll();
    score.SetCurrent (1, 2, 0);
    score.GetCurrentPos().voice = 0;
    const auto before = ScoreXml (score);
    Run ("CPasteTask", "Paste", EditCommand::kPaste, 0);
    // The target cell held pitch 74 (60 + 12 + 2), so 60 can only have come from the clipboard.
    EXPECT_EQ (Pitch (1, 2), 60) << "the pasted note replaces what stood there";
    EXPECT_EQ (Items (score, 1, 2, ItemType::kNote).size(), 1u);
    // One step after a copy and a paste: the copy itself adds nothing to the undo list.
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (DeletePaste, MergeJoinsTheChordAndPasteSpecialFilters)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (CopySelection (score));
    score.GetSelection().DeselectAll();
    score.SetCurrent (0, 3, 0);
    Run ("CPasteTask", "Merge", EditCommand::kMerge, 1);
    auto notes = Items (score, 0, 3, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u) << "merged into the note at the same clock";
    // The copied note and the note of measure 3 both stand at clock 0, so the merge adds a head,
    // giving pitches 60 and 63 in one chord instead of two notes.
    EXPECT_EQ (static_cast<CRawNote*> (notes[0])->GetHeadCount(), 2);

    // Paste Special with only tempo changes pastes no notes and clears none.
    score.SetCurrent (1, 1, 0);
    const auto before = ScoreXml (score);
    // Stands in for the dialog: it writes the choices and returns true for accepted. Clearing them
    // first keeps choices left from an earlier paste out of this one.
    EditState().runPasteDialog = [] (EditStateData::TPasteChoices& c, juce::Rectangle<int>)
    {
        c = {};
        c.tempos = true;
        return true;
    };
    Run ("CPasteSpecialTask", "Paste Special", EditCommand::kPasteSpecial);
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_TRUE (EditState().pasteChoices.tempos);
    EXPECT_FALSE (EditState().pasteChoices.notes);

    // A cancelled dialog pastes nothing and keeps the choices.
    EditState().runPasteDialog = [] (EditStateData::TPasteChoices& c, juce::Rectangle<int>)
    {
        c.notes = true;
        return false;
    };
    Run ("CPasteSpecialTask", "Paste Special", EditCommand::kPasteSpecial);
    // The callback did set notes before it returned false, so this checks that choices edited in a
    // cancelled dialog do not reach EditState.
    EXPECT_FALSE (EditState().pasteChoices.notes);
}

TEST_F (DeletePaste, PastePastTheEndAppendsMeasuresThatUndoRemoves)
{
    Select (0, 0, 0, 1, ItemType::kNote);
    ASSERT_TRUE (CopySelection (score));
    score.GetSelection().DeselectAll();
    // Two measures are pasted from measure 3 of a score that ends there. The first fits, the
    // second needs a measure 4, so the count goes from 4 to 5 and pitch 61, copied from measure 1,
    // lands in the new one.
    score.SetCurrent (0, 3, 0);
    const auto before = ScoreXml (score);
    Run ("CPasteTask", "Paste", EditCommand::kPaste, 0);
    EXPECT_EQ (score.GetBars().Count(), 5);
    EXPECT_EQ (Pitch (0, 4), 61);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetBars().Count(), 4);
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (DeletePaste, EmptyOrDamagedClipboardChangesNothing)
{
    Select (0, 0, 1, 1, ItemType::kNote);
    ASSERT_TRUE (CopySelection (score));
    const auto good = EditState().clipboard;
    score.GetSelection().DeselectAll();
    score.SetCurrent (1, 2, 0);
    const auto before = ScoreXml (score);
    // Builds a damage function that overwrites four bytes at an offset. It copies the bytes with
    // memcpy, which needs no alignment of the offset.
    const auto at = [] (size_t offset, int32_t value)
    {
        return [offset, value] (std::vector<uint8_t>& b) { std::memcpy (b.data() + offset, &value, 4); };
    };
    // The clipboard is laid out as header, measure blocks, then cells, each cell header followed
    // by its items. Two measures were copied, so the first cell starts two TClipMeasure after this
    // offset.
    const size_t blocks = sizeof (TClipboardHeader);
    struct Case
    {
        const char* what;
        std::function<void (std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        { "empty", [] (std::vector<uint8_t>& b) { b.clear(); } },
        { "cut short", [] (std::vector<uint8_t>& b) { b.resize (b.size() - 7); } },
        { "header size", at (0, 26192) },
        { "not marked as holding anything", [] (std::vector<uint8_t>& b) { b[4] = 0; } },
        { "track past 127", at (offsetof (TClipboardHeader, highTrack), 300) },
        { "measure block too long", at (offsetof (TClipboardHeader, measureBytes), 1 << 30) },
        { "measure item count", at (blocks + offsetof (TClipMeasure, itemCount), 5) },
        { "measure item bytes", at (blocks + offsetof (TClipMeasure, itemBytes), 999999) },
        { "cell byte count", at (blocks + 2 * sizeof (TClipMeasure) + offsetof (TClipCell, byteCount), 3) },
        { "item size", [blocks] (std::vector<uint8_t>& b)
          {
              const size_t item = blocks + 2 * sizeof (TClipMeasure) + sizeof (TClipCell);
              // Bytes 8 and 9 of an item hold its size. Low byte first, ff 7f reads as 32767, far
              // more than the single note stored here.
              b[item + 8] = 0xff;
              b[item + 9] = 0x7f;
          } },
        { "end marker", [blocks] (std::vector<uint8_t>& b)
          {
              const size_t item = blocks + 2 * sizeof (TClipMeasure) + sizeof (TClipCell);
              uint16_t size;
              std::memcpy (&size, b.data() + item + 8, 2);
              // The cell was copied with one note only, so the record right behind it is the end
              // marker, and byte 10 of a record is its type.
              b[item + size + 10] = 7; // the marker's type code
          } },
    };
    for (const auto& c : cases)
    {
        // Each case damages a fresh copy of the sound clipboard, so a failure belongs to that one
        // change and not to those before it.
        auto damaged = good;
        c.damage (damaged);
        EXPECT_FALSE (ClipboardIsSound (damaged)) << c.what;
        EditState().clipboard = damaged;
        Run ("CPasteTask", "Paste", EditCommand::kPaste, 0);
        EXPECT_EQ (ScoreXml (score), before) << c.what;
        EXPECT_EQ (score.GetUndoCount(), 0) << c.what;
    }
}

TEST_F (DeletePaste, InstalledSlotsReachTheTasks)
{
    std::map<juce::String, TEditTaskMaker> makers;
    std::map<juce::String, std::function<void (int, int)>> handlers;
    // The installer gets callbacks that store what it registers in the two maps, so the test can
    // call makers and handlers without the application around them.
    InstallEditTasks ({ [&] (const juce::String& n, TEditTaskMaker m) { makers[n] = std::move (m); },
                        [&] (const juce::String& n, std::function<void (int, int)> h)
                        {
                            handlers[n] = std::move (h);
                            return true;
                        },
                        {}, {} });
    for (const char* name : { "CCutTask", "CClearTask", "CPasteTask", "CPasteSpecialTask", "CQuickCopyTask",
                              "CDeleteNoteMarksTask", "CEraseTask", "CDeleteTrackTask" })
        EXPECT_TRUE (makers.count (name) == 1 && makers[name] != nullptr) << name;
    ASSERT_TRUE (handlers.count ("copy"));
    EXPECT_TRUE (EditState().askYesNo) << "the tasks' questions reach the question box";
    Select (0, 0, 0, 0, ItemType::kNote);
    // Emptied first, so a sound clipboard afterwards can only be the handler's doing.
    EditState().clipboard.clear();
    handlers["copy"](EditCommand::kCopy, -1);
    EXPECT_TRUE (ClipboardIsSound (EditState().clipboard));
    // Cut: the clipboard holds the cut note and the cell loses it.
    score.GetSelection().DeselectAll();
    Select (1, 1, 1, 1, ItemType::kNote);
    CUndoList (score).DoTask (makers["CCutTask"](score, "Cut Items", EditCommand::kCut, -1));
    EXPECT_TRUE (Items (score, 1, 1, ItemType::kNote).empty());
    score.SetCurrent (0, 2, 0);
    CUndoList (score).DoTask (makers["CPasteTask"](score, "Paste", EditCommand::kPaste, 0));
    // Pitch 73 (60 + 12 + 1) belongs to the cut note. Had the cut not refilled the clipboard, the
    // note copied earlier would give 60 here.
    EXPECT_EQ (Pitch (0, 2), 73);
}
} // namespace

namespace
{
TEST_F (DeletePaste, MoveTakesTheSelectionToTheCurrentPositionAsOneStep)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    score.SetCurrent (1, 3, 0);
    const auto before = ScoreXml (score);
    Run ("CMoveTask", "Move", 0);
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kNote).empty()) << "the source is emptied";
    EXPECT_EQ (Pitch (1, 3), 60) << "and the material stands at the target";
    // Emptying the source and filling the target must share one step, or a single undo would
    // restore only half of the move.
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace

// Commands on heads (transpose, respell, note head) act on every head flagged selected:
// deselecting must clear the heads' own flags too, also of notes an undo brought back.
TEST_F (DeletePaste, DeselectingAfterAnUndoneClearLeavesNoHeadSelected)
{
    Select (0, 1, 1, 2, ItemType::kNote);
    Run ("CClearTask", "Clear Items", EditCommand::kClear);
    CUndoList (score).Undo();
    // Two tracks by two measures make four notes. Without this check the loop below could pass
    // merely because nothing had come back selected.
    ASSERT_EQ (score.GetSelection().itemCount, 4) << "the notes come back selected";
    score.GetSelection().DeselectAll();
    for (int t = 0; t < score.GetTracks().Count(); ++t)
        for (int b = 0; b < score.GetBars().Count(); ++b)
            for (auto* i : Items (score, t, b, ItemType::kNote))
            {
                const auto& note = *static_cast<CRawNote*> (i);
                EXPECT_FALSE (note.IsSelected()) << t << "/" << b;
                for (int h = 0; h < note.GetHeadCount(); ++h)
                    EXPECT_FALSE (note.Head (h).IsSelected()) << t << "/" << b << " head " << h;
            }
}
