// Spanners and tuplets over selected notes: Add Slur, Bend, Pedal and the groups collect
// the selected notes of each voice and draw one item from the first to the last; Extend
// slur moves a slur's end on; the tuplet commands give their ratios and Edit Tuplet takes
// the dialog's answer.

#include "EditFixture.h"

#include "edit/SlurTasks.h"
#include "edit/TupletTasks.h"
#include "edit/UndoList.h"
#include "items/Bend.h"
#include "items/Group.h"
#include "items/Pedal.h"
#include "items/Slur.h"
#include "items/Tuplet.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Keeps the makers the two installers hand out, so a test builds a task by its slot name and runs
// it through the undo list. Bar 0 of track 0 already holds a quarter at clock 0: notes a test adds
// later in that bar count from index 1. The usual order is AddNote, Relayout, a selection, then
// Run.
class SpannerTest : public EditTest
{
protected:
    std::map<juce::String, TEditTaskMaker> makers;

    void SetUp() override
    {
        EditTest::SetUp();
        // The installers call this once for each slot they offer. A name given twice would keep
        // the later maker.
        const auto keep = [this] (const juce::String& name, TEditTaskMaker make) { makers[name] = std::move (make); };
        InstallSlurTasks (keep);
        InstallTupletTasks (keep);
    }
    // Runs a slot's task as the dispatcher does; true when it was pushed.
    bool Run (const juce::String& slot, const juce::String& name, int cmd, int param = 0)
    {
        // An unknown slot name throws from at, while a maker that declines gives null and so
        // false.
        auto task = makers.at (slot) (score, name, cmd, param);
        if (task == nullptr)
            return false;
        // The address is taken before the move and is only compared afterwards, never followed,
        // because the undo list need not keep the task.
        auto* raw = task.get();
        CUndoList (score).DoTask (std::move (task));
        // The count is tested first so that an empty list is not asked for index -1. The address
        // test also tells the maker's own task from another step on top, as when Add Slur ends in
        // an "Extend slur" step.
        return score.GetUndoCount() > 0 && CUndoList (score).GetTaskAt (score.GetUndoCount() - 1) == raw;
    }
    // The index is the note value: 3 is a quarter of 480 clocks, 4 an eighth of 240. The grace
    // flag is set before the note enters the cell. Nothing is laid out here, so call Relayout once
    // the notes are in.
    void AddNote (int b, int clock, int voice = 0, int pitch = 67, int index = 3, bool grace = false)
    {
        TRecord r (ItemType::kNote, clock, voice, pitch, -1, index);
        if (grace)
            static_cast<CRawHead*> (r.Bar())->SetRhythm (CRawHead::kIsGrace, true);
        score.GetTrkBar (0, b)->AddItem (*r);
    }
    void Relayout()
    {
        // Clocks are settled cell by cell before the score is laid out, because the tests compare
        // slots. Only track 0 is done, the one AddNote writes to.
        for (int b = 0; b < 4; ++b)
            score.GetTrkBar (0, b)->RecalcClocks();
        score.Relayout();
    }
    // These pointers lead into the cell's items, so fetch them again after anything that adds,
    // removes or undoes.
    std::vector<CBarItem*> Notes (int b) { return Items (score, 0, b, ItemType::kNote); }
    // Adds to the selection without clearing it, so several calls build up one range. The numbers
    // are positions in Notes, which must reach that far.
    void SelectNotes (int b, std::initializer_list<int> which)
    {
        auto notes = Notes (b);
        for (int k : which)
            score.GetSelection().ExtendBounds (*notes[(size_t) k], -1, score.GetTrkBar (0, b));
    }
};

