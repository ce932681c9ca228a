/*
 * Checks how a measure answers the pointer: hit testing, item lookup, dragging and the
 * double-click edit, on a score that has been laid out. A hit test returns whether something was
 * met and records kind, index, measure, cell and item in one shared record, which dragging,
 * drag-task creation and editing read afterwards. A test therefore either hits a point first or
 * fills that record by hand. Points are derived from the laid-out staves and barlines rather than
 * written as fixed coordinates. Edit hooks and drag-task makers are shared as well, and tests that
 * install them withdraw them before returning.
 */
#include "NoteFixture.h"

#include "items/BeatChart.h"
#include "items/HitPoint.h"
#include "items/ItemOps.h"
#include "model/BarHit.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "model/TrkBar.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Three tracks, twelve measures of 4/4 in systems of six, laid out.
class BarHit : public ModelTest
{
protected:
    CScore s;
    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (3, 12, 6, 4);
        Model().shownScore = &s;
        s.SetBarsPerSystem (true);
        // Equal minimum and maximum pin the layout to measures 0-5 and 6-11; the tests index
        // measures by their place in these systems.
        s.SetMinBarsPerSystem (6), s.SetMaxBarsPerSystem (6);
        s.Relayout();
        ASSERT_EQ (s.GetBars()[5].line->numBars, 6);
    }
    // The top line of track t's staff at measure b's right barline.
    juce::Point<int> StaffTop (int t, int b)
    {
        auto& bar = s.GetBars()[b];
        return {GetBarRightX (bar), bar.line->GetStaff (t)->GetTopY (TStaffFrame (*bar.line), 0)};
    }
    void SetWidths (int from, int to, int w)
    {
        for (int b = from; b <= to; ++b)
            s.GetBars()[b].userWidth = s.GetBars()[b].bcWidth = (int16_t) w;
    }
    std::vector<int> Widths (int from, int to)
    {
        std::vector<int> out;
        for (int b = from; b <= to; ++b)
            out.push_back (s.GetBars()[b].userWidth);
        return out;
    }
};

TEST_F (BarHit, HitKindsFollowTheirOrder)
{
    // A staff top at the right barline.
    const auto p = StaffTop (1, 2);
    ASSERT_TRUE (s.GetBars()[2].HitTest (p));
    // The fixture class hides the function of the same name, hence the qualified call to reach the
    // shared record.
    EXPECT_EQ (kantorel::BarHit().kind, BarHitKind::kStaffTop);
    EXPECT_EQ (kantorel::BarHit().index, 1);
    EXPECT_EQ (kantorel::BarHit().bar, &s.GetBars()[2]);
    // The cell is track 0's although staff 1 was hit: the index, not the cell, names the staff.
    EXPECT_EQ (kantorel::BarHit().cell, s.GetTrkBar (0, 2));
    EXPECT_EQ (kantorel::BarHit().item, nullptr);

    // The first space of a start-repeat barline, and nothing there without one.
    auto& bar = s.GetBars()[3];
    auto* top = bar.line->GetStaff (CLine::kFirstVisible);
    const TStaffFrame frame (*bar.line);
    const juce::Point<int> inRepeat (GetBarLeftX (bar) + top->GetSpaceSize (frame, 0) / 3, top->GetTopY (frame, 0) + top->GetSpaceSize (frame, 0));
    EXPECT_FALSE (bar.HitTest (inRepeat));
    EXPECT_EQ (kantorel::BarHit().kind, BarHitKind::kNone);
    bar.SetLeftType (2);
    ASSERT_TRUE (bar.HitTest (inRepeat));
    EXPECT_EQ (kantorel::BarHit().kind, BarHitKind::kStartRepeat);
    // A hidden measure still answers for its repeat, not for its staff tops.
    bar.SetFlag (CBar::kHidden, true);
    EXPECT_TRUE (bar.HitTest (inRepeat));
    EXPECT_FALSE (bar.HitTest (StaffTop (0, 3)));
}

