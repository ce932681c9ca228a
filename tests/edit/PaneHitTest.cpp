// What a press on the page reaches: note and rest drags from the pane, the measure's own
// hit test (measure items, repeats, staff tops) and the items of earlier measures.

#include "PagePaneFixture.h"

#include "edit/PagePane.h"
#include "edit/UndoList.h"
#include "items/ItemOps.h"
#include "items/Rest.h"
#include "items/Symbol.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "support/FakeItemContext.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Works in two pixel systems: bounds and hit searches give page points, while mouse events take
// pane points, which lie one pixel further right and down. That is why so many helpers here add 1
// to both coordinates.
class PaneHitTest : public PagePaneFixture
{
protected:
    // The pane point of a staff position at a slot of a cell.
    juce::Point<int> PointAt (int t, int b, int slot, int sPos)
    {
        // The 1 turns page pixels into pane pixels, and the 3 moves the press a little right of
        // the slot's own x, so a slot at page x 100 is pressed at pane x 104.
        auto* staff = score.GetBars()[b].GetLine()->GetStaff (t);
        const TStaffFrame frame (*score.GetBars()[b].GetLine());
        return { BarSlotToX (score.GetBars()[b], slot) + 1 + 3, staff->StaffPosToY (frame, sPos, 0, 0) + 1 };
    }
    // The height of a staff space in pixels. One space covers two staff positions, so a drag of
    // this length changes sPos by 2.
    int Space (int t, int b) { return score.GetBars()[b].GetLine()->GetStaff (t)->GetSpaceSize (TStaffFrame (*score.GetBars()[b].GetLine()), 0); }
    // Sends a press, four moves at the quarter points and a release. With equal end points no move
    // is sent, so the gesture is a plain click, or a double click when clicks is 2.
    void Gesture (juce::Point<int> from, juce::Point<int> to, int extra = 0, int clicks = 1)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | extra);
        pane.mouseDown (At (pane, from, mods, from, clicks));
        // Multiplying before dividing keeps short drags from rounding away and makes the fourth
        // move land exactly on the target: 30 pixels give moves at 7, 15, 22 and 30.
        for (int k = 1; k <= 4 && to != from; ++k)
            pane.mouseDrag (At (pane, from + (to - from) * k / 4, mods, from, clicks));
        // The release carries just the extra modifiers, because the left button is no longer down
        // by then.
        pane.mouseUp (At (pane, to, juce::ModifierKeys (extra), from, clicks));
    }
    // Looks the first note up anew at each call, so tests can use it after a gesture or an undo
    // without holding an old pointer. The cell must contain a note, since the result is indexed
    // unchecked.
    CRawNote& Note (int t, int b) { return *static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]); }
    // Cell (0, 1) holds one quarter note A4 (a space below the middle line of the treble staff).
    void UseA4()
    {
        auto& cell = *score.GetTrkBar (0, 1);
        // The cell is emptied before the note goes in, so the A4 is the one note that Note (0, 1)
        // and the size checks can find.
        cell.MarkAllDeleted();
        cell.Compact();
        cell.AddItem (*TRecord (ItemType::kNote, 0, 0, 69, -1));
        score.Relayout();
    }
};

// Staff positions count half spaces from the middle line, so a drag by whole spaces must end on an
// even position: two up gives 4, three down gives -6.
TEST_F (PaneHitTest, ARestDraggedUpOrDownMovesASpaceAtATimeAsOneStep)
{
    auto* cell = score.GetTrkBar (0, 1);
    cell->AddItem (*TRecord (ItemType::kRest, 480));
    cell->RecalcClocks();
    score.Relayout();
    // Fetches the rest from the cell at each use, so that the checks after a drag or an undo look
    // at what the cell holds then.
    const auto rest = [&] { return static_cast<CRest*> (Items (score, 0, 1, ItemType::kRest)[0]); };
    ASSERT_EQ (rest()->GetSPos(), 0);
    const int slot = rest()->slot;
    const auto before = ScoreXml (score);
    TRect r;
    {
        const CCellItemContext context (*cell);
        rest()->Ops().GetBounds (*rest(), r, context);
    }
    // The centre of the bounds is a page point; the added pixel in x and y makes it a pane point.
    // It serves both cases, because the undo at the end of a round puts the rest back.
    const auto p = r.getCentre() + juce::Point<int> (1, 1);
    // Shows that the press really meets the rest before dragging; otherwise a missed press would
    // look like a fault of the drag itself.
    pane.ClassifyHit (p);
    ASSERT_EQ (EditState().pressBarItem, rest());
    struct Case
    {
        int spaces; // up positive
        int sPos;
    };
    for (const auto c : { Case { 2, 4 }, Case { -3, -6 } })
    {
        SCOPED_TRACE (c.spaces);
        // Pixels grow downwards, so a positive count is subtracted from y. For -3 the double
        // negative moves the pointer three spaces down.
        Gesture (p, p - juce::Point<int> (0, c.spaces * Space (0, 1)));
        ASSERT_EQ (Items (score, 0, 1, ItemType::kRest).size(), 1u);
        EXPECT_EQ (rest()->GetSPos(), c.sPos);
        EXPECT_EQ (rest()->slot, slot) << "a vertical drag keeps the rest's time";
        ASSERT_EQ (score.GetUndoCount(), 1);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        // Empties the list after the undo, so the count of 1 expected in the next round refers to
        // that round's drag alone.
        score.ClearUndoList();
    }
}