TEST_F (SpannerTest, AddSlurDrawsOneSlurFromTheFirstToTheLastSelectedNote)
{
    AddNote (0, 480);
    AddNote (0, 960);
    Relayout();
    const auto before = ScoreXml (score);
    SelectNotes (0, { 0, 1, 2 });
    ASSERT_TRUE (Run ("CAddSlurTask", "Add Slur", cmd::Slur));
    const auto slurs = Items (score, 0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    const auto& slur = static_cast<const CSlur&> (*slurs[0]);
    auto notes = Notes (0);
    // The slur takes its ends from the outer two of the three notes; the middle one leaves no
    // trace in it.
    EXPECT_EQ (slur.slot, notes[0]->slot);
    EXPECT_EQ (slur.endSlot, notes[2]->slot);
    EXPECT_EQ (slur.endBar, 0);
    // As parts of 1024, the control points lie at a quarter (256) and three quarters (768).
    EXPECT_EQ (slur.ctrlX0, 256);
    EXPECT_EQ (slur.ctrlX1, 768);
    // The notes carry slur flags besides the slur item itself, so undo has to put back both for
    // the score to match.
    EXPECT_TRUE (static_cast<CRawNote*> (notes[0])->IsSlurStart());
    EXPECT_TRUE (static_cast<CRawNote*> (notes[2])->IsSlurEnd());
    EXPECT_EQ (score.GetSelection().itemCount, 0);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (Items (score, 0, 0, ItemType::kSlur).size(), 1u);
}

TEST_F (SpannerTest, ASingleNoteSlursToTheNextNoteOrEndsAQuarterLater)
{
    // An endSlotDelta of -1 means the slur must end on the next note; ctrl is not looked at in
    // that case.
    struct Case
    {
        const char* what;
        int next; // the type after the note: note, rest or nothing (0)
        int endSlotDelta, ctrl;
    };
    const Case cases[] = {
        { "a note follows", ItemType::kNote, -1, 0 },
        { "a rest follows", ItemType::kRest, 256, -100 },
        { "nothing follows", 0, 256, -100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case needs a fresh score, so SetUp and TearDown are called by hand. The test
        // framework calls them once more around the whole test, so both must bear being repeated.
        SetUp();
        if (c.next == ItemType::kNote)
            AddNote (0, 480);
        else if (c.next == ItemType::kRest)
            score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kRest, 480));
        Relayout();
        SelectNotes (0, { 0 });
        ASSERT_TRUE (Run ("CAddSlurTask", "Add Slur", cmd::Slur));
        const auto slurs = Items (score, 0, 0, ItemType::kSlur);
        ASSERT_EQ (slurs.size(), 1u);
        const auto& slur = static_cast<const CSlur&> (*slurs[0]);
        if (c.endSlotDelta < 0)
        {
            EXPECT_EQ (slur.endSlot, Notes (0)[1]->slot);
            EXPECT_NE (slur.ctrlY0, -100);
        }
        else
        {
            // With no note to end on, the slur ends 256 slots after its start, a quarter, with
            // equal startSPos and endSPos and the fixed ctrlY0 of -100.
            EXPECT_EQ (slur.endSlot, slur.slot + c.endSlotDelta);
            EXPECT_EQ (slur.endSPos, slur.startSPos);
            EXPECT_EQ (slur.ctrlY0, c.ctrl);
        }
        TearDown();
    }
}

TEST_F (SpannerTest, ALongSlurPutsItsControlPointsFurtherOut)
{
    // Bar 0 to bar 2: 2048 slots.
    SelectNotes (0, { 0 });
    score.GetSelection().ExtendBounds (*Notes (2)[0], -1, score.GetTrkBar (0, 2));
    ASSERT_TRUE (Run ("CAddSlurTask", "Add Slur", cmd::Slur));
    const auto slurs = Items (score, 0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    const auto& slur = static_cast<const CSlur&> (*slurs[0]);
    // The slur is stored in bar 0 where it starts, so its end needs the bar as well as the slot.
    EXPECT_EQ (slur.endBar, 2);
    // Further out than the 256 and 768 of a short slur: a fifth and four fifths of 1024, 204.8 and
    // 819.2, cut to whole numbers.
    EXPECT_EQ (slur.ctrlX0, 204);
    EXPECT_EQ (slur.ctrlX1, 819);
}

TEST_F (SpannerTest, NotesInTwoVoicesGetASlurEach)
{
    AddNote (0, 480);
    AddNote (0, 0, 1, 55);
    AddNote (0, 480, 1, 55);
    Relayout();
    // Selects the whole cell, so both voices are in. Their notes share the clocks 0 and 480, and
    // only the voice can keep the two slurs apart.
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run ("CAddSlurTask", "Add Slur", cmd::Slur));
    const auto slurs = Items (score, 0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 2u);
    EXPECT_NE (slurs[0]->GetVoice(), slurs[1]->GetVoice());
}

