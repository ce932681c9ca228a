/*
 * Runs the set-voice commands end to end. Each test selects items, dispatches cmd::FirstSetVoice
 * plus an offset, and then looks at the voice of the notes, rests and lines; the offset is the
 * zero-based voice that GetVoice gives afterwards. All but the first test add their own items to
 * the fixture's score beforehand. The score's XML is taken just before the dispatch, one undo step
 * is expected, and undo and redo are compared with the XML texts. Where a cell has been edited,
 * the tests look its items up again instead of using older pointers.
 */
#include "EditFixture.h"

#include "commands/Dispatcher.h"
#include "edit/LayoutTaskOptions.h"
#include "edit/UndoList.h"
#include "items/Rest.h"
#include "items/TieType.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class VoiceTask : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        InstallLayoutTasks (SetTaskMaker);
    }
    // Gives the notes of one voice in the order Items hands them out. The cast holds because Items
    // is asked for notes only. The pointers lead to the score's own items, so call this again
    // after an edit.
    std::vector<CRawNote*> Notes (int t, int b, int voice)
    {
        std::vector<CRawNote*> out;
        for (auto* i : Items (score, t, b, ItemType::kNote))
            if (i->GetVoice() == voice)
                out.push_back (static_cast<CRawNote*> (i));
        return out;
    }
    int Rests (int t, int b, int voice)
    {
        int n = 0;
        // The comparison binds tighter than the conditional, so each rest adds 1 if it is in the
        // voice and 0 if not.
        for (auto* i : Items (score, t, b, ItemType::kRest))
            n += i->GetVoice() == voice ? 1 : 0;
        return n;
    }
    // The caller passes ScoreXml (score) as the second text, and that argument is evaluated before
    // the undo here, so it holds the state the command left. The score ends up redone, not undone,
    // which lets a test go on checking the result of the command after this call.
    void RoundTrip (const juce::String& before, const juce::String& after)
    {
        UndoTask();
        EXPECT_EQ (ScoreXml (score), before);
        RedoTask();
        EXPECT_EQ (ScoreXml (score), after);
    }
};

// The selection covers measures 0 and 1 of the first staff. Voice 1 is empty there, so both notes
// can move.
TEST_F (VoiceTask, NotesMoveToAFreeVoiceAndBothVoicesGetTheirRests)
{
    Select (0, 0, 0, 1, ItemType::kNote);
    const auto before = ScoreXml (score);
    DispatchCommand (cmd::FirstSetVoice + 1, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Set Voice");
    for (int b = 0; b < 2; ++b)
    {
        // An ASSERT, because the next line indexes the first note and would read past an empty
        // vector.
        ASSERT_EQ (Notes (0, b, 1).size(), 1u) << b;
        // The two measures hold different pitches, 60 and 61, so a match shows that each measure
        // kept its own note.
        EXPECT_EQ (Notes (0, b, 1)[0]->Head (0).pitch, 60 + b);
        EXPECT_TRUE (Notes (0, b, 0).empty());
        EXPECT_GT (Rests (0, b, 1), 0) << "the rest of the measure in the new voice";
    }
    // Measure 2 lies past the selection on the same staff, and the next line looks at the other
    // staff, so a move that strays in either direction is caught.
    EXPECT_EQ (Notes (0, 2, 0).size(), 1u) << "unselected notes stay";
    EXPECT_EQ (Notes (1, 0, 0).size(), 1u);
    RoundTrip (before, ScoreXml (score));
}

// Two cases in one command. In measure 0 the quarter covers clocks 0 to 480 and the voice-1 note
// starts at 240, so the target is taken halfway through. In measure 1 voice 1 is free, and the
// chord has to be split between two voices.
TEST_F (VoiceTask, ABusyTargetKeepsTheNoteAndOnlySelectedHeadsMove)
{
    // Measure 0: voice 1 holds a note overlapping the quarter: the voice-0 note stays.
    score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kNote, 240, 1, 72));
    // Measure 1: a two-head chord, only the upper head selected.
    auto* chord = Notes (0, 1, 0)[0];
    // A copy of the existing head, so that the second head differs from it in pitch alone.
    TNoteHead upper = chord->Head (0);
    upper.pitch = 64;
    ASSERT_NE (score.GetTrkBar (0, 1)->AddHeadSlots (chord, &upper, 1), nullptr);
    // AddHeadSlots returns a pointer of its own, so the chord is looked up anew before its heads
    // are touched.
    chord = Notes (0, 1, 0)[0];
    ASSERT_EQ (chord->headCount, 2);
    Select (0, 0, 0, 0, ItemType::kNote);
    // Head index 1 is passed for the chord, where other tests pass -1 with an item. The loop below
    // then sets the flag on both heads explicitly, so head 0 is surely unselected.
    score.GetSelection().ExtendBounds (*chord, 1, score.GetTrkBar (0, 1));
    for (int h = 0; h < 2; ++h)
        chord->Head (h).SetSelected (h == 1);
    const auto before = ScoreXml (score);
    DispatchCommand (cmd::FirstSetVoice + 1, 0);
    // The note that cannot move does not stop the command: the chord's head still goes, and the
    // whole is one step.
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (Notes (0, 0, 0).size(), 1u) << "the target voice is busy at its clock";
    // The chord of two heads becomes two notes of one head each. The head of pitch 64 is in voice
    // 1, and the other stays in voice 0.
    ASSERT_EQ (Notes (0, 1, 0).size(), 1u);
    EXPECT_EQ (Notes (0, 1, 0)[0]->headCount, 1);
    ASSERT_EQ (Notes (0, 1, 1).size(), 1u);
    EXPECT_EQ (Notes (0, 1, 1)[0]->headCount, 1);
    EXPECT_EQ (Notes (0, 1, 1)[0]->Head (0).pitch, 64);
    RoundTrip (before, ScoreXml (score));
}

