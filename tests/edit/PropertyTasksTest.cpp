/*
 * Runs editing commands by id on the fixture's score and checks both the model fields they change
 * and the undo step they leave. A test first sets the selection, the current cell or the current
 * page, since the commands are given no target of their own, and then usually goes through
 * RunAndRoundTrip, which compares whole documents around undo and redo. Commands that must do
 * nothing are dispatched directly and judged by an unchanged undo count. The measure-wrapping
 * arithmetic is also checked alone, on plain lists of counts.
 */
#include "EditFixture.h"
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"

#include "commands/Dispatcher.h"
#include "edit/LayoutTaskOptions.h"
#include "edit/UndoList.h"
#include "edit/WrapTasks.h"
#include "items/Note.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class PropertyTasks : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Runs after the base set-up and registers the layout tasks through SetTaskMaker, so the
        // tests can reach them with nothing but a command id.
        InstallLayoutTasks (SetTaskMaker);
    }
    // Runs a command: one undo step of that name, and undo and redo exact on both sides.
    void RunAndRoundTrip (int id, const juce::String& undoName)
    {
        const auto before = DocumentXml (score);
        const int count = score.GetUndoCount();
        DispatchCommand (id, 0);
        // Without exactly one new step, the UndoTask below would take back some earlier edit. A
        // fatal assertion returns from this helper only, so the calling test still runs its own
        // checks.
        ASSERT_EQ (score.GetUndoCount(), count + 1) << undoName;
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo " + undoName);
        EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
        const auto after = DocumentXml (score);
        // A command that added a step but changed nothing would pass both comparisons below, so a
        // difference is required first.
        EXPECT_NE (after, before);
        UndoTask();
        EXPECT_EQ (DocumentXml (score), before);
        // Ending on redo leaves the command's result in the score, so callers can check fields
        // afterwards and chain further commands.
        RedoTask();
        EXPECT_EQ (DocumentXml (score), after);
    }
    // Looks the note up afresh on each call, so no pointer is kept across an undo or redo. The
    // cell must hold at least one note, as index 0 is taken unchecked.
    CRawNote& NoteAt (int t, int b) { return *static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]); }
};

TEST_F (PropertyTasks, PlaybackVisibilityAndPlaybackVoiceChangeTheSelectedNotesOnly)
{
    // Track 0, measures 1 to 2, both ends included. The notes at (0, 0) and (1, 1) lie outside and
    // show that nothing else changes.
    Select (0, 1, 0, 2, ItemType::kNote);
    RunAndRoundTrip (cmd::DisablePlayback, "Disable Playback");
    EXPECT_TRUE (NoteAt (0, 1).Ops().IsMuted (NoteAt (0, 1)));
    EXPECT_TRUE (NoteAt (0, 2).Ops().IsMuted (NoteAt (0, 2)));
    EXPECT_FALSE (NoteAt (0, 0).Ops().IsMuted (NoteAt (0, 0)));
    RunAndRoundTrip (cmd::EnablePlayback, "Enable Playback");
    EXPECT_FALSE (NoteAt (0, 1).Ops().IsMuted (NoteAt (0, 1)));

    RunAndRoundTrip (cmd::MakeInvisible, "Make Invisible");
    EXPECT_TRUE (NoteAt (0, 1).Head (0).IsHidden());
    EXPECT_TRUE (NoteAt (0, 1).IsHidden()) << "a note whose heads are all hidden is hidden";
    EXPECT_FALSE (NoteAt (0, 0).IsHidden());
    RunAndRoundTrip (cmd::MakeVisible, "Make Visible");
    EXPECT_FALSE (NoteAt (0, 2).IsHidden());

    // The command offset counts from 0 and the stored voice from 1, so an offset of 2 stores 3.
    // Zero is left for the default voice.
    RunAndRoundTrip (cmd::FirstPlaybackVoice + 2, "Set playback voice");
    EXPECT_EQ (NoteAt (0, 1).Head (0).divisi, 3);
    EXPECT_EQ (NoteAt (1, 1).Head (0).divisi, 0);
    RunAndRoundTrip (cmd::DefaultPlaybackVoice, "Set playback voice");
    EXPECT_EQ (NoteAt (0, 1).Head (0).divisi, 0);
}

