// Paste details: copied staves onto target rows, the cue paste's source name, clefs put
// back before pasted notes, tablature strings with their question, the advance after a
// paste; Clear and Remove Beams on beamed notes and chord ties.

#include "EditFixture.h"

#include "edit/DeleteTask.h"
#include "edit/EditTasks.h"
#include "edit/EraseTask.h"
#include "edit/PasteTask.h"
#include "items/AutoBeam.h"
#include "items/Beam.h"
#include "items/Clef.h"
#include "items/Dynamic.h"
#include "items/Pitch.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "items/Tie.h"
#include "model/Track.h"
#include "model/CellItemContext.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "edit/UndoList.h"
#include "support/FakeItemContext.h"

#include <algorithm>
#include <cstring>
#include <tuple>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Runs clipboard and delete commands on a small score through the undo list, then checks the cells
// they leave. A test selects items and copies them into the clipboard held by the edit state; a
// paste then takes its target track, measure, voice and staff row from the score's current
// position. Where a test undoes the command, it compares the score's XML with a snapshot taken
// just before it. The two derived fixtures rebuild one cell with beamed notes or chord ties first,
// because clearing or erasing there also touches items that hang on the chosen one.
class PasteRows : public EditTest
{
protected:
    void Run (const char* task, const char* name, int cmd, int param = -1)
    {
        auto made = MakeEditTask (task, score, name, cmd, param);
        // A fatal assertion returns from the function it stands in, so a null task ends this
        // helper but not the test that called it.
        ASSERT_NE (made, nullptr) << task;
        CUndoList (score).DoTask (std::move (made));
    }
    void CopyCells (int t0, int b0, int t1, int b1)
    {
        // Both corners belong to the range: (0, 0, 0, 1) copies two measures of track 0. Notes
        // alone are selected; tests that copy other items make their own selection.
        Select (t0, b0, t1, b1, ItemType::kNote);
        ASSERT_TRUE (CopySelection (score));
        // The selection is dropped once the clipboard is filled, so the command that follows does
        // not find the source cells still selected.
        score.GetSelection().DeselectAll();
    }
    void PasteAt (int t, int b, int mode = CPasteTask::kPaste, int row = 0)
    {
        score.SetCurrent (t, b, 0);
        // Voice and row are written on every call, so a row left by an earlier paste cannot carry
        // over into this one.
        score.GetCurrentPos().voice = 0;
        score.GetCurrentPos().row = row;
        // The mode is both the index into this table and the task's parameter. The entries must
        // stay in the order of the CPasteTask modes, and a mode outside 0 to 3 would read past the
        // table.
        static const int commands[] = { EditCommand::kPaste, EditCommand::kMerge, EditCommand::kPasteAsCue,
                                        EditCommand::kPasteSpecial };
        Run ("CPasteTask", "Paste", commands[mode], mode);
    }
    // (pitch, staff) of the live notes of a cell, in buffer order.
    std::vector<std::pair<int, int>> NotesOf (int t, int b)
    {
        std::vector<std::pair<int, int>> out;
        // The first head stands for the whole note, so a chord gives one pair here.
        for (auto* n : Items (score, t, b, ItemType::kNote))
            out.push_back ({ static_cast<CRawNote*> (n)->Head (0).pitch, n->GetStaff() });
        return out;
    }
    void MakeTwoStaves (int t)
    {
        score.GetTracks()[t].SetTrackType (1, 0, 0, true);
        score.Relayout();
        ASSERT_EQ (score.GetTracks()[t].GetNumStaves(), 2);
    }
};

