// The selection walkers of the arrow keys and the tie commands: a nudge moves the
// selected items a step and a held key stays one undo step; Tie and Tie Forward join a
// note to the next note of its voice where the pitches match.

#include "EditFixture.h"

#include "edit/EditTasks.h"
#include "edit/NudgeTask.h"
#include "edit/TieTask.h"
#include "edit/UndoList.h"
#include "items/Dynamic.h"
#include "items/ItemBuffer.h"
#include "items/Pitch.h"
#include "items/Tie.h"
#include "items/TieType.h"
#include "model/Selection.h"
#include "settings/AppearancePrefs.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Each test takes a copy of the score as XML, selects notes or rests, runs one command through a
// task and compares pitches, positions or ties with the expected values. One Undo must then give
// back the same XML, so a leftover flag or item fails the test even where the pitches are right.
// The table-driven tests end each case with an empty undo list and a selection set anew, because
// later cases count undo steps and selected notes.
class NudgeTieTest : public EditTest
{
protected:
    // Returns null both when Start refuses the command and when the task does not end up on top of
    // the undo list, so a non-null result proves that a new undo step exists.
    template <class Task> CScoreTask* Run (int cmd)
    {
        auto task = std::make_unique<Task>();
        if (! task->Start (&score, "Task", cmd, -1))
            return nullptr;
        auto* raw = task.get();
        CUndoList (score).DoTask (std::move (task));
        // The raw pointer is only compared here, since the list owns the task after the move and
        // may not have kept it. The count is tested first, as an empty list would ask for index
        // -1.
        return score.GetUndoCount() > 0 ? CUndoList (score).GetTaskAt (score.GetUndoCount() - 1) == raw ? raw : nullptr
                                        : nullptr;
    }
    // Returns the first rest of the measure, which is the added one only if no other rest stands
    // before it.
    CRest& AddRest (int b, int clock)
    {
        score.GetTrkBar (0, b)->AddItem (*TRecord (ItemType::kRest, clock));
        score.GetTrkBar (0, b)->RecalcClocks();
        score.Relayout();
        return *static_cast<CRest*> (Items (score, 0, b, ItemType::kRest)[0]);
    }
    // Counts notes from 0 in the order Items gives them, on track 0 only. Nothing checks k, so the
    // measure must hold more than k notes.
    CRawNote& NoteAt (int b, int k) { return *static_cast<CRawNote*> (Items (score, 0, b, ItemType::kNote)[(size_t) k]); }
};

TEST_F (NudgeTieTest, TheArrowNudgesMoveASelectedRestByStaffPositions)
{
    AddRest (1, 480);
    const auto before = ScoreXml (score);
    Select (0, 1, 0, 1, ItemType::kRest);
    // Looked up again at each call, so that no pointer is held across a task or an Undo that may
    // replace the cell's items.
    const auto rest = [&] { return static_cast<CRest*> (Items (score, 0, 1, ItemType::kRest)[0]); };
    const int start = rest()->GetSPos();
    struct Case
    {
        int offset, moved;
    };
    for (const auto c : { Case { CNudgeTask::kUp, 1 }, Case { CNudgeTask::kDown, -1 } })
    {
        ASSERT_NE (Run<CNudgeTask> (cmd::FirstNudge + c.offset), nullptr);
        EXPECT_EQ (rest()->GetSPos(), start + c.moved) << c.offset;
        EXPECT_TRUE (rest()->IsSelected()) << "the nudged rest stays selected";
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
        // The next case needs a selected rest again, whatever the Undo left selected.
        Select (0, 1, 0, 1, ItemType::kRest);
    }
}

