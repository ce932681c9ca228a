/*
 * Tracks what is selected in a score as bounds, counters and one repaint rectangle per page. The
 * items and the cells' staff flags hold the selected state itself; the bounds here only say where
 * to look for it. Selecting an item goes through ExtendBounds or ExtendBoundsInBar, which widen
 * the bounds and then mark and count the item. DeselectAll searches the measures within those
 * bounds, so code that selects an item in a measure or cell must widen them too. It ends in
 * FlushUpdates, which repaints the collected rectangles and then empties the selection. Resync
 * rebuilds bounds and counters from the items and flags when they have changed by another route.
 */
#include "model/Selection.h"

#include "items/Graphic.h"
#include "items/ItemOps.h"
#include "items/RawHead.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreViewer.h"
#include "model/SelectionAreas.h"
#include "model/SelectionState.h"
#include "model/TrkBar.h"
#include "widgets/ToolState.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The scroll view has a single page, so the answer there is 0. Otherwise a negative page is raised
// to 0.
int PageOfCell (const CScore& score, const CTrkBar& cell)
{
    if (score.IsScrollView())
        return 0;
    return std::max (0, score.GetPageOfBar (cell.GetIndex()));
}

int PageOfBar (const CScore& score, const CBar& bar)
{
    if (score.IsScrollView() || bar.line == nullptr)
        return 0;
    return bar.line->GetPageIndex();
}

// The measure's rectangle over its system, in drawing units of its page.
juce::Rectangle<int> BarRect (CBar& bar)
{
    if (bar.line == nullptr)
        return {};
    const auto frame = bar.line->GetFrameRect();
    const int left = GetBarLeftX (bar), right = GetBarRightX (bar);
    // A right edge left of the left one gives width 0, and AddUpdateRect then drops the rectangle.
    return {left, frame.getY(), std::max (0, right - left), frame.getHeight()};
}

// Counts the item into the counter of its kind.
void CountKind (CSelection& s, const CBarItem& item)
{
    switch (item.type)
    {
        case ItemType::kBeam: ++s.beamCount; break;
        case ItemType::kLyric: ++s.lyricCount; break;
        case ItemType::kGuitarFrame: ++s.frameCount; break;
        case ItemType::kRawNote: ++s.rawNoteCount; break;
        case ItemType::kNote:
            // A grace note goes to its own counter only; any other note falls through and shares
            // noteCount with the rests.
            if (static_cast<const CRawHead&> (item).IsGrace())
            {
                ++s.graceCount;
                break;
            }
            [[fallthrough]];
        case ItemType::kRest: ++s.noteCount; break;
        default: break;
    }
}

// What every newly selected item does besides the bounds: the count, its selected state,
// the counter of its kind, the graphic tool's settings and the selected colour.
void MarkSelected (CSelection& s, CBarItem& item, int head)
{
    // The count goes up first, because the colour below depends on it: the first item sets
    // selectedColour, and from the second on it is -1. Nothing here checks whether the item was
    // already selected.
    ++s.itemCount;
    item.Ops().Select (item, head >= 0 ? head : kWholeItem);
    CountKind (s, item);
    if (item.type >= 64 && item.type <= 70)
    {
        const auto& g = static_cast<const CGraphic&> (item);
        auto& graphics = ToolState().graphics;
        graphics.lineThickness = g.penWidth;
        graphics.lineStyle = g.penStyle;
        // Bit 0 of grFlags gives the opacity and bits 1 and 2 the arrow ends: a value of 5 sets
        // opacity 1 and arrowEnds 2.
        graphics.opacity = (g.grFlags & 1) != 0 ? 1 : 0;
        graphics.arrowEnds = (g.grFlags >> 1) & 3;
    }
    s.selectedColour = s.itemCount == 1 ? item.Ops().GetColour (item) : -1;
}
} // namespace

void CSelection::Init (CScore* owner)
{
    score = owner;
    Clear();
    std::fill (std::begin (savedPosition), std::end (savedPosition), 0);
    anchorSet = false;
    SelectionState().EnsureFilterDefaults();
}

void CSelection::ClearCounters()
{
    itemCount = noteCount = graceCount = beamCount = lyricCount = frameCount = rawNoteCount = cellCount = 0;
}