// With mirrored margins a system on an odd page starts from another left edge: the clef
// area of its first measure is where that page puts it.
TEST_F (BarHit, TheClefAreaStandsOnItsSystemsOwnPage)
{
    auto paper = s.GetPaper();
    paper.leftMargin = 900;
    paper.rightMargin = 300;
    paper.marginType = 1;
    s.SetPaper (paper);
    auto& bar = s.GetBars()[6];
    auto* line = bar.line;
    ASSERT_EQ (bar.GetIndex(), line->firstBar);
    const int page = line->GetPageIndex();
    // Page 1 is odd, so its left edge differs from that of page 0 under mirrored margins. Just the
    // index is moved, with no new layout, and it is put back at the end.
    line->SetPageIndex (1);
    auto* staff = line->GetStaff (0);
    staff->SetFlagB (CStaff::kShowClefBit, true);
    const TStaffFrame own (&s, line, 1), other (&s, line, 0);
    const int space = staff->GetSpaceSize (own, 0);
    // barToClef is a percentage of a staff space, and the 49 rounds to the nearest unit: 75
    // percent of 9 gives 675, plus 49 is 724, so 7, and 1 more steps inside the area.
    const int offset = (s.GetEngraver().barToClef * space + 49) / 100 + 1;
    const juce::Point<int> there (staff->GetLeftX (own) + offset, staff->GetTopY (own, 0) + 1);
    const juce::Point<int> elsewhere (staff->GetLeftX (other) + offset, there.y);
    // Unless the two points lie well apart, the miss at the other page's position would prove
    // nothing.
    ASSERT_GT (std::abs (there.x - elsewhere.x), 3 * space);
    EXPECT_TRUE (bar.HitClefArea (there, 0));
    EXPECT_FALSE (bar.HitClefArea (elsewhere, 0));
    line->SetPageIndex (page);
}

TEST_F (BarHit, LoopHandlesAnswerOnlyWhileTheLoopShows)
{
    s.SetLoopStartBar (1);
    s.SetLoopStartClock (0);
    s.SetLoopEndBar (3);
    // End clock 0 in measure 3 means the loop stops at the start of that measure, so measure 2 is
    // the last one covered and carries the end handle.
    s.SetLoopEndClock (0);
    auto& bar = s.GetBars()[1];
    auto* top = bar.line->GetStaff (CLine::kFirstVisible);
    const TStaffFrame frame (*bar.line);
    const float u = top->ScaleToView (frame, 6.0f / 4.0f);
    const juce::Point<int> handle (GetBarLeftX (bar) + (int) (u / 2), top->GetTopY (frame, 0) - (int) (2.0f * u));
    EXPECT_FALSE (bar.HitTest (handle) && kantorel::BarHit().kind == BarHitKind::kLoopHandle);
    PageDrawState().showLoop = true;
    ASSERT_TRUE (bar.HitTest (handle));
    EXPECT_EQ (kantorel::BarHit().kind, BarHitKind::kLoopHandle);
    EXPECT_EQ (kantorel::BarHit().index, 0);
    // The end handle sits on the measure before the end measure, at its right edge.
    auto& last = s.GetBars()[2];
    const juce::Point<int> end (GetBarRightX (last) - (int) (u / 2), handle.y);
    ASSERT_TRUE (last.HitTest (end));
    EXPECT_EQ (kantorel::BarHit().kind, BarHitKind::kLoopHandle);
    EXPECT_EQ (kantorel::BarHit().index, 1);
}

TEST_F (BarHit, TheBeatChartRowUsesAStaffThatExists)
{
    auto& bar = s.GetBars()[0];
    // Three staves give indices 0 to 2, so 5 is out of range. Asking for the row's y writes the
    // corrected 2 back into the measure, and once that staff is hidden it returns 0 and switches
    // the chart off: the getter changes state.
    bar.bcStaff = 5;
    bar.SetFlag (CBar::kShowBeatChart, true);
    const int y = bar.GetBeatChartY();
    EXPECT_EQ (bar.bcStaff, 2);
    EXPECT_NE (y, 0);
    EXPECT_TRUE (bar.GetFlag (CBar::kShowBeatChart));
    bar.line->GetStaff (2)->SetVisible (false);
    EXPECT_EQ (bar.GetBeatChartY(), 0);
    EXPECT_FALSE (bar.GetFlag (CBar::kShowBeatChart));
}

