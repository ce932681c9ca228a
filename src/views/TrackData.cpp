/*
 * Draws the linear grid of tracks by bars, turns mouse presses on it into cursor moves, selections
 * and block drags, and runs the scrolling viewport with its zoom sliders. Zoom and track height
 * live in the shared state behind LinearViews(), and bar positions come from a layout computed
 * from the score and the zoom, so painting and hit tests use the same coordinates. A press records
 * its position and the selected cells, a drag builds dragRect from them, and the release acts on
 * dragRect and clears it. The viewport lays out bars, sizes the grid, and then passes position and
 * zoom on to the track list, the header and the sliders.
 */
#include "views/TrackData.h"

#include "edit/DeleteTask.h"
#include "edit/PasteTask.h"
#include "edit/UndoList.h"
#include "items/Data.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "playback/Transport.h"
#include "util/CommandIds.h"
#include "views/LinearLayout.h"
#include "views/TrackDataHeader.h"
#include "views/TrackList.h"
#include "widgets/AppShell.h"
#include "widgets/Theme.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
namespace
{
const juce::Colour kGridColour = juce::Colours::grey.darker (0.2f);

// Whether the cell holds a live note, raw note or MIDI data item.
bool CellHasContent (CTrkBar& cell)
{
    // Asked first, so Items() is reached only for a cell that has a buffer; a cell without one
    // counts as empty.
    if (! cell.HasBuffer())
        return false;
    auto& items = cell.Items();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (IsNote (i->type) || IsMidiData (i->type))
            return true;
    return false;
}

// The notes as short bars at their pitch, the MIDI data of the shown voices as lines
// from the row's bottom (pitch bend from its middle), in one walk of the cell.
void DrawMiniature (juce::Graphics& g, CScore& score, CTrkBar& cell, const CBar& bar, juce::Rectangle<float> block,
                    float barX, float width, int rowTop, int rowHeight, juce::Colour fill)
{
    // The bar's length in clocks spreads over its pixel width: 1920 clocks across 192 pixels give
    // 0.1 pixel per clock, so a note of 480 clocks is 48 pixels wide. The test for zero below also
    // protects the division.
    const int length = LinearBarLength (bar);
    if (length <= 0)
        return; // a bar of no clocks shows its block only
    const int offset = LinearPickupOffset (bar);
    const float perClock = width / (float) length;
    const auto notes = fill.contrasting (0.5f), data = notes.contrasting (0.75f);
    // Two pixels stay free at the top and bottom of the row. The clamp keeps the scale from
    // turning negative in rows lower than 4 pixels.
    const float inner = (float) std::max (0, rowHeight - 4);
    const float bottom = (float) (rowTop + rowHeight - 2);
    const auto& pos = score.GetCurrentPos();
    // The caller has already checked the cell with CellHasContent, so it has a buffer here.
    auto& items = cell.Items();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        // Clocks are counted from the pickup offset, so an item at exactly that clock starts at
        // the bar's left edge.
        const float x = barX + (float) (i->GetClock() - offset) * perClock;
        if (IsNote (i->type))
        {
            auto* note = static_cast<CRawNote*> (i);
            // A note without heads has no pitch to read and is drawn at 60.
            const int pitch = note->GetHeadCount() > 0 ? note->Head (0).pitch : 60;
            // Pitch 0 lies on the bottom line and higher pitches rise from it. In a row of 68
            // pixels inner is 64, so pitch 64 sits 32 pixels above the bottom.
            const float y = bottom - (float) pitch * inner / 128.0f;
            // Very short notes keep a width of one pixel, or they would vanish at small zooms.
            const float w = std::max (1.0f, (float) note->GetDuration() * perClock);
            g.setColour (notes);
            // Clipping to the block keeps a note that lasts past the bar line out of the next
            // cell.
            g.fillRect (juce::Rectangle<float> (x, y, w, 2.0f).getIntersection (block));
        }
        else if (IsMidiData (i->type) && (pos.allVoices || i->GetVoice() == pos.voice))
        {
            const auto* d = static_cast<CData*> (i);
            g.setColour (data);
            if (i->type == ItemType::kPitchBend)
            {
                const float mid = bottom - inner / 2.0f;
                // The value is signed: 8192 reaches the top of the inner area, -8192 the bottom,
                // and 0 gives a line of no length. The min and max below put the two ends in
                // drawing order for negative values.
                const float end = mid - (float) d->GetValue() * (inner / 2.0f) / 8192.0f;
                g.drawVerticalLine ((int) x, std::min (mid, end), std::max (mid, end));
            }
            else
                g.drawVerticalLine ((int) x, bottom - (float) std::clamp (d->GetValue(), 0, 127) * inner / 128.0f, bottom);
        }
    }
}
} // namespace