// Empties the bounds so that the next min and max take over whatever comes first. The flagged
// measure range is deliberately not part of this: flags on cells outlive a Clear, and DeselectAll
// needs the range to find them. The swap also releases the list's memory.
void CSelection::Clear()
{
    std::vector<TSelectionUpdate>().swap (updates);
    ClearCounters();
    rubberBand.setSize (0, 0);
    mode = 0;
    firstPage = firstTrack = firstStaff = firstSystem = firstBar = firstClock = firstSlot = kNone;
    lastPage = lastTrack = lastStaff = lastSystem = lastBar = lastClock = lastSlot = -1;
}

// Keeps one rectangle per page, grown to cover each new one, so two distant changes on a page also
// repaint what lies between them. Empty rectangles are dropped, which lets callers pass them
// without a test.
void CSelection::AddUpdateRect (juce::Rectangle<int> rect, int page)
{
    if (rect.getWidth() <= 0 || rect.getHeight() <= 0)
        return;
    for (auto& u : updates)
        if (u.page == page)
        {
            u.rect = u.rect.getUnion (rect);
            return;
        }
    if (updates.size() == updates.capacity())
    {
        const size_t n = updates.size();
        // Grows by about half, rounded to a multiple of eight: the requested capacity goes from 0
        // to 8, then 16, 32 and 56.
        updates.reserve (std::max<size_t> (n + 1, (n + n / 2 + 9) / 8 * 8));
    }
    updates.push_back ({page, rect});
}

void CSelection::WidenBounds (CBarItem& item, CTrkBar& cell)
{
    if (score == nullptr)
        return;
    const int t = cell.track;
    // A cell without a valid index counts as standing in the measure of the current position.
    const int m = cell.GetIndex() >= 0 ? cell.GetIndex() : score->GetCurrentPos().bar;
    const int s = item.Ops().GetStaff (item);
    int system = 0, page = 0;
    if (const auto* bar = score->GetBar (m))
    {
        system = score->IsScrollView() || bar->line == nullptr ? 0 : bar->line->GetIndex();
        page = PageOfBar (*score, *bar);
    }
    // Staff bounds belong to the edge tracks, so they are compared before the track bounds move.
    // With the first track at 2 and staff 1, an item on track 1, staff 3 must set staff 3. If
    // firstTrack were lowered first, neither test would hold and staff 1 would remain.
    if (t < firstTrack || (t == firstTrack && s < firstStaff))
        firstStaff = s;
    if (t > lastTrack || (t == lastTrack && s > lastStaff))
        lastStaff = s;
    firstTrack = std::min (firstTrack, t);
    lastTrack = std::max (lastTrack, t);
    firstPage = std::min (firstPage, page);
    lastPage = std::max (lastPage, page);
    firstSystem = std::min (firstSystem, system);
    lastSystem = std::max (lastSystem, system);
    WidenClocks (m, item);
}

// An item of the measure itself has no track and counts as track 0, staff 0. With tracks 2 to 3
// selected, adding one widens the range to 0 to 3.
void CSelection::WidenBoundsInBar (CBarItem& item, CBar& bar)
{
    if (firstTrack > 0 || (firstTrack == 0 && firstStaff > 0))
        firstStaff = 0;
    if (lastTrack < 0 || (lastTrack == 0 && lastStaff < 0))
        lastStaff = 0;
    firstTrack = std::min (firstTrack, 0);
    lastTrack = std::max (lastTrack, 0);
    const int page = score != nullptr ? PageOfBar (*score, bar) : 0;
    const int system = bar.line != nullptr && (score == nullptr || !score->IsScrollView()) ? bar.line->GetIndex() : 0;
    firstPage = std::min (firstPage, page);
    lastPage = std::max (lastPage, page);
    firstSystem = std::min (firstSystem, system);
    lastSystem = std::max (lastSystem, system);
    WidenClocks (bar.GetIndex(), item);
}