TEST_F (PasteRows, CopiedStavesLandOnTheTargetRowsInOrder)
{
    using Notes = std::vector<std::pair<int, int>>;
    // Track 0 has two staves: 60 above and 48 below in its first cell.
    MakeTwoStaves (0);
    TRecord lower (ItemType::kNote, 0, 0, 48);
    lower.Bar()->SetStaff (1);
    score.GetTrkBar (0, 0)->AddItem (*lower);
    struct Case
    {
        const char* what;
        int copyTrack0, copyTrack1, copyBar;
        int track, bar, row;
        Notes first, second; // the target cell and the one of the next track
    };
    // The fixture's own notes show through in the expectations. 62 and 63 are track 0's notes in
    // measures 2 and 3; they stay on staff 0 because the paste starts on row 1. In the second case
    // 48 no longer fits in track 0 and lands in track 1, while 75 in the third case is track 1's
    // own note, untouched by a copy of one staff.
    const Case cases[] = {
        { "two staves onto one: the second row runs past the last track", 0, 0, 0, 1, 2, 0, { { 60, 0 } }, {} },
        { "two staves from the lower staff on: the second row is the next track", 0, 0, 0, 0, 2, 1,
          { { 60, 1 }, { 62, 0 } }, { { 48, 0 } } },
        { "one staff onto the lower staff", 1, 1, 1, 0, 3, 1, { { 63, 0 }, { 73, 1 } }, { { 75, 0 } } },
    };
    for (const auto& c : cases)
    {
        CopyCells (c.copyTrack0, c.copyBar, c.copyTrack1, c.copyBar);
        TClipboardHeader h;
        // The header stands at the front of the clipboard's bytes. It is copied out, so the read
        // does not depend on how those bytes are aligned.
        std::memcpy (&h, EditState().clipboard.data(), sizeof (h));
        // The staff range is inclusive: two copied staves differ by 1, a single one by 0.
        EXPECT_EQ (h.highStaff - h.lowStaff, c.copyTrack0 == 0 ? 1 : 0) << c.what;
        const auto before = ScoreXml (score);
        PasteAt (c.track, c.bar, CPasteTask::kPaste, c.row);
        auto first = NotesOf (c.track, c.bar), second = NotesOf (c.track + 1, c.bar);
        // Buffer order need not follow the staves, so the pairs are sorted to match the expected
        // lists, which stand in pitch order.
        std::sort (first.begin(), first.end());
        EXPECT_EQ (first, c.first) << c.what;
        // The first case pastes into the last track, where no next track exists to compare.
        if (c.track + 1 < score.GetTracks().Count())
            EXPECT_EQ (second, c.second) << c.what;
        // Undoing inside the loop gives the next case the same starting score, so the cases do not
        // depend on their order.
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << c.what;
    }
}