CTrackData::CTrackData()
{
    setName ("Track Data");
    // The line lies on top of the grid as a child component, so without this a press on it would
    // not reach the grid.
    playLine.setInterceptsMouseClicks (false, false);
}

bool CTrackData::IsPlaying() const
{
    // Either source is enough: the flag can only add a playing state, and leaving it false does
    // not hide a running transport.
    return playing || GetTransportState() != 0;
}

void CTrackData::paint (juce::Graphics& g)
{
    auto* score = LinearScore();
    if (score == nullptr)
        return;
    PaintGrid (g, *score, g.getClipBounds());
}

void CTrackData::PaintGrid (juce::Graphics& g, CScore& score, juce::Rectangle<int> visible)
{
    // At most 128 rows are drawn. The other row loops of this class use the same limit, so what
    // can be hit or selected matches what is painted.
    const int trackCount = std::min (score.GetTracks().Count(), 128);
    if (trackCount == 0 || score.GetBars().Count() == 0)
        return;
    const auto& bars = EnsureLinearLayout (score, (float) LinearViews().zoom);
    // Vertical lines run over the whole component even when the rows end above its bottom.
    const int height = std::max (getHeight(), GetTotalTrackHeight (score));
    const int first = FindFirstBarAfter (bars, (float) visible.getX());
    const float right = (float) visible.getRight();
    // Bars from first up to but not including end are drawn. A bar that starts exactly at the
    // right edge is still included.
    int end = first;
    while (end < (int) bars.size() && bars[(size_t) end].x <= right)
        ++end;

    // Bar and beat lines.
    g.setColour (kGridColour);
    for (int b = first; b < end; ++b)
    {
        const auto lb = LinearBarAt (score, b);
        const int beat = score.GetBars()[b].meter.beatClocks;
        // Beat lines fall on multiples of the beat, so the start is the pickup offset rounded up
        // to one. With an offset of 500 and a beat of 480, (500 + 479) / 480 is 2 and the first
        // line is at clock 960. The test for a positive beat also prevents a division by zero.
        if (lb.length > 0 && beat > 0)
            for (int t = ((lb.offset + beat - 1) / beat) * beat; t < lb.offset + lb.length; t += beat)
                g.fillRect ((int) lb.ClockToX (t), 0, 1, height);
        g.fillRect ((int) (lb.x + lb.width), 0, 1, height);
    }

    const auto& pos = score.GetCurrentPos();
    const bool playing = IsPlaying();
    int rowTop = 0;
    for (int t = 0; t < trackCount; ++t)
    {
        const int rowHeight = GetRowHeight (t);
        const int top = rowTop;
        // Advanced before the visibility test, because a skipped row must still push the rows
        // below it down.
        rowTop += rowHeight;
        if (top > visible.getBottom() || top + rowHeight < visible.getY())
            continue;
        g.setColour (kGridColour);
        if (getWidth() > 2)
            g.fillRect (2, top + rowHeight - 1, std::max (getWidth(), visible.getRight()) - 2, 1);
        auto& track = score.GetTracks()[t];
        const auto trackColour = track.GetColour();
        const auto fill = trackColour.brighter (0.4f);
        // The row's blocks fill as one path with the row's gradient; the current cell is
        // solid; then the miniatures and the selection outlines.
        juce::Path blocks;
        const auto blockOf = [&] (int b)
        {
            const auto& lb = bars[(size_t) b];
            // The block is inset to leave the grid lines free. In a row of 40 pixels it covers top
            // + 1 to top + 38, and the row line is drawn at top + 39.
            return juce::Rectangle<float> (lb.x + 1.0f, (float) top + 1.0f, std::max (0.0f, lb.width - 1.0f),
                                           std::max (0.0f, (float) rowHeight - 3.0f));
        };
        bool currentHere = false;
        for (int b = first; b < end; ++b)
        {
            auto* cell = score.GetTrkBar (t, b);
            if (cell == nullptr || ! CellHasContent (*cell))
                continue;
            // The current cell stays out of the shared path so it can take the plain track colour.
            // During playback it joins the other blocks.
            if (t == pos.track && b == pos.bar && ! playing)
                currentHere = true;
            else
                blocks.addRoundedRectangle (blockOf (b), 4.0f);
        }
        g.setGradientFill (juce::ColourGradient (fill, 0.0f, (float) top, fill.darker (0.4f), 0.0f,
                                                 (float) (top + rowHeight), false));
        g.fillPath (blocks);
        if (currentHere)
        {
            g.setColour (trackColour);
            g.fillRoundedRectangle (blockOf (pos.bar), 4.0f);
        }
        for (int b = first; b < end; ++b)
        {
            auto* cell = score.GetTrkBar (t, b);
            if (cell == nullptr)
                continue;
            const auto& lb = bars[(size_t) b];
            if (CellHasContent (*cell))
                DrawMiniature (g, score, *cell, score.GetBars()[b], blockOf (b), lb.x, lb.width, top, rowHeight, fill);
            // Tested apart from the content, so a selected empty cell gets its outline too.
            if (cell->IsAnyStaffSelected())
            {
                g.setColour (juce::Colours::white);
                g.drawRoundedRectangle (blockOf (b), 4.0f, 2.0f);
            }
        }
    }

    // While a band or a moved block is shown, the cursor line is left out.
    if (! dragRect.isEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.fillRect (dragRect);
        g.setColour (juce::Colours::white);
        g.drawRect (dragRect, 1);
        return;
    }
    // The cursor's bar is checked against the layout because it can lie outside the bars laid out.
    if (! playing && pos.bar >= 0 && pos.bar < (int) bars.size())
    {
        const auto lb = LinearBarAt (score, pos.bar);
        if (std::max (lb.nominal, lb.length) > 0)
        {
            g.setColour (juce::Colours::red.withAlpha (0.5f));
            g.fillRect ((int) lb.LineX (pos.clock), 0, 1, height);
        }
    }
}