TEST_F (SpannerTest, ParenthesesOnOneNoteToggleItsHeadsAndGroupSeveralNotes)
{
    const auto before = ScoreXml (score);
    SelectNotes (0, { 0 });
    // With -1 and a single note the heads themselves are marked and no group item appears. The
    // values 0 to 2 below pick the group's shape.
    ASSERT_TRUE (Run ("CParenthesesTask", "Add Parentheses", cmd::AddParentheses, -1));
    EXPECT_TRUE (static_cast<CRawNote*> (Notes (0)[0])->Head (0).HasParen());
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kGroup).empty());
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    AddNote (0, 480);
    Relayout();
    struct Case
    {
        int param, kind;
        const char* name;
    };
    for (const auto& c : { Case { 0, CGroup::kParentheses, "Add Parentheses" }, Case { 1, CGroup::kBrace, "Add Brace" },
                           Case { 2, CGroup::kVerticalBracket, "Add Bracket" } })
    {
        SCOPED_TRACE (c.name);
        SelectNotes (0, { 0, 1 });
        ASSERT_TRUE (Run ("CParenthesesTask", "Add Parentheses", cmd::AddParentheses, c.param));
        // Run passes "Add Parentheses" in all three cases, so the brace and bracket names must
        // come from the parameter.
        EXPECT_EQ (CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName(), c.name);
        const auto groups = Items (score, 0, 0, ItemType::kGroup);
        ASSERT_EQ (groups.size(), 1u);
        EXPECT_EQ (static_cast<const CGroup&> (*groups[0]).bendKind, c.kind);
        CUndoList (score).Undo();
    }
}

TEST_F (SpannerTest, BendsAndPedalsTakeTheirKindAndShape)
{
    AddNote (0, 960);
    Relayout();
    // Taken from the laid out notes, so the expected points follow the layout instead of fixed
    // numbers.
    const int span = Notes (0)[1]->slot - Notes (0)[0]->slot;
    struct Case
    {
        int param, kind, points;
    };
    for (const auto& c : { Case { 4, 4, 2 }, Case { 5, 5, 2 }, Case { 3, 3, 1 }, Case { 0, 0, 0 }, Case { 23, CBend::kSlide, 0 } })
    {
        SCOPED_TRACE (c.param);
        SelectNotes (0, { 0, 1 });
        ASSERT_TRUE (Run ("CAddBendTask", "Add Bend", cmd::AddMark, c.param));
        const auto bends = Items (score, 0, 0, ItemType::kBend);
        ASSERT_EQ (bends.size(), 1u);
        const auto& bend = static_cast<const CBend&> (*bends[0]);
        EXPECT_EQ (bend.bendKind, c.kind);
        ASSERT_EQ (bend.PointCount(), c.points);
        if (c.points == 2)
        {
            // Points count from the bend's start. The division comes before the doubling: a span
            // of 512 gives 170 and 340, not 341.
            EXPECT_EQ (bend.GetPoint (0)->slot, span / 3);
            EXPECT_EQ (bend.GetPoint (1)->slot, span / 3 * 2);
        }
        else if (c.points == 1)
            EXPECT_EQ (bend.GetPoint (0)->slot, span / 2);
        // The notes stay selected after a bend.
        EXPECT_GT (score.GetSelection().itemCount, 0);
        // Undo takes the bend away, and the selection is dropped by hand because SelectNotes would
        // only add to it.
        CUndoList (score).Undo();
        score.GetSelection().DeselectAll();
    }
    SelectNotes (0, { 0, 1 });
    // The pedal's kind is the command's distance from FirstPedal, here 2; no parameter is passed.
    ASSERT_TRUE (Run ("CAddPedalTask", "Add Pedal", cmd::FirstPedal + 2));
    const auto pedals = Items (score, 0, 0, ItemType::kPedal);
    ASSERT_EQ (pedals.size(), 1u);
    EXPECT_EQ (static_cast<const CPedal&> (*pedals[0]).bendKind, 2);
    EXPECT_EQ (static_cast<const CPedal&> (*pedals[0]).startSPos, -8);
}

