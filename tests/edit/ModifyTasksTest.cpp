// Modify Notes and Modify Controller over the selection: each operation's result against
// its clamps, the first-use amounts, legato up to the next attack, controller numbers
// reassigned and values rescaled; each one undo step.

#include "EditFixture.h"

#include "edit/ModifyTasks.h"
#include "edit/UndoList.h"
#include "items/Data.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
using O = TModifyOptions;

// Both tasks run here without their windows: a test selects items, sets a dialog hook that fills
// in the options, and calls Run, which starts the task and hands it to the undo list. The hooks
// and the options they keep are shared through ModifyHooks, so the selection and the hook must be
// in place before Run.
class ModifyTasksTest : public EditTest
{
protected:
    // False covers two cases: Start refused, or the task ran without adding a step. Exactly one
    // more step is wanted, so a task that pushed two would fail as well.
    template <class Task> bool Run (int cmd, const juce::String& name)
    {
        auto task = std::make_unique<Task>();
        if (! task->Start (&score, name, cmd, 0))
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    // The cell must hold a note, as index 0 is read straight away. The result refers into the item
    // itself, so the tests ask for it again after a task has run.
    TNoteHead& Head (int t, int b) { return static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0])->Head (0); }
    // Answers the dialog with one operation, property and amount.
    void Answer (int op, int prop, int amount)
    {
        // The three values are captured by copy because the hook runs after Answer has returned.
        ModifyHooks().runNotesDialog = [=] (O& o)
        {
            o.operation = op;
            o.property = prop;
            // Amount picks the entry for the current property and operation, so both are set
            // before it; in the other order the number would land in another pair's slot.
            o.Amount() = amount;
            return true;
        };
    }
};

TEST_F (ModifyTasksTest, EachOperationGivesItsResultHeldToTheClamps)
{
    // The start value is written to the note and expected is read back after the run. Scale is a
    // percentage: 150 of 64 gives 96, while 999 gives 639 and is held to 127. Adding 99 * 480 +
    // 479 = 47999 to 480 gives 48479, held to 32767.
    struct Case
    {
        int op, prop, amount, start, expected;
    };
    // Velocities stay in 1..127, lengths in 1..32767.
    const Case cases[] = {
        {O::kSet, O::kOnVelocity, 90, 64, 90},
        {O::kScale, O::kOnVelocity, 150, 64, 96},
        {O::kScale, O::kOnVelocity, 999, 64, 127},
        {O::kAdd, O::kOnVelocity, 100, 64, 127},
        {O::kSubtract, O::kOnVelocity, 100, 64, 1},
        {O::kSetMaximum, O::kOnVelocity, 50, 64, 50},
        {O::kSetMinimum, O::kOnVelocity, 70, 64, 70},
        {O::kSet, O::kOffVelocity, 0, 64, 1},
        {O::kSet, O::kDuration, 0, 480, 1},
        {O::kSubtract, O::kDuration, 479, 480, 1},
        {O::kSubtract, O::kDuration, 480, 480, 1},
        {O::kAdd, O::kDuration, 99 * 480 + 479, 480, 32767},
        {O::kScale, O::kDuration, 50, 480, 240},
        {O::kScale, O::kDuration, 0, 480, 1},
        {O::kSetMaximum, O::kDuration, 240, 480, 240},
    };
    for (const auto& c : cases)
    {
        auto& h = Head (0, 0);
        h.onVelocity = h.offVelocity = (uint8_t) c.start;
        h.clocks = (int16_t) c.start;
        // Taken after the start values are written, because those writes bypass the undo list and
        // undo must come back to the prepared note.
        const auto before = ScoreXml (score);
        Select (0, 0, 0, 0, ItemType::kNote);
        Answer (c.op, c.prop, c.amount);
        ASSERT_TRUE (Run<CModifyTask> (cmd::ModifyNotes, "Modify Notes")) << c.op << " " << c.prop;
        const auto& after = Head (0, 0);
        const int got = c.prop == O::kDuration ? after.clocks : c.prop == O::kOnVelocity ? after.onVelocity : after.offVelocity;
        EXPECT_EQ (got, c.expected) << "operation " << c.op << " property " << c.prop << " amount " << c.amount;
        EXPECT_EQ (Head (1, 0).onVelocity, 64) << "an unselected note is left alone";
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << c.op;
        score.ClearUndoList();
        score.GetSelection().DeselectAll();
    }
}