// Clock and slot bounds hold for the edge measures only. When a measure becomes the new edge, the
// old values are reset first: with the start at measure 5, clock 100, an item in measure 3 at
// clock 400 must give 400, not 100. Items in measures strictly between the edges change nothing,
// and the very first item sets both ends.
void CSelection::WidenClocks (int m, CBarItem& item)
{
    if (m < firstBar)
        firstBar = m, firstClock = kNone, firstSlot = kNone;
    if (m > lastBar)
        lastBar = m, lastClock = kNoLastClock, lastSlot = kNoLastClock;
    const int slot = item.Ops().GetSlot (item), clock = item.Ops().GetClock (item);
    if (m == firstBar)
        firstSlot = std::min (firstSlot, slot), firstClock = std::min (firstClock, clock);
    if (m == lastBar)
        lastSlot = std::max (lastSlot, slot), lastClock = std::max (lastClock, clock);
}

// With a null cell, as for an item on the page, the item is marked and counted but the bounds stay
// as they are.
void CSelection::ExtendBounds (CBarItem& item, int head, CTrkBar* cell)
{
    if (cell != nullptr)
        WidenBounds (item, *cell);
    MarkSelected (*this, item, head);
}

void CSelection::ExtendBoundsInBar (CBarItem& item, CBar& bar)
{
    WidenBoundsInBar (item, bar);
    MarkSelected (*this, item, -1);
}

// Rebuilds bounds, counters and colour from the selected state alone, without selecting,
// deselecting or repainting anything. It counts directly instead of calling ExtendBounds, which
// would select each item again and change the graphic tool's settings.
void CSelection::Resync()
{
    ClearCounters();
    firstPage = firstTrack = firstStaff = firstSystem = firstBar = firstClock = firstSlot = kNone;
    lastPage = lastTrack = lastStaff = lastSystem = lastBar = lastClock = lastSlot = -1;
    selectedColour = -1;
    if (score == nullptr)
        return;
    CBarItem* only = nullptr;
    const auto count = [this, &only] (CBarItem& i)
    {
        ++itemCount;
        CountKind (*this, i);
        only = &i;
    };
    for (auto* i = score->GetPageItems().FirstLive(); i != nullptr; i = score->GetPageItems().NextLive (i))
        if (i->Ops().IsSelected (*i))
            count (*i);
    for (auto& bar : score->GetBars())
        for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
            if (i->Ops().IsSelected (*i))
            {
                WidenBoundsInBar (*i, bar);
                count (*i);
            }
    for (int t = 0; t < score->GetTracks().Count(); ++t)
        for (int b = 0; b < score->GetBars().Count(); ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr)
                continue;
            if (cell->IsAnyStaffSelected())
            {
                // A flagged cell holds its track and measure in the range, items or not:
                // its first and last flagged staves widen the bounds.
                int s0 = 4, s1 = -1;
                for (int k = 0; k < 4; ++k)
                    if (cell->staffSelected[k] != 0)
                        s0 = std::min (s0, k), s1 = k;
                FlagCellStaff (*cell, t, b, s0);
                FlagCellStaff (*cell, t, b, s1);
                const auto& bar = score->GetBars()[b];
                const int page = PageOfBar (*score, bar);
                const int system = score->IsScrollView() || bar.line == nullptr ? 0 : bar.line->GetIndex();
                firstPage = std::min (firstPage, page);
                lastPage = std::max (lastPage, page);
                firstSystem = std::min (firstSystem, system);
                lastSystem = std::max (lastSystem, system);
            }
            if (! cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->Ops().IsSelected (*i))
                {
                    WidenBounds (*i, *cell);
                    count (*i);
                }
        }
    // The pointer holds the last item counted, so it identifies the selection only when the count
    // is exactly one.
    if (itemCount == 1 && only != nullptr)
        selectedColour = only->Ops().GetColour (*only);
}

juce::Rectangle<int> CSelection::CellRect (CTrkBar& cell)
{
    return cell.GetBounds();
}

juce::Rectangle<int> CSelection::ItemRect (CBarItem& item, CTrkBar* cell) const
{
    TRect r;
    if (cell != nullptr)
    {
        const CCellItemContext items (*cell);
        item.Ops().GetBounds (item, r, items);
    }
    else
    {
        const int page = score != nullptr ? score->GetCurrentPos().page : 0;
        CPageItemContext context (score, page);
        item.Ops().GetBounds (item, r, context);
    }
    // Turns a rectangle with negative sides the right way round: x 100 with width -30 becomes x 70
    // with width 30. Without this, AddUpdateRect would discard it as empty.
    return r.withSize (std::abs (r.getWidth()), std::abs (r.getHeight()))
        .withPosition (std::min (r.getX(), r.getRight()), std::min (r.getY(), r.getBottom()));
}

