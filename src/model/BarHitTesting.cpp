// What lies under a point in a measure (loop handles, staff tops, layout marks, beat-chart
// pulses, texts, the measure number, jumps and repeats, any item of any track) and the
// drags that change measure widths or move the ends of the loop range.

#include "model/Bar.h"

#include "items/BeatChart.h"
#include "items/HitPoint.h"
#include "items/ItemOps.h"
#include "items/KeySig.h"
#include "items/Text.h"
#include "model/BarHit.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/MeasureClock.h"
#include "model/Score.h"
#include "model/ScoreDrawing.h"
#include "model/ScoreViewer.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
namespace
{
TBarHitState barHit;
IBarDragTasks* barDragTasks = nullptr;
TBarEditHooks barEditHooks;

// The left and top edges count as inside, the right and bottom edges do not, so of two boxes that
// share an edge just one takes a point on it.
bool InBox (juce::Point<int> p, float x, float y, float w, float h)
{
    return (float) p.x >= x && (float) p.x < x + w && (float) p.y >= y && (float) p.y < y + h;
}

// The measure's unit of handles and pulse boxes: 6 points at the first visible staff's
// scale, as the loop band draws.
float HandleUnit (const CStaff& top, const TStaffFrame& at) { return top.ScaleToView (at, 6.0f / 4.0f); }

// Writes a finished hit into the shared state. The cell is that of track 0 whatever staff was hit,
// so a staff-top hit has to be read from index. Fields not set here, such as hitPointRect, keep
// their values; CBar::HitTest resets the state before its first test.
void HitMeasure (CBar& bar, int kind, int index, CBarItem* item = nullptr)
{
    auto& h = BarHit();
    h.kind = kind;
    h.index = index;
    h.item = item;
    h.bar = &bar;
    if (bar.score != nullptr)
        h.cell = bar.score->GetTrkBar (0, bar.GetIndex());
}

// With firstBar 8 and numBars 4 the last measure is 11. A measure outside any system is never the
// last.
bool IsLastOfSystem (const CBar& bar)
{
    return bar.line != nullptr && bar.GetIndex() == bar.line->firstBar + bar.line->numBars - 1;
}

// An item's own hit test in the context of the measure's first visible staff.
bool ItemHit (CBar& bar, CBarItem& item, juce::Point<int> p, int* part = nullptr)
{
    // Reads bar.line without a check whenever the measure has a score, so callers make sure of the
    // line first. The clamp turns a negative staff number into track 0.
    auto* cell = bar.score != nullptr ? bar.score->GetTrkBar (std::max (0, bar.line->GetFirstVisibleStaff()), bar.GetIndex())
                                      : nullptr;
    if (cell == nullptr)
        return false;
    const CCellItemContext items (*cell);
    // The part is handed out on a miss as well, so it means something only when the function
    // returns true.
    const THit hit = item.Ops().HitTest (item, p, items);
    if (part != nullptr)
        *part = hit.part;
    return (bool) hit;
}
} // namespace

TBarHitState& BarHit() { return barHit; }
// Stores the pointer without taking ownership: the maker has to live as long as it stays
// registered. Passing null takes it out again, and CreateDragTask then returns empty tasks for the
// kinds that need it.
void SetBarDragTasks (IBarDragTasks* maker) { barDragTasks = maker; }
IBarDragTasks* BarDragTasks() { return barDragTasks; }
TBarEditHooks& BarEditHooks() { return barEditHooks; }

// Gives the y from which the chart's pulses are laid out: six staff spaces above the chart's
// staff, or midway between that height and the nearest visible staff above it. With a staff top at
// 200, spaces of 8 and the upper staff's bottom at 100, t is 152 and the result 126. The call can
// change the measure, as it corrects bcStaff and may clear the show flag.
int CBar::GetBeatChartY()
{
    if (line == nullptr)
        return 0;
    const int staves = line->numStaves;
    if (staves <= 0)
        return 0;
    // A system may have fewer staves than the stored number supposes; the lowest staff then takes
    // over, and the new number is kept in the measure.
    if (bcStaff >= staves)
        bcStaff = (uint8_t) (staves - 1);
    auto* staff = line->GetStaff (bcStaff);
    if (staff == nullptr || !staff->IsVisible())
    {
        // A chart whose staff is missing or not visible is switched off for good, not just skipped
        // for this call. The 0 returned is then no real position.
        SetFlag (kShowBeatChart, false);
        return 0;
    }
    const TStaffFrame at (*line);
    const int t = staff->GetTopY (at, 0) - 6 * staff->GetSpaceSize (at, 0);
    for (int s = bcStaff - 1; s >= 0; --s)
        if (auto* above = line->GetStaff (s); above != nullptr && above->IsVisible())
            return (t + above->GetBottomY (at, -1)) / 2;
    // No visible staff lies above in this system, so in page view the system before it takes that
    // part, provided it is on the same page. Without a page the system counts as the first, and t
    // stands alone.
    if (score != nullptr && !score->IsScrollView())
    {
        const auto* page = score->GetPage (line->GetPageIndex());
        const bool firstOfPage = page == nullptr || page->topLine == line->GetIndex();
        if (!firstOfPage)
            if (auto* previous = score->GetLine (line->GetIndex() - 1))
                if (auto* last = previous->GetStaff (CLine::kLastVisible))
                    return (t + last->GetBottomY (TStaffFrame (*previous), -1)) / 2;
    }
    return t;
}