// Runs in select and insert mode, because in insert mode the same press could add a head instead
// of moving the one there. Position -1 plus one space is 1, and pitch 69 becomes 72.
TEST_F (PaneHitTest, ANoteDraggedOneSpaceUpMovesTwoStepsAndTurnsItsStem)
{
    for (const int mode : { kModeSelect, kModeInsert })
    {
        SCOPED_TRACE (mode);
        UseA4();
        // The stem is set up beforehand, so the later check for a stem pointing down can pass only
        // if the drag turned it.
        Note (0, 1).SetStemUp (true);
        ToolState().mode = mode;
        const auto before = ScoreXml (score);
        // A4 lies one position below the middle line B4 in the treble staff, hence -1 as the place
        // to press.
        const auto p = PointAt (0, 1, Note (0, 1).slot, -1);
        Gesture (p, p - juce::Point<int> (0, Space (0, 1)));
        ASSERT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 1u);
        auto& n = Note (0, 1);
        ASSERT_EQ (n.GetHeadCount(), 1) << "no doubled head";
        EXPECT_EQ (n.Head (0).sPos, 1);
        EXPECT_EQ (n.Head (0).pitch, 72) << "A4 up one space is C5";
        EXPECT_FALSE (n.IsStemUp()) << "above the middle line the stem points down";
        ASSERT_EQ (score.GetUndoCount(), 1);
        // The snapshot was taken with the stem forced up, so a matching score proves that undo
        // restores the stem direction as well as the pitch.
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
        ToolState().mode = kModeSelect;
    }
}
} // namespace

#include "edit/DragTask.h"
#include "edit/EraseTask.h"
#include "edit/MeasureDragTasks.h"
#include "items/BeatChart.h"
#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/Ending.h"
#include "items/Tempo.h"
#include "model/Bar.h"
#include "model/BarHit.h"
#include "model/ScoreDrawing.h"
#include "render/Units.h"

namespace
{
// The measure's own objects: what its hit test meets is pressed, erased, dragged and
// double-clicked from the pane.
class MeasureHitTest : public PaneHitTest
{
protected:
    // Ids that measures issue through their edit hooks, in order. They are kept apart from the
    // pane's own commands, so a test can tell which of the two ways a double click took.
    std::vector<int> hooked;
    // The base set-up comes first, because this one then replaces the command handler in the edit
    // state with its own.
    void SetUp() override
    {
        PaneHitTest::SetUp();
        InstallDragTasks(); // as the program does at start-up
        // Erase commands run their real tasks; the others are recorded.
        EditState().executeCommand = [this] (int id, int param)
        {
            // Recorded before the task runs, so erase commands also show up in the list and a test
            // can check both the id and its effect on the score.
            commands.push_back ({ id, param });
            if (id == EditCommand::kEraseItem)
                Run<CEraseTask> ("Delete Items", id);
            else if (id == EditCommand::kEraseBarItem || id == EditCommand::kEraseEnding)
                Run<CEraseBarTask> ("Delete Measure Item", id);
        };
        BarEditHooks().issueCommand = [this] (int id, int) { hooked.push_back (id); };
    }
    // The hook refers to this fixture object and must be emptied before the object goes away; the
    // base is taken down last, in reverse of the set-up.
    void TearDown() override
    {
        BarEditHooks() = {};
        PaneHitTest::TearDown();
    }
    // Creates a task, starts it on the score with the command id and passes ownership to the undo
    // list, which makes the erase a step that tests can count and undo.
    template <class Task> void Run (const char* name, int cmd)
    {
        auto task = std::make_unique<Task>();
        task->Start (&score, name, cmd, -1);
        // The undo list object is a temporary made on the spot. The steps outlive it with the
        // score, which is why tests can build another one later and undo through it.
        CUndoList (score).DoTask (std::move (task));
    }
    // The pane point inside the first space of measure b's start-repeat barline.
    juce::Point<int> RepeatPoint (int b)
    {
        auto& bar = score.GetBars()[b];
        auto* top = bar.GetLine()->GetStaff (CLine::kFirstVisible);
        const TStaffFrame frame (*bar.GetLine());
        // Measured in fractions of the staff space so the point follows the staff size: with a
        // space of 9 pixels it lies 3 right of the measure's left edge and 9 below the staff top,
        // plus the pane pixel.
        return { GetBarLeftX (bar) + top->GetSpaceSize (frame, 0) / 3 + 1, top->GetTopY (frame, 0) + top->GetSpaceSize (frame, 0) + 1 };
    }
    // The corner where the measure's right edge meets the top of staff t, with nothing added but
    // the pane pixel. Dragging it sideways changes the measure's width.
    juce::Point<int> StaffTopPoint (int t, int b)
    {
        auto& bar = score.GetBars()[b];
        return { GetBarRightX (bar) + 1, bar.GetLine()->GetStaff (t)->GetTopY (TStaffFrame (*bar.GetLine()), 0) + 1 };
    }
    // A tempo mark in measure b's own buffer and the pane point of its middle.
    std::pair<CBarItem*, juce::Point<int>> AddTempo (int b)
    {
        TRecord record (ItemType::kTempo, 0);
        auto& tempo = static_cast<CTempo&> (*record.Bar());
        tempo.InitTempo (12000, 3, false);
        tempo.SetFlag (CTempo::kShowMetro, true);
        // The pointer returned here is not kept: after the relayout the mark is searched for again
        // among the measure's live items. The first tempo mark found is used, so the measure
        // should have none before the call.
        auto* mark = score.GetBars()[b].AddItem (tempo);
        score.Relayout();
        mark = score.GetBars()[b].Items().FirstLive();
        while (mark != nullptr && mark->type != ItemType::kTempo)
            mark = score.GetBars()[b].Items().NextLive (mark);
        auto* cell = score.GetTrkBar (0, b);
        // Bounds are computed in the context of a cell, but a tempo mark belongs to the measure
        // and not to a staff, so the top staff's cell of the same measure stands in.
        const CCellItemContext context (*cell);
        TRect r;
        mark->Ops().GetBounds (*mark, r, context);
        return { mark, r.getCentre() + juce::Point<int> (1, 1) };
    }
    // Counts the measure's own live items of a type. Deleted ones are passed over, so an erased
    // mark no longer counts even if undo can bring it back.
    int LiveOfType (int b, int type)
    {
        int n = 0;
        for (auto* i = score.GetBars()[b].Items().FirstLive(); i != nullptr; i = score.GetBars()[b].Items().NextLive (i))
            n += i->type == type ? 1 : 0;
        return n;
    }
};

// The same point is pressed twice with different tools: a double click in select mode must open an
// editor and leave no step, while a click in erase mode must change the score in one step.
TEST_F (MeasureHitTest, AStartRepeatIsErasedAndDoubleClickedThroughItsMeasure)
{
    score.GetBars()[1].SetLeftType (2);
    const auto before = ScoreXml (score);
    pane.ClassifyHit (RepeatPoint (1));
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitMeasure);
    EXPECT_EQ (BarHit().kind, BarHitKind::kStartRepeat);