TEST_F (VoiceTask, MoreThanEightKilobytesOfHeadsMoveWhole)
{
    // 64 sixty-fourth chords of 8 heads: about 10 KB of heads collected in one cell.
    auto* cell = score.GetTrkBar (1, 3);
    // Marking only flags the items, so the loop can go through all of them; Compact then clears
    // the cell for the chords below.
    for (auto* i : Items (score, 1, 3))
        i->MarkDeleted();
    cell->Compact();
    // A sixty-fourth is 480 / 16 = 30 clocks, so the chords start at 0, 30 and so on up to 1890,
    // and 64 of them fill 1920 clocks without overlapping.
    for (int k = 0; k < 64; ++k)
    {
        TRecord note (ItemType::kNote, k * 30, 0, 40 + k % 20, -1, 7);
        auto* n = static_cast<CRawNote*> (cell->AddItem (*note));
        ASSERT_NE (n, nullptr);
        // Seven copies of the first head make up the chord's eight. Their pitches start at 60 and
        // rise by two, so they differ from each other and from the first head, which lies between
        // 40 and 59. For k = 19 the first head is 59 and the others are 61, 63 and up to 73.
        std::vector<TNoteHead> more (7, n->Head (0));
        for (int h = 0; h < 7; ++h)
            more[(size_t) h].pitch = (uint8_t) (60 + h * 2 + k % 3);
        ASSERT_NE (cell->AddHeadSlots (n, more.data(), 7), nullptr);
    }
    Select (1, 3, 1, 3, ItemType::kNote);
    const auto before = ScoreXml (score);
    DispatchCommand (cmd::FirstSetVoice + 3, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    const auto moved = Notes (1, 3, 3);
    ASSERT_EQ (moved.size(), 64u);
    int heads = 0;
    for (auto* n : moved)
        heads += n->headCount;
    // 64 * 8 = 512 heads in about 10 KB is some 20 bytes a head, so 8 KB is passed near head 410.
    // A collection cut off there would show up in this sum.
    EXPECT_EQ (heads, 64 * 8) << "no head is lost past 8 KB";
    EXPECT_TRUE (Notes (1, 3, 0).empty());
    RoundTrip (before, ScoreXml (score));
}
TEST_F (VoiceTask, AMovedNoteTakesItsTieGlissandoAndSlurAlong)
{
    // Measure 0: the quarter at 0 and a second one of the same pitch at 480, joined by a
    // tie, a glissando and a slur; only the first note is selected.
    auto* cell = score.GetTrkBar (0, 0);
    cell->AddItem (*TRecord (ItemType::kNote, 480, 0, 60));
    // Clocks and layout are brought up to date before the slots and staff positions are read,
    // because the lines below are built from those numbers.
    cell->RecalcClocks();
    score.Relayout();
    auto notes = Notes (0, 0, 0);
    ASSERT_EQ (notes.size(), 2u);
    const int fromSlot = notes[0]->GetSlot(), toSlot = notes[1]->GetSlot();
    const int fromPos = notes[0]->Head (0).sPos, toPos = notes[1]->Head (0).sPos;
    for (const int code : { (int) ItemType::kTie, (int) ItemType::kGlissando, (int) ItemType::kSlur })
    {
        TRecord r (code, 0);
        // Tie, glissando and slur are all filled in through CTieType, so one loop can build the
        // three. They name their notes by slot number, not by pointer.
        auto& line = static_cast<CTieType&> (*r.Bar());
        line.slot = (int16_t) fromSlot;
        line.startSPos = (int16_t) fromPos;
        line.endSPos = (int16_t) toPos;
        line.SetEndSlot (toSlot);
        line.SetPitch (60);
        ASSERT_NE (cell->AddItem (line), nullptr) << code;
    }
    score.GetSelection().ExtendBounds (*Notes (0, 0, 0)[0], -1, cell);
    const auto before = ScoreXml (score);
    DispatchCommand (cmd::FirstSetVoice + 1, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    ASSERT_EQ (Notes (0, 0, 1).size(), 1u);
    // The second note has the same pitch and is joined to the first by three lines, yet it must
    // not be drawn along into voice 1.
    EXPECT_EQ (Notes (0, 0, 0).size(), 1u) << "the unselected note stays";
    for (const int code : { (int) ItemType::kTie, (int) ItemType::kGlissando, (int) ItemType::kSlur })
    {
        // Items does not filter by voice, so a size of 1 shows that the line was neither lost nor
        // left behind as a second copy in voice 0.
        const auto found = Items (score, 0, 0, code);
        ASSERT_EQ (found.size(), 1u) << code;
        EXPECT_EQ (found[0]->GetVoice(), 1) << code;
    }
    RoundTrip (before, ScoreXml (score));
    // RoundTrip leaves the score redone, so this checks that redo brings the lines back in voice
    // 1.
    for (const int code : { (int) ItemType::kTie, (int) ItemType::kGlissando, (int) ItemType::kSlur })
        EXPECT_EQ (Items (score, 0, 0, code)[0]->GetVoice(), 1) << code;
}


TEST_F (VoiceTask, ARestDropsItsSlursAndBeamButKeepsItsPlace)
{
    // Measure 0: the quarter at 0, a beamed rest at 480 and a note at 960, a slur from the
    // rest to the later note and one from the first note to the rest. Only the rest moves;
    // with the slurs selected too the walk may meet them before or after it.
    for (const bool slursSelected : { false, true })
    {
        SCOPED_TRACE (slursSelected);
        // The second pass starts from a fresh score and an empty undo list, or the count of 1
        // asserted below would include the first pass. The base SetUp is called directly, so the
        // layout tasks are not installed a second time.
        score.ClearUndoList();
        EditTest::SetUp();
        auto* cell = score.GetTrkBar (0, 0);
        cell->AddItem (*TRecord (ItemType::kRest, 480, 0, 0, 0, 4));
        cell->AddItem (*TRecord (ItemType::kNote, 960, 0, 64));
        cell->RecalcClocks();
        score.Relayout();
        auto notes = Notes (0, 0, 0);
        ASSERT_EQ (notes.size(), 2u);
        auto* rest = static_cast<CRest*> (Items (score, 0, 0, ItemType::kRest)[0]);
        // In order of time: first note, rest, later note. Entry k to entry k + 1 is therefore one
        // slur, first into the rest and then out of it.
        const int slots[] = { notes[0]->GetSlot(), rest->GetSlot(), notes[1]->GetSlot() };
        // The marks are set by hand on the rest and on both notes, to agree with the slurs added
        // below. The command has to clear them at both ends.
        rest->SetHasBeam (true);
        rest->SetLine (CRest::kSlurIn, true);
        rest->SetLine (CRest::kSlurOut, true);
        notes[0]->SetSlurStart (true);
        notes[1]->SetSlurEnd (true);
        for (const int k : { 0, 1 })
        {
            TRecord r (ItemType::kSlur, 0);
            auto& line = static_cast<CTieType&> (*r.Bar());
            line.slot = (int16_t) slots[k];
            line.SetEndSlot (slots[k + 1]);
            ASSERT_NE (cell->AddItem (line), nullptr);
        }
        ASSERT_EQ (Items (score, 0, 0, ItemType::kSlur).size(), 2u);
        rest = static_cast<CRest*> (Items (score, 0, 0, ItemType::kRest)[0]);
        score.GetSelection().ExtendBounds (*rest, -1, cell);
        if (slursSelected)
            for (auto* slur : Items (score, 0, 0, ItemType::kSlur))
                score.GetSelection().ExtendBounds (*slur, -1, cell);
        const auto before = ScoreXml (score);
        DispatchCommand (cmd::FirstSetVoice + 2, 0);
        ASSERT_EQ (score.GetUndoCount(), 1);
        // The search covers all voices, so a slur that moved to voice 2 along with the rest would
        // fail here too.
        EXPECT_TRUE (Items (score, 0, 0, ItemType::kSlur).empty()) << "both slurs went with the rest's old voice";
        // Voice 2 holds nothing else, so its rests are redone away; no rest keeps the marks.
        for (auto* i : Items (score, 0, 0, ItemType::kRest))
        {
            const auto* r = static_cast<const CRest*> (i);
            EXPECT_FALSE (r->HasBeam()) << r->GetClock();
            EXPECT_FALSE (r->HasLine (CRest::kSlurIn) || r->HasLine (CRest::kSlurOut)) << r->GetClock();
        }
        notes = Notes (0, 0, 0);
        ASSERT_EQ (notes.size(), 2u) << "the notes stay in voice 0";
        // The notes did not move, but their slurs are gone, so the start mark at clock 0 and the
        // end mark at 960 must be gone as well.
        EXPECT_FALSE (notes[0]->IsSlurStart());
        EXPECT_FALSE (notes[1]->IsSlurEnd());
        RoundTrip (before, ScoreXml (score));
    }
}

} // namespace