TEST_F (NudgeTieTest, UpAndDownStepANotesHeadsInTheKey)
{
    // The staff position is set by hand to agree with the pitch, which is asserted to be 60 below
    // before anything moves.
    NoteAt (0, 0).Head (0).sPos = -6; // C4 on the treble staff
    score.Relayout();
    const auto before = ScoreXml (score);
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_EQ (Pitch (0, 0), 60);
    auto* task = Run<CNudgeTask> (cmd::FirstNudge + CNudgeTask::kUp);
    ASSERT_NE (task, nullptr);
    EXPECT_EQ (Pitch (0, 0), 62) << "C steps up to D";
    // StepNudge works on the task already in the undo list and may turn its direction. The pitch
    // goes 62 to 60 to 59: steps of the key, so two semitones and then one.
    StepNudge (*task, cmd::FirstNudge + CNudgeTask::kDown);
    StepNudge (*task, cmd::FirstNudge + CNudgeTask::kDown);
    EXPECT_EQ (Pitch (0, 0), 59) << "and down past C to B";
    EXPECT_EQ (Pitch (1, 0), 72) << "an unselected note stays";
    // A single Undo takes back all three steps, the one up and the two down.
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (NudgeTieTest, AHeldKeyStepsTheOpenNudgeAgainAsOneUndoStep)
{
    AddRest (2, 480);
    const auto before = ScoreXml (score);
    Select (0, 2, 0, 2, ItemType::kRest);
    auto* task = Run<CNudgeTask> (cmd::FirstNudge + CNudgeTask::kUp);
    ASSERT_NE (task, nullptr);
    ASSERT_TRUE (IsOpenNudge (*task));
    StepNudge (*task, cmd::FirstNudge + CNudgeTask::kUp);
    StepNudge (*task, cmd::FirstNudge + CNudgeTask::kUp);
    const auto* rest = static_cast<CRest*> (Items (score, 0, 2, ItemType::kRest)[0]);
    // One step from Run and two from StepNudge make 3, counted from a new rest's position of 0.
    EXPECT_EQ (rest->GetSPos(), 3);
    EXPECT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before) << "one undo takes back the whole hold";
    CScoreTask plain;
    // A task that is no nudge must be told apart, or a held key would step something else.
    EXPECT_FALSE (IsOpenNudge (plain));
}

TEST_F (NudgeTieTest, TieCommandsJoinANoteToTheNextNoteOfTheSamePitch)
{
    // Measure 0 of track 0: C4 at 0 and C4 at 480; measure 1 starts with another C4.
    score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kNote, 480, 0, 60));
    NoteAt (1, 0).Head (0).pitch = 60;
    score.Relayout();
    const auto before = ScoreXml (score);
    struct Case
    {
        const char* what;
        int cmd;
        int note;         // the selected note of measure 0
        bool alsoBar3;    // a second selected note elsewhere
        int tiedBar;      // where the tie arrives; -1 none
    };
    // With one note selected, Tie looks ahead like Tie Forward. With two, it joins only selected
    // notes: note 0 and the note of measure 3 are selected, but the note at 480 between them is
    // not, so no tie is made.
    const Case cases[] = {
        { "forward to the next note", cmd::TieForward, 0, false, 0 },
        { "forward into the next measure", cmd::TieForward, 1, false, 1 },
        { "a single selected note ties forward", cmd::Tie, 0, false, 0 },
        { "Tie keeps to the selected notes", cmd::Tie, 0, true, -1 },
        { "Tie Forward does not", cmd::TieForward, 0, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Measure 0 holds two notes here, so just the one wanted is added to the selection instead
        // of selecting by cell and type.
        score.GetSelection().ExtendBounds (NoteAt (0, c.note), -1, score.GetTrkBar (0, 0));
        if (c.alsoBar3)
            Select (0, 3, 0, 3, ItemType::kNote);
        // The result is not checked, because one case is expected to make no tie.
        Run<CAddTieTask> (c.cmd);
        const auto ties = Items (score, 0, 0, ItemType::kTie);
        if (c.tiedBar < 0)
        {
            EXPECT_TRUE (ties.empty());
            EXPECT_EQ (ScoreXml (score), before);
        }
        else
        {
            ASSERT_EQ (ties.size(), 1u);
            EXPECT_TRUE (NoteAt (0, c.note).Head (0).TieOut());
            auto& target = c.tiedBar == 0 ? NoteAt (0, 1) : NoteAt (1, 0);
            EXPECT_TRUE (target.Head (0).TieIn());
            const auto& tie = static_cast<const CTie&> (*ties[0]);
            // The tie starts in measure 0, so 0 means it ends in the same measure and 1 in the
            // next one.
            EXPECT_EQ (tie.endBar, c.tiedBar);
            EXPECT_EQ (tie.endSlot, target.slot);
            CUndoList (score).Undo();
            EXPECT_EQ (ScoreXml (score), before);
        }
        score.ClearUndoList();
        // ExtendBounds adds to what is selected. A note left over from this case would make the
        // next one a selection of several notes, which changes what Tie does.
        score.GetSelection().DeselectAll();
    }
}

