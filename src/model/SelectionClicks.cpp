// Interactive selection: the rubber-band pass over a drag rectangle, range selection
// between the anchor and the current position, and the mouse-up that chooses between
// them by click count and modifier keys.

#include "model/Selection.h"

#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/SelectionState.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "widgets/ToolState.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Gives the page on which a cell's rectangle joins the update list. The scroll view has a single
// page 0, and a negative page number from the score is raised to 0 as well, so the update list
// gets no negative page from here.
int PageOfCell (const CScore& score, const CTrkBar& cell)
{
    return score.IsScrollView() ? 0 : std::max (0, score.GetPageOfBar (cell.GetIndex()));
}

// The anchor square of an item of the palette kind: at the x of its clock in its
// measure, above the bottom line of its sub-staff by the value's share of the staff,
// two thirds of a space wide and high, extending right and down.
juce::Rectangle<int> AnchorSquare (CBarItem& item, CTrkBar& cell, const CItemContext& items)
{
    auto* bar = cell.GetBar();
    const TStaffFrame at = items.GetDrawing();
    const auto* staff = items.GetDrawing().staff;
    // The empty rectangle returned here fails Overlap, so an item without a measure or a staff
    // cannot be picked by its square.
    if (bar == nullptr || staff == nullptr)
        return {};
    const int sub = std::clamp (item.Ops().GetStaff (item), 0, 2);
    const int x = BarSlotToX (*bar, bar->ClockToSlot (item.Ops().GetClock (item), false), staff);
    // Drawing units grow downwards, hence the subtraction. A value of 64 puts the square half the
    // height of sub-staff 0 above the bottom line: with a height of 400 units that is 400 * 64 /
    // 128 = 200.
    const int y = staff->GetBottomY (at, sub) - staff->GetHeight (at, 0) * item.Ops().GetValue (item) / 128;
    // Multiplying before dividing matters in integers: a space of 25 gives 50 / 3 = 16, while 2 /
    // 3 taken first would be 0.
    const int side = staff->GetSpaceSize (at, 0) * 2 / 3;
    return {x, y, side, side};
}

// Both rectangles need a positive width and height, so the empty band of a plain click hits no
// anchor square.
bool Overlap (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    return a.getWidth() > 0 && a.getHeight() > 0 && b.getWidth() > 0 && b.getHeight() > 0 && a.intersects (b);
}

// True when a lies before or at b: by measure, then clock.
bool NotAfter (const TScorePos& a, const TScorePos& b)
{
    return a.bar < b.bar || (a.bar == b.bar && a.clock <= b.clock);
}

// Tells whether the cell at a position carries the staff flag that the position stands for, any of
// the four when it means all staves. A missing cell and a staff outside 0 to 3 count as not
// flagged, which keeps the index within the four flag bytes.
bool CellFlaggedFor (CScore& score, const TScorePos& p)
{
    const auto* cell = score.GetTrkBar (p.track, p.bar);
    if (cell == nullptr)
        return false;
    if (p.staff == CTrkBar::kAllStaves)
        return cell->IsAnyStaffSelected();
    return p.staff >= 0 && p.staff < 4 && cell->staffSelected[p.staff] != 0;
}

// A measure that does not exist has length 0, so a range end taken from it falls on clock 0.
int BarLength (CScore& score, int b)
{
    const auto* bar = score.GetBar (b);
    return bar != nullptr ? bar->GetLength() : 0;
}
} // namespace