TEST_F (ModifyTasksTest, FirstUseAmountsAndTheirMemoryPerPropertyAndOperation)
{
    O o;
    // The first index is the property and the second the operation, so each pair has its own
    // starting amount.
    EXPECT_EQ (o.amounts[O::kDuration][O::kSet], 240);
    EXPECT_EQ (o.amounts[O::kDuration][O::kScale], 100);
    EXPECT_EQ (o.amounts[O::kDuration][O::kSetLegato], 100);
    EXPECT_EQ (o.amounts[O::kOnVelocity][O::kSet], 80);
    EXPECT_EQ (o.amounts[O::kOnVelocity][O::kSetMinimum], 40);
    EXPECT_EQ (o.amounts[O::kOffVelocity][O::kSet], 64);
    EXPECT_EQ (o.amounts[O::kOffVelocity][O::kSetMaximum], 127);

    // The dialog shows the kept options and its answer is kept for the next run.
    Select (0, 0, 0, 0, ItemType::kNote);
    ModifyHooks().runNotesDialog = [] (O& asked)
    {
        asked.property = O::kOnVelocity;
        asked.operation = O::kAdd;
        asked.Amount() = 10;
        return true;
    };
    ASSERT_TRUE (Run<CModifyTask> (cmd::ModifyNotes, "Modify Notes"));
    EXPECT_EQ (Head (0, 0).onVelocity, 74);
    // A value no amount here uses, so a hook that is not called shows up. The second dialog reads
    // Amount without choosing a pair, so 10 proves that property, operation and amount were all
    // kept.
    int shown = -1;
    ModifyHooks().runNotesDialog = [&] (O& asked)
    {
        shown = asked.Amount();
        return false;
    };
    EXPECT_FALSE (Run<CModifyTask> (cmd::ModifyNotes, "Modify Notes"));
    EXPECT_EQ (shown, 10);
    EXPECT_EQ (ModifyHooks().notes.amounts[O::kOnVelocity][O::kSet], 80) << "other amounts keep theirs";
}

TEST_F (ModifyTasksTest, LegatoReachesTheNextAttackAndStopsAtTheBarLine)
{
    // A second note of the voice at clock 960 of measure 0.
    auto* cell = score.GetTrkBar (0, 0);
    cell->AddItem (*TRecord (ItemType::kNote, 960, 0, 62));
    Select (0, 0, 0, 0, ItemType::kNote);
    Answer (O::kSetLegato, O::kDuration, 100);
    ASSERT_TRUE (Run<CModifyTask> (cmd::ModifyNotes, "Modify Notes"));
    auto notes = Items (score, 0, 0, ItemType::kNote);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (static_cast<CRawNote*> (notes[0])->Head (0).clocks, 959) << "up to the next attack, less one";
    // The length runs from the attack at 960 to one clock before the bar line: in a bar of 1920
    // clocks that is 959.
    const int toBarLine = cell->GetBarLength() - 960 - 1;
    EXPECT_EQ (static_cast<CRawNote*> (notes[1])->Head (0).clocks, toBarLine)
        << "the last note of the measure stops at the bar line";
}

TEST_F (ModifyTasksTest, LegatoOnAVelocityIsRefused)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    // The hook still answers true, so the refusal comes from the task and not from a cancelled
    // dialog.
    Answer (O::kSetLegato, O::kOnVelocity, 100);
    EXPECT_FALSE (Run<CModifyTask> (cmd::ModifyNotes, "Modify Notes"));
}

TEST_F (ModifyTasksTest, ControllerNumbersAreReassignedAndValuesRescaledWithinTheirRange)
{
    // Number and value describe the controller put into the cell. Mode 0 sets, 1 scales by
    // percent, 2 adds and 3 subtracts, with the result held to 0..127: 200 percent of 64 is 128
    // and becomes 127. Controller 11 does not match from = 7 and keeps its number, yet the run
    // still makes its undo step.
    struct Case
    {
        bool reassign;
        int from, to;
        bool modify;
        int mode, amount, number, value, expectNumber, expectValue;
    };
    const Case cases[] = {
        {true, 7, 10, false, 0, 0, 7, 100, 10, 100},
        {true, 7, 10, false, 0, 0, 11, 100, 11, 100},
        {false, 0, 0, true, 0, 127, 7, 5, 7, 127},
        {false, 0, 0, true, 0, -20, 7, 5, 7, 0},
        {false, 0, 0, true, 1, 200, 7, 64, 7, 127},
        {false, 0, 0, true, 1, 150, 7, 50, 7, 75},
        {false, 0, 0, true, 1, 10, 7, 4, 7, 0},
        {false, 0, 0, true, 2, 100, 7, 64, 7, 127},
        {false, 0, 0, true, 3, 100, 7, 64, 7, 0},
        {true, 1, 64, true, 2, 1, 1, 126, 64, 127},
    };
    for (const auto& c : cases)
    {
        TRecord r (ItemType::kController, 480);
        static_cast<CData*> (r.Bar())->SetDataBytes (c.number, c.value);
        auto* data = static_cast<CData*> (score.GetTrkBar (1, 2)->AddItem (*r));
        ASSERT_NE (data, nullptr);
        const auto before = ScoreXml (score);
        Select (1, 2, 1, 2, ItemType::kController);
        ModifyHooks().runControllerDialog = [&] (TModifyCtrlOptions& o)
        {
            o.reassign = c.reassign;
            o.from = c.from;
            o.to = c.to;
            o.modify = c.modify;
            o.mode = c.mode;
            o.values[(size_t) c.mode] = c.amount;
            return true;
        };
        ASSERT_TRUE (Run<CModifyCtrlTask> (cmd::ModifyController, "Modify Controller"));
        auto* after = static_cast<CData*> (Items (score, 1, 2, ItemType::kController)[0]);
        EXPECT_EQ (after->GetMidiController(), c.expectNumber) << c.number << " " << c.mode;
        EXPECT_EQ (after->GetMidiControllerValue(), c.expectValue) << c.value << " " << c.mode << " " << c.amount;
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
        after = static_cast<CData*> (Items (score, 1, 2, ItemType::kController)[0]);
        // Undo leaves this row's controller in the cell. It is marked deleted so that index 0
        // finds the next row's own controller.
        after->MarkDeleted();
        score.GetSelection().DeselectAll();
    }
}
} // namespace