void CSelection::AddItem (CBarItem& item, int head, CTrkBar* cell, bool addRect)
{
    ExtendBounds (item, head, cell);
    if (addRect && score != nullptr)
        AddUpdateRect (ItemRect (item, cell), cell != nullptr ? PageOfCell (*score, *cell) : score->GetCurrentPos().page);
}

// Changes only the item's state. Bounds and counters keep their values until Resync or CountItems
// works them out again.
void CSelection::DeselectItem (CBarItem& item, int head, CTrkBar* cell, bool addRect)
{
    item.Ops().Deselect (item, head >= 0 ? head : kWholeItem);
    if (addRect && score != nullptr)
        AddUpdateRect (ItemRect (item, cell), cell != nullptr ? PageOfCell (*score, *cell) : score->GetCurrentPos().page);
}

void CSelection::SelectCell (int track, int bar)
{
    if (score == nullptr)
        return;
    auto* cell = score->GetTrkBar (track, bar);
    if (cell == nullptr)
        return;
    AddUpdateRect (CellRect (*cell), PageOfCell (*score, *cell));
    std::fill (std::begin (cell->staffSelected), std::end (cell->staffSelected), (uint8_t) 1);
    if (!cell->HasBuffer())
        return;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
    {
        // Items of a voice that is not current are passed over, although the cell's staves are
        // flagged as a whole.
        if (!score->IsVoiceCurrent (i->Ops().GetVoice (*i)))
            continue;
        i->Ops().FindStaff (*i);
        if (i->Ops().IsSelectable (*i))
            ExtendBounds (*i, -1, cell);
    }
}

// Selects staves fs to ls of each track from ft to lt over the whole length of the score. The
// track numbers are clamped to the score, and a range that is empty after that changes nothing.
// With extend, the track bounds grow to include the earlier ones instead of replacing them.
void CSelection::SelectTrackRange (int ft, int fs, int lt, int ls, bool extend)
{
    if (score == nullptr || score->IsEmpty())
        return;
    ft = std::max (ft, 0);
    lt = std::min (lt, score->GetTracks().Count() - 1);
    if (ft > lt)
        return;
    firstPage = 0;
    firstSystem = 0;
    firstBar = 0;
    lastPage = score->GetPageCount() - 1;
    lastSystem = score->GetLineCount() - 1;
    lastBar = score->GetBars().Count() - 1;
    if (extend && firstTrack != kNone)
        firstTrack = std::min (firstTrack, ft), lastTrack = std::max (lastTrack, lt);
    else
        firstTrack = ft, lastTrack = lt;
    firstStaff = fs;
    lastStaff = ls;
    for (int t = ft; t <= lt; ++t)
        for (int b = 0; b < score->GetBars().Count(); ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr)
                continue;
            if (cell->HasBuffer())
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                {
                    const int s = i->Ops().GetStaff (*i);
                    if (!score->IsVoiceCurrent (i->Ops().GetVoice (*i)) || s < fs || s > ls)
                        continue;
                    // MIDI data is taken even when the item does not report itself as selectable.
                    if (IsMidiData (i->type) || i->Ops().IsSelectable (*i))
                        ExtendBounds (*i, -1, cell);
                }
            for (int k = std::max (fs, 0); k <= ls && k < 4; ++k)
                cell->staffSelected[k] = 1;
        }
    // The flags above are written straight into the cells, so the flagged range must be widened
    // here for DeselectAll to find them again.
    WidenFlaggedBars (0, score->GetBars().Count() - 1);
    for (int p = 0; p < score->GetPageCount(); ++p)
        AddUpdateRect ({0, 0, score->GetPageWidthView(), score->GetPageHeightView()}, p);
    RepaintUpdates();
}