    // A double click opens the jump and repeat editor through the measure.
    Gesture (RepeatPoint (1), RepeatPoint (1), 0, 2);
    // Comparing the whole list proves that the measure issued this one command and no second one
    // for the two clicks.
    EXPECT_EQ (hooked, std::vector<int> { 0x330E });
    EXPECT_EQ (score.GetUndoCount(), 0);

    ToolState().mode = kModeErase;
    Gesture (RepeatPoint (1), RepeatPoint (1));
    // Select mode is restored before the assertions, since a failing ASSERT returns from the test
    // at once and would skip it.
    ToolState().mode = kModeSelect;
    ASSERT_FALSE (commands.empty());
    EXPECT_EQ (commands.back().first, EditCommand::kEraseBarItem);
    EXPECT_EQ (score.GetBars()[1].GetLeftType(), 0) << "the repeat barline is gone";
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

// The end repeat's dots, left of its bar line, open the same editor.
TEST_F (MeasureHitTest, AnEndRepeatIsDoubleClickedThroughItsMeasure)
{
    auto& bar = score.GetBars()[1];
    // The repeat has to exist as an item of the measure besides the right bar line type, and the
    // relayout must follow both before any x is read from the measure.
    ASSERT_TRUE (bar.AddEndRepeat());
    bar.SetRightType (3);
    score.Relayout();
    auto* top = bar.GetLine()->GetStaff (CLine::kFirstVisible);
    const TStaffFrame frame (*bar.GetLine());
    const int space = top->GetSpaceSize (frame, 0);
    // Three quarters of a space left of the right edge: with a space of 8 pixels that is 6 pixels,
    // which falls on the dots and not on the line.
    const juce::Point<int> dots (GetBarRightX (bar) - space * 3 / 4, top->GetTopY (frame, 0) + space + 1);
    pane.ClassifyHit (dots);
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitMeasure);
    // Unlike the start repeat, which has a kind of its own, the end repeat is reported as a jump.
    EXPECT_EQ (BarHit().kind, BarHitKind::kJump);
    Gesture (dots, dots, 0, 2);
    EXPECT_EQ (hooked, std::vector<int> { 0x330E });
    EXPECT_EQ (score.GetUndoCount(), 0);
}

// The width a user gives a measure is stored in userWidth. The test asks for growth and not for an
// exact value, then checks that undo restores the stored number exactly.
TEST_F (MeasureHitTest, AStaffTopDraggedRightWidensTheMeasureAsOneStep)
{
    const auto before = ScoreXml (score);
    const int width = score.GetBars()[0].userWidth;
    const auto p = StaffTopPoint (0, 0);
    pane.ClassifyHit (p);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitMeasure);
    EXPECT_EQ (BarHit().kind, BarHitKind::kStaffTop);
    Gesture (p, p + juce::Point<int> (30, 0));
    EXPECT_GT (score.GetBars()[0].userWidth, width);
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetBars()[0].userWidth, width);
    EXPECT_EQ (ScoreXml (score), before);
}

// The pane point where measure b's hit test meets the kind with the index, scanning the
// measure and the band above its system; {-1, -1} when nothing there meets it.
static juce::Point<int> FindBarHit (CScore& score, int b, int kind, int index)
{
    // Rows are scanned from top to bottom and points from left to right, so the result is the
    // topmost match. The band reaches from 200 pixels above the first visible staff to 40 below
    // its top, and 4 pixels past both sides.
    auto& bar = score.GetBars()[b];
    const int top = bar.GetLine()->GetStaff (CLine::kFirstVisible)->GetTopY (TStaffFrame (*bar.GetLine()), 0);
    for (int y = top - 200; y < top + 40; ++y)
        for (int x = GetBarLeftX (bar) - 4; x <= GetBarRightX (bar) + 4; ++x)
            if (bar.HitTest ({ x, y }) && BarHit().kind == kind && BarHit().index == index)
                return { x + 1, y + 1 };
    return { -1, -1 };
}

