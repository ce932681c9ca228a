// The inspector's edits on a score built in code: the "Edit Track" step, the staff-style
// change, display flags and staff lines, tuning, drum map, and the two "Apply"s.

#include "app/ResetAll.h"
#include "edit/UndoList.h"
#include "items/Expression.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/RawHead.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "panels/InspectorEdit.h"
#include "settings/FrettedTuningTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace kantorel;

namespace
{
// Checks that the inspector's edit functions change tracks and items as asked, push the right
// number of undo steps and refuse or limit values out of range. The fixture builds and shows a
// score with the current track at 1; its helpers place notes with marks and read their velocities
// back. A typical test applies an edit, checks the result, the data and the undo count, and may
// then undo and check the data again. Items are built in raw buffers and handed to a cell's list,
// whose returned pointer is used from then on.
struct TItemBytes
{
    // The item is built in place and read through a cast pointer, so the buffer must be aligned
    // for it and have room for the largest item.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    // The order matters: the header is set up first, ConstructItemByType then turns the bytes into
    // the wanted type, and the clock is set last, on the finished item.
    TItemBytes (int code, int clock)
    {
        auto* r = Bar();
        r->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (code, r, kMaxItemSize);
        r->InitItem (0, clock, 0);
    }
    CBarItem* Bar() { return reinterpret_cast<CBarItem*> (bytes.data()); }
};

// Three tracks of four measures, shown; track 1 holds notes with marks.
class InspectorEdit : public ::testing::Test
{
protected:
    CScore score;
    void SetUp() override
    {
        ASSERT_TRUE (score.InitNew (3, 4, false));
        for (int t = 0; t < 3; ++t)
            score.GetTracks()[t].uniqueId = 100 + t;
        Model().shownScore = &score;
        score.GetCurrentPos().track = 1;
    }
    void TearDown() override
    {
        // This runs before the score member is destroyed, so the model is not left pointing at it.
        Model().shownScore = nullptr;
        ResetAll();
    }
    // A note with one mark of that code at the clock of a measure of a track.
    CBarItem* AddNoteWithMark (int track, int bar, int clock, int code, bool selected = false)
    {
        auto& items = score.GetTrkBar (track, bar)->Items();
        TItemBytes note (144, clock);
        static_cast<CNote&> (*note.Bar()).headCount = 1;
        auto* n = static_cast<CRawHead*> (items.InsertItemSorted (*note.Bar()));
        TNoteMark mark;
        // Zeroed whole, so the velocity starts at 0, the value the tests expect of marks they
        // leave alone.
        std::memset (&mark, 0, sizeof (mark));
        mark.Init (code, 0);
        // Adding a mark makes the note larger and can move it, so the returned pointer replaces
        // the old one.
        n = static_cast<CRawHead*> (CRawHead::AddMark (items, n, mark));
        // This sets only the note's own flag; the score's selection count is left to the test.
        if (selected)
            n->SetSelected (true);
        return n;
    }
    std::vector<int> MarkVelocities (int track)
    {
        std::vector<int> out;
        for (int b = 0; b < score.GetBars().Count(); ++b)
        {
            auto* cell = score.GetTrkBar (track, b);
            CBarItem* it = nullptr;
            while (cell->NextNoteAnyVoice (it))
            {
                auto& note = static_cast<CRawHead&> (*it);
                for (int k = 0; k < note.GetMarkCount(); ++k)
                    out.push_back (note.GetMark (k)->playback.velValue);
            }
        }
        return out;
    }
};
} // namespace

TEST_F (InspectorEdit, TrackEditPushesOneStepAndUndoRestores)
{
    // The step must be begun before the field is written, since it saves the track as it stands;
    // the write to staffSize pushes nothing by itself.
    EXPECT_TRUE (BeginTrackEdit (score, true, -1));
    EXPECT_EQ (score.GetUndoCount(), 1);
    EXPECT_TRUE (score.IsModified());
    score.GetTracks()[1].staffSize = 40;
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetTracks()[1].staffSize, 24);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo");
    EXPECT_EQ (CUndoList (score).GetRedoText(), "Redo Edit Track");
}