// Flags one staff and widens the bounds even if the cell holds no items; a staff outside 0 to 3 is
// ignored entirely. As in WidenBounds, staves are compared before the tracks change. A new first
// measure leaves firstClock at kNone until an item sets it, and SelectionPlayRange reads that as
// clock 0.
void CSelection::FlagCellStaff (CTrkBar& cell, int t, int b, int staff)
{
    if (staff < 0 || staff >= 4)
        return;
    cell.staffSelected[staff] = 1;
    if (t < firstTrack || (t == firstTrack && staff < firstStaff))
        firstStaff = staff;
    if (t > lastTrack || (t == lastTrack && staff > lastStaff))
        lastStaff = staff;
    firstTrack = std::min (firstTrack, t);
    lastTrack = std::max (lastTrack, t);
    if (b < firstBar)
        firstBar = b, firstClock = kNone, firstSlot = kNone;
    if (b > lastBar)
        lastBar = b, lastClock = kNoLastClock, lastSlot = kNoLastClock;
    WidenFlaggedBars (b, b);
}

// This range is separate from firstBar and lastBar and survives Clear; only DeselectAll narrows it
// again.
void CSelection::WidenFlaggedBars (int first, int last)
{
    flaggedFirstBar = std::min (flaggedFirstBar, first);
    flaggedLastBar = std::max (flaggedLastBar, last);
}

void CSelection::DeselectAll()
{
    if (score == nullptr)
    {
        Clear();
        return;
    }
    // Page-level items, with room around them for their handles.
    for (auto* i = score->GetPageItems().FirstLive(); i != nullptr; i = score->GetPageItems().NextLive (i))
        if (i->Ops().IsSelected (*i))
        {
            i->Ops().DeselectAll (*i);
            const auto r = ItemRect (*i, nullptr);
            // Three times the size around the same centre: an item of 40 by 20 repaints 120 by 60.
            AddUpdateRect (r.withSizeKeepingCentre (r.getWidth() * 3, r.getHeight() * 3), score->GetCurrentPos().page);
        }
    // Flagged cells, in the measures flagged or within the bounds, repainted as one
    // column per measure. Bounds may point past the score after deletions: they are
    // held to it.
    const int nTracks = score->GetTracks().Count();
    const int nBars = score->GetBars().Count();
    const int from = std::max (0, firstBar), to = std::min (lastBar, nBars - 1);
    // Joins the bounds with the flagged range, held to the score: bounds 4 to 6 and flags 2 to 9
    // in a score of 8 measures give 2 to 7. With nothing selected or flagged the end lies before
    // the start and the loop does not run.
    const int flagFrom = std::max (0, std::min (from, flaggedFirstBar));
    const int flagTo = std::min (std::max (to, flaggedLastBar), nBars - 1);
    flaggedFirstBar = kNone;
    flaggedLastBar = -1;
    for (int b = flagFrom; b <= flagTo; ++b)
    {
        int lo = nTracks, hi = -1;
        for (int t = 0; t < nTracks; ++t)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || !cell->IsAnyStaffSelected())
                continue;
            std::fill (std::begin (cell->staffSelected), std::end (cell->staffSelected), (uint8_t) 0);
            lo = std::min (lo, t);
            // Tracks are visited in ascending order, so the latest hit is also the highest.
            hi = t;
        }
        if (hi >= 0)
            AddUpdateRect (CellColumnRect (*score, b, lo, hi), PageOfMeasure (*score, b));
    }
    // The measures' own items within the bounds.
    for (int b = from; b <= to; ++b)
    {
        auto& bar = score->GetBars()[b];
        bool any = false;
        for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
            if (i->Ops().IsSelected (*i))
            {
                i->Ops().DeselectAll (*i);
                any = true;
            }
        if (any)
            AddUpdateRect (BarRect (bar), PageOfBar (*score, bar));
    }
    if (itemCount > 0)
    {
        updates.clear();
        for (int b = from; b <= to; ++b)
        {
            int lo = nTracks, hi = -1;
            for (int t = 0; t < nTracks; ++t)
            {
                auto* cell = score->GetTrkBar (t, b);
                if (cell == nullptr || !cell->HasBuffer())
                    continue;
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (i->Ops().IsSelected (*i))
                    {
                        i->Ops().DeselectAll (*i);
                        lo = std::min (lo, t);
                        hi = t;
                    }
            }
            if (hi >= 0)
                AddUpdateRect (CellColumnRect (*score, b, lo, hi), PageOfMeasure (*score, b));
        }
    }
    FlushUpdates();
}