// Moves the play line to a clock within a bar. A bar outside the score, such as -1, takes the line
// away, as does a missing score or a hidden grid.
void CTrackData::SetPlayPosition (int bar, int clock)
{
    auto* score = LinearScore();
    if (score != nullptr && bar >= 0 && bar < score->GetBars().Count() && isVisible())
    {
        if (viewport != nullptr)
            viewport->ScrollToBar (bar);
        const int x = (int) LinearBarAt (*score, bar).LineX (clock);
        playLine.setBounds (x, 0, 1, getHeight());
        playLine.colour = juce::Colours::red;
        // The line is attached on first use and again after a removal. It is a member, so removing
        // it from the component does not delete it.
        if (playLine.getParentComponent() != this)
            addAndMakeVisible (playLine);
        playLine.setVisible (true);
    }
    else if (playLine.getParentComponent() == this)
        removeChildComponent (&playLine);
}

// Rebuilds the list of selected cells as rectangles in grid coordinates, one full row high and one
// bar wide. A drag moves these as one block, so they must match the layout at the time of the
// press.
void CTrackData::CollectSelectedCellRects()
{
    selectedCells.clear();
    auto* score = LinearScore();
    if (score == nullptr)
        return;
    const auto& bars = EnsureLinearLayout (*score, (float) LinearViews().zoom);
    int top = 0;
    for (int t = 0; t < std::min (score->GetTracks().Count(), 128); ++t)
    {
        const int h = GetRowHeight (t);
        for (int b = 0; b < (int) bars.size(); ++b)
            if (auto* cell = score->GetTrkBar (t, b); cell != nullptr && cell->IsAnyStaffSelected())
                selectedCells.push_back ({(int) bars[(size_t) b].x, top, (int) bars[(size_t) b].width, h});
        top += h;
    }
}