// The box is one and a half times as wide as high, ends at the right barline and is centred 20
// units above the top visible staff. With c 10, u 1, the barline at 500 and the staff top at 200
// it starts at x 485, y 175 and measures 15 by 10.
juce::Rectangle<int> CBar::GetBreakMarkRect()
{
    if (line == nullptr)
        return {};
    auto* top = line->GetStaff (CLine::kFirstVisible);
    if (top == nullptr)
        return {};
    const int c = (int) PageToView (score, 100.0f);
    const int right = GetBarRightX (*this);
    const TStaffFrame at (*line);
    const int u = (int) top->ScaleToView (at, 1.0f);
    const int y = top->GetTopY (at, 0) - 20 * u - c / 2;
    return {right - c * 3 / 2, y, c * 3 / 2, c};
}

// Runs the tests in a fixed order and stops at the first that answers, so where targets overlap
// the earlier one wins. On true the shared state describes the hit; on false it holds just this
// measure, with kind kNone. A hidden measure skips the first six tests but still answers for hit
// points, jumps and its start repeat.
bool CBar::HitTest (juce::Point<int> p)
{
    BarHit().Reset();
    BarHit().bar = this;
    if (score == nullptr || line == nullptr || line->GetStaffArray() == nullptr)
        return false;
    auto* top = line->GetStaff (CLine::kFirstVisible);
    if (top == nullptr)
        return false;
    const int index = GetIndex();
    const TStaffFrame at (*line);
    const float u = HandleUnit (*top, at);
    const int left = GetBarLeftX (*this), right = GetBarRightX (*this);
    if (!GetFlag (kHidden))
    {
        // 1. Loop handles.
        if (PageDrawState().showLoop)
        {
            // A loop that starts inside this measure, at clock 1 or later, does not count as
            // covering it. The end measure counts only if the loop runs past its clock 0. So a
            // loop from measure 3, clock 0 to measure 5, clock 0 covers 3 and 4.
            const bool afterStart =
                score->GetLoopStartBar() < index || (score->GetLoopStartBar() == index && score->GetLoopStartClock() < 1);
            const bool beforeEnd = index < score->GetLoopEndBar() || (index == score->GetLoopEndBar() && score->GetLoopEndClock() > 0);
            if (afterStart && beforeEnd)
            {
                // The handle boxes are two units high and begin three units above the staff's top
                // line, which leaves a gap of about one unit over the staff.
                const float y = (float) top->GetTopY (at, 0) - 0.5f - 3.0f * u;
                const float w = (float) std::max (right - left + 1, 0);
                if (index == score->GetLoopStartBar() && InBox (p, (float) left - 0.5f, y, u, 2.0f * u))
                {
                    HitMeasure (*this, BarHitKind::kLoopHandle, 0);
                    return true;
                }
                // The end measure is stored as the one after the loop, hence the minus one. In a
                // measure too narrow for two separate handles the start handle wins, as it is
                // tested first.
                if (index == score->GetLoopEndBar() - 1 && InBox (p, (float) left - 0.5f + w - u, y, u, 2.0f * u))
                {
                    HitMeasure (*this, BarHitKind::kLoopHandle, 1);
                    return true;
                }
            }
        }
        // 2. Staff tops at the right barline.
        const int f = std::min ((int) top->ScaleToView (at, 2.0f), 6);
        for (int s = 0; s < line->numStaves; ++s)
        {
            auto* staff = line->GetStaff (s);
            if (staff == nullptr || !staff->IsVisible())
                continue;
            const int ty = staff->GetTopY (at, 0);
            if (std::abs (p.x - right) <= f && std::abs (p.y - ty) <= f)
            {
                HitMeasure (*this, BarHitKind::kStaffTop, s);
                return true;
            }
        }
        // 3. Layout marks.
        CBar* markBar = nullptr;
        // When the system's first measure carries makeSystem, the mark sits at the system's last
        // measure, and any visible measure of the system can answer for it. The hit still records
        // the measure tested, not the one the mark is drawn at. A line break is looked at only
        // when there is no such system mark.
        if (auto* first = line->GetFirstBar(); first != nullptr && first->makeSystem != 0)
            markBar = score->GetBar (line->firstBar + line->numBars - 1);
        else if (lineBreak != 0)
            markBar = this;
        if (markBar != nullptr && markBar->GetBreakMarkRect().contains (p))
        {
            HitMeasure (*this, BarHitKind::kLayoutMark, 0);
            return true;
        }
        // 4. Beat-chart pulses.
        if (GetFlag (kShowBeatChart) && multiBarAmount == 0)
            if (auto* chart = static_cast<CBeatChart*> (GetBeatChart()))
            {
                const int y = GetBeatChartY();
                // The pulses lie where the chart draws them: on the first visible staff.
                const auto area = GetBarSlotArea (*this, top);
                // The floor of 1 keeps the remainder below from dividing by zero.
                const int beat = std::max<int> (1, meter.beatClocks);
                const auto* pulses = chart->Pulses();
                for (int i = 0; i < chart->PulseCount(); ++i)
                {
                    const float x = (float) SlotToX (pulses[i].slot, area);
                    // Pulses on a beat lie one unit below y, the others two. With 24 clocks to the
                    // beat, clock 48 is in the upper row and clock 36 in the lower one.
                    const float by = (float) y + (pulses[i].clock % beat == 0 ? u : 2.0f * u);
                    if (InBox (p, x - u / 2.0f, by, u, u))
                    {
                        HitMeasure (*this, BarHitKind::kBeatChart, i);
                        return true;
                    }
                }
            }
        // 5. Texts of the measure.
        for (auto* i = Items().FirstLive(); i != nullptr; i = Items().NextLive (i))
            if (i->type == ItemType::kText || i->type == ItemType::kPageText)
            {
                static_cast<CText&> (*i).inConductor = 1;
                if (ItemHit (*this, *i, p))
                {
                    HitMeasure (*this, BarHitKind::kText, 0, i);
                    return true;
                }
            }
        // 6. The measure number: its own, else that of the measure it follows.
        auto* number = GetBarNumber();
        if (number == nullptr)
        {
            // A followed measure that no longer exists is forgotten here, so a hit test can change
            // this field. The lookup after it counts on getting null for -1.
            if (bar >= 0 && score->GetBar (bar) == nullptr)
                bar = -1;
            if (auto* other = score->GetBar (bar))
                number = other->GetBarNumber();
        }
        // A borrowed number is tested in the context of this measure, and the hit names this
        // measure together with the other one's number item.
        if (number != nullptr && ItemHit (*this, *number, p))
        {
            HitMeasure (*this, BarHitKind::kBarNumber, 0, number);
            return true;
        }
    }
    // 7. Video hit points whose time falls in this measure, placed at their clock.
    if (!score->GetHitPoints().empty())
    {
        const int length = std::max (1, GetLength());
        const CMeasureClock clocks (*score, index, length);
        const double start = clocks.Time (0);
        // The span ends where the next measure starts and leaves that moment out, so a hit point
        // exactly on a barline belongs to the later measure. The last measure has no successor and
        // uses the time at its own length.
        const double end = index + 1 < score->GetBars().Count() ? score->ClockToTime (index + 1, 0) : clocks.Time (length);
        for (size_t k = 0; k < score->GetHitPoints().size(); ++k)
        {
            // This is a copy: the clock and slot set below serve just to place it and leave the
            // score's list as it was.
            CHitPoint shown = score->GetHitPoints()[k];
            const double t = shown.GetVideoPosition();
            if (!(t >= start && t < end))
                continue;
            // The clock whose time is the last at or before t.
            int lo = 0, hi = length - 1;
            // A binary search that needs times which never fall as clocks rise. Rounding mid up is
            // what ends it: with lo 2 and hi 3 a mid of 2 would set lo to 2 again and loop
            // forever. With length 4 and clock 2 as the answer, mid 2 raises lo to 2, then mid 3
            // lowers hi to 2.
            while (lo < hi)
            {
                const int mid = (lo + hi + 1) / 2;
                if (clocks.Time (mid) <= t)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            shown.clock = (int16_t) lo;
            shown.slot = (int16_t) ClockToSlot (lo, false);
            TRect r;
            if (auto* cell = score->GetTrkBar (std::max (0, line->GetFirstVisibleStaff()), index))
                shown.GetBounds (r, CCellItemContext (*cell));
            if (r.contains (p))
            {
                HitMeasure (*this, BarHitKind::kHitPoint, (int) k);
                BarHit().hitPointRect = r;
                return true;
            }
        }
    }
    // 8. Jumps of this measure and of the measure under the ending.
    for (auto* holder : {this, underEndingBar >= 0 ? score->GetBar (underEndingBar) : nullptr})
    {
        if (holder == nullptr)
            continue;
        for (int n = 0; n < holder->GetJumperCount(); ++n)
        {
            auto* jump = holder->GetJumper (n);
            if (jump == nullptr)
                continue;
            const int kind = JumpKind (*jump);
            // The two ending kinds are passed over here. An item of type kEnding is found by
            // FindMeasureItemAt, which also learns which part of it was met.
            bool hit = kind != kFirstEnding && kind != kFinalEnding && ItemHit (*holder, *jump, p);
            if (!hit && kind == kEndRepeat)
            {
                const int space = top->GetSpaceSize (at, 0);
                // An end repeat also answers in a narrow strip left of the barline, over the
                // height of the top visible staff. With the barline at 500 and a space of 8 it
                // takes x from 492 to 495. The barline is that of the measure tested, even when
                // the jump belongs to the measure under the ending.
                hit = p.x >= right - space && p.x < right - space / 2 && p.y >= top->GetTopY (at, 0)
                      && p.y <= top->GetBottomY (at, -1);
            }
            if (hit)
            {
                // The holder is recorded, not necessarily this measure, so that Edit makes the
                // measure owning the jump current.
                HitMeasure (*holder, BarHitKind::kJump, 0, jump);
                return true;
            }
        }
    }
    // 9. The start-repeat barline.
    if (leftType == 2 || leftType == 9)
    {
        const int space = top->GetSpaceSize (at, 0);
        if (p.x >= left && p.x < left + space && p.y >= top->GetTopY (at, 0) && p.y <= top->GetBottomY (at, -1))
        {
            // This hit carries no item, which is why Edit handles it in its last branch, after the
            // items.
            HitMeasure (*this, BarHitKind::kStartRepeat, 0);
            return true;
        }
    }
    return false;
}

// Track items go before the measure's own. Both searches reset the shared hit first, so after the
// call it describes the second search if the first found nothing. Apart from the voice settings it
// reads, pos is touched only on a hit.
CBarItem* CBar::FindItemAt (juce::Point<int> p, TScorePos& pos)
{
    if (auto* found = FindTrackItemAt (p, pos))
        return found;
    return FindMeasureItemAt (p, pos);
}

// Puts a found item into both the shared hit and the caller's position. Only an ending gets a kind
// and an index; other items leave kind at kNone after the caller's reset, and Edit then goes by
// the item alone. Without a cell the track and staff fields of pos keep what the caller had in
// them.
CBarItem* CBar::TakeItemHit (CBarItem& found, CTrkBar* cell, int part, TScorePos& pos)
{
    auto& h = BarHit();
    h.item = &found;
    h.cell = cell;
    h.bar = this;
    if (found.type == ItemType::kEnding)
    {
        h.kind = BarHitKind::kEnding;
        h.index = part; // the ending's hook, line or label
    }
    if (cell != nullptr)
    {
        pos.track = cell->track;
        pos.trackPtr = score->GetTrack (cell->track);
        pos.staffPtr = line->GetStaff (cell->track);
    }
    pos.bar = GetIndex();
    pos.barPtr = this;
    pos.linePtr = line;
    pos.trkBarPtr = cell;
    pos.item = &found;
    return &found;
}

// The lowest track with a match wins, and within a cell the first live item that is accepted and
// hit. Here pos is input too: its voice and allVoices limit the search in an ordinary measure, but
// not over a multi-measure rest.
CBarItem* CBar::FindTrackItemAt (juce::Point<int> p, TScorePos& pos)
{
    BarHit().Reset();
    if (score == nullptr || line == nullptr || line->GetStaffArray() == nullptr)
        return nullptr;
    const int index = GetIndex();
    CBarItem* found = nullptr;
    CTrkBar* foundCell = nullptr;
    const auto tryCell = [&] (CTrkBar& cell, auto&& accept)
    {
        if (!cell.HasBuffer())
            return false;
        const CCellItemContext items (cell);
        for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
            if (accept (*i) && i->Ops().HitTest (*i, p, items))
            {
                found = i;
                foundCell = &cell;
                return true;
            }
        return false;
    };
    if (multiBarAmount > 0)
    {
        // The start of a multi-measure rest: what shows over the rest.
        for (int t = 0; t < score->GetTracks().Count() && found == nullptr; ++t)
            if (auto* cell = score->GetTrkBar (t, index))
                tryCell (*cell,
                         [] (const CBarItem& i)
                         {
                             if (i.IsHidden())
                                 return false;
                             switch (i.type)
                             {
                                 case ItemType::kPageText:
                                 case ItemType::kTempo:
                                 case ItemType::kText:
                                 case ItemType::kMultiRest: return true;
                                 case ItemType::kKeySig: return (static_cast<const CKeySig&> (i).flags & CKeySig::kCourtesy) == 0;
                                 default: return false;
                             }
                         });
    }
    else if (!GetFlag (kHidden))
    {
        const bool showHidden = score->GetShowInvisibles() && !DrawingForOutput();
        for (int t = 0; t < score->GetTracks().Count() && found == nullptr; ++t)
        {
            auto* staff = line->GetStaff (t);
            auto* cell = score->GetTrkBar (t, index);
            if (cell == nullptr || staff == nullptr || !staff->IsVisible())
                continue;
            tryCell (*cell,
                     [&] (const CBarItem& i)
                     {
                         // A hidden item can still be picked while it is selected, or while
                         // invisibles are shown and the drawing is not for output.
                         if (i.IsHidden() && !i.IsSelected() && !showHidden)
                             return false;
                         if (!pos.allVoices && i.Ops().GetVoice (i) != pos.voice)
                             return false;
                         return !(i.type == ItemType::kKeySig && (static_cast<const CKeySig&> (i).flags & CKeySig::kDontShow) != 0);
                     });
        }
    }
    // Passes part 0, since TakeItemHit uses the part for endings only.
    return found != nullptr ? TakeItemHit (*found, foundCell, 0, pos) : nullptr;
}

CBarItem* CBar::FindMeasureItemAt (juce::Point<int> p, TScorePos& pos)
{
    BarHit().Reset();
    // A multi-measure rest shows none of them; a hidden measure has nothing.
    if (score == nullptr || line == nullptr || line->GetStaffArray() == nullptr || multiBarAmount > 0 || GetFlag (kHidden))
        return nullptr;
    // Each tested item overwrites part, and the search returns at the first hit, so the value
    // passed on is that of the item found.
    int part = 0;
    for (auto* i = Items().FirstLive(); i != nullptr; i = Items().NextLive (i))
        if ((i->type == ItemType::kTempo || i->type == ItemType::kExpression || i->type == ItemType::kEnding)
            && ItemHit (*this, *i, p, &part))
            return TakeItemHit (*i, score->GetTrkBar (std::max (0, line->GetFirstVisibleStaff()), GetIndex()), part, pos);
    return nullptr;
}

// Searches the cells of all tracks first, then the measure's own items. Unlike the other two
// searches it resets the shared hit only once something is found, so a miss leaves the earlier hit
// standing.
CBarItem* CBar::FindCarriedItemAt (juce::Point<int> p, int systemIndex, TScorePos& pos)
{
    if (score == nullptr || line == nullptr || line->GetStaffArray() == nullptr || GetFlag (kHidden))
        return nullptr;
    const bool showHidden = score->GetShowInvisibles() && !DrawingForOutput();
    CBarItem* found = nullptr;
    CTrkBar* foundCell = nullptr;
    // The item is tested where it is drawn: in the later system, as the drawing of carried
    // items places it (ties draw and answer through their own measure).
    const auto hitThere = [&] (CTrkBar& cell, CBarItem& i)
    {
        if (i.type == ItemType::kTie || i.type == ItemType::kBeatChart || i.type == ItemType::kBarNumber
            || (i.IsHidden() && !showHidden && !i.IsSelected()))
            return false;
        // The walk has moved the cell's measure into the later system: the cell's own
        // objects are those of the system it is drawn in.
        return InCarriedSystem (i, systemIndex, cell.track,
                                [&]
                                {
                                    const CCellItemContext items (cell);
                                    return (bool) i.Ops().HitTest (i, p, items);
                                });
    };
    for (int t = 0; t < score->GetTracks().Count() && found == nullptr; ++t)
        if (auto* cell = score->GetTrkBar (t, GetIndex()); cell != nullptr && cell->HasBuffer())
        {
            for (auto* i = cell->Items().FirstLive(); i != nullptr && found == nullptr; i = cell->Items().NextLive (i))
                if (hitThere (*cell, *i))
                    found = i, foundCell = cell;
        }
    if (found == nullptr)
        if (auto* cell = score->GetTrkBar (std::max (0, line->GetFirstVisibleStaff()), GetIndex()))
        {
            for (auto* i = Items().FirstLive(); i != nullptr && found == nullptr; i = Items().NextLive (i))
                if (hitThere (*cell, *i))
                    found = i, foundCell = cell;
        }
    if (found == nullptr)
        return nullptr;
    // After this reset kind stays kNone, for an ending as well, since TakeItemHit is not used
    // here.
    auto& h = BarHit();
    h.Reset();
    h.item = found;
    h.cell = foundCell;
    h.bar = this;
    // The cell needs no check: it is set together with the found item, from a cell already known
    // to exist.
    pos.track = foundCell->track;
    pos.trackPtr = score->GetTrack (foundCell->track);
    pos.staffPtr = line->GetStaff (foundCell->track);
    pos.bar = GetIndex();
    pos.barPtr = this;
    pos.linePtr = line;
    pos.trkBarPtr = foundCell;
    pos.item = found;
    return found;
}

bool CBar::HitMeterArea (juce::Point<int> p, int staff)
{
    if (line == nullptr)
        return false;
    int bar = -1, part = 0;
    // The line does the geometry and reports staff, measure and part. Starting bar at -1 means
    // that no measure matches if the line leaves it unset. Part 2 is refused even on the right
    // staff and measure.
    return line->HitTestMeter (p, bar, part) == staff && bar == GetIndex() && part != 2;
}

// The key is looked for in the system's first measure only. The area starts one column left of
// keyX and is one column wide per accidental: keyX 100, columns of 8 and three accidentals give x
// from 92 to 115. With no accidentals it is still one column wide, so there is something to press.
bool CBar::HitKeyArea (juce::Point<int> p, int staffIndex)
{
    if (line == nullptr || GetIndex() != line->firstBar)
        return false;
    auto* staff = line->GetStaff (staffIndex);
    if (staff == nullptr || !staff->IsVisible())
        return false;
    const TStaffFrame at (*line);
    const int d = std::max (1, staff->GetSpaceSize (at, 0)); // one accidental column
    const int keyX = line->GetLeftX() + (int) PageToView (score, (float) (line->clefLead + line->clefAreaWidth));
    const int top = staff->GetTopY (at, 0);
    const juce::Rectangle<int> r (keyX - d, top, d * std::max (1, (int) line->keyAccidentals),
                                  staff->GetBottomY (at, -1) - top);
    return r.contains (p);
}

bool CBar::HitClefArea (juce::Point<int> p, int staffIndex)
{
    if (line == nullptr)
        return false;
    auto* staff = line->GetStaff (staffIndex);
    if (staff == nullptr || !staff->IsVisible() || !staff->GetFlagB (CStaff::kShowClefBit))
        return false;
    const TStaffFrame at (*line);
    const int space = staff->GetSpaceSize (at, 0);
    const int barToClef = EngraverOf (score).barToClef;
    // The distance is in hundredths of a staff space, and adding 49 rounds to the nearest unit
    // with an exact half going down. A distance of 70 and a space of 8 give 609 / 100, so 6.
    const int x = staff->GetLeftX (at) + (barToClef * space + 49) / 100;
    const int top = staff->GetTopY (at, 0);
    const juce::Rectangle<int> r (x, top, space * 5 / 2, staff->GetBottomY (at, -1) - top);
    return r.contains (p);
}

// Acts on the shared hit left by the last test, not on the point passed in; this measure supplies
// just the score. The order of the cases matters: markers, end repeats and measure numbers carry
// items too, so they must be taken before the general item branch. Without a command hook they
// fall through to it and open by the item's own editing.
void CBar::Edit (juce::Point<int> p)
{
    auto& h = BarHit();
    if (score == nullptr)
        return;
    if ((h.kind == BarHitKind::kJump || h.kind == BarHitKind::kEnding) && h.cell != nullptr && h.bar != nullptr)
        score->SetCurrent (h.cell->track, h.bar->GetIndex(), -1);
    // A navigation marker opens its editor on the marker made current.
    if (h.item != nullptr && h.item->GetType() == ItemType::kTextJumper && h.bar != nullptr && BarEditHooks().issueCommand)
    {
        score->SetCurrent (h.cell != nullptr ? h.cell->track : std::max (score->GetCurrent().track, 0), h.bar->GetIndex(), -1);
        // The item is set after the position and the command is issued last, so the dispatcher
        // finds both in place when it runs.
        score->GetCurrentPos().item = h.item;
        BarEditHooks().issueCommand (cmd::EditNavigationMarker, -1);
        return;
    }
    // An end repeat's jump record opens the repeat editor on its measure.
    if (h.kind == BarHitKind::kJump && h.item != nullptr && h.item->GetType() == ItemType::kJumper && h.bar != nullptr
        && JumpKind (*h.item) == kEndRepeat && BarEditHooks().issueCommand)
    {
        score->SetCurrent (h.cell != nullptr ? h.cell->track : std::max (score->GetCurrent().track, 0), h.bar->GetIndex(), -1);
        BarEditHooks().issueCommand (cmd::EditRepeat, -1);
        return;
    }
    // A measure number opens the measure-number editor on the measure pressed (whose
    // number it shows, its own or one it follows).
    if (h.kind == BarHitKind::kBarNumber && h.bar != nullptr && BarEditHooks().issueCommand)
    {
        // The current track is kept here, because the cell of a measure-number hit is always that
        // of track 0 and would move the user to the first track.
        score->SetCurrent (std::max (score->GetCurrent().track, 0), h.bar->GetIndex(), -1);
        BarEditHooks().issueCommand (cmd::EditMeasureNumber, -1);
        return;
    }
    if (h.item != nullptr && h.kind != BarHitKind::kStaffTop)
    {
        if (h.cell != nullptr)
            h.item->Ops().Edit (*h.item, CCellItemContext (*h.cell));
        else
            h.item->Ops().Edit (*h.item, kUnplacedContext);
        return;
    }
    if (h.kind == BarHitKind::kJump || h.kind == BarHitKind::kStartRepeat)
    {
        if (BarEditHooks().issueCommand)
            BarEditHooks().issueCommand (cmd::EditRepeat, -1);
    }
    else if (h.kind == BarHitKind::kHitPoint && BarEditHooks().editHitPoint)
        BarEditHooks().editHitPoint (h.index);
}

TDragTaskPtr CBar::CreateDragTask (int kind)
{
    // The kind comes from the caller but the index from the last hit, so the task has to be made
    // before another hit test runs. The index tells the task which staff, pulse, ending part or
    // loop end was pressed.
    const THit hit = THit::Part (BarHit().index);
    switch (kind)
    {
        case BarHitKind::kStaffTop:
        case BarHitKind::kJump:
        case BarHitKind::kBarNumber: return NewPlainDragTask (hit);
        case BarHitKind::kBeatChart:
            return TDragTaskPtr (BarDragTasks() != nullptr ? BarDragTasks()->NewBeatChartDrag (hit) : nullptr);
        case BarHitKind::kEnding:
            return TDragTaskPtr (BarDragTasks() != nullptr ? BarDragTasks()->NewEndingDrag (hit) : nullptr);
        case BarHitKind::kLoopHandle:
            return TDragTaskPtr (BarDragTasks() != nullptr ? BarDragTasks()->NewLoopDrag (hit) : nullptr);
        // Texts, layout marks, the start repeat and hit points cannot be dragged through here and
        // give an empty task.
        default: return {};
    }
}

// Has to run before the first Drag step, so that offsets of an earlier loop drag do not carry
// over. For a width drag the task is given the width the measure had at the start; a loop drag
// leaves that field alone.
void CBar::BeginDrag (TBarDrag& drag)
{
    auto& h = BarHit();
    h.widthDx = h.widthDy = 0;
    if (h.kind == BarHitKind::kLoopHandle)
        h.loopStartOffset = h.loopEndOffset = 0;
    else
        drag.rememberedWidth = userWidth;
}

// Called once for each step with the distance since the last one. Any kind but a loop handle is a
// width drag, which changes widths and justifies the system at once. A loop handle instead sets
// the loop range from the measure under the pointer and leaves the widths alone.
void CBar::Drag (TBarDrag& drag)
{
    auto& h = BarHit();
    if (score == nullptr || line == nullptr)
        return;
    const int d = drag.dx;
    if (h.kind != BarHitKind::kLoopHandle)
    {
        // The system's last measure has no width of its own to drag; the step goes into the gap at
        // the right edge, which stops at 0. A gap of 30 and a step of -50 give 0.
        if (IsLastOfSystem (*this))
            line->rightEdgeGap = std::max (0, line->rightEdgeGap + d);
        else
        {
            // A step that would make the measure narrower than 100 is dropped whole: nothing
            // changes and the system is not justified again.
            if (userWidth + d < 100)
                return;
            bcWidth = (int16_t) (bcWidth + d);
            userWidth = (int16_t) (userWidth + d);
            const int lastOfSystem = std::min (line->firstBar + line->numBars - 1, score->GetBars().Count() - 1);
            int n = 0;
            for (int b = GetIndex() + 1; b <= lastOfSystem; ++b)
                n += score->GetBars()[b].GetFlag (kHidden) ? 0 : 1;
            const int secondToLast = lastOfSystem - 1;
            // The test on n also guards the divisions by it. The division is whole: with d 30 and
            // n 3 a neighbour gives up 10, with d 2 nothing. A neighbour that would fall below 100
            // is skipped, and its share is not passed on to the others.
            if (n > 0 && GetIndex() + 1 != secondToLast)
                for (int b = GetIndex() + 1; b < secondToLast; ++b)
                {
                    auto& other = score->GetBars()[b];
                    if (other.GetFlag (kHidden) || other.userWidth - d / n < 100)
                        continue;
                    other.bcWidth = (int16_t) (other.bcWidth - d / n);
                    other.userWidth = (int16_t) (other.userWidth - d / n);
                }
        }
        line->Justify();
        return;
    }

    // A loop handle: find the measure under the pointer in this system.
    const int first = line->firstBar, last = std::min (line->firstBar + line->numBars - 1, score->GetBars().Count() - 1);
    int under = first;
    // A pointer left of the system means the measure before it, which lets the loop grow back into
    // the previous system. Right of the system the search stops at its last measure. In the first
    // system the result is -1, which the clamp further down puts right.
    if (drag.pointerX < GetBarLeftX (score->GetBars()[first]))
        under = first - 1;
    else
        while (under < last && drag.pointerX > GetBarRightX (score->GetBars()[under]))
            ++under;
    // From here on endBar is the last measure inside the loop; the one is added back when the
    // range is stored.
    int startBar = score->GetLoopStartBar(), endBar = score->GetLoopEndBar() - 1;
    if (h.index == 0)
    {
        h.loopStartOffset += d;
        // The start handle has been pulled past the end, so the handles change roles. With a loop
        // over measures 2 to 4 and the pointer in 6, the old end 4 becomes the start, 6 becomes
        // the end, and the drag goes on as an end drag.
        if (under > endBar)
        {
            h.index = 1;
            h.loopStartOffset = h.loopEndOffset = 0;
            startBar = endBar;
            endBar = under;
        }
        else
        {
            startBar = under;
            if (auto* b = score->GetBar (under))
                h.loopStartOffset = drag.pointerX - GetBarLeftX (*b);
        }
    }
    else
    {
        h.loopEndOffset += d;
        // The mirror case: with a loop over 5 to 7 and the pointer in 3, the old start 5 becomes
        // the end and 3 the start.
        if (under < startBar)
        {
            h.index = 0;
            h.loopStartOffset = h.loopEndOffset = 0;
            endBar = startBar;
            startBar = under;
        }
        else
        {
            endBar = under;
            if (auto* b = score->GetBar (under))
                h.loopEndOffset = drag.pointerX - GetBarRightX (*b);
        }
    }
    // The offset is cleared along with the clamp, so that the band stops at the score's edge and
    // does not follow the pointer beyond it.
    if (startBar < 0)
        startBar = 0, h.loopStartOffset = 0;
    if (endBar > score->GetBars().Count() - 1)
        endBar = score->GetBars().Count() - 1, h.loopEndOffset = 0;
    score->SetLoopStartBar (startBar);
    score->SetLoopEndBar (endBar + 1);
}

// Clearing the offsets lets the band fall back to whole measures. A loop drag needs nothing more,
// as each step has already stored its range. A width drag that moved is justified once more and
// its page repainted, while a press without movement leaves the page alone.
void CBar::EndDrag (TBarDrag& drag)
{
    auto& h = BarHit();
    const bool loop = h.kind == BarHitKind::kLoopHandle;
    h.loopStartOffset = h.loopEndOffset = 0;
    if (drag.moved && !loop && line != nullptr)
    {
        line->Justify();
        RepaintScorePage (line->GetPageIndex());
    }
}
} // namespace kantorel