// Hides the rubber band even without a viewer. The rectangles stay in the list, and emptying it is
// left to the caller.
void CSelection::Repaint()
{
    rubberBand.setSize (0, 0);
    if (ScoreViewer() == nullptr)
        return;
    const auto list = updates; // a repaint may come back here
    for (const auto& u : list)
        RepaintScorePage (u.page, u.rect);
}

void CSelection::FlushUpdates()
{
    // Repainting must come first, since Clear throws the rectangles away.
    Repaint();
    Clear();
}

void CSelection::RepaintUpdates() { Repaint(); }

// Recounts within the bounds and returns the last selected cell item, by track and then by
// measure, or null. Items of the page and of measures add to itemCount but are neither sorted by
// kind nor returned. The bounds themselves are clamped to the score on the way and stay so.
CBarItem* CSelection::CountItems()
{
    ClearCounters();
    if (score == nullptr)
        return nullptr;
    for (auto* i = score->GetPageItems().FirstLive(); i != nullptr; i = score->GetPageItems().NextLive (i))
        if (i->Ops().IsSelected (*i))
            ++itemCount;
    firstBar = std::max (firstBar, 0);
    firstTrack = std::max (firstTrack, 0);
    lastBar = std::min (lastBar, score->GetBars().Count() - 1);
    lastTrack = std::min (lastTrack, score->GetTracks().Count() - 1);
    if (firstBar > score->GetBars().Count() - 1 || firstTrack > lastTrack)
        return nullptr;
    CBarItem* last = nullptr;
    for (int t = firstTrack; t <= lastTrack; ++t)
        for (int b = firstBar; b <= lastBar; ++b)
        {
            // A measure's own items belong to no track, so they are counted during the first
            // track's pass only; otherwise each would count once per track.
            if (t == firstTrack)
            {
                auto& bar = score->GetBars()[b];
                for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
                    if (i->Ops().IsSelected (*i))
                        ++itemCount;
            }
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || !cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->Ops().IsSelected (*i))
                {
                    ++itemCount;
                    CountKind (*this, *i);
                    last = i;
                }
        }
    return last;
}

// Counts the flags over the whole score, not the cellCount member and not just the cells within
// the bounds.
int CSelection::GetSelectedCellCount() const
{
    int n = 0;
    if (score != nullptr)
        for (const auto& track : score->GetTracks())
            for (const auto& cell : track.Cells())
                n += cell.IsAnyStaffSelected() ? 1 : 0;
    return n;
}

int CSelection::GetSelectedTrackCount() const
{
    int n = 0;
    if (score != nullptr)
        for (const auto& track : score->GetTracks())
            n += std::any_of (track.Cells().begin(), track.Cells().end(),
                              [] (const CTrkBar& c) { return c.IsAnyStaffSelected(); })
                     ? 1
                     : 0;
    return n;
}

// Reads the staff flags, not the bounds: flagged cells in measures 7 and 3 give 3 to 7. When it
// returns false, first is kNone and last is 0.
bool CSelection::GetBarRange (int& first, int& last) const
{
    first = kNone;
    last = 0;
    bool found = false;
    if (score != nullptr)
        for (const auto& track : score->GetTracks())
            for (const auto& cell : track.Cells())
                if (cell.IsAnyStaffSelected())
                {
                    first = std::min (first, cell.GetIndex());
                    last = found ? std::max (last, cell.GetIndex()) : cell.GetIndex();
                    found = true;
                }
    return found;
}

// Both values are written even when the result is false. Flagged cells without any selected item
// are not enough for true.
bool CSelection::GetTrackRange (int& first, int& last) const
{
    first = firstTrack;
    last = lastTrack;
    return firstTrack != kNone && itemCount >= 1;
}