// Adds to the selection and deselects nothing; a caller that wants a fresh one has to clear it
// first. Items are marked one by one through ExtendBounds, then CountItems settles the counters
// and RepaintUpdates hands over the collected areas.
void CSelection::SelectInRect()
{
    if (score == nullptr || score->IsEmpty())
        return;
    valid = false;
    const int page = score->GetCurrentPos().page;
    // On an empty selection firstPage is kNone and lastPage -1, so min and max turn both into the
    // current page; with page 2 they become 2 and 2.
    firstPage = std::max (0, std::min (firstPage, page));
    lastPage = std::max (lastPage, page);
    const int paletteKind = ToolState().palette;

    // The scroll view is one long system, otherwise the systems of the current page are gathered.
    // Both views then share the loop below.
    std::vector<CLine*> systems;
    if (score->IsScrollView())
        systems.push_back (&score->GetScrollLine());
    else if (auto* p = score->GetPage (page))
        for (int l = p->topLine; l < p->topLine + p->numLines; ++l)
            if (auto* line = score->GetLine (l))
                systems.push_back (line);

    for (auto* line : systems)
    {
        // A system may claim more measures than the score has, so its end is cut at the measure
        // count.
        const int lastBarOfLine = std::min (line->firstBar + line->numBars, score->GetBars().Count());
        for (int t = 0; t < score->GetTracks().Count(); ++t)
            for (int b = std::max (0, line->firstBar); b < lastBarOfLine; ++b)
            {
                auto* cell = score->GetTrkBar (t, b);
                if (cell == nullptr)
                    continue;
                if (cell->IsAnyStaffSelected())
                {
                    ++cellCount;
                    AddUpdateRect (cell->GetBounds(), PageOfCell (*score, *cell));
                }
                if (!cell->HasBuffer())
                    continue;
                const CCellItemContext items (*cell);
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                {
                    const auto& ops = i->Ops();
                    if (!score->IsVoiceCurrent (ops.GetVoice (*i)) || !ops.IsSelectable (*i))
                        continue;
                    ops.FindStaff (*i);
                    bool selected = false;
                    // Decides how the band is tested. In anchor mode every item goes this way, and
                    // those of another kind than the palette's then fail the inner test and stay
                    // unselected. In the two normal modes only items of the palette's kind are
                    // tested by their square, and the others by their shape.
                    const bool anchorTest =
                        mode == kModeAnchor || ((mode == kModeNormal || mode == kModeNoRedraw) && ops.IsOfKind (*i, paletteKind));
                    if (anchorTest)
                    {
                        if (ops.IsOfKind (*i, paletteKind) && Overlap (AnchorSquare (*i, *cell, items), rubberBand))
                        {
                            ExtendBounds (*i, -1, cell);
                            selected = true;
                        }
                    }
                    else if ((mode == kModeNormal || mode == kModeNoRedraw) && IsNote (i->type))
                    {
                        if (ops.IntersectsRect (*i, rubberBand, items))
                        {
                            auto& note = static_cast<CRawNote&> (*i);
                            // Heads are chosen one at a time, so a band over part of a chord
                            // selects just that part. A band that touches the note but none of its
                            // heads selects nothing, except that a head without bounds of its own
                            // counts as hit.
                            for (int h = 0; h < note.GetHeadCount(); ++h)
                            {
                                TRect r;
                                ops.GetPartBounds (*i, r, h, items);
                                if (r.isEmpty() || r.intersects (rubberBand))
                                {
                                    ExtendBounds (*i, h, cell);
                                    selected = true;
                                }
                            }
                        }
                    }
                    else if (ops.IntersectsRect (*i, rubberBand, items))
                    {
                        ExtendBounds (*i, -1, cell);
                        selected = true;
                    }
                    // MIDI data adds no rectangle of its own here, and kModeNoRedraw collects no
                    // item rectangles at all.
                    if (selected && !IsMidiData (i->type) && mode != kModeNoRedraw)
                    {
                        TRect r;
                        ops.GetBounds (*i, r, items);
                        AddUpdateRect (r, PageOfCell (*score, *cell));
                    }
                }
            }
    }
    // ExtendBounds may have met items that were selected before, so the counters are taken afresh
    // from the score before itemCount is read below.
    CountItems();
    RepaintUpdates();
    if (itemCount > 0)
        score->SetCurrent (firstTrack, firstBar, -1);
    valid = true;
}