// The pulses of a beat chart answer where the chart draws them, on the first visible
// staff, not on a larger staff below it.
TEST_F (BarHit, BeatChartPulsesAnswerOnTheFirstStaff)
{
    auto& bar = s.GetBars()[11];
    bar.SetRightType (3);
    bar.SetFlag (CBar::kShowBeatChart, true);
    auto* chart = static_cast<CBeatChart*> (bar.GetBeatChart());
    ASSERT_NE (chart, nullptr);
    ASSERT_GT (chart->PulseCount(), 1);
    auto* top = bar.line->GetStaff (CLine::kFirstVisible);
    auto* other = bar.line->GetStaff (2);
    // Doubling the lower staff gives it another slot area, so a hit test that measured on the
    // wrong staff would look for the last pulse elsewhere; the check below confirms that the right
    // edges differ.
    other->SetPointSize (top->pointSize * 2);
    const TStaffFrame at (*bar.line);
    const auto area = GetBarSlotArea (bar, top);
    ASSERT_NE (area.right, GetBarSlotArea (bar, other).right);
    const int last = chart->PulseCount() - 1;
    const auto& pulse = chart->Pulses()[last];
    const float u = top->ScaleToView (at, 6.0f / 4.0f);
    const int beat = std::max<int> (1, bar.meter.beatClocks);
    // Pulses on a beat sit one u below the chart's y, the others two; half a u more aims at the
    // middle, so 1.5u or 2.5u in all.
    const float y = (float) bar.GetBeatChartY() + (pulse.clock % beat == 0 ? u : 2.0f * u) + u / 2.0f;
    const juce::Point<int> p ((int) std::lround ((float) bar.SlotToX (pulse.slot, area)), (int) y);
    ASSERT_TRUE (bar.HitTest (p));
    EXPECT_EQ (kantorel::BarHit().kind, BarHitKind::kBeatChart);
    EXPECT_EQ (kantorel::BarHit().index, last);
}

TEST_F (BarHit, WideningAMeasureTakesTheWidthFromTheFollowingOnesOfItsSystem)
{
    SetWidths (0, 5, 1200);
    TBarDrag drag;
    auto& first = s.GetBars()[0];
    // The drag acts by the recorded kind, so it is set here in place of a hit test.
    kantorel::BarHit().kind = BarHitKind::kStaffTop;
    first.BeginDrag (drag);
    EXPECT_EQ (drag.rememberedWidth, 1200);
    drag.dx = 300;
    // The share is 300 / 5 = 60: measures 1 to 3 go from 1200 to 1140, while 4 and 5 keep their
    // width.
    first.Drag (drag);
    EXPECT_EQ (Widths (0, 5), (std::vector<int>{1500, 1140, 1140, 1140, 1200, 1200}));
    EXPECT_EQ (s.GetBars()[0].bcWidth, 1500);

    // Below 100 a measure keeps its width: the drag is refused.
    SetWidths (6, 11, 150);
    drag.dx = -60;
    s.GetBars()[6].Drag (drag);
    EXPECT_EQ (s.GetBars()[6].userWidth, 150);
    // A following measure that would fall below 100 keeps its width.
    SetWidths (8, 8, 110);
    drag.dx = 100; // 20 from each of the five after it
    // dx is a step from the current width, not from a remembered one: 150 + 100 = 250, although
    // BeginDrag was last called on measure 0. Measure 8 would drop to 110 - 20 = 90, so it stays
    // at 110, and its share is not passed on.
    s.GetBars()[6].Drag (drag);
    EXPECT_EQ (Widths (6, 11), (std::vector<int>{250, 130, 110, 130, 150, 150}));
}

TEST_F (BarHit, DraggingTheLastMeasureOfASystemChangesTheRightEdgeGap)
{
    auto* line = s.GetBars()[5].line;
    line->rightEdgeGap = 30;
    TBarDrag drag;
    // 30 - 50 would be negative, so the gap stops at 0; the next step of 40 then counts from 0,
    // not from 30.
    drag.dx = -50;
    s.GetBars()[5].Drag (drag);
    EXPECT_EQ (line->rightEdgeGap, 0);
    drag.dx = 40;
    s.GetBars()[5].Drag (drag);
    EXPECT_EQ (line->rightEdgeGap, 40);
}