// Searches measure by measure, then by track, so an item on track 3 in measure 2 comes before one
// on track 0 in measure 5. Only items in cells are looked at, and the bounds are clamped in local
// copies.
CBarItem* CSelection::FirstSelectedItem()
{
    if (score == nullptr)
        return nullptr;
    const int from = std::max (0, firstBar), to = std::min (lastBar, score->GetBars().Count() - 1);
    for (int b = from; b <= to; ++b)
        for (int t = 0; t < score->GetTracks().Count(); ++t)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || !cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->Ops().IsSelected (*i))
                    return i;
        }
    return nullptr;
}

// Takes items from the start clock up to but not including the end clock, on each track between
// the two places. From measure 2, clock 480, to measure 4, clock 960, an item exactly at 480 is in
// and one exactly at 960 is out; measure 3 is taken whole. An end before the start in track or
// measure selects nothing.
void CSelection::SelectBetween (const TPlace& from, const TPlace& to)
{
    if (score == nullptr)
        return;
    firstPage = std::min (firstPage, score->GetCurrentPos().page);
    lastPage = std::max (lastPage, score->GetCurrentPos().page);
    // Stays false until the range is complete and repainted, so SelectionPlayRange refuses a
    // half-built selection.
    valid = false;
    const int t0 = std::max (0, from.track), t1 = std::min (to.track, score->GetTracks().Count() - 1);
    const int b0 = std::max (0, from.bar), b1 = std::min (to.bar, score->GetBars().Count() - 1);
    for (int t = t0; t <= t1; ++t)
        for (int b = b0; b <= b1; ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || !cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                const auto& ops = i->Ops();
                // Already selected items are skipped, as MarkSelected would count them a second
                // time.
                if (!score->IsVoiceCurrent (ops.GetVoice (*i)) || !ops.IsSelectable (*i) || ops.IsSelected (*i))
                    continue;
                const int c = ops.GetClock (*i);
                if ((b == from.bar && c < from.clock) || (b == to.bar && c >= to.clock))
                    continue;
                ExtendBounds (*i, -1, cell);
            }
        }
    RepaintUpdates();
    valid = true;
}

void CSelection::SavePosition (const TScorePos& pos)
{
    savedPosition[0] = pos.track;
    savedPosition[1] = pos.bar;
    savedPosition[2] = pos.clock;
    savedPosition[3] = pos.slot;
}

void CSelection::FreeUpdates() { std::vector<TSelectionUpdate>().swap (updates); }

// The union of the two end cells also covers the tracks between them. If either cell is missing
// the result is empty, and AddUpdateRect ignores it.
juce::Rectangle<int> CellColumnRect (CScore& score, int bar, int firstTrack, int lastTrack)
{
    auto* a = score.GetTrkBar (firstTrack, bar);
    auto* b = score.GetTrkBar (lastTrack, bar);
    if (a == nullptr || b == nullptr)
        return {};
    const auto r = CSelection::CellRect (*a);
    return a == b ? r : r.getUnion (CSelection::CellRect (*b));
}

int PageOfMeasure (const CScore& score, int bar)
{
    return score.IsScrollView() ? 0 : std::max (0, score.GetPageOfBar (bar));
}

// With selected items the range starts at the first item's clock; with only flagged cells, or
// items that set no measure bounds, it starts at clock 0 of the first flagged measure. It runs to
// the full length of the last measure, not to the last item. On false the four outputs are left
// untouched.
bool SelectionPlayRange (const CScore& score, int& startBar, int& startClock, int& endBar, int& endClock)
{
    const auto& sel = score.GetSelection();
    if (!sel.valid || score.IsEmpty() || (sel.itemCount <= 0 && sel.GetSelectedCellCount() == 0))
        return false;
    const int last = score.GetBars().Count() - 1;
    int first = sel.firstBar, end = sel.lastBar, clock = sel.firstClock;
    if (sel.itemCount <= 0 || first == CSelection::kNone)
    {
        sel.GetBarRange (first, end);
        clock = 0;
    }
    // Catches kNone, when no measure was found, and bounds left beyond the end of the score. It
    // must come before the clamp below, which needs first to be no greater than last.
    if (first < 0 || first > last)
        return false;
    end = std::clamp (end, first, last);
    startBar = first;
    startClock = clock == CSelection::kNone || clock < 0 ? 0 : clock;
    endBar = end;
    endClock = score.GetBars()[end].GetLength();
    return true;
}
} // namespace kantorel