void CTrackData::mouseDown (const juce::MouseEvent& e)
{
    FocusMainView();
    if (GestureMouseDown (e, *this))
        return; // a touch gesture
    auto* score = LinearScore();
    if (score == nullptr || score->IsEmpty())
        return;
    // Collected before the cursor moves and the selection changes, so the list holds the selection
    // as it was when the button went down.
    CollectSelectedCellRects();
    pressPoint = e.getPosition();
    ctrlAtPress = e.mods.isCtrlDown();
    shiftAtPress = e.mods.isShiftDown();
    clicks = e.getNumberOfClicks();
    auto& services = LinearViews().services;
    const auto at = XToBarPosition (*score, e.x);
    const int row = FindRowAt (*score, e.y);
    // A press beside the rows gives a negative row and leaves the cursor where it was; the
    // selection test further down then looks at the old cursor cell.
    if (row >= 0)
    {
        // The service, when set, takes over the cursor move; otherwise the score is set directly.
        // The clock is set after either path.
        if (services.moveCursorTo)
            services.moveCursorTo (row, at.bar, at.clock);
        else
            score->SetCurrent (row, at.bar, at.clock);
        score->SetCurrentClock (at.bar, at.clock);
        if (clicks == 2 && ! IsPlaying())
        {
            score->GetSelection().ClearAnchor();
            score->GetSelection().SelectCell (row, at.bar);
        }
    }
    repaint();
    auto* cell = score->GetTrkBar (score->GetCurrentPos().track, score->GetCurrentPos().bar);
    // Pressing a selected cell keeps the selection, since the press may begin a drag of the whole
    // block. Ctrl and shift keep it so a band can add to it.
    if ((cell == nullptr || ! cell->IsAnyStaffSelected()) && ! ctrlAtPress && ! shiftAtPress)
    {
        if (services.deselectAllAndRefresh)
            services.deselectAllAndRefresh();
        else
            score->GetSelection().DeselectAll();
        selectedCells.clear();
    }
}

void CTrackData::mouseDrag (const juce::MouseEvent& e)
{
    auto* score = LinearScore();
    if (score == nullptr || score->IsEmpty())
        return;
    const auto offset = e.getPosition() - pressPoint;
    // Joins the rectangles taken at the press and shifts them by the distance from the press
    // point. Cells at (100, 0) and (150, 40), each 50 by 40, join to 100 by 80 at (100, 0); a drag
    // of (30, 10) shows that box at (130, 10).
    const auto movedBlock = [this, offset]
    {
        juce::Rectangle<int> box;
        for (const auto& r : selectedCells)
            box = box.isEmpty() ? r : box.getUnion (r);
        return box + offset;
    };
    // Scrolls when the mouse comes within 3 pixels of the viewport's edge. It comes before the
    // branches so that moved blocks and selection bands both scroll.
    if (viewport != nullptr)
        viewport->autoScroll (e.getEventRelativeTo (viewport).x, e.getEventRelativeTo (viewport).y, 3, 50);
    if (movingMeasures)
    {
        dragRect = movedBlock();
        repaint();
        return;
    }
    auto* cell = score->GetTrkBar (score->GetCurrentPos().track, score->GetCurrentPos().bar);
    if (cell != nullptr && cell->IsAnyStaffSelected())
    {
        // The cell can be selected while the list is empty, because a double click selects it
        // after the list was collected. There is no block to move then.
        if (selectedCells.empty())
        {
            GestureMouseDrag (e, *this);
            return;
        }
        // Runs once per drag: movingMeasures, set below, sends later drag events into the branch
        // above.
        CopySelection (*score);
        dragRect = movedBlock();
        movingMeasures = true;
        repaint();
        return;
    }
    // The corners are sorted, so dragging up or left works: a press at (200, 80) dragged to (150,
    // 30) gives 150 to 200 by 30 to 80. The clip limits only the height in practice; starting at
    // half the smallest int puts its right edge at 1073741823 without overflow. A band with no
    // width or no height is empty, and the release treats it as a click.
    dragRect = juce::Rectangle<int>::leftTopRightBottom (std::min (pressPoint.x, e.x), std::min (pressPoint.y, e.y),
                                                         std::max (pressPoint.x, e.x), std::max (pressPoint.y, e.y))
                   .getIntersection ({std::numeric_limits<int>::min() / 2, 0, std::numeric_limits<int>::max(),
                                      std::max (0, getHeight())});
    repaint();
    GestureMouseDrag (e, *this);
}