TEST_F (PasteRows, PasteAsCueNamesTheSourceTrackAboveTheFirstCell)
{
    score.GetTracks()[0].SetName ("Flute");
    CopyCells (0, 0, 0, 1);
    const auto before = ScoreXml (score);
    PasteAt (1, 2, CPasteTask::kCue);
    auto texts = Items (score, 1, 2, ItemType::kText);
    ASSERT_EQ (texts.size(), 1u);
    const auto& text = static_cast<CText&> (*texts[0]);
    EXPECT_EQ (text.GetText(), "Flute");
    EXPECT_LT (text.vOffset, -200) << "above the top line";
    EXPECT_EQ (text.scalePct, 75);
    EXPECT_TRUE (Items (score, 1, 3, ItemType::kText).empty()) << "only above the first cell";
    for (int b : { 2, 3 })
    {
        // A cue paste clears nothing: the cell's own note stays at full size.
        std::vector<int> scales;
        for (auto* n : Items (score, 1, b, ItemType::kNote))
            scales.push_back (n->scalePct);
        std::sort (scales.begin(), scales.end());
        // The cell's own note carries 0 and the pasted one 75. Both measures are checked because
        // the copy spans two, 0 and 1, which land on 2 and 3.
        EXPECT_EQ (scales, (std::vector<int> { 0, 75 })) << "measure " << b;
    }
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (PasteRows, APastedTempoMarkReplacesTheTempoMarksAtItsClock)
{
    const auto tempo = [] (int clock, int bpm)
    {
        TRecord r (ItemType::kTempo, clock);
        static_cast<CTempo*> (r.Bar())->SetValue (bpm);
        return r;
    };
    score.GetTrkBar (0, 0)->AddItem (*tempo (0, 14000));
    score.GetTrkBar (1, 2)->AddItem (*tempo (0, 8000));
    score.GetTrkBar (1, 2)->AddItem (*tempo (960, 10000));
    // Selecting by type keeps the cell's note out of the clipboard, so the paste carries the tempo
    // mark alone.
    Select (0, 0, 0, 0, ItemType::kTempo);
    ASSERT_TRUE (CopySelection (score));
    score.GetSelection().DeselectAll();
    const auto before = ScoreXml (score);
    PasteAt (1, 2);
    std::vector<std::pair<int, int>> marks;
    for (auto* t : Items (score, 1, 2, ItemType::kTempo))
        marks.push_back ({ t->clock, static_cast<CTempo*> (t)->GetValue() });
    // Pairs sort by clock first, so marks[0] is the one at clock 0 and marks[1] the one at 960,
    // whatever their order in the buffer.
    std::sort (marks.begin(), marks.end());
    ASSERT_EQ (marks.size(), 2u);
    EXPECT_EQ (marks[0].first, 0);
    EXPECT_EQ (marks[0].second, 14000);
    EXPECT_EQ (marks[1].second, 10000)
        << "the mark at the pasted clock goes, the later one stays";
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (PasteRows, AnItemPastedIntoAnotherTrackTakesThatTracksController)
{
    score.GetTracks()[1].SetVolumeControllerNumber (11);
    TRecord dynamic (ItemType::kDynamic, 0);
    static_cast<CDynamic*> (dynamic.Bar())->InitDefaults();
    score.GetTrkBar (0, 0)->AddItem (*dynamic);
    Select (0, 0, 0, 0, ItemType::kDynamic);
    ASSERT_TRUE (CopySelection (score));
    score.GetSelection().DeselectAll();
    struct Case
    {
        int track, controller;
    };
    // One clipboard serves both pastes. Track 1 was given controller 11, so its copy reads 11;
    // track 0 was given no number here, and its copy reads -1. The number thus follows the target
    // track and is not fixed by the copy.
    for (auto c : { Case { 1, 11 }, Case { 0, -1 } })
    {
        PasteAt (c.track, 3);
        auto pasted = Items (score, c.track, 3, ItemType::kDynamic);
        ASSERT_EQ (pasted.size(), 1u) << c.track;
        EXPECT_EQ (static_cast<CDynamic*> (pasted[0])->GetMidiController(), c.controller) << c.track;
    }
}

TEST_F (PasteRows, AClefOfTheTargetIsAnsweredBeforeThePastedNotes)
{
    // Treble notes at 0, 960 and 1440 pasted into a bass track whose cell changes to the
    // alto clef at 720: the notes from 960 on would be read in alto.
    for (int clock : { 960, 1440 })
        score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kNote, clock, 0, 64));
    score.GetTracks()[1].SetClef (1, true);
    score.Relayout();
    // InitClef fills an item in place, so the clef is built in a zeroed, aligned buffer of its own
    // size.
    alignas (8) uint8_t bytes[CClef::kSize] {};
    auto* alto = reinterpret_cast<CClef*> (bytes);
    alto->InitClef (2, 720, 384);
    score.GetTrkBar (1, 0)->AddItem (*alto);
    CopyCells (0, 0, 0, 0);
    const auto before = ScoreXml (score);
    PasteAt (1, 0);
    // The treble clef is put back once, after the alto clef.
    auto clefs = Items (score, 1, 0, ItemType::kClef);
    ASSERT_EQ (clefs.size(), 2u);
    // Kind 2 is the alto clef at 720 and kind 0 the treble clef put back. One treble clef serves
    // both notes behind the change, at 960 and 1440, hence two clefs and not three.
    EXPECT_EQ (static_cast<CClef*> (clefs[0])->Kind(), 2);
    EXPECT_EQ (static_cast<CClef*> (clefs[1])->Kind(), 0);
    EXPECT_GT (clefs[1]->slot, clefs[0]->slot);
    EXPECT_TRUE (clefs[1]->IsTransient());
    EXPECT_EQ (NotesOf (1, 0).size(), 3u);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    // Without a clef change inside the span nothing is added.
    score.GetTrkBar (1, 0)->MarkAllDeleted();
    // The cell is emptied directly, not through an undo step, and the alto clef goes with it. The
    // track's bass clef still differs from the copied treble, which shows that this difference
    // alone adds no clef.
    score.GetTrkBar (1, 0)->Compact();
    PasteAt (1, 0);
    EXPECT_TRUE (Items (score, 1, 0, ItemType::kClef).empty());
}