TEST_F (PropertyTasks, SetColorTakesTheChosenCodeAndCancelLeavesNoStep)
{
    Select (1, 0, 1, 0, ItemType::kNote);
    // Starts at a value the chooser is not expected to receive, so the 0 checked below proves that
    // it was called with the note's colour.
    int offered = -1;
    LayoutTasks().runColourChooser = [&] (int current)
    {
        offered = current;
        return 7;
    };
    RunAndRoundTrip (cmd::SetColor, "Set Color");
    EXPECT_EQ (offered, 0);
    EXPECT_EQ (NoteAt (1, 0).colour, 7);
    EXPECT_EQ (NoteAt (1, 0).Ops().GetColour (NoteAt (1, 0)), 6) << "code 7 is the seventh colour of the table";
    EXPECT_EQ (NoteAt (0, 0).colour, 0);

    LayoutTasks().runColourChooser = [&] (int current)
    {
        offered = current;
        // Returning 0 plays the cancelled chooser: the note already has colour 7, and no step may
        // be added.
        return 0;
    };
    const int steps = score.GetUndoCount();
    DispatchCommand (cmd::SetColor, 0);
    EXPECT_EQ (offered, 7) << "the chooser starts from the item's colour";
    EXPECT_EQ (score.GetUndoCount(), steps);
}

TEST_F (PropertyTasks, OssiaOnThenOffDeletesTheOssiaStavesItems)
{
    score.SetCurrent (1, 2, 0);
    // The command is a toggle in spite of its id: with no ossia in the cell it switches one on,
    // and the same id switches it off further down.
    RunAndRoundTrip (cmd::RemoveOssiaAboveStaff, "Change Ossia Above");
    auto* cell = score.GetTrkBar (1, 2);
    EXPECT_NE (cell->ossiaAbove, 0);
    EXPECT_EQ (score.GetTrkBar (1, 1)->ossiaAbove, 0);
    // An item on the ossia's staff goes when the ossia is switched off; the others stay.
    TRecord onOssia (ItemType::kNote, 480, 0, 70);
    onOssia.Bar()->SetStaff (3);
    cell->AddItem (*onOssia);
    ASSERT_EQ (Items (score, 1, 2, ItemType::kNote).size(), 2u);
    // The note was added straight to the cell, without an undo step, so the steps recorded before
    // it are dropped.
    score.ClearUndoList();
    // The document comparison in the helper also proves that undo brings the deleted note back
    // together with the ossia.
    RunAndRoundTrip (cmd::RemoveOssiaAboveStaff, "Change Ossia Above");
    EXPECT_EQ (score.GetTrkBar (1, 2)->ossiaAbove, 0);
    EXPECT_EQ (Items (score, 1, 2, ItemType::kNote).size(), 1u);
    RunAndRoundTrip (cmd::RemoveOssiaBelowStaff, "Change Ossia Below");
    EXPECT_NE (score.GetTrkBar (1, 2)->ossiaBelow, 0);
}

TEST (WrapBar, CountsAfterWrapping)
{
    // Measures per system before and after the move; an empty expected list means that the move is
    // refused.
    struct TCase
    {
        std::vector<int> counts;
        int line;
        bool increase;
        std::vector<int> expected;
    };
    const TCase cases[] = {
        {{2, 2}, 0, true, {3, 1}},
        {{2, 1}, 0, true, {3}},
        {{2, 2}, 1, true, {}},       // the last system has no next one to take from
        {{2, 2}, 0, false, {1, 3}},
        {{1, 2}, 0, false, {}},      // a one-measure system keeps its measure
        {{2, 2}, 1, false, {2, 1, 1}},
        {{2, 4, 1}, 0, false, {1, 4, 2}}, // the next system passes its overflow on
        {{2, 2}, 5, true, {}},
    };
    // The last argument is the most measures a system may hold. In {2, 4, 1} the first system
    // gives one away, the second would hold 5 and passes one on, which leaves {1, 4, 2}.
    for (const auto& c : cases)
        EXPECT_EQ (CWrapBarTask::Wrapped (c.counts, c.line, c.increase, 4), c.expected);
}