// Works in two stages: the click and the anchor first settle the stored range, then one walk over
// the whole score selects what lies inside it and, without ctrl, deselects the rest. The range
// outlives the call, so a branch that sets only some of its fields builds on the values of the
// former one.
void CSelection::SelectRange (int toTrackArg, int toBarArg, bool force)
{
    if (score == nullptr || score->IsEmpty())
        return;
    auto& range = SelectionState().range;
    // Taken as a copy, because the end of the method moves the current position.
    const TScorePos p = score->GetCurrent();
    const TScorePos& a = anchor;
    bool wholeMeasures = false;

    if (click.shift)
    {
        // A shift click needs an anchor to reach from; without one the stored range and the
        // selection stay as they are, unless force is set.
        if (!force && !anchorSet)
            return;
        if (click.clickCount != 1)
        {
            if (p.bar < a.bar || (p.bar == a.bar && a.clock >= p.clock))
                range.fromClock = 0;
            range.toClock = BarLength (*score, p.bar);
            if (toTrackArg != -1 && toBarArg != -1)
                range.toTrack = toTrackArg, range.toBar = toBarArg;
            if (range.fromBar > range.toBar)
                std::swap (range.fromBar, range.toBar);
            wholeMeasures = true;
        }
        else
        {
            // Equal positions make aFirst true, but neither branch below takes them, so the stored
            // range is kept.
            const bool aFirst = NotAfter (a, p), pFirst = !aFirst;
            const bool equal = a.bar == p.bar && a.clock == p.clock;
            if (!equal && aFirst)
            {
                range = {a.track, a.staff, a.bar, a.clock, p.track, p.staff, p.bar, p.clock};
                // When the anchor's cell is flagged, the range takes in that whole measure: an
                // anchor at clock 240 of measure 2 with the position in measure 5 starts at clock
                // 0 of measure 2. When the anchor is the later end, its measure's length becomes
                // the end instead.
                if (CellFlaggedFor (*score, a))
                    range.fromClock = 0;
            }
            else if (!equal && pFirst)
            {
                range = {p.track, p.staff, p.bar, p.clock, a.track, a.staff, a.bar, a.clock};
                if (CellFlaggedFor (*score, a))
                    range.toClock = BarLength (*score, a.bar);
            }
            // The ends were ordered by time only, and the earlier one may stand on the lower
            // track. An anchor on track 4, measure 1 and a position on track 1, measure 3 give
            // tracks 1 to 4 over measures 1 to 3.
            if (range.fromTrack > range.toTrack)
                std::swap (range.fromTrack, range.toTrack);
            else if (range.fromTrack == range.toTrack && range.fromStaff > range.toStaff)
                std::swap (range.fromStaff, range.toStaff);
        }
    }
    else if (click.clickCount == 2)
    {
        range = {p.track, p.staff, p.bar, 0, p.track, p.staff, p.bar, BarLength (*score, p.bar)};
        wholeMeasures = true;
    }
    else if (click.clickCount == 1)
    {
        // An item that a click takes whole is added to what is already selected, since this
        // returns before Clear. Its rectangle waits in the update list for the next repaint.
        if (p.item != nullptr && p.item->Ops().IsWholeClick (*p.item))
        {
            AddItem (*p.item, -1, p.trkBarPtr, true);
            CountItems();
            return;
        }
        if (p.item == nullptr)
            range.fromBar = range.toBar = p.bar;
    }
    else if (const auto* line = score->GetLine (p.line))
    {
        range.fromBar = line->firstBar;
        range.toBar = line->firstBar + std::max (0, line->numBars - 1);
    }

    valid = false;
    // Clear resets the bounds and counters but leaves the items and cells flagged, which is why
    // the walk below also has to visit everything outside the range.
    if (!click.ctrl)
        Clear();
    const int nBars = score->GetBars().Count(), nTracks = score->GetTracks().Count();
    const int fromStaff = range.fromStaff == CTrkBar::kAllStaves ? 0 : range.fromStaff;
    const int toStaff = range.toStaff == CTrkBar::kAllStaves ? 8 : range.toStaff;

    if (wholeMeasures)
        for (int b = std::max (0, range.fromBar); b <= std::min (range.toBar, nBars - 1); ++b)
        {
            auto& bar = score->GetBars()[b];
            for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
            {
                const int code = i->type;
                if ((code == 12 || code == 28 || code == 36 || code == 37) && i->Ops().IsSelectable (*i))
                {
                    ExtendBoundsInBar (*i, bar);
                    AddUpdateRect (ItemRect (*i, nullptr), score->GetCurrentPos().page);
                }
            }
        }

    // The staff limits count only on the outer tracks. From track 1, staff 1 to track 3, staff 0
    // this accepts staves 1 and up on track 1, every staff of track 2 and staff 0 alone on track
    // 3.
    const auto staffInRange = [&] (int t, int staff)
    {
        if (t < range.fromTrack || t > range.toTrack)
            return false;
        if (t == range.fromTrack && staff < fromStaff)
            return false;
        return !(t == range.toTrack && staff > toStaff);
    };
    for (int t = 0; t < nTracks; ++t)
        for (int b = 0; b < nBars; ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr)
                continue;
            const int page = PageOfCell (*score, *cell);
            const bool inCells = t >= range.fromTrack && t <= range.toTrack && b >= range.fromBar && b <= range.toBar;
            if (wholeMeasures && inCells)
            {
                // A range that starts inside its first measure leaves that cell unflagged; its
                // items are still chosen by clock further down.
                if (!(range.fromClock != 0 && b == range.fromBar))
                {
                    for (int j = 0; j < 4; ++j)
                        if (staffInRange (t, j))
                            FlagCellStaff (*cell, t, b, j);
                }
                AddUpdateRect (CellRect (*cell), page);
            }
            else if (!click.ctrl && cell->IsAnyStaffSelected())
            {
                std::fill (std::begin (cell->staffSelected), std::end (cell->staffSelected), (uint8_t) 0);
                AddUpdateRect (CellRect (*cell), page);
            }
            if (!cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                const auto& ops = i->Ops();
                if (!score->IsVoiceCurrent (ops.GetVoice (*i)) || !ops.IsSelectable (*i))
                    continue;
                const int c = ops.GetClock (*i);
                // The start clock is included and the end clock is not, except for items exactly
                // on it whose slot lies before the current position's. With a range from 2:240 to
                // 5:480, an item at 5:479 passes and one at 5:480 needs the lower slot.
                const bool pass = staffInRange (t, ops.GetStaff (*i)) && (b > range.fromBar || (b == range.fromBar && c >= range.fromClock)) &&
                                  (b < range.toBar || (b == range.toBar && (c < range.toClock || (c == range.toClock && ops.GetSlot (*i) < p.slot))));
                // Items already selected are added again on purpose: without ctrl the bounds were
                // emptied above and must be widened by each item that stays.
                if (pass)
                    AddItem (*i, -1, cell, true);
                else if (!click.ctrl && ops.IsSelected (*i))
                    DeselectItem (*i, -1, cell, true);
            }
        }

    score->SetCurrent (-1, range.fromBar, range.fromClock);
    if (auto* bar = score->GetBar (range.fromBar))
        score->GetCurrentPos().slot = bar->ClockToSlot (range.fromClock, false);
    CountItems();
    valid = true;
}