TEST_F (PasteRows, NotesPastedUnderAnotherClefKeepTheirPitchesOnTheStaff)
{
    // Treble notes copied into an alto or a bass track keep their pitches, so they stand
    // where those clefs put the pitches; a paste under the same clef keeps the places.
    const int pitches[] = { 60, 71, 72, 76 };
    // The fixture's note gets the treble place of its pitch, like the three notes added below.
    // Without that, the case that pastes under the same clef could not expect the computed place.
    static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0])->Head (0).sPos = (int8_t) PitchToStaffPos (60, 0, 0);
    for (int k = 1; k < 4; ++k)
        score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kNote, 480 * k, 0, pitches[k], PitchToStaffPos (pitches[k], 0, 0)));
    CopyCells (0, 0, 0, 0);
    for (const auto& [track, bar, clef] : { std::tuple { 1, 0, 2 }, std::tuple { 1, 2, 1 }, std::tuple { 0, 1, 0 } })
    {
        SCOPED_TRACE (clef);
        score.GetTracks()[track].SetClef (clef, true);
        score.Relayout();
        // The snapshot follows the clef change, which is made straight on the track. Undo takes
        // back the paste alone, so an earlier snapshot would not match.
        const auto before = ScoreXml (score);
        PasteAt (track, bar);
        const auto notes = Items (score, track, bar, ItemType::kNote);
        ASSERT_EQ (notes.size(), 4u);
        for (int k = 0; k < 4; ++k)
        {
            const auto& head = static_cast<CRawNote*> (notes[(size_t) k])->Head (0);
            EXPECT_EQ (head.pitch, pitches[k]);
            EXPECT_EQ (head.sPos, PitchToStaffPos (pitches[k], clef, 0)) << "note " << k;
        }
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
    }
}

TEST_F (PasteRows, TablatureHeadsGetStringsAndTheQuestionCanCancel)
{
    auto& tab = score.GetTracks()[1];
    tab.SetTrackType (CTrack::kTabTrack, 0, 0, true);
    ASSERT_TRUE (tab.SetNumStrings (6));
    const int tuning[] = { 76, 71, 67, 62, 57, 52 };
    for (int j = 0; j < 6; ++j)
        tab.SetTuning (j, tuning[j]);
    score.Relayout();
    int positions[8] {};
    ASSERT_EQ (tab.GetStringPositions (positions), 6);

    // Pitch 60 first fits the fifth string (57) at fret 3.
    CopyCells (0, 0, 0, 0);
    std::vector<juce::String> asked;
    // The handler records each question and answers no. An empty list after the first paste
    // therefore proves that nothing was asked for a pitch that fits.
    EditState().askYesNo = [&] (const juce::String& message, const juce::String& question)
    {
        asked.push_back (message + "|" + question);
        return false;
    };
    PasteAt (1, 1);
    auto notes = Items (score, 1, 1, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u);
    const auto& head = static_cast<CRawNote*> (notes[0])->Head (0);
    // The strings at 76, 71, 67 and 62 all lie above 60, so the fifth, index 4, is the first that
    // can play it: 60 - 57 = 3. The head type is that fret plus 32, which gives 35.
    EXPECT_EQ (head.GetHeadType(), 3 + 32);
    EXPECT_EQ (head.sPos, positions[4]);
    EXPECT_TRUE (asked.empty());

    // A pitch below every string: "No" undoes the whole paste.
    static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0])->Head (0).pitch = 40;
    // The pitch was changed in the source cell after the first copy, so the cell must be copied
    // again. 40 lies below the lowest string, 52.
    CopyCells (0, 0, 0, 0);
    const auto before = ScoreXml (score);
    const int steps = score.GetUndoCount();
    PasteAt (1, 2);
    ASSERT_EQ (asked.size(), 1u);
    // The message counts measures from 1, so index 2 is named as measure 3.
    EXPECT_EQ (asked[0], "There is a note in measure 3\nthat is not in the string range specified!|Do you want to continue?");
    EXPECT_EQ (ScoreXml (score), before);
    // A refused paste must also leave no undo step; otherwise the user's next Undo would appear to
    // do nothing.
    EXPECT_EQ (score.GetUndoCount(), steps);

    // "Yes" keeps the paste.
    EditState().askYesNo = [] (const juce::String&, const juce::String&) { return true; };
    PasteAt (1, 2);
    EXPECT_EQ (NotesOf (1, 2), (std::vector<std::pair<int, int>> { { 40, 0 } }));
    EXPECT_EQ (score.GetUndoCount(), steps + 1);
}