TEST_F (InspectorEdit, TrackEditWithoutTracksOrWithAFailedSaveMakesNoStep)
{
    CScore empty;
    EXPECT_FALSE (BeginTrackEdit (empty, true, -1));
    EXPECT_EQ (empty.GetUndoCount(), 0);
    // A track beyond the score: the cell saves cannot be made, so no step is pushed.
    EXPECT_FALSE (BeginTrackEdit (score, true, -1, 7));
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_FALSE (score.IsModified());
}

TEST_F (InspectorEdit, APartViewEditsTheFullScoreTrackOfTheSameIdentity)
{
    // The part holds full-score track 2 only: its track 0 is the full score's track 2.
    CScore part;
    ASSERT_TRUE (part.InitNew (1, 4, false));
    // Tracks are paired by id, not by position: 102 is the id the fixture gave the full score's
    // track 2.
    part.GetTracks()[0].uniqueId = 102;
    part.SetFullScore (&score);
    Model().shownScore = &part;
    part.GetCurrentPos().track = 0;
    EXPECT_EQ (FullScoreTrackIndex (part, 0), 2);
    EXPECT_TRUE (ApplyShowFlag (part, 0, 4, false, false) == 1);
    EXPECT_FALSE (GetShowFlag (score.GetTracks()[2], 4));
    EXPECT_TRUE (GetShowFlag (score.GetTracks()[0], 4));
    EXPECT_EQ (score.GetUndoCount(), 1); // recorded on the full score
    EXPECT_EQ (part.GetUndoCount(), 0);
    EXPECT_TRUE (score.IsModified());
    // part is about to go out of scope, so the model must stop pointing at it.
    Model().shownScore = &score;
}

TEST_F (InspectorEdit, StaffStyleTable)
{
    struct Case
    {
        int oldType, oldClef, newType;
        int clef, transposeClef, lineMap, strings, size;
    };
    // A clef that suits the new style is kept, as 12 is for percussion and 1 for a normal staff;
    // otherwise percussion gets 11, tablature 13 and the others 0. Line map 1984 has five bits
    // set, and 2016 adds a sixth. A track already of type 4 keeps its four strings and size 27,
    // while one from type 0 gets six strings and size 30. A strings value of -1 is not compared.
    const Case cases[] = {
        { 0, 0, kPercussiveStaff, 11, 11, 1984, -1, 24 },
        { 0, 12, kPercussiveStaff, 12, 12, 1984, -1, 24 },
        { 0, 11, kPianoSystem, 0, 0, 1984, -1, 24 },
        { 3, 11, kNormalStaff, 0, 0, 1984, -1, 24 },
        { 0, 1, kNormalStaff, 1, 0, 1984, -1, 24 },
        { 0, 0, kTablatureStaff, 13, 13, 2016, 6, 30 },
        { 4, 13, kTablatureStaff, 13, 13, 2016, 4, 27 },
        { 4, 13, kNormalStaff, 0, 0, 1984, -1, 24 },
        { 1, 0, kOrganSystem, 0, 0, 1984, -1, 24 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.oldType) + " -> " + juce::String (c.newType) + " clef " + juce::String (c.oldClef));
        auto& t = score.GetTracks()[1];
        // The rows share one track, so the fields the change depends on are set anew for each row.
        t.trackType = c.oldType;
        t.clef = (uint8_t) c.oldClef;
        t.transposeClef = 0;
        t.numStrings = 4;
        t.staffSize = c.oldType == 4 ? 27 : 24;
        ASSERT_TRUE (ChangeStaffStyle (score, 1, c.newType));
        EXPECT_EQ (t.trackType, c.newType);
        EXPECT_EQ (t.clef, c.clef);
        EXPECT_EQ (t.transposeClef, c.transposeClef);
        EXPECT_EQ (t.lineMap, c.lineMap);
        if (c.strings >= 0)
            EXPECT_EQ (t.numStrings, c.strings);
        EXPECT_EQ (t.staffSize, c.size);
    }
    EXPECT_FALSE (ChangeStaffStyle (score, 1, 5));
    EXPECT_FALSE (ChangeStaffStyle (score, 1, -1));
}

TEST_F (InspectorEdit, StaffStyleStepIsUndone)
{
    ASSERT_TRUE (ChangeStaffStyle (score, 1, kTablatureStaff));
    EXPECT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    // The line map changed along with the type, so one undo has to bring both back.
    EXPECT_EQ (score.GetTracks()[1].trackType, 0);
    EXPECT_EQ (score.GetTracks()[1].lineMap, 1984);
}

TEST_F (InspectorEdit, ShowFlagsOneStepPerTrackAndStoredFlagsInverted)
{
    // The last argument spreads the change over the three tracks; the result counts the tracks
    // changed, with one step for each.
    EXPECT_EQ (ApplyShowFlag (score, 1, 6, true, true), 3);
    EXPECT_EQ (score.GetUndoCount(), 3);
    for (int t = 0; t < 3; ++t)
        EXPECT_TRUE (GetShowFlag (score.GetTracks()[t], 6));
    EXPECT_EQ (ApplyShowFlag (score, 1, 0, false, false), 1);
    EXPECT_FALSE (GetShowFlag (score.GetTracks()[1], 0));
    EXPECT_TRUE (GetShowFlag (score.GetTracks()[0], 0));
    auto& t = score.GetTracks()[0];
    // The stored bits mean hide, so clearing them makes flags 7 and 8 read as shown, and switching
    // flag 8 off below sets its bit.
    t.drawFlags = (uint8_t) (t.drawFlags & ~CTrack::kHideSingleClefs);
    t.staffFlags = (uint8_t) (t.staffFlags & ~CTrack::kHideKeySigs);
    EXPECT_TRUE (GetShowFlag (t, 7));
    EXPECT_TRUE (GetShowFlag (t, 8));
    SetShowFlag (t, 8, false);
    EXPECT_NE (t.staffFlags & CTrack::kHideKeySigs, 0);
    EXPECT_EQ (ApplyShowFlag (score, 1, 12, true, false), 0);
}

TEST_F (InspectorEdit, StaffLinesToggleWithoutAStepButChangeTheDocument)
{
    ToggleStaffLine (score, 1, 0);
    EXPECT_EQ (score.GetTracks()[1].lineMap, 1984 | 0x8000);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_TRUE (score.IsModified());
    ToggleStaffLine (score, 1, 16); // no such line
    EXPECT_EQ (score.GetTracks()[1].lineMap, 1984 | 0x8000);
}

TEST_F (InspectorEdit, TuningEdits)
{
    auto& t = score.GetTracks()[1];
    ASSERT_TRUE (ChangeStaffStyle (score, 1, kTablatureStaff));
    int dropD = -1;
    for (int r = 0; r < 27; ++r)
        if (GetTuningName (r) == "Guitar Drop D")
            dropD = r;
    ASSERT_GE (dropD, 0);
    ASSERT_TRUE (ChooseTuningRow (score, 1, dropD));
    EXPECT_EQ (t.numStrings, 6);
    // Highest string first. The last is 7 semitones below its neighbour, where standard guitar
    // tuning has 5.
    EXPECT_EQ ((std::vector<int> { t.tunings[0], t.tunings[1], t.tunings[2], t.tunings[3], t.tunings[4], t.tunings[5] }),
               (std::vector<int> { 76, 71, 67, 62, 57, 50 }));
    EXPECT_FALSE (ChooseTuningRow (score, 1, 27));
    // 0 and 9 strings are held to 1..8; capo 27 to the last fret the notes can keep.
    struct Case
    {
        int strings, expected;
    };
    for (auto c : { Case { 0, 1 }, Case { 8, 8 }, Case { 9, 8 } })
    {
        ASSERT_TRUE (SetStringCount (score, 1, c.strings));
        EXPECT_EQ (t.numStrings, c.expected);
    }
    ASSERT_TRUE (SetCapoFret (score, 1, 27));
    EXPECT_EQ (t.capo, 25);
    // The loop above left eight strings, so index 7 is the last one; 200 is held to 127, the
    // highest MIDI pitch.
    ASSERT_TRUE (SetStringPitch (score, 1, 7, 200));
    EXPECT_EQ (t.tunings[7], 127);
    ASSERT_TRUE (SetStringCount (score, 1, 3));
    EXPECT_FALSE (SetStringPitch (score, 1, 5, 40)); // beyond the strings
}

TEST_F (InspectorEdit, DrumMapEdits)
{
    auto& t = score.GetTracks()[1];
    ASSERT_TRUE (ChangeStaffStyle (score, 1, kPercussiveStaff));
    for (int i = 0; i < CTrack::kNumDrumParts; ++i)
        t.drumMap[i].pitch = (int16_t) (35 + i);
    const int a = t.GetDrumPartPitch (0), b = t.GetDrumPartPitch (1);
    ASSERT_NE (a, b);
    const int steps = score.GetUndoCount();
    // Pitch b already belongs to part 1, so the two parts trade pitches and b does not end up on
    // both.
    ASSERT_TRUE (SetDrumEntryPitch (score, 1, 0, b));
    EXPECT_EQ (t.GetDrumPartPitch (0), b);
    EXPECT_EQ (t.GetDrumPartPitch (1), a); // swapped
    EXPECT_EQ (score.GetUndoCount(), steps + 1);
    ASSERT_TRUE (SetDrumEntryHead (score, 1, 0, 5));
    EXPECT_EQ (t.GetDrumPartHead (0), 5);
    // A head or part number out of range is refused, whereas the staff positions below are held to
    // -10 and 10.
    EXPECT_FALSE (SetDrumEntryHead (score, 1, 0, 18));
    EXPECT_FALSE (SetDrumEntryPitch (score, 1, 48, 40));
    ASSERT_TRUE (SetDrumEntryStaffPos (score, 1, 2, 40, false));
    EXPECT_EQ (t.GetDrumPartStaffPos (2), 10);
    ASSERT_TRUE (SetDrumEntryStaffPos (score, 1, 2, -40, false));
    EXPECT_EQ (t.GetDrumPartStaffPos (2), -10);
}

TEST (InspectorGeometry, DragHeadsAndHitTests)
{
    // Dragging far past either end stops at +-10.
    EXPECT_EQ (DrumDragStaffPos (50, 50 - 100), 10);
    EXPECT_EQ (DrumDragStaffPos (50, 50 + 400), -10);
    // Screen y grows downwards, so moving up from 50 to 43 raises the position; these 7 pixels
    // come to one step.
    EXPECT_EQ (DrumDragStaffPos (50, 43), 1);
    // Head shapes from files outside the table draw nothing.
    EXPECT_EQ (DrumHeadGlyphs (18)[0], 0);
    EXPECT_EQ (DrumHeadGlyphs (-1)[1], 0);
    EXPECT_EQ (DrumHeadGlyphs (8)[0], 0xE263);

    struct Column
    {
        int x, column;
    };
    // The values sit on column edges: 15 ends column 0 and 16 opens column 1, 87 and 88 part
    // columns 3 and 4, and 608 is the last x inside the table.
    for (auto c : { Column { -1, -1 }, Column { 0, 0 }, Column { 15, 0 }, Column { 16, 1 }, Column { 87, 3 }, Column { 88, 4 }, Column { 608, 9 },
                    Column { 609, -1 }, Column { 700, -1 } })
        EXPECT_EQ (VoiceTableColumnAt (c.x), c.column) << c.x;

    struct Cell
    {
        int x, y;
        bool jazz;
        int cell;
    };
    // Cells are 24 pixels square, eleven to a row, from x 1 and y 30. So (5, 59) is row 1, column
    // 0, which is cell 11, and (5, 83) opens row 2 at cell 22. With jazz on, cell 12 at (29, 59)
    // is already empty; with it off, cell 24 at (53, 83) is.
    for (auto c : { Cell { 1, 30, false, 0 }, Cell { 3 * 24 + 5, 35, true, 3 }, Cell { 24 + 5, 30 + 24 + 5, true, -1 },
                    Cell { 5, 30 + 24 + 5, true, 11 }, Cell { 2 * 24 + 5, 30 + 48 + 5, false, -1 }, Cell { 5, 30 + 48 + 5, false, 22 },
                    Cell { 5, 30 + 74, false, -1 }, Cell { 0, 40, false, -1 } })
        EXPECT_EQ (MarkGridCellAt ({ c.x, c.y }, c.jazz), c.cell) << c.x << "," << c.y;
    // Jazz entries come after the 24 others, so cell n is entry 24 + n.
    EXPECT_EQ (MarkGridEntry (3, true), 27);
    EXPECT_EQ (MarkGridEntry (11, true), 35);
    EXPECT_EQ (MarkCodeOfEntry (27), 73);
    EXPECT_EQ (MarkCodeOfEntry (9), 25);
}