void CTrackData::ReleaseMovedBlock (CScore& score, bool ctrl)
{
    auto& sel = score.GetSelection();
    // The selection's bounds are saved here and put back at the end, whatever the cursor move and
    // the command do to them.
    const int saved[4] = {sel.firstTrack, sel.lastTrack, sel.firstBar, sel.lastBar};
    const auto& bars = EnsureLinearLayout (score, (float) LinearViews().zoom);
    int foundTrack = -1, foundBar = -1;
    const auto view = viewport != nullptr ? viewport->getViewArea() : getLocalBounds();
    const int first = FindFirstBarAfter (bars, (float) view.getX());
    int top = 0;
    // The target is the first cell the block overlaps, by row from the top and then by bar from
    // the left edge of the view. A block over rows 2 and 3 and bars 5 and 6 lands at row 2, bar 5.
    for (int t = 0; t < std::min (score.GetTracks().Count(), 128) && foundTrack < 0; ++t)
    {
        const int h = GetRowHeight (t);
        for (int b = first; b < (int) bars.size() && bars[(size_t) b].x <= (float) view.getRight(); ++b)
            if (dragRect.intersects (juce::Rectangle<int> ((int) bars[(size_t) b].x, top, (int) bars[(size_t) b].width, h)))
            {
                foundTrack = t;
                foundBar = b;
                break;
            }
        top += h;
    }
    // The drag state is cleared before the command runs and also when no target was found; in that
    // case nothing is pasted or moved.
    dragRect = {};
    movingMeasures = false;
    if (foundTrack >= 0)
    {
        // Both commands work from the cursor, so it goes to the start of the target cell first.
        // With ctrl the block is pasted as a copy, otherwise it is moved as one undoable task.
        score.SetCurrent (foundTrack, foundBar, 0);
        if (ctrl)
        {
            if (LinearViews().services.dispatch)
                LinearViews().services.dispatch (cmd::Paste, -1);
        }
        else
        {
            auto task = std::make_unique<CMoveTask>();
            if (task->Start (&score, "Move Measures", cmd::Cut, 0))
                CUndoList (score).DoTask (std::move (task));
        }
    }
    sel.firstTrack = saved[0];
    sel.lastTrack = saved[1];
    sel.firstBar = saved[2];
    sel.lastBar = saved[3];
    // Counted after the bounds are back in place, so the counts belong to the restored range.
    sel.CountItems();
}

void CTrackData::ReleaseBand (CScore& score, bool ctrl, bool shift)
{
    auto& sel = score.GetSelection();
    // A plain band replaces the selection; with ctrl or shift it adds to it.
    if (! ctrl && ! shift)
    {
        sel.DeselectAll();
        selectedCells.clear();
    }
    const auto& bars = EnsureLinearLayout (score, (float) LinearViews().zoom);
    const int first = FindFirstBarAfter (bars, (float) dragRect.getX());
    int top = 0;
    for (int t = 0; t < std::min (score.GetTracks().Count(), 128); ++t)
    {
        const int h = GetRowHeight (t);
        // A cheap test that skips rows away from the band. It also lets through rows that only
        // touch it, which the overlap test on each cell then rejects.
        if (top <= dragRect.getBottom() && top + h >= dragRect.getY())
            for (int b = first; b < (int) bars.size() && bars[(size_t) b].x <= (float) dragRect.getRight(); ++b)
            {
                auto* cell = score.GetTrkBar (t, b);
                // Empty cells inside the band are passed over, so only cells with notes or MIDI
                // data become selected.
                if (cell != nullptr && CellHasContent (*cell)
                    && dragRect.intersects (juce::Rectangle<int> ((int) bars[(size_t) b].x, top, (int) bars[(size_t) b].width, h)))
                    sel.SelectCell (t, b);
            }
        top += h;
    }
    sel.CountItems();
    // Cleared last, since the loops above read it.
    dragRect = {};
}