TEST_F (PasteRows, AdvanceAfterPasteMovesPastThePastedSpan)
{
    // The preference is shared by the whole program. A destructor puts it back to off even when an
    // assertion ends the test early.
    struct Restore
    {
        ~Restore() { Prefs().AdvanceAfterPaste = false; }
    } restore;
    CopyCells (0, 0, 0, 1); // 1920 + a quarter
    PasteAt (1, 1);
    EXPECT_EQ (score.GetCurrentPos().bar, 1) << "off: the position stays";
    Prefs().AdvanceAfterPaste = true;
    PasteAt (1, 1);
    EXPECT_EQ (score.GetCurrentPos().track, 1);
    EXPECT_EQ (score.GetCurrentPos().bar, 2);
    // The copied span is 1920 + 480 = 2400 clocks. From the start of measure 1 it ends at clock
    // 480 of measure 2, and the position goes one clock beyond that end.
    EXPECT_EQ (score.GetCurrentPos().clock, 481);
    // Past the end: the paste appends a measure and the position moves into it.
    PasteAt (1, 3);
    // Measures 0 to 3 existed before. The same 2400 clocks from the start of measure 3 reach into
    // index 4, so one measure is added.
    EXPECT_EQ (score.GetBars().Count(), 5);
    EXPECT_EQ (score.GetCurrentPos().bar, 4);
    EXPECT_EQ (score.GetCurrentPos().clock, 481);
}

class DeleteAttached : public PasteRows
{
protected:
    // Four beamed eighths in the first cell of track 0 in place of its quarter.
    void SetUp() override
    {
        PasteRows::SetUp();
        auto& cell = *score.GetTrkBar (0, 0);
        cell.MarkAllDeleted();
        cell.Compact();
        // The pitch follows the clock, 60 at 0 up to 63 at 720, so the four notes can be told
        // apart.
        for (int clock : { 0, 240, 480, 720 })
            cell.AddItem (*TRecord (ItemType::kNote, clock, 0, 60 + clock / 240, 0, 4));
        // AutoBeam is not told which cell to work on: it uses what BeginAutoBeam was given, so
        // this call must come first.
        BeginAutoBeam (cell.Items(), score.GetBars()[0].meter, true, 0, 0, test::FakeContext());
        ASSERT_TRUE (AutoBeam ({ 0, 0 }, 0, 0x7fff));
        ASSERT_EQ (Items (score, 0, 0, ItemType::kBeam).size(), 1u);
    }
    void SelectNote (int k)
    {
        // k counts the notes still in the cell from 0 and is not checked, so it must be below
        // their number.
        auto notes = Items (score, 0, 0, ItemType::kNote);
        score.GetSelection().ExtendBounds (*notes[(size_t) k], -1, score.GetTrkBar (0, 0));
    }
};

TEST_F (DeleteAttached, ClearingABeamedNoteMarksItsBeamBroken)
{
    SelectNote (1);
    const auto before = ScoreXml (score);
    Run ("CClearTask", "Clear Items", EditCommand::kClear);
    auto beams = Items (score, 0, 0, ItemType::kBeam);
    ASSERT_EQ (beams.size(), 1u);
    // The beam outlives the cleared note: it stays in the cell with the other three notes and is
    // flagged, not removed.
    EXPECT_TRUE (static_cast<CBeam*> (beams[0])->Has (CBeam::kBroken));
    EXPECT_EQ (NotesOf (0, 0).size(), 3u);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // The beam is fetched anew after the undo instead of going through the earlier pointer, and
    // its flag is read directly, so the check does not rest on the XML showing it.
    EXPECT_FALSE (static_cast<CBeam*> (Items (score, 0, 0, ItemType::kBeam)[0])->Has (CBeam::kBroken));
}

TEST_F (DeleteAttached, RemoveBeamsOnASelectedNoteRemovesItsBeam)
{
    SelectNote (2);
    // One selected note is enough: the beam over all four goes, though the other three are not
    // selected.
    Run ("CDeleteNoteMarksTask", "Remove Beams", EditCommand::kRemoveBeams);
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kBeam).empty());
    EXPECT_EQ (NotesOf (0, 0).size(), 4u) << "the notes stay";
}