TEST_F (BarHit, DraggingTheLoopStartPastItsEndSwapsTheHandles)
{
    s.SetLoopStartBar (1);
    s.SetLoopEndBar (3);
    kantorel::BarHit().kind = BarHitKind::kLoopHandle;
    kantorel::BarHit().index = 0;
    TBarDrag drag;
    s.GetBars()[1].BeginDrag (drag);
    auto& target = s.GetBars()[4];
    // The start handle lands in measure 4, beyond the end handle on measure 2. The two trade
    // roles: 2 becomes the start and 4 the last measure covered, so the end is stored as 5, and
    // the index turns to 1 because the pointer now holds the end handle.
    drag.pointerX = (GetBarLeftX (target) + GetBarRightX (target)) / 2;
    drag.dx = 10;
    s.GetBars()[1].Drag (drag);
    EXPECT_EQ (kantorel::BarHit().index, 1);
    EXPECT_EQ (s.GetLoopStartBar(), 2);
    EXPECT_EQ (s.GetLoopEndBar(), 5);

    // The end handle dragged onto the first measure ends the range there.
    kantorel::BarHit().index = 1;
    s.SetLoopStartBar (0);
    auto& first = s.GetBars()[0];
    drag.pointerX = GetBarLeftX (first) + 1;
    s.GetBars()[4].Drag (drag);
    EXPECT_EQ (s.GetLoopStartBar(), 0);
    EXPECT_EQ (s.GetLoopEndBar(), 1);
    s.GetBars()[4].EndDrag (drag);
    EXPECT_EQ (kantorel::BarHit().loopStartOffset, 0);
}

TEST_F (BarHit, AVideoHitPointAnswersInTheMeasureItsTimeFallsIn)
{
    TItem record (ItemType::kHitPoint, 0);
    auto hp = *reinterpret_cast<CHitPoint*> (record.Bar());
    hp.SetText ("Cue");
    const double t = s.ClockToTime (2, 960);
    ASSERT_GT (s.ClockToTime (3, 0), t);
    hp.SetVideoPosition (t);
    s.AddHitPoint (hp);
    s.AddHitPoint (hp); // a second one at the same time: the first answers

    // Where the measure shows it: at the clock of its time.
    auto shown = hp;
    shown.clock = 960;
    shown.slot = (int16_t) s.GetBars()[2].ClockToSlot (960, false);
    TRect r;
    {
        auto* cell = s.GetTrkBar (0, 2);
        const CCellItemContext items (*cell);
        shown.GetBounds (r, items);
    }
    ASSERT_FALSE (r.isEmpty());
    ASSERT_TRUE (s.GetBars()[2].HitTest (r.getCentre()));
    EXPECT_EQ (kantorel::BarHit().kind, BarHitKind::kHitPoint);
    EXPECT_EQ (kantorel::BarHit().index, 0);
    EXPECT_EQ (kantorel::BarHit().hitPointRect, r);
    EXPECT_FALSE (s.GetBars()[1].HitTest (r.getCentre()) && kantorel::BarHit().kind == BarHitKind::kHitPoint);

    int edited = -1;
    BarEditHooks().editHitPoint = [&] (int k) { edited = k; };
    // The test on measure 1 has rewritten the shared record, so measure 2 is hit again before the
    // edit.
    s.GetBars()[2].HitTest (r.getCentre());
    s.GetBars()[2].Edit (r.getCentre());
    EXPECT_EQ (edited, 0);
    // The hook holds a reference to a local variable and must be gone before the test returns.
    BarEditHooks() = {};
}