// The loop's end is exclusive: start 0 and end 1 cover measure 0 alone. Releasing the handle
// inside measure 1 must therefore give 2, not 1.
TEST_F (MeasureHitTest, ALoopHandleDraggedIntoTheNextMeasureMovesTheLoopEndAsOneStep)
{
    PageDrawState().showLoop = true;
    score.SetLoopStartBar (0);
    score.SetLoopEndBar (1);
    // Index 1 picks the end handle, so that a match on the loop's other handle does not stop the
    // search.
    const auto p = FindBarHit (score, 0, BarHitKind::kLoopHandle, 1);
    ASSERT_NE (p.x, -1) << "the end handle of the loop over measure 0";
    auto& next = score.GetBars()[1];
    // Keeps the y of the handle and goes to the middle of the next measure, well away from both
    // bar lines, so there is no doubt which measure is meant.
    const juce::Point<int> into ((GetBarLeftX (next) + GetBarRightX (next)) / 2, p.y);
    Gesture (p, into);
    EXPECT_EQ (score.GetLoopEndBar(), 2) << "the loop takes in measure 1";
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetLoopStartBar(), 0);
    EXPECT_EQ (score.GetLoopEndBar(), 1);
    CUndoList (score).Redo();
    EXPECT_EQ (score.GetLoopEndBar(), 2);
    // The drawing state is reached through a global accessor and is switched back, so later tests
    // start without a loop shown.
    PageDrawState().showLoop = false;
}

// The chart divides the measure into pulses that touch each other. Moving the start of pulse 1
// must lengthen pulse 0 and shorten pulse 1 by the same amount, and carry along the note that sits
// on it.
TEST_F (MeasureHitTest, ABeatChartPulseDraggedRightMovesItsBoundaryAndTheNotesFollow)
{
    auto& bar = score.GetBars()[1];
    bar.SetFlag (CBar::kShowBeatChart, true);
    score.GetTrkBar (0, 1)->AddItem (*TRecord (ItemType::kNote, 480, 0, 64));
    score.Relayout();
    auto* chart = static_cast<CBeatChart*> (bar.GetBeatChart());
    ASSERT_NE (chart, nullptr);
    ASSERT_GE (chart->PulseCount(), 2);
    const auto before = ScoreXml (score);
    const int slot1 = chart->Pulses()[1].slot;
    // The slot where pulse 1 ends: the start of pulse 2, or the end of the measure when the chart
    // has just two pulses.
    const int slot2 = chart->PulseCount() > 2 ? chart->Pulses()[2].slot : kSlotsPerMeasure;
    const int noteSlot = Items (score, 0, 1, ItemType::kNote)[1]->slot;
    // A precondition for the last check of the drag: a note that did not start on the pulse could
    // not show that it follows it.
    ASSERT_EQ (noteSlot, slot1) << "the second quarter sits on the second pulse";
    const auto p = FindBarHit (score, 1, BarHitKind::kBeatChart, 1);
    ASSERT_NE (p.x, -1);
    Gesture (p, p + juce::Point<int> (15, 0));
    // The chart is fetched again after the gesture instead of relying on the pointer from before
    // it.
    chart = static_cast<CBeatChart*> (score.GetBars()[1].GetBeatChart());
    const auto* pulses = chart->Pulses();
    EXPECT_GT (pulses[1].slot, slot1);
    EXPECT_LE (pulses[1].slot, slot2 - CDragBeatChartTask::kMinPulse);
    // The two widths must still fill the stretch up to slot2. If pulses began at 0, 256 and 512
    // and the boundary went to 280, the widths would be 280 and 232.
    EXPECT_EQ (pulses[0].numSlots, pulses[1].slot - pulses[0].slot);
    EXPECT_EQ (pulses[1].numSlots, slot2 - pulses[1].slot);
    EXPECT_EQ (Items (score, 0, 1, ItemType::kNote)[1]->slot, pulses[1].slot) << "the note follows its pulse";
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    // Far to the left the boundary stops short of the pulse before it.
    Gesture (p, p - juce::Point<int> (400, 0));
    chart = static_cast<CBeatChart*> (score.GetBars()[1].GetBeatChart());
    EXPECT_EQ (chart->Pulses()[1].slot, chart->Pulses()[0].slot + CDragBeatChartTask::kMinPulse);
}