// A three-head chord in cell (0, 1) tied to the next measure, and a tie of another voice
// at the same clock.
class ChordTies : public PasteRows
{
protected:
    void SetUp() override
    {
        PasteRows::SetUp();
        auto& cell = *score.GetTrkBar (0, 1);
        for (int k = 0; k < 3; ++k)
            cell.AddItem (*Tie (0, 2 * k));
        cell.AddItem (*Tie (1, 0));
        ASSERT_EQ (Items (score, 0, 1, ItemType::kTie).size(), 4u);
    }
    static TRecord Tie (int voice, int sPos)
    {
        TRecord r (ItemType::kTie, 0, voice);
        // The ties of voice 0 share their start and end slots, 0 and 10, and differ in staff
        // position alone: 0, 2 and 4. That makes them partners of one chord, while the tie of
        // voice 1 differs in voice.
        reinterpret_cast<CTie*> (r.Bar())->SetupTie (0, 0, 0, 0, 10, sPos, voice, true, true, false);
        return r;
    }
    std::vector<int> TieVoices()
    {
        std::vector<int> out;
        for (auto* t : Items (score, 0, 1, ItemType::kTie))
            out.push_back (t->GetVoice());
        std::sort (out.begin(), out.end());
        return out;
    }
    CBarItem* TieOfVoice (int voice, int k = 0)
    {
        // k goes down only on ties of the wanted voice, because the voice is tested first. With k
        // = 1 the first match lowers it to 0 and the second is returned; with too few matches the
        // result is null.
        for (auto* t : Items (score, 0, 1, ItemType::kTie))
            if (t->GetVoice() == voice && k-- == 0)
                return t;
        return nullptr;
    }
    void Erase (CBarItem* tie)
    {
        score.SetCurrent (0, 1, 0);
        // The erase task is given no item. It finds its target in the edit state's hit, so this
        // must be filled in before the task runs. The cell is fixed at (0, 1), where the ties of
        // these tests stand.
        auto& hit = EditState().hit;
        hit.item = tie;
        hit.index = -0x7fff;
        hit.track = 0, hit.bar = 1;
        hit.valid = true;
        Run ("CEraseTask", "Delete Items", EditCommand::kEraseItem);
    }
};

TEST_F (ChordTies, ErasingAChordTieTakesTheTiesOfItsChord)
{
    // A plain tie goes alone.
    Erase (TieOfVoice (0, 1));
    EXPECT_EQ (TieVoices(), (std::vector<int> { 0, 0, 1 }));
    CUndoList (score).Undo();
    // A chord tie takes every tie of its voice, note and staff.
    auto* chordTie = TieOfVoice (0, 1);
    // This is the same tie that went alone above. The bit is set on it and not on its partners, so
    // the bit of the erased tie alone decides that the others go too.
    chordTie->flags2 |= CDeleteTask::kChordTieBit;
    Erase (chordTie);
    EXPECT_EQ (TieVoices(), (std::vector<int> { 1 }));
}

TEST_F (ChordTies, ClearingOneTieOfAChordClearsItsPartners)
{
    // No chord bit is set here, yet the partners go as well: Clear does not need the bit that the
    // erase depends on.
    auto* one = TieOfVoice (0);
    score.GetSelection().ExtendBounds (*one, -1, score.GetTrkBar (0, 1));
    const auto before = ScoreXml (score);
    Run ("CClearTask", "Clear Items", EditCommand::kClear);
    EXPECT_EQ (TieVoices(), (std::vector<int> { 1 })) << "the other voice's tie stays";
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (ChordTies, AnErasedTieUnlinksItsHeads)
{
    // (0, 1)'s note tied into (0, 2)'s.
    auto& from = static_cast<CRawNote&> (*Items (score, 0, 1, ItemType::kNote)[0]);
    auto& to = static_cast<CRawNote&> (*Items (score, 0, 2, ItemType::kNote)[0]);
    // A tie joins two heads of equal pitch, so the second note takes the first one's pitch before
    // the flags on both ends are set.
    to.Head (0).pitch = from.Head (0).pitch;
    to.Head (0).SetTieIn (true);
    from.Head (0).SetTieOut (true);
    TRecord tie (ItemType::kTie, 0);
    reinterpret_cast<CTie*> (tie.Bar())->SetupTie (0, 0, 0, from.slot, to.slot, from.Head (0).sPos, 0, true, true, false);
    // The pitch is kept in a local because it is needed after AddItem has changed the cell that
    // holds the first note; from is not read again after that.
    const int pitch = from.Head (0).pitch;
    reinterpret_cast<CTie*> (tie.Bar())->SetPitch (pitch);
    score.GetTrkBar (0, 1)->AddItem (*tie);
    const auto before = ScoreXml (score);
    CBarItem* linked = nullptr;
    for (auto* t : Items (score, 0, 1, ItemType::kTie))
        if (static_cast<CTie*> (t)->GetPitch() == pitch)
            linked = t; // the chord's ties carry no pitch
    ASSERT_NE (linked, nullptr);
    Erase (linked);
    // Both notes are looked up again after the erase. The flag at the far end lies in the next
    // measure, so the task must reach beyond the cell that holds the tie.
    EXPECT_FALSE (static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0])->Head (0).TieOut());
    EXPECT_FALSE (static_cast<CRawNote*> (Items (score, 0, 2, ItemType::kNote)[0])->Head (0).TieIn());
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace
