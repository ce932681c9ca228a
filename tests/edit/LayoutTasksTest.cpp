/*
 * Runs the layout commands on a small score of rests and checks both their effect and their undo
 * step. A test sets the current position or selection, puts a lambda in the dialog hook of
 * LayoutTasks() where the command asks for options, and dispatches the command. The round-trip
 * helper compares the document's XML across undo and redo and leaves the command applied, so the
 * test can then look at single staves or items. The hooks and EditState() are reached through free
 * functions, not fixture members, so a test sets the ones it depends on before it dispatches.
 */
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"
#include "../model/ModelTestSupport.h"

#include "commands/Dispatcher.h"
#include "edit/HideStavesTask.h"
#include "edit/LayoutTaskOptions.h"
#include "edit/EditState.h"
#include "edit/ScaleItemsTask.h"
#include "edit/UndoList.h"
#include "items/ItemOps.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
juce::String DocumentXml (const CScore& score)
{
    // The score is written below a throwaway root, so two states can be compared as plain strings.
    XmlTree tree ("Root");
    test::WriteChecked (*tree.Root(), [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
    return Text (*tree.Root());
}

// Names the score twice: the second check runs only when the first fails, to supply the message.
#define EXPECT_CONSISTENT(s) EXPECT_TRUE ((s).CheckConsistency().wasOk()) << (s).CheckConsistency().getErrorMessage()

class LayoutTasks_ : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Has to come before the first DispatchCommand, as it hands the layout tasks over to the
        // task maker.
        InstallLayoutTasks (SetTaskMaker);
        Build (3, 8);
    }
    void TearDown() override
    {
        score.ClearUndoList();
        ModelTest::TearDown();
    }
    // Tracks of rests; eight measures two to a system, two systems to a page.
    void Build (int tracks, int bars)
    {
        // Tests call Build again between their cases. Steps left from the previous document would
        // break the count of one that RunAndRoundTrip asserts.
        score.ClearUndoList();
        score.BuildEmpty (tracks, bars, 2, 2);
        for (int t = 0; t < tracks; ++t)
        {
            score.GetTracks()[t].SetName ("T" + juce::String (t));
            for (int b = 0; b < bars; ++b)
                score.GetTrkBar (t, b)->Items().AppendItem (*TItem (ItemType::kRest, 0));
        }
        score.Renumber();
        score.MakeCurrent();
        // One entry per system, rounded up: 8 bars give 9 / 2 = 4 entries of 2, and 7 bars would
        // give 4 entries as well.
        score.Relayout();
        // Two measures to a system, whatever would fit.
        score.SetSystemBreaks (true, std::vector<int> ((size_t) (bars + 1) / 2, 2));
        score.SetCurrent (0, 0, 0);
    }
    // Runs a command and checks the step: one undo entry named `undoName`, a consistent
    // document, and undo and redo back to the exact XML on each side.
    void RunAndRoundTrip (int id, const juce::String& undoName, int param = 0)
    {
        // Needs an empty undo list at the call, because the count after the command must be
        // exactly 1. A failed ASSERT here leaves only this helper, and the calling test goes on.
        // On return the command stands applied, since the last step is a redo.
        const auto before = DocumentXml (score);
        DispatchCommand (id, param);
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo " + undoName);
        EXPECT_CONSISTENT (score);
        const auto after = DocumentXml (score);
        UndoTask();
        EXPECT_EQ (DocumentXml (score), before);
        EXPECT_CONSISTENT (score);
        RedoTask();
        EXPECT_EQ (DocumentXml (score), after);
        // The second round starts from a redone document, so it shows that a redo leaves a step
        // that can be undone and redone again.
        UndoTask();
        RedoTask();
        EXPECT_CONSISTENT (score);
    }
    CScore score;
};

TEST_F (LayoutTasks_, RecalcLayoutRedistributesTheMeasuresAsOneUndoStep)
{
    // Starts from the worst spread, one measure on each of eight systems, so that a recalculation
    // has something to gather. Four systems or fewer then means at least two measures to a system
    // on average.
    score.SetSystemBreaks (true, std::vector<int> (8, 1));
    ASSERT_EQ (score.GetLines().Count(), 8);
    RunAndRoundTrip (cmd::RecalcLayout, "Recalc Layout");
    EXPECT_LE (score.GetLines().Count(), 4) << "measures of rests gather up to the most a system takes";
    int total = 0;
    for (const auto& l : score.GetLines())
        total += l.numBars;
    // The sum over the systems catches a measure lost or counted twice while they were regrouped.
    EXPECT_EQ (total, 8);
}

TEST_F (LayoutTasks_, RespaceResetsTheDistancesOfItsScopeOnly)
{
    // One row is a dialog answer plus the staves it should reach. For the current staff that is
    // only staff 1 of system 0, so the three flags read true, false, false.
    struct TCase
    {
        const char* name;
        int scope;
        bool reflow, fill;
        // Whether the staves 1 and 2 of system 0 and staff 1 of system 1 are reset.
        bool s0s1, s0s2, s1s1;
    };
    const TCase cases[] = {
        {"current staff", TRespaceOptions::kCurrentStaff, false, false, true, false, false},
        {"current system", TRespaceOptions::kCurrentSystem, true, false, true, true, false},
        {"entire score", TRespaceOptions::kEntireScore, true, true, true, true, true},
        {"entire score, no checks", TRespaceOptions::kEntireScore, false, false, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Build (3, 8);
        int dialogRuns = 0;
        // The dialog is counted because the helper also redoes the command twice: a count of 1
        // shows that redo reuses the first answer and does not ask again.
        LayoutTasks().runRespaceDialog = [&] (TRespaceOptions& o)
        {
            ++dialogRuns;
            o.scope = c.scope;
            o.reflow = c.reflow;
            o.fillPage = c.fill;
            return true;
        };
        // A marker distance: a staff that still has it was left alone, and one with another value
        // was reset. Staff 0 gets no marker and is not checked.
        constexpr int kOdd = 4321;
        for (auto& l : score.GetLines())
        {
            for (int k = 1; k < 3; ++k)
                l.GetStaff (k)->SetDistance (kOdd);
            // The distances were set by hand, so the positions are worked out again before the
            // helper takes its first snapshot.
            l.CalcStaffPositions();
        }
        score.SetCurrent (1, 0, 0); // track 1, first system
        score.GetCurrentPos().line = 0;
        RunAndRoundTrip (cmd::RespaceStaves, "Respace Staves");
        EXPECT_EQ (dialogRuns, 1);
        EXPECT_EQ (score.GetLines()[0].GetStaff (1)->GetDistance() != kOdd, c.s0s1);
        EXPECT_EQ (score.GetLines()[0].GetStaff (2)->GetDistance() != kOdd, c.s0s2);
        EXPECT_EQ (score.GetLines()[1].GetStaff (1)->GetDistance() != kOdd, c.s1s1);
        score.ClearUndoList();
    }
}

TEST_F (LayoutTasks_, RespaceCancelledChangesNothing)
{
    // Returning false is the Cancel answer. The helper is not used here, since it insists on one
    // undo entry and this case must leave none.
    LayoutTasks().runRespaceDialog = [] (TRespaceOptions&) { return false; };
    const auto before = DocumentXml (score);
    DispatchCommand (cmd::RespaceStaves, 0);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (DocumentXml (score), before);
}

TEST_F (LayoutTasks_, HideAndShowStavesInEachMode)
{
    // Track 2 is empty from measure 2 on (systems 1 to 3); track 1 only in system 2.
    const auto empty = [this] (int t, int b)
    {
        // Items are only marked during the walk, so that NextLive can still go on from the current
        // one; Compact follows once the walk is over.
        auto& items = score.GetTrkBar (t, b)->Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            i->MarkDeleted();
        score.GetTrkBar (t, b)->Compact();
    };
    for (int b = 2; b < 8; ++b)
        empty (2, b);
    empty (1, 4);
    empty (1, 5);
    // Gives a system's visible staves as one digit per track from the top, so "101" means that
    // track 1 is hidden.
    const auto shown = [this] (int line)
    {
        juce::String s;
        for (int k = 0; k < 3; ++k)
            s << (score.GetLines()[line].GetStaff (k)->IsVisible() ? "1" : "0");
        return s;
    };
    // An empty `show` leaves the offered table as it came. `line` is the current system, and
    // `expected` has one string for each of the four systems.
    struct TCase
    {
        const char* name;
        int mode;
        std::vector<bool> show;
        int line;
        const char* expected[4];
    };
    const TCase cases[] = {
        {"hide remaining from system 1", THideStavesChoice::kHideRemaining, {}, 1, {"111", "110", "100", "110"}},
        {"table on system 0", THideStavesChoice::kApplyTable, {true, false, true}, 0, {"101", "111", "111", "111"}},
        {"table with none shown keeps the first", THideStavesChoice::kApplyTable, {false, false, false}, 3,
         {"111", "111", "111", "100"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        score.ClearUndoList();
        // The cells stay empty from case to case, but the staves hidden by the case before must
        // come back. The check that the dialog is offered three shown staves relies on it.
        for (auto& l : score.GetLines())
            l.ShowAllStaves();
        score.GetCurrentPos().line = c.line;
        std::vector<bool> offered;
        LayoutTasks().runStavesDialog = [&] (THideStavesChoice& choice)
        {
            offered = choice.show;
            choice.mode = c.mode;
            if (! c.show.empty())
                choice.show = c.show;
            return true;
        };
        RunAndRoundTrip (cmd::HideShowStaves, "Hide/Show Staves");
        EXPECT_EQ (offered, (std::vector<bool> {true, true, true}));
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ (shown (l), c.expected[l]) << "system " << l;
    }
    // Show remaining brings every staff back from the current system on.
    score.ClearUndoList();
    // Hides directly, outside any command, so no undo entry arises. Systems 1 to 3 now read "110",
    // "100" and "110".
    for (int l = 1; l < 4; ++l)
        score.GetLines()[l].HideEmptyStaves();
    ASSERT_EQ (shown (2), "100");
    score.GetCurrentPos().line = 2;
    LayoutTasks().runStavesDialog = [] (THideStavesChoice& choice)
    {
        // The offered table mirrors the current system, number 2, where only the first track still
        // has content.
        EXPECT_EQ (choice.show, (std::vector<bool> {true, false, false}));
        choice.mode = THideStavesChoice::kShowRemaining;
        return true;
    };
    RunAndRoundTrip (cmd::HideShowStaves, "Hide/Show Staves");
    EXPECT_EQ (shown (1), "110") << "systems before the current one keep theirs";
    EXPECT_EQ (shown (2), "111");
    EXPECT_EQ (shown (3), "111");
}

TEST (HideStaves, TheLastShownStaffCannotBeUnmarked)
{
    struct TCase
    {
        std::vector<bool> show;
        int row;
        bool allowed;
    };
    // Refused only where the row is the single shown one. A row that is already hidden may be
    // asked for, as in {false, true} with row 0, and so may row 5 of a table with two.
    const TCase cases[] = {
        {{true, true}, 0, true},      {{true, false}, 0, false}, {{false, true}, 0, true},
        {{false, false, true}, 2, false}, {{true}, 0, false},    {{true, true}, 5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ (CanHideStaffRow (c.show, c.row), c.allowed) << c.row;
}

TEST_F (LayoutTasks_, ScaleStoresHundredAsDefaultAndKeepsTheRange)
{
    struct TCase
    {
        int entered, stored;
    };
    // 100 is stored as 0, the default. Other entries are held to 25 through 250, so 24 becomes 25
    // and 251 becomes 250.
    const TCase cases[] = {{100, 0}, {24, 25}, {25, 25}, {250, 250}, {251, 250}, {60, 60}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entered);
        Build (3, 8);
        auto* rest = score.GetTrkBar (1, 2)->Items().FirstLive();
        ASSERT_NE (rest, nullptr);
        // Starting at 80 makes every case a real change, the one for 100 included, and gives the
        // dialog a value that can be told from the default.
        rest->SetScale (80);
        rest->Ops().SelectAll (*rest);
        score.GetSelection().ExtendBounds (*rest, -1, score.GetTrkBar (1, 2));
        score.SetCurrent (1, 2, 0);
        int offered = -1;
        LayoutTasks().runScaleDialog = [&] (int& pct)
        {
            offered = pct;
            pct = c.entered;
            return true;
        };
        RunAndRoundTrip (cmd::ScaleItems, "Scale Items");
        EXPECT_EQ (offered, 80) << "the dialog starts from the current item's scale";
        // Fetched again, so that the checks do not lean on a pointer taken before the undo and
        // redo.
        rest = score.GetTrkBar (1, 2)->Items().FirstLive();
        EXPECT_EQ (rest->GetScale(), c.stored);
        EXPECT_EQ (score.GetTrkBar (0, 2)->Items().FirstLive()->GetScale(), 0) << "unselected items keep theirs";
        score.ClearUndoList();
    }
    EXPECT_EQ (CScaleItemTask::Stored (100), 0);
}

TEST_F (LayoutTasks_, ScaleTakesTheClickedItemFirstAndThenTheSelection)
{
    // The item under the last click stands in another measure and is not selected.
    auto* clicked = score.GetTrkBar (0, 3)->Items().FirstLive();
    auto* selected = score.GetTrkBar (1, 2)->Items().FirstLive();
    ASSERT_NE (clicked, nullptr);
    ASSERT_NE (selected, nullptr);
    clicked->SetScale (70);
    selected->Ops().SelectAll (*selected);
    score.GetSelection().ExtendBounds (*selected, -1, score.GetTrkBar (1, 2));
    score.SetCurrent (1, 2, 0);
    int offered = -1;
    LayoutTasks().runScaleDialog = [&] (int& pct)
    {
        offered = pct;
        pct = 150;
        return true;
    };
    // The pressed item and its position belong together: the cell named by track and bar must hold
    // the item, or the press is ignored.
    EditState().pressBarItem = clicked;
    EditState().pressPos.track = 0;
    EditState().pressPos.bar = 3;
    RunAndRoundTrip (cmd::ScaleItems, "Scale Items");
    EXPECT_EQ (offered, 70) << "the dialog starts from the clicked item's scale";
    clicked = score.GetTrkBar (0, 3)->Items().FirstLive();
    EXPECT_EQ (clicked->GetScale(), 150) << "its measure is saved too, so undo restores it";
    EXPECT_FALSE (clicked->Ops().IsSelected (*clicked));
    EXPECT_EQ (score.GetTrkBar (1, 2)->Items().FirstLive()->GetScale(), 150);

    // A press position whose cell does not hold the pointer is not trusted.
    UndoTask();
    // The undo brings back 70 and the unscaled selected rest. Clearing the list then lets the
    // helper count from zero again.
    score.ClearUndoList();
    EditState().pressBarItem = score.GetTrkBar (0, 3)->Items().FirstLive();
    EditState().pressPos.track = 0;
    // The item is in bar 3 but the position says 4, so only the selection is scaled and the
    // clicked rest keeps its 70.
    EditState().pressPos.bar = 4;
    RunAndRoundTrip (cmd::ScaleItems, "Scale Items");
    EXPECT_EQ (score.GetTrkBar (0, 3)->Items().FirstLive()->GetScale(), 70);
    EXPECT_EQ (score.GetTrkBar (1, 2)->Items().FirstLive()->GetScale(), 150);

    // Without a press the document's current item (a symbol menu's, an editor's) is taken.
    UndoTask();
    score.ClearUndoList();
    EditState().pressBarItem = nullptr;
    // The current cell moves to the unselected rest at 70, which has to be reached through `item`
    // now that no press is recorded.
    score.SetCurrent (0, 3, 0);
    score.GetCurrentPos().item = score.GetTrkBar (0, 3)->Items().FirstLive();
    RunAndRoundTrip (cmd::ScaleItems, "Scale Items");
    EXPECT_EQ (score.GetTrkBar (0, 3)->Items().FirstLive()->GetScale(), 150);
}

TEST_F (LayoutTasks_, ScaleToolScalesTheSelectedStavesOfThePage)
{
    // System 1 is on page 0, as Build puts two systems on a page. The same staff of system 0 is
    // left unselected as the control.
    score.GetLines()[1].GetStaff (2)->SetSelected (true);
    score.GetCurrentPos().page = 0;
    LayoutTasks().runScaleDialog = [] (int& pct)
    {
        pct = 150;
        return true;
    };
    RunAndRoundTrip (cmd::ScaleItem, "Scale Item", -1);
    EXPECT_EQ (score.GetLines()[1].GetStaff (2)->GetScale(), 150);
    // The command also takes the staff out of the selection once it is scaled.
    EXPECT_FALSE (score.GetLines()[1].GetStaff (2)->IsSelected());
    EXPECT_EQ (score.GetLines()[0].GetStaff (2)->GetScale(), 0);
}
} // namespace