void CTrackData::mouseUp (const juce::MouseEvent& e)
{
    auto* score = LinearScore();
    if (score == nullptr || score->IsEmpty())
        return;
    // The keys are read again at the release, so ctrl held at that moment decides between copy and
    // move, whatever was held at the press.
    const bool ctrl = e.mods.isCtrlDown(), shift = e.mods.isShiftDown();
    // Tested before dragRect, because a moved block fills dragRect as well.
    if (movingMeasures)
        ReleaseMovedBlock (*score, ctrl);
    else if (! dragRect.isEmpty())
        ReleaseBand (*score, ctrl, shift);
    else
    {
        GestureMouseUp (e, *this);
        if (! IsPlaying())
        {
            auto& sel = score->GetSelection();
            // A plain click that did not turn into a drag clears the selection here, including one
            // that the press kept for a possible block move.
            if (clicks == 1 && ! ctrl && ! shift)
                sel.DeselectAll();
            else if (clicks == 2 && shift)
                sel.SelectCell (score->GetCurrentPos().track, score->GetCurrentPos().bar);
            sel.CountItems();
        }
    }
    repaint();
    if (viewport != nullptr && viewport->header != nullptr)
        viewport->header->repaint();
}

// ---- The viewport

CTrackViewPort::CTrackViewPort()
{
    setName ("Track View Port");
    setScrollBarsShown (true, true, false, false);
    zoomSlider.setRange (LinearViewState::kMinZoom, LinearViewState::kMaxZoom, 1);
    zoomSlider.setValue (LinearViews().zoom, juce::dontSendNotification);
    zoomSlider.setTooltip ("Zoom Horizontally");
    zoomSlider.addListener (this);
    heightSlider.setSliderStyle (juce::Slider::LinearVertical);
    heightSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    heightSlider.setRange (LinearViewState::kMinTrackHeight, LinearViewState::kMaxTrackHeight, 2);
    heightSlider.setValue (LinearViews().trackHeight, juce::dontSendNotification);
    heightSlider.setTooltip ("Zoom Vertically");
    heightSlider.addListener (this);
    addAndMakeVisible (zoomSlider);
    addAndMakeVisible (heightSlider);
}

CTrackViewPort::~CTrackViewPort()
{
    zoomSlider.removeListener (this);
    heightSlider.removeListener (this);
}

void CTrackViewPort::paint (juce::Graphics& g)
{
    g.fillAll (ThemeColour (ThemeRole::GroupBack).darker (0.25f));
}

void CTrackViewPort::resized()
{
    // The base class lays out the scroll bars first; PlaceSliders then shortens them, so the order
    // matters.
    juce::Viewport::resized();
    PlaceSliders();
}

void CTrackViewPort::PlaceSliders()
{
    // Each scroll bar gives up 85 pixels at its end to its zoom slider.
    const int t = getScrollBarThickness(), w = getWidth(), h = getHeight();
    auto& hb = getHorizontalScrollBar();
    auto& vb = getVerticalScrollBar();
    if (hb.isVisible())
        hb.setBounds (0, h - t, std::max (0, w - t - 85), t);
    if (vb.isVisible())
        vb.setBounds (w - t, 0, t, std::max (0, h - t - 85));
    // With a width of 800 and a bar thickness of 16, the scroll bar ends at 699 and the slider
    // covers 699 to 769, leaving 15 pixels before the vertical bar's column at 784.
    zoomSlider.setBounds (std::max (0, w - t - 85), h - t, 70, t);
    heightSlider.setBounds (w - t, std::max (0, h - t - 85), t, 70);
}