TEST_F (MeasureHitTest, AnEndingsEndAndStartDragToOtherMeasures)
{
    TRecord record (ItemType::kEnding, 0);
    static_cast<CEnding&> (*record.Bar()).targetBar = 1;
    score.GetBars()[0].AddItem (*record);
    score.Relayout();
    const auto before = ScoreXml (score);
    // Finds the first live ending that starts in measure b, or null. Dragging the start moves the
    // ending from one measure's items to another's, so it is looked up again after each gesture.
    const auto ending = [&] (int b) -> CEnding*
    {
        for (auto* i = score.GetBars()[b].Items().FirstLive(); i != nullptr; i = score.GetBars()[b].Items().NextLive (i))
            if (i->type == ItemType::kEnding)
                return static_cast<CEnding*> (i);
        return nullptr;
    };
    // The pane point of an ending part of measure b, found through the measure's item search.
    const auto partAt = [&] (int b, int part)
    {
        // An ending is drawn above the staff, so the search covers the 300 pixels over the first
        // visible staff and stops at its top. It returns {-1, -1} if the part is not met.
        auto& bar = score.GetBars()[b];
        const int top = bar.GetLine()->GetStaff (CLine::kFirstVisible)->GetTopY (TStaffFrame (*bar.GetLine()), 0);
        for (int y = top - 300; y < top; ++y)
            for (int x = GetBarLeftX (bar) - 4; x <= GetBarRightX (bar) + 4; ++x)
            {
                // Each probe gets a fresh copy of the position, so that nothing written to it by
                // one search reaches the next.
                TScorePos pos = score.GetCurrentPos();
                if (bar.FindItemAt ({ x, y }, pos) != nullptr && BarHit().kind == BarHitKind::kEnding
                    && BarHit().index == part)
                    return juce::Point<int> (x + 1, y + 1);
            }
        return juce::Point<int> (-1, -1);
    };
    // Keeps the height of the pressed handle, which makes the drags purely horizontal.
    const auto middleOf = [&] (int b, int y)
    {
        auto& bar = score.GetBars()[b];
        return juce::Point<int> ((GetBarLeftX (bar) + GetBarRightX (bar)) / 2, y);
    };
    // The end (part 2) dragged into measure 1: the ending spans two measures.
    const auto end = partAt (0, CEnding::kLineEnd);
    ASSERT_NE (end.x, -1);
    Gesture (end, middleOf (1, end.y));
    ASSERT_NE (ending (0), nullptr);
    EXPECT_EQ (ending (0)->BarCount(), 2);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Drag");
    // Its start (part 1) dragged into measure 1: the ending moves there, one measure long.
    const auto start = partAt (0, CEnding::kLineStart);
    ASSERT_NE (start.x, -1);
    Gesture (start, middleOf (1, start.y));
    EXPECT_EQ (ending (0), nullptr);
    ASSERT_NE (ending (1), nullptr);
    // The end stays in measure 1 while the start moves up to it, which shortens the ending from
    // two measures to one.
    EXPECT_EQ (ending (1)->BarCount(), 1);
    ASSERT_EQ (score.GetUndoCount(), 2);
    // The two drags are separate steps, so two undos are needed to get back to the snapshot.
    CUndoList (score).Undo();
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (MeasureHitTest, TheEndingToolsPutAnEndingOnThePressedMeasure)
{
    const auto before = ScoreXml (score);
    const auto ending = [&] (int b) -> CEnding*
    {
        for (auto* i = score.GetBars()[b].Items().FirstLive(); i != nullptr; i = score.GetBars()[b].Items().NextLive (i))
            if (i->type == ItemType::kEnding)
                return static_cast<CEnding*> (i);
        return nullptr;
    };
    const auto middleOf = [&] (int b)
    {
        auto& bar = score.GetBars()[b];
        const int top = bar.GetLine()->GetStaff (0)->GetTopY (TStaffFrame (*bar.GetLine()), 0);
        // Two spaces above the staff, in the middle of the measure: the press names a measure
        // without touching a note or a bar line.
        return juce::Point<int> ((GetBarLeftX (bar) + GetBarRightX (bar)) / 2 + 1, top - 2 * Space (0, b) + 1);
    };
    // The tool comes from several settings together: mode, panel tab, palette and variant. Between
    // the two halves of the test just the variant changes.
    ToolState().mode = kModeInsert;
    ToolState().panelTab = 0;
    ToolState().palette = kPaletteBarLines;
    // The first-ending tool: a click makes a one-measure ending "1.".
    ToolState().variant = 7;
    Gesture (middleOf (0), middleOf (0));
    ASSERT_NE (ending (0), nullptr);
    EXPECT_EQ (ending (0)->BarCount(), 1);
    EXPECT_EQ (ending (0)->jumpType, CJumper::kFirstEnding);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Drag Ending");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // Without this the count of 1 expected after the second tool would depend on what the undone
    // first step leaves in the list.
    score.ClearUndoList();
    // The final-ending tool, dragged on into the next measure: "2." over two measures.
    ToolState().variant = 8;
    // Pressed in measure 0 and released in measure 1, so the ending must span both, unlike the
    // click before, which made it one measure long.
    Gesture (middleOf (0), middleOf (1) + juce::Point<int> (0, 0));
    ToolState().mode = kModeSelect;
    ASSERT_NE (ending (0), nullptr);
    EXPECT_EQ (ending (0)->jumpType, CJumper::kFinalEnding);
    EXPECT_EQ (ending (0)->GetText(), "2.");
    EXPECT_EQ (ending (0)->BarCount(), 2);
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (MeasureHitTest, TheDynamicsToolsPutADynamicOrAHairpinOnThePressedCell)
{
    ToolState().mode = kModeInsert;
    ToolState().panelTab = 0;
    ToolState().palette = kPaletteDynamics;
    // The bottom line is at -4, so -12 lies four spaces below the staff, clear of the lines.
    const auto below = [&] (int b, int slot) { return PointAt (0, b, slot, -12); };
    // Piano in measure 0 and forte in measure 2 around a crescendo in measure 1.
    struct Step
    {
        int tool, bar, slot;
        const char* undo;
    };
    // The order matters: both dynamics must be there before the hairpin is inserted between them,
    // because its first and last values are expected to come from these neighbours.
    for (const auto& step : { Step { 3, 0, 0, "Undo Insert Dynamic" }, Step { 6, 2, 0, "Undo Insert Dynamic" },
                              Step { 16, 1, 256, "Undo Insert Hairpin" } })
    {
        ToolState().tool = step.tool;
        Gesture (below (step.bar, step.slot), below (step.bar, step.slot));
        // The text names the newest step, which shows after each click that this tool, and not
        // another one, handled it.
        ASSERT_EQ (CUndoList (score).GetUndoText(), step.undo) << step.tool;
    }
    ToolState().mode = kModeSelect;
    const auto piano = Items (score, 0, 0, ItemType::kDynamic), forte = Items (score, 0, 2, ItemType::kDynamic);
    ASSERT_EQ (piano.size(), 1u);
    ASSERT_EQ (forte.size(), 1u);
    // The tool number is also the index stored in the dynamic: tool 3 gives index 3, and tool 6
    // gives index 6.
    EXPECT_EQ (static_cast<CDynamic*> (piano[0])->index, 3);
    EXPECT_EQ (static_cast<CDynamic*> (forte[0])->index, 6);
    const auto hairpins = Items (score, 0, 1, ItemType::kHairpin);
    ASSERT_EQ (hairpins.size(), 1u);
    const auto& h = *static_cast<CHairpin*> (hairpins[0]);
    EXPECT_EQ (h.type, 0) << "a crescendo";
    EXPECT_EQ (h.values[0], static_cast<CDynamic*> (piano[0])->value) << "it starts at the piano";
    EXPECT_EQ (h.values[6], static_cast<CDynamic*> (forte[0])->value) << "and ends at the forte";
    ASSERT_EQ (score.GetUndoCount(), 3);
    // Takes back the newest of the three steps, which is the hairpin.
    CUndoList (score).Undo();
    EXPECT_TRUE (Items (score, 0, 1, ItemType::kHairpin).empty());
}

TEST_F (MeasureHitTest, TheBracketToolsJoinTheStavesFromThePressToTheRelease)
{
    // Collects the brackets that start at a staff of a system and leaves out entries of type 0.
    // The measure index line * 2 relies on two measures per system, so system 1 is reached through
    // measure 2.
    const auto bracketsAt = [&] (int line, int staff)
    {
        std::vector<std::pair<int, int>> out; // type, span
        for (const auto& b : score.GetBars()[line * 2].GetLine()->GetStaff (staff)->brackets)
            if (b.type != 0)
                out.push_back ({ b.type, b.staffSpan });
        return out;
    };
    const auto before0 = bracketsAt (0, 0), before1 = bracketsAt (1, 0);
    ToolState().mode = kModeInsert;
    ToolState().panelTab = 0;
    ToolState().palette = kPaletteBarLines;
    ToolState().variant = 11; // the brace
    // Pressed on the upper staff and released on the lower one in the same measure; these two
    // staves set the extent of the brace.
    Gesture (PointAt (0, 1, 300, 0), PointAt (1, 1, 300, 0));
    ToolState().mode = kModeSelect;
    // The gesture touches the first system alone, yet the brace belongs to the staves and must
    // appear in both systems.
    for (int line = 0; line < 2; ++line)
    {
        auto got = bracketsAt (line, 0);
        const auto& before = line == 0 ? before0 : before1;
        ASSERT_EQ (got.size(), before.size() + 1) << "system " << line;
        // The pair is type and span. A span of 1 reaches one staff beyond the one it starts at, so
        // it covers two staves.
        EXPECT_NE (std::find (got.begin(), got.end(), std::make_pair (1, 1)), got.end()) << "a brace over both staves";
    }
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Bracket");
    CUndoList (score).Undo();
    EXPECT_EQ (bracketsAt (0, 0), before0);
    EXPECT_EQ (bracketsAt (1, 0), before1);
}

// The bar-line palette's dotted bar line and measure repeat tools put their sign on the
// pressed staff of the pressed measure, each as one "Insert Symbol" step.
TEST_F (MeasureHitTest, TheDottedBarLineAndMeasureRepeatToolsPutTheirSignInThePressedMeasure)
{
    // Where the sign goes depends on the tool: the dotted bar line stays near the press, while the
    // two repeat signs go to a fixed slot, the middle of the measure or its last slot, wherever
    // they were pressed.
    const struct
    {
        int variant;
        uint16_t glyph;
        int slot; // -1: where it was pressed
        bool centred;
    } cases[] = { { 4, Glyph::barlineDotted, -1, false },
                  { 5, Glyph::repeat1Bar, kSlotsPerMeasure / 2, true },
                  { 6, Glyph::repeat2Bars, kSlotsPerMeasure - 1, true } };
    const auto before = ScoreXml (score);
    ToolState().mode = kModeInsert;
    ToolState().panelTab = 0;
    ToolState().palette = kPaletteBarLines;
    for (const auto& c : cases)
    {
        ToolState().variant = c.variant;
        const auto p = PointAt (0, 1, 300, 0);
        Gesture (p, p);
        const auto symbols = Items (score, 0, 1, ItemType::kSymbol);
        ASSERT_EQ (symbols.size(), 1u) << c.variant;
        const auto& symbol = *static_cast<const CSymbol*> (symbols[0]);
        EXPECT_EQ (symbol.data, c.glyph) << c.variant;
        EXPECT_TRUE (symbol.IsMusicChar()) << c.variant;
        EXPECT_EQ (symbol.IsCentered(), c.centred) << c.variant;
        // A repeat sign is centred on the middle line; the dotted bar line stands on the
        // bottom line.
        const CCellItemContext context (*score.GetTrkBar (0, 1));
        auto* staff = score.GetBars()[1].GetLine()->GetStaff (0);
        const TStaffFrame frame (*score.GetBars()[1].GetLine());
        // Staff position 0 is the middle line and -4 the bottom line, two positions per space. One
        // pixel of difference is allowed for rounding.
        EXPECT_NEAR (symbol.GetPosition (context).y, staff->StaffPosToY (frame, c.variant == 4 ? -4 : 0, 0, 0), 1)
            << c.variant << " middle line at " << staff->StaffPosToY (frame, 0, 0, 0);
        // For -1 the slot need only be near the pressed 300: the press lies 3 pixels right of that
        // slot, and whole pixels cannot name a slot exactly.
        if (c.slot >= 0)
            EXPECT_EQ (symbol.slot, c.slot) << c.variant;
        else
            EXPECT_NEAR (symbol.slot, 300, 40) << c.variant;
        ASSERT_EQ (score.GetUndoCount(), 1) << c.variant;
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Symbol") << c.variant;
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << c.variant;
        // Every round expects exactly one step and one symbol, so the score and the list are both
        // put back before the next variant.
        score.ClearUndoList();
    }
    ToolState().mode = kModeSelect;
}

// The mark belongs to the measure itself. It must be found, moved and erased there, and must never
// end up among the items of a staff's cell.
TEST_F (MeasureHitTest, ATempoMarkIsPressedDraggedAndErasedFromItsMeasure)
{
    auto [mark, p] = AddTempo (1);
    ASSERT_NE (mark, nullptr);
    const auto before = ScoreXml (score);
    pane.ClassifyHit (p);
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitItem);
    EXPECT_TRUE (pane.HitIsItem());
    EXPECT_EQ (EditState().pressBarItem, mark);

    // A drag moves the mark within its measure and never into a cell.
    Gesture (p, p + juce::Point<int> (40, 0));
    EXPECT_NE (ScoreXml (score), before) << "the mark moved";
    EXPECT_EQ (LiveOfType (1, ItemType::kTempo), 1);
    // Looks in the cells of both staves, since a drag that treated the mark like a staff item
    // would put a copy there.
    for (int t = 0; t < 2; ++t)
        EXPECT_TRUE (Items (score, t, 1, ItemType::kTempo).empty());
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    // The erase tool takes it out as one step; undo brings it back.
    score.ClearUndoList();
    ToolState().mode = kModeErase;
    Gesture (p, p);
    ToolState().mode = kModeSelect;
    EXPECT_EQ (LiveOfType (1, ItemType::kTempo), 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (LiveOfType (1, ItemType::kTempo), 1);
}

TEST_F (MeasureHitTest, ATempoMarkIsPressedOnlyWhileItsMeasureStartsInView)
{
    auto [mark, p] = AddTempo (1);
    ASSERT_NE (mark, nullptr);
    const int edge = GetBarLeftX (score.GetBars()[1]) + 1; // the pane x of the measure's start
    // The point stays in view in all three cases, even with edge + 1 pixels hidden. A refused
    // press is then due to the measure's start being out of view and not to the point itself.
    ASSERT_GT (p.x, edge + 1);
    // The pane inside a parent that leaves it in view right of `hidden`.
    juce::Component parent;
    parent.setBounds (0, 0, pane.getWidth(), pane.getHeight());
    parent.addChildComponent (pane);
    struct Case
    {
        int hidden;
        bool pressed;
    };
    // The limit is tested to the pixel: with edge pixels hidden the measure's first pixel is the
    // leftmost one in view, and with one more it is gone.
    for (auto c : { Case { 0, true }, Case { edge, true }, Case { edge + 1, false } })
    {
        // Moving the pane left inside its parent clips that many pixels from its left side, as
        // scrolling would.
        pane.setTopLeftPosition (-c.hidden, 0);
        pane.ClassifyHit (p);
        EXPECT_EQ (EditState().pressBarItem == mark, c.pressed) << "hidden up to " << c.hidden;
    }
    // The parent is local to this test while the pane belongs to the fixture, so the pane is taken
    // out and put back at its origin before the parent is destroyed.
    parent.removeChildComponent (&pane);
    pane.setTopLeftPosition (0, 0);
}

TEST_F (MeasureHitTest, ATempoMarkIsPressedFromItsOwnSystemAndTheNextOnly)
{
    score.SetBarsPerSystem (true);
    // One measure per system makes the system number equal to the measure number. The relayout
    // that applies it happens inside AddTempo.
    score.SetMinBarsPerSystem (1), score.SetMaxBarsPerSystem (1);
    auto [mark, p] = AddTempo (0);
    ASSERT_NE (mark, nullptr);
    // The test needs systems below the next one on the same page, so that the mark can be moved
    // out of reach without leaving the page.
    ASSERT_EQ (score.GetBars()[3].GetLine()->GetIndex(), 3);
    ASSERT_EQ (score.GetBars()[3].GetLine()->GetPageIndex(), 0);
    auto& tempo = static_cast<CTempo&> (*mark);
    // The mark moved down the page step by step: a press on it finds it while the point's
    // nearest staff is in the mark's system or the next one.
    bool pressedFromNext = false, reachedFar = false;
    // The bound of 30000 keeps the offset within the 16 bits it is stored in. The loop normally
    // ends sooner, at the first place whose nearest staff is in system 2 or later.
    for (int v = tempo.vOffset; v < 30000 && ! reachedFar; v += 50)
    {
        tempo.vOffset = (int16_t) v;
        TRect r;
        mark->Ops().GetBounds (*mark, r, CCellItemContext (*score.GetTrkBar (0, 0)));
        TScorePos at = score.GetCurrentPos();
        at.page = 0;
        // FindPosition takes the page point and tells which system is nearest, while ClassifyHit
        // below takes the same spot as a pane point.
        ASSERT_TRUE (score.FindPosition (r.getCentre(), at));
        pane.ClassifyHit (r.getCentre() + juce::Point<int> (1, 1));
        const bool pressed = EditState().pressBarItem == mark;
        // One successful press from the next system is enough, so the results are joined with or;
        // not every place there has to find the mark.
        if (at.line == 1)
            pressedFromNext |= pressed;
        if (at.line >= 2)
        {
            reachedFar = true;
            EXPECT_FALSE (pressed) << "vertical offset " << v << ", nearest system " << at.line;
        }
    }
    EXPECT_TRUE (pressedFromNext);
    // Without this check the test would pass even if the loop ran out before the mark got far
    // enough for the refusal to be tested.
    EXPECT_TRUE (reachedFar);
}
} // namespace

namespace
{
TEST_F (PaneHitTest, TheHandToolOnOrLeftOfAStaffMovesItsTrackToTheStaffItIsDroppedOn)
{
    // The names are given before the snapshot, so they tell the tracks apart after the move and
    // undo is not expected to remove them.
    score.GetTracks()[0].SetName ("Upper");
    score.GetTracks()[1].SetName ("Lower");
    const auto before = ScoreXml (score);
    // The track can be grabbed in two places: 40 pixels left of the staff, or on the staff itself
    // at slot 700. Both must give the same result.
    for (const bool onStaff : { false, true })
    {
        juce::Point<int> lower, upper;
        {
            auto& bar = score.GetBars()[0];
            auto* line = bar.GetLine();
            for (int t = 0; t < 2; ++t)
            {
                auto* staff = line->GetStaff (t);
                const TStaffFrame frame (*line);
                const int x = onStaff ? BarSlotToX (bar, 700) + 1 : staff->GetLeftX (frame) - 40 + 1;
                (t == 0 ? upper : lower) = { x, staff->GetBaseY (frame, 0) + 1 };
            }
        }
        ToolState().mode = kModeHand;
        Gesture (lower, upper);
        ToolState().mode = kModeSelect;
        // With two tracks, dropping the lower one on the upper staff exchanges them, so the names
        // change places.
        EXPECT_EQ (score.GetTracks()[0].GetName(), "Lower") << onStaff;
        EXPECT_EQ (score.GetTracks()[1].GetName(), "Upper") << onStaff;
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Reorder Tracks");
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
    }
}
} // namespace

#include "items/Hairpin.h"

namespace
{
TEST_F (PaneHitTest, AHairpinIsPressedWhereItCarriesOnIntoTheNextSystem)
{
    // A crescendo from the last measure of the first system to the middle of the next.
    score.SetBarsPerSystem (true);
    score.SetMinBarsPerSystem (2), score.SetMaxBarsPerSystem (2);
    score.Relayout();
    int b = 0;
    // Stops at the last measure of the first system by comparing each measure's line with that of
    // the one after it. The count is tested first, so the index b + 1 stays in range.
    while (b + 1 < score.GetBars().Count() && score.GetBars()[b].GetLine() == score.GetBars()[b + 1].GetLine())
        ++b;
    ASSERT_LT (b + 1, score.GetBars().Count());
    TRecord record (ItemType::kHairpin, 480);
    auto& pin = static_cast<CHairpin&> (*record.Bar());
    // The end measure is counted from the hairpin's own measure, so 1 means the following one,
    // which is in the next system.
    pin.endBar = 1;
    pin.endSlot = 512;
    auto* cell = score.GetTrkBar (0, b);
    cell->AddItem (pin);
    score.Relayout();
    ASSERT_NE (score.GetBars()[b].GetLine(), score.GetBars()[b + 1].GetLine());
    CBarItem* hairpin = Items (score, 0, b, ItemType::kHairpin)[0];
    // Its piece in the second system, as the drawing places it.
    TRect there;
    // The bounds are taken inside the callback, while the hairpin is placed for the second system;
    // the captured rectangle then holds the continuation and not the first piece.
    ASSERT_TRUE (score.GetBars()[b].InCarriedSystem (*hairpin, score.GetBars()[b + 1].GetLine()->GetIndex(), cell->track,
                                                [&]
                                                {
                                                    const CCellItemContext context (*cell);
                                                    hairpin->Ops().GetBounds (*hairpin, there, context);
                                                    return true;
                                                }));
    ASSERT_FALSE (there.isEmpty());
    bool pressed = false;
    // A hairpin is two thin lines, so the centre of its bounds may meet neither. The area is
    // searched instead, and both loops stop at the first success, which leaves the hit state of
    // that press for the checks below.
    for (int y = there.getY(); y <= there.getBottom() && ! pressed; ++y)
        for (int x = there.getX(); x <= there.getRight() && ! pressed; x += 2)
        {
            pane.ClassifyHit ({ x + 1, y + 1 });
            pressed = EditState().pressBarItem == hairpin;
        }
    ASSERT_TRUE (pressed) << "some point of the continuation finds the hairpin";
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitItem);
    // The pointer is over the next system, but the position must name the measure that owns the
    // hairpin, since that is where its item is stored.
    EXPECT_EQ (EditState().pressPos.bar, b) << "the pressed measure becomes the hairpin's";
}

// An empty title block is double-clicked where its placeholder shows: its editor opens; a
// drag there moves nothing and leaves no step.
TEST_F (PaneHitTest, AnEmptyTitleBlocksPlaceholderOpensItsEditorAndDoesNotMove)
{
    std::vector<std::pair<int, int>> opened;
    // Records which block is to be edited instead of opening an editor. The rectangle passed along
    // is ignored.
    EditState().editPageText = [&] (CScore&, int kind, int index, juce::Rectangle<int>) { opened.push_back ({kind, index}); };
    ASSERT_TRUE (score.GetTitleBlock (0).text.isEmpty());
    const TRect title = score.GetPages()[0].GetTitleBlockRect (0, true);
    // The block has no text, yet it must still offer an area to press, or there would be nothing
    // to double-click.
    ASSERT_FALSE (title.isEmpty());
    const auto p = title.getCentre() + juce::Point<int> (1, 1);
    const auto before = ScoreXml (score);
    Gesture (p, p + juce::Point<int> (30, 20));
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
    Gesture (p, p, 0, 2);
    // The list was not cleared after the drag, so a single entry also proves that the drag opened
    // no editor.
    EXPECT_EQ (opened, (std::vector<std::pair<int, int>> {{0, 0}}));
    // The handler holds a reference to the local list and must be removed before that list goes
    // out of scope.
    EditState().editPageText = nullptr;
}
} // namespace