// The next note is a D (62) after a C (60), so even Tie Forward must make neither a tie nor an
// undo step.
TEST_F (NudgeTieTest, NotesOfOtherPitchesAreNotTied)
{
    score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kNote, 480, 0, 62));
    score.Relayout();
    const auto before = ScoreXml (score);
    score.GetSelection().ExtendBounds (NoteAt (0, 0), -1, score.GetTrkBar (0, 0));
    Run<CAddTieTask> (cmd::TieForward);
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kTie).empty());
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
}

// The dynamics palette's commands insert at the current position through the same task.
TEST_F (NudgeTieTest, TheDynamicsCommandsInsertAtTheCurrentPosition)
{
    const auto before = ScoreXml (score);
    score.SetCurrent (1, 2, 0);
    // The distance from LastPalette picks the dynamic: 5 gives the item whose index is 5. The
    // result is null when the command makes nothing, so it is checked before the undo list takes
    // it.
    auto task = MakeEditTask ("CInsertDynamicTask", score, "Insert Dynamic", cmd::LastPalette + 5, 0);
    ASSERT_NE (task, nullptr);
    CUndoList (score).AddTask (std::move (task));
    const auto made = Items (score, 1, 2, ItemType::kDynamic);
    ASSERT_EQ (made.size(), 1u);
    EXPECT_EQ (static_cast<CDynamic*> (made[0])->index, 5) << "mezzo-forte";
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Dynamic");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // The double hairpin makes nothing and leaves no step.
    EXPECT_EQ (MakeEditTask ("CInsertDynamicTask", score, "Insert Hairpin", cmd::LastPalette + 18, 0), nullptr);
}
} // namespace