TEST_F (SpannerTest, NothingSelectedMakesNoTask)
{
    // Asks the makers directly, since a false from Run could also mean a task that was made but
    // did not end on top of the list.
    for (const char* slot : { "CAddSlurTask", "CAddPedalTask", "CParenthesesTask", "CAddTupletTask" })
        EXPECT_EQ (makers.at (slot) (score, "x", cmd::Slur, 0), nullptr) << slot;
}

TEST_F (SpannerTest, ExtendSlurMovesTheEndOnAndUndoPutsBothNoteFlagsBack)
{
    AddNote (0, 480);
    AddNote (0, 960);
    Relayout();
    SelectNotes (0, { 0, 1 });
    ASSERT_TRUE (Run ("CAddSlurTask", "Add Slur", cmd::Slur));
    const auto before = ScoreXml (score);
    // Slur with the slur alone selected extends it.
    score.GetSelection().ExtendBounds (*Items (score, 0, 0, ItemType::kSlur)[0], -1, score.GetTrkBar (0, 0));
    // False although a step was added: the step on top is not a task this maker returned, as the
    // name on the next line shows.
    EXPECT_FALSE (Run ("CAddSlurTask", "Add Slur", cmd::Slur));
    ASSERT_EQ (CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName(), "Extend slur");
    const auto& slur = static_cast<const CSlur&> (*Items (score, 0, 0, ItemType::kSlur)[0]);
    auto notes = Notes (0);
    // The end moves one note on, from the second to the third, and the end flag has to move with
    // it.
    EXPECT_EQ (slur.endSlot, notes[2]->slot);
    EXPECT_FALSE (static_cast<CRawNote*> (notes[1])->IsSlurEnd());
    EXPECT_TRUE (static_cast<CRawNote*> (notes[2])->IsSlurEnd());
    CUndoList (score).Undo();
    // The snapshot was taken with nothing selected, so the selection is dropped before the scores
    // are compared.
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_TRUE (static_cast<CRawNote*> (Notes (0)[1])->IsSlurEnd());
    EXPECT_FALSE (static_cast<CRawNote*> (Notes (0)[2])->IsSlurEnd());
}

TEST_F (SpannerTest, TupletCommandsGiveTheirRatios)
{
    struct Case
    {
        int cmd, top, bottom, notes;
    };
    for (const auto& c : { Case { cmd::Triplet, 3, 2, 3 }, Case { cmd::Quintuplet, 5, 4, 5 }, Case { cmd::Septuplet, 7, 4, 7 } })
    {
        SCOPED_TRACE (c.cmd);
        SetUp();
        // Eighths set 180 clocks apart put the last of seven at 480 + 6 * 180 = 1560. Steps of 240
        // would put it at 1920, already four quarters in.
        for (int k = 0; k < c.notes; ++k)
            AddNote (0, 480 + k * 180, 0, 67, 4);
        Relayout();
        const auto before = ScoreXml (score);
        // Starts at 1 to leave out the quarter at clock 0, which must keep a tupletTop of 0 in the
        // check below.
        for (int k = 1; k <= c.notes; ++k)
            SelectNotes (0, { k });
        ASSERT_TRUE (Run ("CAddTupletTask", "Add Triplet", c.cmd));
        const auto tuplets = Items (score, 0, 0, ItemType::kTuplet);
        ASSERT_EQ (tuplets.size(), 1u);
        EXPECT_EQ (static_cast<const CTuplet&> (*tuplets[0]).tupletTop, c.top);
        EXPECT_EQ (static_cast<const CTuplet&> (*tuplets[0]).tupletBot, c.bottom);
        for (auto* n : Notes (0))
            EXPECT_EQ (static_cast<CRawHead*> (n)->tupletTop, n->clock == 0 ? 0 : c.top);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        TearDown();
    }
}