TEST_F (InspectorEdit, ApplyArticulationWithAndWithoutSelection)
{
    AddNoteWithMark (1, 0, 0, 16);
    AddNoteWithMark (1, 2, 0, 16, true);
    AddNoteWithMark (1, 3, 0, 17); // another code
    AddNoteWithMark (0, 0, 0, 16); // another track
    TPlayback record {};
    record.velValue = 77;
    // Nothing selected: every matching mark of the current track.
    EXPECT_EQ (ApplyArticulationEntry (score, 1, 0, record), 2);
    // Entry 0 stands for code 16, so those marks in measures 0 and 2 take 77, while code 17 in
    // measure 3 stays at 0.
    EXPECT_EQ (MarkVelocities (1), (std::vector<int> { 77, 77, 0 }));
    EXPECT_EQ (MarkVelocities (0), (std::vector<int> { 0 }));
    EXPECT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (MarkVelocities (1), (std::vector<int> { 0, 0, 0 }));
    // With a selection only its notes.
    score.GetSelection().itemCount = 1;
    record.velValue = 12;
    EXPECT_EQ (ApplyArticulationEntry (score, 1, 0, record), 1);
    EXPECT_EQ (MarkVelocities (1), (std::vector<int> { 0, 12, 0 }));
    // No matching mark: no step.
    const int count = score.GetUndoCount();
    EXPECT_EQ (ApplyArticulationEntry (score, 1, 30, record), 0);
    EXPECT_EQ (score.GetUndoCount(), count);
}

TEST_F (InspectorEdit, ApplyTrackTableSavesCellsIntoItsStep)
{
    AddNoteWithMark (1, 1, 0, 16);
    score.GetTracks()[1].articulationTable.entries[0].velValue = 55;
    int asked = 0;
    // The callback answers yes in place of a dialog and counts the questions, since the table is
    // to be confirmed once.
    InspectorState().services.ask = [&] (const juce::String&) { ++asked; return true; };
    EXPECT_EQ (ApplyTrackTable (score, 1), 1);
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (MarkVelocities (1), (std::vector<int> { 55 }));
    EXPECT_EQ (score.GetUndoCount(), 1);
    // The step must hold the cells as well as the track, or undo could not bring the mark back to
    // 0.
    CUndoList (score).Undo();
    EXPECT_EQ (MarkVelocities (1), (std::vector<int> { 0 }));
    // "No": nothing changes and no step.
    InspectorState().services.ask = [] (const juce::String&) { return false; };
    EXPECT_EQ (ApplyTrackTable (score, 1), 0);
    // Still 1: the undone step stays in the count, and a refusal adds none.
    EXPECT_EQ (score.GetUndoCount(), 1);
}

TEST_F (InspectorEdit, ApplyExpressionMatchesNamesIgnoringCase)
{
    auto& items = score.GetTrkBar (1, 0)->Items();
    // One name in two spellings and one other name: matching by exact case would find at most one
    // of the pair, and ignoring names would find three.
    for (const char* name : { "PIZZ", "Pizz", "arco" })
    {
        TExprDefinition def {};
        def.SetName (name);
        TItemBytes e (CExpression::kType, 0);
        auto* expression = static_cast<CExpression*> (items.InsertItemSorted (*e.Bar()));
        ASSERT_NE (ApplyDefinition (items, expression, def), nullptr);
    }
    TPlayback p {};
    p.flags = TPlayback::kApplyDuration;
    p.durValue = 50;
    // Duration alone: a step, but no expression changes.
    EXPECT_EQ (ApplyExpressionEntry (score, 1, 3, p), 2);
    EXPECT_EQ (score.GetUndoCount(), 1);
    // p still carries the duration from above, so this pass writes the key switch and the duration
    // type together.
    p.keySwitch0 = 37;
    EXPECT_EQ (ApplyExpressionEntry (score, 1, 3, p), 2);
    // Counting the matches keeps the checks in the loop from passing merely because none was
    // reached.
    int typed = 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == CExpression::kType)
        {
            auto& e = static_cast<CExpression&> (*i);
            if (e.GetText().equalsIgnoreCase ("pizz"))
            {
                EXPECT_EQ (e.GetKind(), 2);
                EXPECT_EQ (e.data.ksPitch, 37);
                EXPECT_EQ (e.data.durType, 1);
                ++typed;
            }
        }
    EXPECT_EQ (typed, 2);
    EXPECT_EQ (ApplyExpressionEntry (score, 1, 5, p), 0); // no "slur"
    EXPECT_EQ (score.GetUndoCount(), 2);
}