namespace
{
// C4 tied from measure 0 through measure 2; the middle note alone is nudged.
TEST_F (NudgeTieTest, ANudgedTiedNoteTakesItsTieChainAlongWhenTheOptionIsOn)
{
    int clef = 0, key = 0;
    score.GetTrkBar (0, 0)->GetClefKeyAtClock (0, 0, clef, key);
    for (int b = 0; b < 3; ++b)
    {
        auto& h = NoteAt (b, 0).Head (0);
        h.pitch = 60;
        // Pitch and staff position must agree, since a nudge steps by staff position in the key.
        // The clef and key of measure 0 serve for all three measures.
        h.sPos = (int8_t) PitchToStaffPos (60, clef, key);
        // The flags follow the chain: measure 0 has only a tie out, measure 1 both, measure 2 only
        // a tie in.
        h.SetTieIn (b > 0);
        h.SetTieOut (b < 2);
    }
    for (int b = 0; b < 2; ++b)
    {
        CItemArray ties;
        ASSERT_TRUE (ties.EnsureEndMarker());
        // The ties are built in a separate array and then added to the cell of the note they start
        // from. The 1 puts the end one measure further on, at the slot of the next note.
        CreateTies (NoteAt (b, 0), false, NoteAt (b + 1, 0).slot, 1, ties, false);
        for (auto* t = ties.FirstLive(); t != nullptr; t = ties.NextLive (t))
            ASSERT_NE (score.GetTrkBar (0, b)->AddItem (*t), nullptr);
    }
    score.Relayout();
    const auto before = ScoreXml (score);
    struct Case
    {
        bool follow;
        int pitches[3];
    };
    // Only the middle C4 is selected. With the option on, all three go from 60 to 62; with it off,
    // the outer two stay at 60.
    for (const auto& c : {Case {true, {62, 62, 62}}, Case {false, {60, 62, 60}}})
    {
        SCOPED_TRACE (c.follow);
        Prefs().NudgeTiedNotes = c.follow;
        score.GetSelection().ExtendBounds (NoteAt (1, 0), -1, score.GetTrkBar (0, 1));
        ASSERT_NE (Run<CNudgeTask> (cmd::FirstNudge + CNudgeTask::kUp), nullptr);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ (Pitch (0, b), c.pitches[b]) << "measure " << b;
        if (c.follow)
            for (int b = 0; b < 2; ++b)
            {
                int h = 0;
                EXPECT_NE (score.GetTrkBar (0, b)->FindTieFrom (NoteAt (b, 0), 0), nullptr) << "the tie moved with its note";
                // The search must arrive at the very note of the next measure, so a tie that kept
                // its old link after the nudge would fail here.
                EXPECT_EQ (score.GetTrkBar (0, b)->FindTiedNextNote (NoteAt (b, 0), h), &NoteAt (b + 1, 0));
            }
        EXPECT_EQ (score.GetUndoCount(), 1);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
        score.GetSelection().DeselectAll();
    }
}

TEST_F (NudgeTieTest, ANudgedNoteTakesItsGlissandoPartnerAlongWhenTheOptionIsOn)
{
    // A glissando from C4 in measure 0 to E4 in measure 1; the E4 is nudged up.
    int clef = 0, key = 0;
    score.GetTrkBar (0, 0)->GetClefKeyAtClock (0, 0, clef, key);
    const int pitches[] = { 60, 64 };
    for (int b = 0; b < 2; ++b)
    {
        auto& h = NoteAt (b, 0).Head (0);
        h.pitch = (uint8_t) pitches[b];
        h.sPos = (int8_t) PitchToStaffPos (pitches[b], clef, key);
        h.SetGlissOut (b == 0);
        h.SetGlissIn (b == 1);
    }
    {
        TRecord r (ItemType::kGlissando, 0);
        auto& line = static_cast<CTieType&> (*r.Bar());
        // The line is bound to its notes by slot as well as by staff position, so both ends are
        // filled in from the notes themselves.
        line.slot = (int16_t) NoteAt (0, 0).slot;
        line.startSPos = NoteAt (0, 0).Head (0).sPos;
        line.endSPos = NoteAt (1, 0).Head (0).sPos;
        line.SetEndPos (1, NoteAt (1, 0).slot);
        line.SetPitch (60);
        ASSERT_NE (score.GetTrkBar (0, 0)->AddItem (line), nullptr);
    }
    score.Relayout();
    // True only if the line found from the first note leads to the note in measure 1 and reports
    // that measure's cell. It searches afresh at each call, so it can be used before and after a
    // nudge.
    const auto linked = [&]
    {
        auto* cell = score.GetTrkBar (0, 0);
        CTrkBar* in = nullptr;
        auto* gliss = cell->FindGlissandoFrom (NoteAt (0, 0), 0);
        int h = 0;
        return gliss != nullptr && cell->FindLinkedNote (*gliss, h, false, &in) == &NoteAt (1, 0) && in == score.GetTrkBar (0, 1);
    };
    // Checked before the nudge too, so that a later failure points to the nudge and not to the
    // setup.
    ASSERT_TRUE (linked());
    const auto before = ScoreXml (score);
    struct Case
    {
        bool follow;
        int pitches[2];
    };
    // Each head moves by its own step in the key: E4 goes from 64 to 65, a semitone, while C4 goes
    // from 60 to 62. The partner does not copy the semitones of the nudged note.
    for (const auto& c : { Case { true, { 62, 65 } }, Case { false, { 60, 65 } } })
    {
        SCOPED_TRACE (c.follow);
        Prefs().NudgeTiedNotes = c.follow;
        // The selected note is the end of the line, so its partner has to be found backwards, in
        // the measure before.
        score.GetSelection().ExtendBounds (NoteAt (1, 0), -1, score.GetTrkBar (0, 1));
        ASSERT_NE (Run<CNudgeTask> (cmd::FirstNudge + CNudgeTask::kUp), nullptr);
        for (int b = 0; b < 2; ++b)
            EXPECT_EQ (Pitch (0, b), c.pitches[b]) << "measure " << b;
        if (c.follow)
            EXPECT_TRUE (linked()) << "the glissando still joins the two heads";
        EXPECT_EQ (score.GetUndoCount(), 1);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
        score.GetSelection().DeselectAll();
    }
}
} // namespace