TEST_F (PropertyTasks, WrapMeasureAndSystemsOnPageUndoExactly)
{
    // Four measures in two systems of two. Increasing the first gives {3, 1}, and decreasing it
    // again gives {2, 2}.
    score.SetSystemBreaks (true, {2, 2});
    ASSERT_EQ (score.GetLines().Count(), 2);
    score.SetCurrent (0, 0, 0);
    RunAndRoundTrip (cmd::IncreaseMeasuresOnSystem, "Wrap Measure");
    EXPECT_EQ (score.GetLines()[0].numBars, 3);
    RunAndRoundTrip (cmd::DecreaseMeasuresOnSystem, "Wrap Measure");
    EXPECT_EQ (score.GetLines()[0].numBars, 2);
    // The last system cannot take a measure from a next one.
    score.ClearUndoList();
    // Measure 3 lies in the second system, which is the last.
    score.SetCurrent (0, 3, 0);
    DispatchCommand (cmd::IncreaseMeasuresOnSystem, 0);
    EXPECT_EQ (score.GetUndoCount(), 0);

    // The first page holds one system (its count from before); increase, then decrease.
    score.ClearUndoList();
    score.GetCurrentPos().page = 0;
    ASSERT_EQ (score.GetPages()[0].numLines, 1);
    ASSERT_EQ (score.GetPages().Count(), 2);
    RunAndRoundTrip (cmd::IncreaseSystemsOnPage, "Increase Systems");
    EXPECT_EQ (score.GetPages()[0].numLines, 2);
    // Set again so that the second command does not depend on where the first one and its undo and
    // redo left the position.
    score.GetCurrentPos().page = 0;
    RunAndRoundTrip (cmd::DecreaseSystemsOnPage, "Decrease Systems");
    EXPECT_EQ (score.GetPages()[0].numLines, 1);
    EXPECT_EQ (score.GetPages().Count(), 2);
    // A page of one system keeps it; the last page has no system to take.
    score.ClearUndoList();
    DispatchCommand (cmd::DecreaseSystemsOnPage, 0);
    score.GetCurrentPos().page = 1;
    DispatchCommand (cmd::IncreaseSystemsOnPage, 0);
    // One check covers both refused commands, as either would have raised the count from 0.
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (PropertyTasks, IncreaseSystemsOnAPageEndingInAPageBreakAddsASystem)
{
    score.SetSystemBreaks (true, {2, 2});
    ASSERT_EQ (score.GetLines().Count(), 2);
    // The field is written directly, so the pages have to be broken again before the page counts
    // mean anything.
    score.GetBars()[1].lineBreak = 1; // a page break after the first system
    score.BreakPages (true);
    ASSERT_EQ (score.GetPages()[0].numLines, 1);
    const int bars = score.GetBars().Count();
    score.GetCurrentPos().page = 0;
    RunAndRoundTrip (cmd::IncreaseSystemsOnPage, "Increase Systems");
    EXPECT_EQ (score.GetPages()[0].numLines, 2);
    ASSERT_EQ (score.GetLines().Count(), 3);
    // The page break stops the page from taking the next system, so a new system of one measure is
    // made, and the systems hold 2, 1 and 2 measures.
    EXPECT_EQ (score.GetLines()[1].numBars, 1);
    ASSERT_EQ (score.GetBars().Count(), bars + 1);
    EXPECT_EQ (score.GetBars()[2].lineBreak, 1) << "the page break moves to the new measure";
    EXPECT_EQ (score.GetBars()[1].lineBreak, 2) << "the old last measure ends its system";
    // A measure needs a cell in the track as well, so the cell count must grow along with the bar
    // count.
    EXPECT_EQ (score.GetTracks()[0].Cells().Count(), bars + 1);
    // The added system has index 1 and pushes the old second system from 1 to 2, so the page still
    // opens with the same music.
    EXPECT_EQ (score.GetPages()[1].topLine, 2) << "the next page starts where it did";
}
} // namespace