void CTrackViewPort::Refresh()
{
    auto* score = LinearScore();
    if (data == nullptr)
        return;
    if (score == nullptr)
    {
        data->setBounds (0, 0, 0, 0);
        return;
    }
    // The layout must be done before sizing, since it returns the total width of the bars. The
    // grid is 4 pixels wider, a margin the zoom methods add too.
    const int width = LayoutLinearBars (*score, (float) LinearViews().zoom);
    data->setBounds (0, 0, width + 4, GetTotalTrackHeight (*score));
    data->repaint();
    KeepNeighboursInStep();
}

void CTrackViewPort::ScrollToBar (int bar)
{
    auto* score = LinearScore();
    if (score == nullptr || score->GetTracks().Count() == 0 || score->GetBars().Count() == 0 || ! isVisible()
        || getViewWidth() == 0 || bar < 0 || bar >= score->GetBars().Count())
        return;
    const auto& bars = EnsureLinearLayout (*score, (float) LinearViews().zoom);
    const float x = bars[(size_t) bar].x, w = bars[(size_t) bar].width;
    const int v = getViewPositionX(), vw = getViewWidth();
    // A bar that is wholly in view causes no scrolling, so the view stays still while playback
    // crosses it.
    if (x >= (float) v && x + w < (float) (v + vw))
        return;
    // A bar off to the left is brought to the left edge. Otherwise the view starts one bar width
    // before it: a bar at 1000 that is 100 wide scrolls to 900.
    if (x < (float) v && x + w < (float) (v + vw))
        setViewPosition ((int) x, getViewPositionY());
    else
        setViewPosition ((int) (x - w), getViewPositionY());
}

void CTrackViewPort::SetZoom (int zoom, int viewX)
{
    auto* score = LinearScore();
    if (score == nullptr || data == nullptr)
        return;
    // A zoom of -1 keeps the present zoom and only scrolls.
    if (zoom != -1)
        LinearViews().zoom = zoom;
    const int width = LayoutLinearBars (*score, (float) LinearViews().zoom);
    if (width + 4 != data->getWidth())
    {
        data->setSize (width + 4, data->getHeight());
        if (header != nullptr)
            header->repaint();
    }
    // Set after the resize, because the viewport limits the position to the size of its content.
    setViewPosition (viewX, getViewPositionY());
}

void CTrackViewPort::SetHorizontalZoom (int zoom)
{
    auto* score = LinearScore();
    if (score == nullptr || data == nullptr)
        return;
    LinearViews().zoom = std::clamp (zoom, (int) LinearViewState::kMinZoom, (int) LinearViewState::kMaxZoom);
    // The scroll position is taken as a share of the width before the grid is resized and moved to
    // 0. At 250 of 1000 the share is 0.25, so a new width of 2000 scrolls to 500.
    const double r = data->getWidth() > 0 ? (double) getViewPositionX() / data->getWidth() : 0.0;
    const int width = LayoutLinearBars (*score, (float) LinearViews().zoom);
    data->setBounds (0, 0, width + 4, data->getHeight());
    setViewPosition ((int) ((width + 4) * r), getViewPositionY());
    data->repaint();
    if (header != nullptr)
        header->repaint();
    zoomSlider.setValue (zoom, juce::dontSendNotification);
    KeepNeighboursInStep();
}

void CTrackViewPort::SetTrackHeight (int height)
{
    auto* score = LinearScore();
    auto& s = LinearViews();
    height = std::clamp (height, (int) LinearViewState::kMinTrackHeight, (int) LinearViewState::kMaxTrackHeight);
    // Measured before the heights change, to scale the scroll position further down.
    const int oldTotal = score != nullptr ? GetTotalTrackHeight (*score) : 0;
    s.trackHeight = height;
    // Gives each row the same height, replacing heights that were set for single rows.
    s.rowHeights.assign ((size_t) (score != nullptr ? score->GetTracks().Count() : 0), height);
    heightSlider.setValue (height, juce::dontSendNotification);
    if (score == nullptr || data == nullptr)
        return;
    const int total = GetTotalTrackHeight (*score);
    if (list != nullptr)
    {
        list->setSize (list->getWidth(), total + 10000);
        list->resized();
        list->repaint();
    }
    data->setSize (data->getWidth(), total);
    data->repaint();
    // Keeps the same share of the rows above the view: position 100 of 400 becomes 200 of 800. The
    // product is formed in 64 bits, since 40000 times 60000 would already overflow an int.
    setViewPosition (getViewPositionX(), oldTotal > 0 ? (int) ((int64_t) total * getViewPositionY() / oldTotal) : 0);
    KeepNeighboursInStep();
}