void CSelection::FinishClick (const TClickInput& input)
{
    if (score == nullptr || score->IsEmpty())
        return;
    // SelectRange reads the modifier keys and the click count from this member, so it is stored
    // before any branch runs.
    click = input;
    const bool emptyDrag = input.dragRect.getWidth() <= 0 || input.dragRect.getHeight() <= 0;
    // A copy of the clicked place; SelectRange moves the current position, and the double click
    // still has to flag this cell afterwards.
    const TScorePos p = score->GetCurrent();
    bool leftOfStaff = false;
    if (p.staffPtr != nullptr && p.linePtr != nullptr)
        leftOfStaff = input.press.x < p.staffPtr->GetLeftX (TStaffFrame (*p.linePtr));
    // Several clicks left of the staff take the whole track and end the gesture here, so the
    // anchor and the mode stay as they were.
    if (leftOfStaff && input.clickCount > 1)
    {
        const int first = p.staff == CTrkBar::kAllStaves ? 0 : p.staff;
        const int last = p.staff == CTrkBar::kAllStaves ? 8 : p.staff;
        SelectTrackRange (p.track, first, p.track, last, input.shift);
        return;
    }
    const bool doubleClick = !input.shift && input.clickCount == 2 && emptyDrag && !input.ctrl;
    if (doubleClick)
    {
        DeselectAll();
        SelectRange (-1, -1, false);
        if (auto* cell = score->GetTrkBar (p.track, p.bar))
        {
            AddUpdateRect (CellRect (*cell), PageOfCell (*score, *cell));
            for (int j = 0; j < 4; ++j)
                if (p.staff == CTrkBar::kAllStaves || p.staff == j)
                    FlagCellStaff (*cell, p.track, p.bar, j);
        }
    }
    else
    {
        if (input.shift && emptyDrag)
            SelectRange (-1, -1, false);
        // Set after SelectRange, whose Clear would empty the band again.
        rubberBand = input.dragRect;
        if (mode != kModeSkipBand)
            SelectInRect();
        rubberBand = input.dragRect;
    }
    mode = kModeNormal;
    CountItems();
    const bool nothing = itemCount == 0 && GetSelectedCellCount() == 0;
    // A plain gesture moves the anchor and a shift gesture keeps it, so repeated shift clicks all
    // reach from the same place. If nothing ended up selected, the anchor moves even with shift.
    // After a double click it goes to clock 0, so that a later shift click reaches from the start
    // of the measure.
    if (!input.shift || nothing)
    {
        SetAnchor (score->GetCurrent());
        if (doubleClick)
            anchor.clock = 0;
    }
    RepaintUpdates();
}
} // namespace kantorel