#include "edit/PenTask.h"
#include "items/Graphic.h"
#include "items/Pedal.h"

namespace
{
TEST_F (PropertyTasks, PenCommandsMapOntoGraphicShapesAndPedalLines)
{
    struct TCase
    {
        int c;
        int style, width, flags; // the line's after the command (-1: as before)
        int pedalStyle, pedalWidth;
    };
    // Before: style 2, width 20, flags start arrow; the pedal style 0, width 20.
    const TCase cases[] = {
        {3538, 0, -1, -1, 0, -1},  {3539, 1, -1, -1, 1, -1},  {3540, 2, -1, -1, 0, -1},
        {3541, -1, 0, -1, -1, 0},  {3543, -1, 8, -1, -1, 8},  {3545, -1, 16, -1, -1, 16},
        {3552, -1, 128, -1, -1, 128}, {3554, -1, -1, 0x03, -1, -1}, {3553, -1, -1, 0x02, -1, -1},
        {3555, -1, -1, 0x00, -1, -1}, {3556, -1, -1, 0x02, -1, -1}, {3557, -1, -1, 0x04, -1, -1},
        {3558, -1, -1, 0x06, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.c);
        score.ClearUndoList();
        score.GetSelection().DeselectAll();
        // The lines and pedals of earlier rounds are marked deleted so that index 0 below finds
        // the pair added in this round.
        for (int b = 0; b < 2; ++b)
            for (auto* i : Items (score, 0, b))
                if (i->type == ItemType::kGraphicLine || i->type == ItemType::kPedal)
                    i->MarkDeleted();
        TRecord line (ItemType::kGraphicLine, 0);
        auto& g = static_cast<CGraphic&> (*line.Bar());
        g.penStyle = 2;
        g.penWidth = 20;
        g.grFlags = CGraphic::kStartArrow;
        score.GetTrkBar (0, 0)->AddItem (*line);
        TRecord pedal (ItemType::kPedal, 0);
        static_cast<CPedal&> (*pedal.Bar()).style = 0;
        static_cast<CPedal&> (*pedal.Bar()).penWidth = 20;
        score.GetTrkBar (0, 1)->AddItem (*pedal);
        // Covers both measures with no type filter, so the notes are selected too and the pitch
        // check below has something to prove.
        Select (0, 0, 0, 1);
        DispatchCommand (c.c, 0);
        // The line and the pedal change together in a single step.
        ASSERT_EQ (score.GetUndoCount(), 1);
        auto& l = static_cast<CGraphic&> (*Items (score, 0, 0, ItemType::kGraphicLine)[0]);
        auto& p = static_cast<CPedal&> (*Items (score, 0, 1, ItemType::kPedal)[0]);
        EXPECT_EQ (l.penStyle, c.style >= 0 ? c.style : 2);
        EXPECT_EQ (l.penWidth, c.width >= 0 ? c.width : 20);
        EXPECT_EQ (l.grFlags, c.flags >= 0 ? c.flags : CGraphic::kStartArrow);
        EXPECT_EQ (p.style, c.pedalStyle >= 0 ? c.pedalStyle : 0);
        EXPECT_EQ (p.penWidth, c.pedalWidth >= 0 ? c.pedalWidth : 20);
        EXPECT_EQ (NoteAt (0, 0).Head (0).pitch, 60) << "notes are left alone";
        UndoTask();
        EXPECT_EQ (static_cast<CGraphic&> (*Items (score, 0, 0, ItemType::kGraphicLine)[0]).penWidth, 20);
    }
}
} // namespace