void CTrackViewPort::ZoomStep (bool horizontal, bool in)
{
    if (LinearScore() == nullptr)
        return;
    // The limits are applied in the setters called here, so a step past either end changes
    // nothing. Heights move by 2, the interval of the height slider.
    if (horizontal)
        SetHorizontalZoom (LinearViews().zoom + (in ? 1 : -1));
    else
        SetTrackHeight (LinearViews().trackHeight + (in ? 2 : -2));
}

void CTrackViewPort::sliderValueChanged (juce::Slider* s)
{
    if (LinearScore() == nullptr)
        return;
    if (s == &zoomSlider)
        SetHorizontalZoom ((int) s->getValue());
    else if (s == &heightSlider)
        SetTrackHeight ((int) s->getValue());
}

void CTrackViewPort::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const bool up = wheel.deltaY > 0;
    // Ctrl is tested first and wins when several keys are held. Without ctrl, alt or shift the
    // base class scrolls as usual.
    if (e.mods.isCtrlDown())
    {
        if (LinearScore() != nullptr)
            SetHorizontalZoom (LinearViews().zoom + (up ? 1 : -1));
    }
    else if (e.mods.isAltDown())
    {
        if (LinearScore() != nullptr)
            SetTrackHeight (LinearViews().trackHeight + (up ? 2 : -2));
    }
    else if (e.mods.isShiftDown())
        getHorizontalScrollBar().moveScrollbarInSteps (up ? -1 : 1);
    else
        juce::Viewport::mouseWheelMove (e, wheel);
}

bool CTrackViewPort::PinchGesture (juce::Point<int>, float scale, bool horizontal)
{
    if (scale == 1.0f || LinearScore() == nullptr)
        return true;
    // Only the direction of the pinch counts: scales of 1.05 and 2.0 both give one step up.
    const int step = scale > 1.0f ? 1 : -1;
    if (horizontal)
        SetHorizontalZoom (LinearViews().zoom + step);
    else
        SetTrackHeight (LinearViews().trackHeight + step);
    return true;
}

bool CTrackViewPort::PanGesture (float dx, float dy)
{
    // The view moves against the pan so that the content follows the finger: a dx of 30 lowers the
    // view's x by 30. Equal distances scroll vertically.
    if (std::abs (dx) > std::abs (dy))
        setViewPosition (getViewPositionX() - (int) dx, getViewPositionY());
    else
        setViewPosition (getViewPositionX(), getViewPositionY() - (int) dy);
    return true;
}

void CTrackViewPort::visibleAreaChanged (const juce::Rectangle<int>&)
{
    // The base class may have just laid out the scroll bars at full length again, so they are
    // shortened here each time the visible area changes.
    PlaceSliders();
    KeepNeighboursInStep();
}

void CTrackViewPort::KeepNeighboursInStep()
{
    if (data == nullptr)
        return;
    // The list starts below the header and follows the grid's vertical position, which is negative
    // once scrolled. With a lane area of 60 and the grid at -120, the list is placed at -20.
    const int headerHeight = 40 + GetLaneAreaHeight();
    if (list != nullptr)
        list->setBounds (list->getX(), data->getY() + headerHeight, list->getWidth(), list->getHeight());
    if (header != nullptr)
    {
        header->originX = data->getX();
        header->repaint();
    }
    if (LinearViews().services.graphicZoomAndScroll)
        LinearViews().services.graphicZoomAndScroll (LinearViews().zoom, getViewPositionX());
    // Set without notification: a message would call sliderValueChanged, which zooms and comes
    // back to this method.
    zoomSlider.setValue (LinearViews().zoom, juce::dontSendNotification);
    heightSlider.setValue (LinearViews().trackHeight, juce::dontSendNotification);
}
} // namespace kantorel