TEST_F (BarHit, FindingTheItemUnderAPointFillsThePosition)
{
    auto* cell = s.GetTrkBar (1, 2);
    auto* note = cell->Items().InsertItemSorted (*TNoteOf (144, 960, 3, 67, 0, 1, 512).Bar());
    TRect head;
    {
        const CCellItemContext items (*cell);
        note->Ops().GetPartBounds (*note, head, 0, items);
    }
    const auto centre = head.getCentre();
    TScorePos pos;
    // The voice fields are input to the search; track, measure, cell and item are filled in by it.
    pos.allVoices = true;
    ASSERT_EQ (s.GetBars()[2].FindItemAt (centre, pos), note);
    EXPECT_EQ (pos.track, 1);
    EXPECT_EQ (pos.bar, 2);
    EXPECT_EQ (pos.trkBarPtr, cell);
    EXPECT_EQ (pos.item, note);
    EXPECT_EQ (kantorel::BarHit().cell, cell);
    EXPECT_EQ (kantorel::BarHit().item, note);

    // Another voice only when every voice is current; nothing in a hidden measure.
    TScorePos voice0;
    voice0.allVoices = false;
    voice0.voice = 0;
    EXPECT_EQ (s.GetBars()[2].FindItemAt (centre, voice0), nullptr);
    EXPECT_EQ (kantorel::BarHit().item, nullptr);
    s.GetBars()[2].SetFlag (CBar::kHidden, true);
    EXPECT_EQ (s.GetBars()[2].FindItemAt (centre, pos), nullptr);
}

struct TFakeBarTasks : IBarDragTasks
{
    std::vector<std::pair<int, int>> made; // which maker, hit part
    CDragTask* NewBeatChartDrag (const THit& h) override { return Record (1, h); }
    CDragTask* NewEndingDrag (const THit& h) override { return Record (4, h); }
    CDragTask* NewLoopDrag (const THit& h) override { return Record (7, h); }
    // The makers note their call and return null, so the kinds that reach them show in the list
    // rather than in the result.
    CDragTask* Record (int kind, const THit& h)
    {
        made.push_back ({kind, h.part});
        return nullptr;
    }
};

TEST_F (BarHit, DragTasksByKindAndTheDoubleClickCommand)
{
    TFakeBarTasks tasks;
    SetBarDragTasks (&tasks);
    kantorel::BarHit().index = 3;
    // Of kinds 0 to 9 only 1, 4 and 7 reach a maker, each passing the recorded index 3 as the hit
    // part.
    for (int kind = 0; kind <= 9; ++kind)
        EXPECT_EQ (s.GetBars()[0].CreateDragTask (kind), nullptr); // none registered for plain drags
    EXPECT_EQ (tasks.made, (std::vector<std::pair<int, int>>{{1, 3}, {4, 3}, {7, 3}}));
    // The registered pointer refers to a local object and is withdrawn before that goes away.
    SetBarDragTasks (nullptr);

    std::vector<std::pair<int, int>> commands;
    BarEditHooks().issueCommand = [&] (int id, int parameter) { commands.push_back ({id, parameter}); };
    auto& bar = s.GetBars()[3];
    bar.SetLeftType (2);
    auto* top = bar.line->GetStaff (CLine::kFirstVisible);
    const TStaffFrame frame (*bar.line);
    const juce::Point<int> p (GetBarLeftX (bar) + 1, top->GetTopY (frame, 0) + 2);
    ASSERT_TRUE (bar.HitTest (p));
    bar.Edit (p);
    EXPECT_EQ (commands, (std::vector<std::pair<int, int>>{{0x330E, -1}}));
    ASSERT_TRUE (s.GetBars()[2].HitTest (StaffTop (0, 2)));
    s.GetBars()[2].Edit (StaffTop (0, 2));
    EXPECT_EQ (commands.size(), 1u);
    // A measure number met on measure 5 (the one of measure 0 it follows) edits it there.
    auto& h = kantorel::BarHit();
    // Filled by hand to set measure and item apart: the number belongs to measure 0, the hit to
    // measure 5, and the edit must make 5 the current measure.
    h.Reset();
    h.kind = BarHitKind::kBarNumber;
    h.bar = &s.GetBars()[5];
    h.item = s.GetBars()[0].GetBarNumber();
    s.SetCurrent (1, 0, -1);
    s.GetBars()[5].Edit (p);
    EXPECT_EQ (commands.back(), (std::pair<int, int>{0x3300, -1}));
    EXPECT_EQ (s.GetCurrent().bar, 5);
    BarEditHooks() = {};
}
} // namespace
