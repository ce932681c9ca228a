// Hit testing of a point on a page, stepping the current item and the search for the
// next problem of a score.

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/PageText.h"
#include "items/Pitch.h"
#include "items/RawHead.h"
#include "items/RawNote.h"
#include "model/CellItemContext.h"
#include "items/DrawContext.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "model/StaffPartHit.h"
#include "model/TrkBar.h"
#include "model/Score.h"
#include "model/ScoreViewer.h"
#include "render/Units.h"

#include <cmath>
#include <limits>

namespace kantorel
{
namespace
{
float PageToView (const CScore& s, float v) { return kantorel::PageToView (&s, v); }

int ViewToPage (const CScore& s, int v)
{
    // The size of one page unit in the view is the divisor: at 0.125, a view length of 100 becomes
    // 800 page units. If that size is not positive, the value comes back unchanged.
    const float unit = PageToView (s, 1.0f);
    return unit > 0.0f ? (int) std::lround ((float) v / unit) : v;
}


// The next or previous note or rest of the filter from slot, in this cell and then the
// neighbouring cells of the track; cellOut receives the cell of the result.
CBarItem* StepNoteOrRest (CTrkBar& from, TStaffVoice filter, int slot, bool forward, CTrkBar*& cellOut)
{
    int at = slot;
    for (CTrkBar* cell = &from; cell != nullptr; cell = cell->Neighbour (forward ? 1 : -1))
    {
        CBarItem* c = nullptr;
        CBarItem* best = nullptr;
        // The whole cell is searched for the closest slot, so the order of its items does not
        // matter. The comparison with the starting slot is strict: from 256 among slots 0, 256 and
        // 512, a step goes to 512 or to 0, and other items at 256 are passed over.
        while (cell->NextNoteOrRest (c, filter))
        {
            const int s = c->GetSlot();
            if (forward ? s > at && (best == nullptr || s < best->GetSlot())
                        : s < at && (best == nullptr || s > best->GetSlot()))
                best = c;
        }
        if (best != nullptr)
        {
            cellOut = cell;
            return best;
        }
        // In a neighbouring cell the starting slot no longer limits the search. Going forward, the
        // lowest possible bound lets slot 0 count, and the smallest slot wins; going back, the
        // largest one does.
        at = forward ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    cellOut = nullptr;
    return nullptr;
}

// Reaches the live items of the tracks' cells only; the score's page items are kept in another
// list and are not touched.
void DeselectAllItems (CScore& score)
{
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
            for (auto* item = cell.Items().FirstLive(); item != nullptr; item = cell.Items().NextLive (item))
                item->Ops().DeselectAll (*item);
}

// Does nothing when there is no viewer, so callers may use it without a window.
void ShowCurrent (CScore& score)
{
    if (auto* viewer = ScoreViewer())
        viewer->ShowPosition (score.GetCurrentPos().track, score.GetCurrentPos().bar, score.GetCurrentPos().clock, score.GetCurrentPos().slot);
}
} // namespace

CTrkBar::TItemHit CTrkBar::HitTestItem (CBarItem& item, juce::Point<int> p)
{
    // The context belongs to this cell and also carries a result: the item's test can leave the
    // part it hit in items.hit, which is read below.
    const CCellItemContext items (*this);
    TItemHit hit;
    hit.hit = item.Ops().HitTest (item, p, items);
    hit.met = hit.hit.met;
    if (hit.met)
        hit.part = items.hit;
    // Slurs, ties and tuplets answer yes or no and report the handle they grab through
    // the context: that handle is the part their drag moves.
    const int t = item.type;
    if (hit.met && (t == ItemType::kSlur || t == ItemType::kTie || t == ItemType::kTuplet))
        hit.hit.part = items.hit.part;
    return hit;
}

// Returns the first match in the order of the cell's search, which need not be the nearest one, or
// null when none fits. The staff and voice must both match, and with notesOnly rests are passed
// over. Without a bar, score or staff the shift stays 0, and the search still works on the plain
// slots.
CBarItem* CTrkBar::FindNoteNearSlot (TStaffVoice pair, int slot, int tolerance, bool notesOnly)
{
    // A note drawn one head to the right is also tried one staff space further right.
    int shift = 0;
    auto* bar = GetBar();
    const auto* staff = GetStaff();
    if (bar != nullptr && score != nullptr && staff != nullptr)
    {
        const int page = score->IsScrollView() || bar->GetLine() == nullptr ? 0 : bar->GetLine()->GetPageIndex();
        const auto area = GetBarSlotArea (*bar, staff);
        // At least 1, because the shift is divided by this width.
        const int w = std::max (area.right - area.left, 1);
        const TStaffFrame at (score, bar->GetLine(), page);
        // Turns one staff space into slots, in 64 bits and rounded. With 1024 slots to a measure,
        // a space of 8 and a width of 400 this is (8192 + 199) / 400 = 20.
        shift = (int) (((int64_t) staff->GetSpaceSize (at, 0) * kSlotsPerMeasure + w / 2 - 1) / w);
    }
    // The window reaches further to the right than to the left: slot 100 with tolerance 20 accepts
    // 90 to 140.
    const auto inRange = [slot, tolerance] (int s) { return s >= slot - tolerance / 2 && s <= slot + 2 * tolerance; };
    CBarItem* c = nullptr;
    // The search is given -1 as staff and filters by voice; the staff is compared inside the loop.
    while (NextNoteOrRest (c, {-1, pair.voice}))
    {
        if (c->GetStaff() != pair.staff || (notesOnly && c->type != 144))
            continue;
        if (inRange (c->GetSlot()))
            return c;
        if (c->type == 144 && static_cast<const CRawNote&> (*c).IsShiftedRight() && inRange (c->GetSlot() + shift))
            return c;
    }
    return nullptr;
}

// Fills the measure, slot, clock, beat and x offset of a position. The caller must have set pageX,
// track and staffVoice: pageX picks the measure, while x, in view units, picks the slot inside it.
// Without a score or measures pos stays unchanged.
void CLine::FindPosition (int x, TScorePos& pos)
{
    if (score == nullptr || numBars <= 0)
        return;
    // The first shown measure whose right edge lies beyond the point, else the last
    // shown one.
    int b = -1;
    for (int i = firstBar; i < firstBar + numBars && i < score->GetBars().Count(); ++i)
    {
        const auto& bar = score->GetBars()[i];
        if (bar.GetFlag (CBar::kHidden))
            continue;
        // The measure is noted before its edge is tested, so the last shown one remains when the
        // point lies beyond them all. With right edges at 300, 600 and 900, pageX 450 gives the
        // second measure, 1000 the third, and 300 the second, since an edge belongs to the next
        // measure.
        b = i;
        if (bar.xPos + bar.width > pos.pageX)
            break;
    }
    // All measures of the system are hidden, or none is in range: its first measure stands in,
    // held to the measures that exist.
    if (b < 0)
        b = std::clamp (firstBar, 0, score->GetBars().Count() - 1);
    auto& bar = score->GetBars()[b];
    pos.bar = b;
    pos.barPtr = &bar;
    pos.staffPtr = GetStaff (pos.track);
    const auto area = GetBarSlotArea (bar, pos.staffPtr);
    // A point before or after the slot area is held to the first or last slot.
    pos.slot = std::clamp (bar.XToSlot (x, area), 0, 1023);
    auto* cell = score->GetTrkBar (pos.track, b);
    // The cell converts the slot for the staff and voice of the position; without a cell the
    // measure's own conversion is used.
    pos.clock = cell != nullptr ? cell->SlotToClock (pos.staffVoice, pos.slot) : bar.SlotToClock (pos.slot);
    pos.clockExact = pos.clock;
    // Beats count from 0: clock 960 with 480 clocks to a beat gives 2. A meter without a beat
    // length gives 0 instead of dividing by zero.
    pos.beat = bar.meter.beatClocks > 0 ? pos.clock / bar.meter.beatClocks : 0;
    pos.xOffset = bar.XToOffset (x, pos.slot, area, pos.staffPtr);
}

// Finds the staff closest to a point and then lets its system fill in the measure and slot. On
// entry pos.page and pos.voice must hold the page and voice meant. It fails when the score has no
// measures or tracks, the page is missing or no staff can be used; the page and point fields may
// already have changed by then.
bool CScore::FindPosition (juce::Point<int> point, TScorePos& pos)
{
    if (bars.IsEmpty() || tracks.IsEmpty())
        return false;
    pos.page = std::clamp (pos.page, 0, std::max (GetPageCount() - 1, 0));
    pos.x = point.x;
    pos.y = point.y;
    pos.pagePtr = GetPage (pos.page);
    if (pos.pagePtr == nullptr)
        return false;
    // Measures are compared in page units and staves in view units, so both forms of the point are
    // kept.
    pos.pageX = ViewToPage (*this, point.x - GetPageLeftEdge (pos.page));
    pos.pageY = ViewToPage (*this, point.y - GetTopMargin());

    // The nearest visible staff of the page's systems.
    CLine* bestLine = nullptr;
    CStaff* bestStaff = nullptr;
    int bestRow = 0;
    // A distance of 0 means the point lies in the staff itself, and both loops below stop there.
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    const bool titlePage = !scrollView && pos.pagePtr->isBlank != 0;
    const int first = scrollView ? 0 : pos.pagePtr->topLine;
    // A count of 0 for a title page keeps the search below from running, so the staff chosen next
    // stands.
    const int count = scrollView ? 1 : titlePage ? 0 : pos.pagePtr->numLines;
    // A title page has no systems: the first system's first staff stands for it.
    if (titlePage)
        if (auto* line = GetLine (0); line != nullptr && line->GetStaffArray() != nullptr &&
                                       line->GetStaffArray()->Count() > 0)
        {
            bestLine = line;
            bestStaff = &(*line->GetStaffArray())[0];
        }
    for (int l = first; l < first + count && bestDistance > 0; ++l)
    {
        auto* line = GetLine (scrollView ? 0 : l);
        if (line == nullptr || line->GetStaffArray() == nullptr)
            continue;
        const TStaffFrame at (this, line, pos.page);
        auto& staves = *line->GetStaffArray();
        for (int s = 0; s < staves.Count() && bestDistance > 0; ++s)
        {
            auto& staff = staves[s];
            // Staves without a matching track are skipped, because the result must name a track.
            if (!staff.IsVisible() || s >= tracks.Count())
                continue;
            const int left = staff.GetLeftX (at), right = staff.GetRightX (at);
            const bool insideX = point.x >= left && point.x <= right;
            int row = 0;
            int64_t distance = 0;
            if (insideX && point.y >= staff.GetTopY (at, 0) && point.y <= staff.GetBottomY (at, -1))
                row = staff.FindNearestLayer (at, point.y);
            else
            {
                // An ossia of the measure under the point takes the point inside its staff.
                const int b = line->FindBarAtX (pos.pageX);
                const auto* cell = GetTrkBar (s, b);
                const int space = staff.GetSpaceSize (at, 0);
                // The band reaches two staff spaces to either side of the layer's base: with base
                // 200 and space 8 it covers y 184 to 216. A hit in it leaves the distance at 0 and
                // so ends the search.
                const auto inOssia = [&] (int layer)
                {
                    const int base = staff.GetBaseY (at, layer);
                    return insideX && point.y >= base - 2 * space && point.y <= base + 2 * space;
                };
                if (cell != nullptr && cell->ossiaAbove != 0 && inOssia (3))
                    row = 3;
                else if (cell != nullptr && cell->ossiaBelow != 0 && inOssia (5))
                    row = 5;
                else
                {
                    row = staff.FindNearestLayer (at, point.y);
                    // The distance is a straight line to the nearest layer's base and, when the
                    // point is beside the staff, to its nearer end.
                    const int64_t dy = std::abs (staff.GetBaseY (at, row) - point.y);
                    const int64_t dx = insideX ? 0 : std::min (std::abs (point.x - left), std::abs (point.x - right));
                    // Held to at least 1, so that a near miss cannot pass for a direct hit and
                    // stop the search. For dx 3 and dy 4 the distance is 5.
                    distance = std::max<int64_t> ((int64_t) std::sqrt ((double) (dx * dx + dy * dy)), 1);
                }
            }
            // The strict comparison keeps the earlier staff when two are equally far away.
            if (distance < bestDistance)
            {
                bestDistance = distance;
                bestLine = line;
                bestStaff = &staff;
                bestRow = row;
            }
        }
    }
    if (bestLine == nullptr)
        return false;
    pos.linePtr = bestLine;
    pos.line = scrollView ? 0 : bestLine->GetIndex();
    pos.row = bestRow;
    pos.track = bestStaff->GetIndex();
    pos.trackPtr = tracks.GetAt (pos.track);
    pos.staffPtr = bestStaff;
    const int layer = bestRow;
    const TStaffFrame at (this, bestLine, pos.page);
    pos.staffPos = bestStaff->YToStaffPos (at, point.y, layer);
    pos.yOffset = bestStaff->YToOffset (at, point.y, layer);
    // Must be set before the system's FindPosition runs, which uses it to turn the slot into a
    // clock.
    pos.staffVoice = {bestRow, pos.voice};
    bestLine->FindPosition (point.x, pos);
    // The cell can be looked up only now, because the call above chose the measure.
    pos.trkBarPtr = GetTrkBar (pos.track, pos.bar);
    return true;
}

// Looks for a measure item under the point and returns 2 when there is one, else 0. The page,
// system and measure already in pos say where to start, and pos changes only on a hit.
int CScore::FindScrollItemAt (juce::Point<int> point, juce::Rectangle<int> visible, TScorePos& pos)
{
    if (bars.IsEmpty() || tracks.IsEmpty())
        return 0;
    const int page = std::clamp (pos.page, 0, std::max (GetPageCount() - 1, 0));
    const int lineCount = scrollView ? 1 : lines.Count();
    // Only the position's system and its neighbours are searched, held to the systems there are:
    // system 4 of 10 gives 3 to 5, system 0 gives 0 and 1.
    const int firstLine = std::max (0, pos.line - 1), lastLine = std::min (pos.line + 1, lineCount - 1);
    // The measure answers for its own items, in the cell of its system's first visible staff.
    const auto answers = [&] (int l, CLine& line, int b)
    {
        auto& bar = bars[b];
        const int left = GetBarLeftX (bar);
        // A measure takes part only if its left edge lies within the visible width.
        if (left < visible.getX() || left > visible.getRight())
            return false;
        // The test works on a copy, so a measure that does not answer leaves no traces in pos.
        TScorePos found = pos;
        if (bar.FindMeasureItemAt (point, found) == nullptr)
            return false;
        pos = found;
        pos.page = page;
        pos.pagePtr = GetPage (page);
        pos.line = scrollView ? 0 : l;
        pos.linePtr = &line;
        return true;
    };
    const auto lineOf = [&] (int l) -> CLine*
    {
        auto* line = GetLine (scrollView ? 0 : l);
        // In the page view a system on another page counts as missing, so a neighbouring system
        // across a page break is left out.
        return line == nullptr || (!scrollView && line->GetPageIndex() != page) ? nullptr : line;
    };
    // The position's own measure first: its items win over those of its neighbours
    // reaching over them.
    const int own = pos.bar;
    // The measure is tried only in a system that contains it, and only if its index is within the
    // score.
    for (int l = firstLine; l <= lastLine; ++l)
        if (auto* line = lineOf (l); line != nullptr && own >= line->firstBar && own < line->firstBar + line->numBars
                                     && own < bars.Count() && answers (l, *line, own))
            return 2;
    for (int l = firstLine; l <= lastLine; ++l)
    {
        auto* line = lineOf (l);
        if (line == nullptr)
            continue;
        // The system's range is cut off at the score's last measure, since answers indexes the
        // measures directly.
        const int last = std::min (line->firstBar + line->numBars, bars.Count());
        for (int b = std::max (0, line->firstBar); b < last; ++b)
            if (b != own && answers (l, *line, b))
                return 2;
    }
    return 0;
}

namespace
{
// The row numbers are those FindBaselineAt puts in hitIndex. Names count from 1, so row 12 is
// "Lyric 3 baseline" and row 0 is "Chord row 1 baseline"; a row outside the ranges gives an empty
// text.
juce::String BaselineName (int row)
{
    if (row >= 10 && row <= 17)
        return "Lyric " + juce::String (row - 9) + " baseline";
    if (row >= 0 && row <= 3)
        return "Chord row " + juce::String (row + 1) + " baseline";
    if (row >= 4 && row <= 7)
        return "Dynamic baseline";
    if (row == 8)
        return "Slash chords baseline";
    if (row == 9)
        return "Time code baseline";
    return {};
}

// The systems of a page (the embedded one in the scroll view).
template <typename F>
void ForEachLineOfPage (CScore& score, const CPage& page, F&& f)
{
    if (score.IsScrollView())
    {
        // There is a single system here, so the callback's wish to stop makes no difference.
        f (score.GetScrollLine(), 0);
        return;
    }
    // Systems that are missing or have no staves are passed over, and the walk ends as soon as the
    // callback returns true.
    for (int l = page.topLine; l < page.topLine + page.numLines; ++l)
        if (auto* line = score.GetLine (l); line != nullptr && line->GetStaffArray() != nullptr)
            if (f (*line, l))
                return;
}

// Sets the system, staff, track, measure and cell of a hit. It leaves row, slot and hitIndex
// alone, so callers set what they need of these afterwards.
void FillStaffHit (CScore& score, CLine& line, int l, CStaff& staff, int pageX, TScorePos& pos)
{
    pos.linePtr = &line;
    pos.line = score.IsScrollView() ? 0 : l;
    pos.staffPtr = &staff;
    pos.track = staff.GetIndex();
    pos.trackPtr = score.GetTracks().GetAt (pos.track);
    pos.bar = line.FindBarAtX (pageX);
    pos.barPtr = score.GetBar (pos.bar);
    pos.trkBarPtr = score.GetTrkBar (pos.track, pos.bar);
}
} // namespace

namespace
{
// Walks the systems of the page of a hit at a point (its index held to the pages);
// `f (line, index, pageX, page)` returns true to stop. Each test measures in the frame of
// the system it walks. Nothing happens without pages.
template <typename F>
void ForEachLineOfHitPage (CScore& score, juce::Point<int> point, TScorePos& pos, F&& f)
{
    // The clamped index is written back to pos, and the callbacks rely on it when they build the
    // staff frame.
    pos.page = std::clamp (pos.page, 0, std::max (score.GetPageCount() - 1, 0));
    auto* page = score.GetPage (pos.page);
    if (page == nullptr)
        return;
    const int pageX = ViewToPage (score, point.x - score.GetPageLeftEdge (pos.page));
    ForEachLineOfPage (score, *page, [&] (CLine& line, int l) { return f (line, l, pageX, page); });
}
} // namespace

// Returns kHitBaseline, with the row in pos.hitIndex, or 0. Markers answer only while at least one
// kind of row is switched on in the view. The first marker that holds the point wins, by system,
// then staff, then the order in which the staff lists its rows.
int CScore::FindBaselineAt (juce::Point<int> point, TScorePos& pos, juce::String* tip)
{
    const auto& view = PageDrawState();
    if (bars.IsEmpty() || tracks.IsEmpty() || !(view.chordRows || view.lyricRows || view.slashRow ||
                                                view.dynamicsRows || view.timeCodeRow))
        return 0;
    int code = 0;
    ForEachLineOfHitPage (*this, point, pos, [&] (CLine& line, int l, int pageX, CPage* page)
    {
        auto& staves = *line.GetStaffArray();
        for (int s = 0; s < staves.Count() && s < tracks.Count(); ++s)
        {
            auto& staff = staves[s];
            // The rows above the first staff (chords, time code) lie outside the system's
            // frame: only the markers' own boxes decide.
            if (!staff.IsVisible())
                continue;
            const TStaffFrame at (this, &line, pos.page);
            int rows[16]{};
            // Only the first n entries of the array are filled, so the loop stops at the returned
            // count.
            for (int i = 0, n = staff.GetShownIndicators (at, rows); i < n; ++i)
                if (staff.GetIndicatorRect (at, rows[i]).contains (point))
                {
                    FillStaffHit (*this, line, l, staff, pageX, pos);
                    pos.pagePtr = page;
                    pos.hitIndex = rows[i];
                    // The text is optional and is left as it was when nothing is hit.
                    if (tip != nullptr)
                        *tip = BaselineName (rows[i]);
                    code = kHitBaseline;
                    return true;
                }
        }
        return false;
    });
    return code;
}

// The order of the tests decides between parts that overlap: track name, tuning label, bracket,
// name area, ossia and last the meter. Each system runs through all of them before the next one is
// tried. The result is the code of the part, or 0.
int CScore::FindStaffPartAt (juce::Point<int> point, TScorePos& pos)
{
    if (bars.IsEmpty() || tracks.IsEmpty())
        return 0;
    int code = 0;
    ForEachLineOfHitPage (*this, point, pos, [&] (CLine& line, int l, int pageX, CPage* page)
    {
        auto& staves = *line.GetStaffArray();
        const TStaffFrame at (this, &line, pos.page);
        // Records a hit and returns true, which also ends the walk. A staff index outside the
        // system changes nothing and returns false. Because it writes to pos, it must stand last
        // in a condition, after the tests of the point.
        const auto hit = [&] (int c, int staffIndex, int index)
        {
            if (staffIndex < 0 || staffIndex >= staves.Count())
                return false;
            FillStaffHit (*this, line, l, staves[staffIndex], pageX, pos);
            pos.pagePtr = page;
            pos.hitIndex = index;
            code = c;
            return true;
        };
        if (const int t = line.HitTestTrackName (point); t >= 0)
            return hit (kHitTrackName, t, -1);
        for (int s = 0; s < staves.Count() && s < tracks.Count(); ++s)
        {
            // Holds x, y, width and height; a label without a positive size cannot be hit.
            const auto& r = staves[s].tuningLabelRect;
            if (staves[s].IsVisible() && r[2] > 0 && r[3] > 0 && juce::Rectangle<int> (r[0], r[1], r[2], r[3]).contains (point))
                return hit (kHitStaffArea, s, 1);
        }
        int staffIndex = -1, column = -1;
        // Both indices are filled in by the test; the column goes on as hitIndex.
        if (line.HitTestBracket (point, staffIndex, column))
            return hit (kHitBracket, staffIndex, column);
        // The name area left of a staff, beside one of its sub-staves (at least two staff
        // spaces wide, so that a system without names still offers it).
        for (int s = 0; s < staves.Count() && s < tracks.Count(); ++s)
        {
            auto& staff = staves[s];
            if (!staff.IsVisible())
                continue;
            const int right = staff.GetLeftX (at);
            const int width = std::max ((int) PageToView (*this, (float) line.nameAreaWidth), 2 * staff.GetSpaceSize (at, 0));
            // The area ends just before the staff: with the left edge at 100, a space of 8 and a
            // name area of 10, the width is 16 and x 84 to 99 belongs to it.
            if (point.x < right - width || point.x >= right)
                continue;
            for (int sub = 0; sub < staff.GetSubStaffCount(); ++sub)
                if (point.y >= staff.GetTopY (at, sub) && point.y <= staff.GetBottomY (at, sub) && hit (kHitStaffName, s, -1))
                {
                    // Set after hit, which does not touch the row; row and staffVoice must agree
                    // on the sub-staff.
                    pos.row = sub;
                    pos.staffVoice = {sub, pos.voice};
                    return true;
                }
        }
        // An ossia of the measure under the point.
        const int b = line.FindBarAtX (pageX);
        for (int s = 0; s < staves.Count() && s < tracks.Count(); ++s)
        {
            auto& staff = staves[s];
            const auto* cell = GetTrkBar (s, b);
            if (!staff.IsVisible() || cell == nullptr || point.x < staff.GetLeftX (at) || point.x > staff.GetRightX (at))
                continue;
            const int space = staff.GetSpaceSize (at, 0);
            // Row 3 is the ossia above and row 5 the one below, the same layers that FindPosition
            // uses. A row counts only if the cell has that ossia.
            for (const int row : {3, 5})
            {
                const int base = staff.GetBaseY (at, row);
                if ((row == 3 ? cell->ossiaAbove : cell->ossiaBelow) != 0 && point.y >= base - 2 * space &&
                    point.y <= base + 2 * space && hit (kHitOssia, s, -1))
                {
                    pos.row = row;
                    pos.staffVoice = {row, pos.voice};
                    return true;
                }
            }
        }
        int bar = -1, part = -1;
        // The meter is tested only in a score that has no full score behind it.
        if (fullScore == nullptr)
            if (const int s = line.HitTestMeter (point, bar, part); s >= 0 && hit (kHitMeter, s, part))
            {
                // Replaces the measure under the point with the one whose meter was hit, and the
                // cell has to follow it.
                pos.bar = bar;
                pos.barPtr = GetBar (bar);
                pos.trkBarPtr = GetTrkBar (pos.track, bar);
                return true;
            }
        return false;
    });
    return code;
}

// Moves the current position to the next or previous note or rest of its staff and voice, going on
// into other cells of the track if needed. Returns whether there was one; without a current cell
// nothing changes.
bool CScore::StepCurrentItem (bool forward, bool select)
{
    auto& c = GetCurrent();
    if (c.trkBarPtr == nullptr)
        return false;
    // This comes before the search, so the selection is cleared even when there is nothing further
    // to step to.
    DeselectAllItems (*this);
    CTrkBar* cell = nullptr;
    auto* item = StepNoteOrRest (*c.trkBarPtr, c.staffVoice, c.slot, forward, cell);
    if (item != nullptr && cell != nullptr)
    {
        // The item may lie in another measure, so the measure is taken from the cell in which it
        // was found.
        c.bar = cell->GetIndex();
        c.item = item;
        c.slot = item->GetSlot();
        c.clock = item->clock;
        if (select)
        {
            item->Ops().Select (*item, kWholeItem);
            RepaintStaffInBar (c.track, c.bar);
        }
    }
    else
    {
        // At the end of the track the measure stays, but the position no longer names an item and
        // goes back to the start of the measure.
        c.item = nullptr;
        c.slot = 0;
        c.clock = 0;
    }
    SetCurrent (c.track, c.bar, -1);
    ShowCurrent (*this);
    return item != nullptr;
}

// With range set it looks in the current track for a note outside the track's range; otherwise it
// looks in all tracks for a cell whose rhythm check reports something. Both searches begin with
// the current measure and run to the end without wrapping around. A find becomes the current
// position and is shown.
bool CScore::FindNextProblem (bool range)
{
    if (IsEmpty())
        return false;
    auto& c = GetCurrent();
    const int from = std::clamp (c.bar, 0, bars.Count() - 1);
    if (range)
    {
        auto* track = tracks.GetAt (c.track);
        if (track == nullptr)
            return false;
        for (int b = from; b < bars.Count(); ++b)
        {
            auto* cell = track->GetTrkBar (b);
            auto* line = bars[b].GetLine();
            const auto* staff = line != nullptr ? line->GetStaff (c.track) : nullptr;
            if (cell == nullptr)
                continue;
            CBarItem* item = nullptr;
            while (cell->NextNoteAnyVoice (item))
            {
                auto& note = static_cast<CRawNote&> (*item);
                // The stored head count is limited to what the note's size has room for, so no
                // head is read past the record.
                const int heads = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
                for (int h = 0; h < heads; ++h)
                {
                    const auto& head = note.Head (h);
                    // The clef comes from the staff in the measure's system, with the head's staff
                    // held to 0 to 2. Without a system or staff the track's own clef is used.
                    const int clef =
                        staff != nullptr ? staff->GetClef (std::clamp (head.GetStaff(), 0, 2)) : track->clef;
                    const int pitch = StaffPosToPitch (head.sPos, clef, cell->keyInForce);
                    // Both limits belong to the range: with 40 to 76, pitches 40 and 76 pass while
                    // 39 and 77 are reported.
                    if (pitch < track->rangeLow || pitch > track->rangeHigh)
                    {
                        SetCurrent (c.track, b, item->clock);
                        current.slot = item->GetSlot();
                        current.item = item;
                        ShowCurrent (*this);
                        return true;
                    }
                }
            }
        }
        return false;
    }
    // Measures form the outer loop, so the earliest measure wins, and within it the topmost track
    // index.
    for (int b = from; b < bars.Count(); ++b)
        for (int t = 0; t < tracks.Count(); ++t)
            if (auto* cell = GetTrkBar (t, b); cell != nullptr && cell->CheckRhythm() != 0)
            {
                SetCurrent (t, b, -1);
                // No single item is to blame, so the position is put at the middle of the 1024
                // slots.
                current.slot = 512;
                ShowCurrent (*this);
                return true;
            }
    return false;
}

// Turns the beat chart of the current measure on or off and returns the new state; an empty score
// gives false.
bool CScore::ToggleBeatChart (bool all)
{
    if (IsEmpty())
        return false;
    auto& c = GetCurrent();
    auto& current = bars[std::clamp (c.bar, 0, bars.Count() - 1)];
    // The staff is stored in 8 bits, so the track index is held to 255 as well as to the existing
    // tracks.
    const auto staff = (uint8_t) std::clamp (c.track, 0, std::min (tracks.Count() - 1, 255));
    const bool on = ! current.GetFlag (CBar::kShowBeatChart);
    current.bcStaff = staff;
    current.SetFlag (CBar::kShowBeatChart, on);
    // Every measure takes the current one's new state instead of flipping its own, so mixed
    // settings become equal. When the charts go off, the other measures keep their stored staff.
    if (all)
        for (auto& bar : bars)
        {
            bar.SetFlag (CBar::kShowBeatChart, on);
            if (on)
                bar.bcStaff = staff;
        }
    return on;
}

// Repaints one staff over the width of one measure. A negative t means the current track. It does
// nothing without a viewer, or if the measure has no system or the system lacks that staff.
void CScore::RepaintStaffInBar (int t, int b)
{
    auto* bar = GetBar (b);
    if (bar == nullptr || bar->GetLine() == nullptr || ScoreViewer() == nullptr)
        return;
    // In the scroll view the staff is measured in the scroll system, which is drawn as page 0.
    auto* line = scrollView ? &scrollLine : bar->GetLine();
    auto* staff = line->GetStaff (t < 0 ? current.track : t);
    if (staff == nullptr)
        return;
    const int page = scrollView ? 0 : line->GetPageIndex();
    const TStaffFrame at (this, line, page);
    const int space = staff->GetSpaceSize (at, 0);
    const int left = GetPageLeftEdge (page) + (int) PageToView (*this, (float) bar->xPos);
    const int top = staff->GetTopY (at, 0);
    // The 20 spaces pay for a margin of 10 on either side, for marks that reach over the measure:
    // with left 500, width 300 and space 8, x runs from 420 to 880.
    const int w = std::max ((int) PageToView (*this, (float) bar->width) + 20 * space, 0);
    const int h = std::max (staff->GetBottomY (at, -1) - top + 20 * space, 0);
    RepaintScorePage (page, juce::Rectangle<int> (left - 10 * space, top - 10 * space, w, h));
}
} // namespace kantorel

namespace kantorel
{
namespace
{
// The first of the four texts whose rectangle holds the point, or -1.
template <class RectOf> int FirstHit (RectOf rectOf, juce::Point<int> p)
{
    // Empty rectangles are passed over, and where two overlap the lower index wins.
    for (int i = 0; i < 4; ++i)
        if (const TRect r = rectOf (i); !r.isEmpty() && r.contains (p))
            return i;
    return -1;
}
} // namespace

// Returns the index of the text hit, 0 to 3, or -1. The scroll view has no title block to hit, so
// it answers -1 at once; the two tests below also refuse there.
int CPage::HitTestTitleBlock (juce::Point<int> p, bool placeholders) const
{
    if (score == nullptr || score->IsScrollView())
        return -1;
    return FirstHit ([this, placeholders] (int k) { return GetTitleBlockRect (k, placeholders); }, p);
}

int CPage::HitTestHeaderFooter (juce::Point<int> p, bool placeholders) const
{
    if (score == nullptr || score->IsScrollView())
        return -1;
    return FirstHit ([this, placeholders] (int a) { return GetHeaderRect (a, placeholders); }, p);
}

bool CPage::HitTestPartTitle (juce::Point<int> p) const
{
    if (score == nullptr || score->IsScrollView())
        return false;
    const TRect r = GetPartTitleRect();
    return !r.isEmpty() && r.contains (p);
}

// Tries the page's items first and then its fixed texts, and returns the code of what was hit or
// 0. In pos it sets the page, the point and then the item or the index of the text.
int CScore::FindPageItemAt (juce::Point<int> point, TScorePos& pos)
{
    pos.page = std::clamp (pos.page, 0, std::max (GetPageCount() - 1, 0));
    CPage* page = GetPage (pos.page);
    if (page == nullptr)
        return 0;
    pos.x = point.x;
    pos.y = point.y;
    pos.pagePtr = page;
    // Cleared first, so that a hit on a page item does not carry an index from an earlier test.
    pos.hitIndex = -1;
    // Page items are hit-tested in the page's context, as they are drawn.
    const CPageItemContext pageContext (this, pos.page);
    for (auto* item = pageItems.FirstLive(); item != nullptr; item = pageItems.NextLive (item))
    {
        const auto& ops = item->Ops();
        // A page text decides for itself which pages it is on. Other items belong to the page they
        // refer to, and one without a reference counts as being on every page.
        const bool onPage = item->type == CPageText::kCode
                                ? static_cast<const CPageText&> (*item).IsOnPage (pos.page)
                                : !ops.HasReference (*item) || ops.GetReference (*item) == pos.page;
        if (onPage && ops.HitBounds (*item, point, pageContext))
        {
            pos.item = item;
            return kHitPageItem;
        }
    }
    // The titles, headers and part title belong to the page view, so only page items can be hit
    // here.
    if (scrollView)
        return 0;
    // The assignment inside the condition stores the index for the caller and, on a miss, puts -1
    // back, so later results start from a cleared index.
    if ((pos.hitIndex = page->HitTestTitleBlock (point, false)) >= 0)
        return kHitTitleBlock;
    if ((pos.hitIndex = page->HitTestHeaderFooter (point, false)) >= 0)
        return kHitHeader;
    if (page->HitTestPartTitle (point))
        return kHitPartTitle;
    // Texts win over the placeholders of empty ones that they cover.
    if ((pos.hitIndex = page->HitTestTitleBlock (point)) >= 0)
        return kHitTitleBlock;
    if ((pos.hitIndex = page->HitTestHeaderFooter (point)) >= 0)
        return kHitHeader;
    return 0;
}
} // namespace kantorel