TEST_F (SpannerTest, AddTupletTakesTheDialogsAnswerAndCancelRunsNothing)
{
    AddNote (0, 480);
    AddNote (0, 960);
    AddNote (0, 1440);
    Relayout();
    int asked = 0;
    bool confirm = false;
    // Stands in for the dialog: it writes its answer into the choice and returns whether it was
    // confirmed. It holds confirm by reference, so changing the variable later changes the next
    // answer.
    EditState().runTupletDialog = [&] (TTupletChoice& choice)
    {
        ++asked;
        choice.top = 4;
        choice.bottom = 3;
        return confirm;
    };
    Select (0, 0, 0, 0, ItemType::kNote);
    // The answer 4 to 3 is filled in even here, but a false return must keep it from being used.
    // The selection outlives the cancel, so the second run needs no new one.
    EXPECT_FALSE (Run ("CAddTupletTask", "Add Tuplet", cmd::Tuplet));
    EXPECT_EQ (asked, 1);
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kTuplet).empty());
    confirm = true;
    ASSERT_TRUE (Run ("CAddTupletTask", "Add Tuplet", cmd::Tuplet));
    const auto tuplets = Items (score, 0, 0, ItemType::kTuplet);
    ASSERT_EQ (tuplets.size(), 1u);
    EXPECT_EQ (static_cast<const CTuplet&> (*tuplets[0]).tupletTop, 4);
    EXPECT_EQ (EditState().lastTupletChoice.top, 4);
}

TEST_F (SpannerTest, TupletGroupsKeepToTheFirstNotesKindAndToTheirLimit)
{
    // The grace note shares clock 240 with a plain eighth. The cell's first note is the plain
    // quarter at 0, so the grace is passed over and the notes at 0, 240 and 480 make up the three.
    AddNote (0, 240, 0, 67, 4, true);
    AddNote (0, 240, 0, 67, 4);
    AddNote (0, 480, 0, 67, 4);
    Relayout();
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run ("CAddTupletTask", "Add Triplet", cmd::Triplet));
    for (auto* n : Notes (0))
    {
        auto* h = static_cast<CRawHead*> (n);
        EXPECT_EQ (h->tupletTop, h->IsGrace() ? 0 : 3);
    }
}

TEST_F (SpannerTest, TheAverageValueIsSummedWithoutOverflow)
{
    struct Case
    {
        // The sum needs more than 16 bits: 69 * 480 is 33120, above the largest signed 16-bit
        // value, 32767.
        int64_t total;
        int count, index;
    };
    // Each index halves the value before it: 0 is 3840, 1 is 1920, 3 is 480, 4 is 240 and 7 is 30.
    // 721 over 2 gives 360 with 1 left over, just past the middle of 240 and 480, so it goes to 3.
    // The last two cases test the ends: a little over 3840 stays at 0, and 10 stays at 7.
    const Case cases[] = {
        { 3 * 240, 3, 4 },     // eighths
        { 69 * 480, 69, 3 },   // 69 quarters pass 16 bits
        { 128 * 1920, 128, 1 }, // 128 halves
        { 721, 2, 3 },         // 360 average and a remainder: one longer than the eighth
        { 3840 * 2 + 1, 2, 0 }, // never below the breve
        { 10, 1, 7 },          // shorter than every value
    };
    for (const auto& c : cases)
        EXPECT_EQ (CAddTupletTask::AverageIndex (c.total, c.count), c.index) << c.total << "/" << c.count;

    // The task itself over 69 quarters of one voice.
    // The cell's own quarter and 69 more: 33,600 clocks.
    for (int k = 1; k <= 69; ++k)
        AddNote (0, k * 480);
    Relayout();
    Select (0, 0, 0, 0, ItemType::kNote);
    // Made without Run because the test needs the task itself afterwards. The raw pointer is good
    // only while the undo list keeps the task.
    auto task = makers.at ("CAddTupletTask") (score, "Add Triplet", cmd::Triplet, 0);
    ASSERT_NE (task, nullptr);
    auto* raw = static_cast<CAddTupletTask*> (task.get());
    CUndoList (score).DoTask (std::move (task));
    // 33600 over 70 notes is 480, index 3. In 16 bits the sum would wrap to -31936 and the average
    // would be lost.
    EXPECT_EQ (raw->DurationIndex(), 3);
}

TEST_F (SpannerTest, EditTupletEditsOnlyALiveTuplet)
{
    AddNote (0, 480);
    AddNote (0, 960);
    Relayout();
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run ("CAddTupletTask", "Add Triplet", cmd::Triplet));
    // Another bar with a tuplet too.
    AddNote (1, 480);
    AddNote (1, 960);
    Relayout();
    Select (0, 1, 0, 1, ItemType::kNote);
    // This second tuplet shows whether an edit in bar 0 stays there or reaches the others.
    ASSERT_TRUE (Run ("CAddTupletTask", "Add Triplet", cmd::Triplet));
    int asked = 0;
    bool all = false;
    // The display is replaced as a whole by the slur flag alone, which is why the bracket is
    // expected to be gone afterwards.
    EditState().runTupletDialog = [&] (TTupletChoice& choice)
    {
        ++asked;
        choice.display = CTuplet::kHasSlur;
        choice.applyToAll = all;
        return true;
    };
    // A note at the current position is no tuplet: no dialog, no task.
    score.SetCurrent (0, 0, 0);
    score.GetCurrentPos().item = Notes (0)[0];
    EXPECT_FALSE (Run ("CEditTupletTask", "Edit Tuplet", cmd::EditTuplet));
    EXPECT_EQ (asked, 0);
    for (bool applyAll : { false, true })
    {
        SCOPED_TRACE (applyAll);
        all = applyAll;
        const auto before = ScoreXml (score);
        // Position and item are set anew in each pass, since the edit and undo of the pass before
        // may have moved the tuplet.
        score.SetCurrent (0, 0, 0);
        score.GetCurrentPos().item = Items (score, 0, 0, ItemType::kTuplet)[0];
        ASSERT_TRUE (Run ("CEditTupletTask", "Edit Tuplet", cmd::EditTuplet));
        const auto& here = static_cast<const CTuplet&> (*Items (score, 0, 0, ItemType::kTuplet)[0]);
        const auto& there = static_cast<const CTuplet&> (*Items (score, 0, 1, ItemType::kTuplet)[0]);
        EXPECT_TRUE (here.Has (CTuplet::kHasSlur));
        EXPECT_FALSE (here.Has (CTuplet::kHasBracket));
        // The tuplet in bar 1 takes the slur only when the answer applies to all.
        EXPECT_EQ (there.Has (CTuplet::kHasSlur), applyAll);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
    }
    // A pointer into the middle of the tuplet whose bytes read as a tuplet's header, as a
    // current item left from before the buffer moved: no dialog.
    score.SetCurrent (0, 0, 0);
    // The type read at this address looks right, so a check of the bytes there would accept it.
    // The task has to compare the pointer with where the cell's items really begin.
    score.GetCurrentPos().item = PlantRecordHeader (*Items (score, 0, 0, ItemType::kTuplet)[0], 24, ItemType::kTuplet, CTuplet::kSize);
    // The two passes above each opened the dialog, so the count goes back to 0 first.
    asked = 0;
    EXPECT_FALSE (Run ("CEditTupletTask", "Edit Tuplet", cmd::EditTuplet));
    EXPECT_EQ (asked, 0);
}
} // namespace
