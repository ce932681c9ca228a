/*
 * Draws the strip above the bar grid and turns mouse presses in its loop band into changes of the
 * score's loop range. PaintHeader lays out the bars, keeps their left edges in the shared linear
 * view state and draws from that layout; BarAtX later searches the same edges to turn a drag
 * position into a bar. A press picks the drag mode and remembers its bar, and the drags that
 * follow pass both to DragLoopTo, which writes the new range to the score. Mouse x becomes content
 * x by subtracting originX. The mouse code treats the loop's end bar as exclusive.
 */
#include "views/TrackDataHeader.h"

#include "model/Bar.h"
#include "model/Score.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"
#include "views/LinearLayout.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
namespace
{
const juce::Colour kGrid = juce::Colours::grey.darker (0.2f);

void EntryBox (juce::Graphics& g, const juce::String& text, int x, int y)
{
    const auto font = UIFont (11.0f);
    // The 6 extra pixels are counted again where PaintHeader aligns a box to the right, so change
    // both together.
    const int w = font.getStringWidth (text) + 6;
    g.setColour (juce::Colours::steelblue);
    g.fillRoundedRectangle ((float) x, (float) y, (float) w, 17.0f, 4.0f);
    g.setColour (juce::Colour (0xffe0e0e0));
    g.setFont (font);
    g.drawText (text, x, y, w, 17, juce::Justification::centred, false);
}
} // namespace

CTrackDataHeader::CTrackDataHeader()
{
    setName ("Track Data Header");
}

bool CTrackDataHeader::LoopShown()
{
    return ThePlayer().loopOn;
}

void CTrackDataHeader::paint (juce::Graphics& g)
{
    const auto panel = ThemeColour (ThemeRole::GroupBack);
    const auto head = ThemeColour (ThemeRole::TitleBarTop);
    g.fillAll (panel.darker (0.1f));
    g.setGradientFill (juce::ColourGradient (head, 0, 0, head.darker (0.3f), 0, 20, false));
    g.fillRect (0, 0, getWidth(), 20);
    g.setGradientFill (juce::ColourGradient (head.brighter (0.4f), 0, -10, head, 0, 40, false));
    g.fillRect (0, 20, getWidth(), 20);
    g.setColour (juce::Colours::black);
    g.fillRect (0, 19, getWidth(), 1);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
    g.fillRect (0, 0, 1, getHeight());
    // With no score the background and borders still appear.
    if (auto* score = LinearScore())
        PaintHeader (g, *score);
}

void CTrackDataHeader::PaintHeader (juce::Graphics& g, CScore& score)
{
    auto& state = LinearViews();
    const int n = score.GetBars().Count();
    if (n == 0)
        return;
    // The header writes the layout at the shared zoom; the bar starts feed the loop drag.
    LayoutLinearBars (score, (float) state.zoom);
    // One left edge per bar, cut to whole pixels. BarAtX runs a binary search on them, so they
    // must stay in rising order.
    state.barStarts.resize ((size_t) n);
    for (int b = 0; b < n; ++b)
        state.barStarts[(size_t) b] = (int) state.bars[(size_t) b].x;

    juce::Graphics::ScopedSaveState save (g);
    g.setOrigin (originX, originY);
    const int H = getHeight() - 1;
    // After the origin shift, drawing uses content coordinates. With originX at -300 and a width
    // of 800 the visible span runs from 300 to 1100.
    const int visibleLeft = -originX, visibleRight = -originX + getWidth();
    const int first = FindFirstBarAfter (state.bars, (float) visibleLeft);
    const bool loop = LoopShown();
    const bool lanes[5] = {state.lanes[0], state.lanes[1], state.lanes[2], state.lanes[3], state.lanes[4]};
    for (int b = first; b < n; ++b)
    {
        const auto& lb = state.bars[(size_t) b];
        if (lb.x > (float) visibleRight)
            break;
        const CBar& bar = score.GetBars()[b];
        const int x = (int) lb.x, w = (int) lb.width;
        const auto placed = LinearBarAt (score, b);
        const int length = placed.length, offset = placed.offset;
        if (loop)
        {
            // A loop that starts and ends in the same bar has no whole bar to fill, so an arrow
            // marks the bar's left edge.
            if (score.GetLoopStartBar() == b && score.GetLoopEndBar() == b)
            {
                juce::Path arrow;
                arrow.addArrow ({(float) x + 1.0f, 22.0f, (float) x + 1.0f, 40.0f}, 8.0f, 13.5f, 13.5f);
                g.setGradientFill (juce::ColourGradient (juce::Colours::yellow, 0, 22, juce::Colours::orange, 0, 40, false));
                g.fillPath (arrow);
                g.setColour (juce::Colours::red);
                g.strokePath (arrow, juce::PathStrokeType (0.75f));
            }
            else if ((b > score.GetLoopStartBar() && b < score.GetLoopEndBar())
                     || (b == score.GetLoopStartBar() && score.GetLoopStartClock() <= 0)
                     || (b == score.GetLoopEndBar() && score.GetLoopEndClock() > 0))
            {
                // The start bar is filled when the loop begins at its first clock, the end bar
                // when the loop reaches past clock 0. A loop from index 2, clock 0 to index 5,
                // clock 0 fills 2, 3 and 4.
                g.setGradientFill (juce::ColourGradient (juce::Colours::yellow, 0, 22, juce::Colours::orange, 0, 40, false));
                g.fillRect (x, 22, w, 18);
            }
        }
        g.setColour (kGrid);
        if (H + 1 > 3)
            g.fillRect (x, 3, 1, H - 2);
        g.setColour (juce::Colours::lightgrey); // readable on the dark themes' header too
        g.setFont (UIFont (10.0f));
        g.drawSingleLineText (juce::String (b + 1), x + 3, 12);
        if (length > 0)
        {
            // Ticks count clocks from the start of the meter's bar, and those before offset are
            // skipped. With length 480, width 96 and offset 0 a clock takes 0.2 pixels, so the
            // tick at 240 lands 48 pixels in. The length test above keeps this from dividing by
            // zero.
            const float perClock = lb.width / (float) length;
            // At least 1, since the modulo below cannot take 0.
            const int beat = std::max<int> (1, bar.meter.beatClocks);
            g.setColour (kGrid);
            for (int t = 0; t - offset < length; t += 120)
            {
                if (t < offset)
                    continue;
                const int tx = x + (int) ((float) (t - offset) * perClock);
                if (t % beat == 0 && getHeight() > 35)
                    g.fillRect (tx, 35, 1, H - 35);
                else
                    g.fillRect (tx, 37, 1, 3);
            }
        }
        // The lanes, 18 pixels each from y 40.
        std::vector<LinearViewServices::TBarEntry> entries;
        // Without the service, time signatures alone are worked out here: at the first bar and
        // wherever the meter differs from the bar before. Testing b == 0 first keeps index -1 from
        // being read.
        if (state.services.describeBar)
            entries = state.services.describeBar (score, b);
        else if (lanes[2] && (b == 0 || score.GetBars()[b - 1].meter.topNum != bar.meter.topNum
                              || score.GetBars()[b - 1].meter.botNum != bar.meter.botNum))
            entries.push_back ({juce::String (bar.meter.topNum) + "/" + juce::String (bar.meter.botNum), 6, 0});
        int laneTop = 40;
        for (int lane = 0; lane < 5; ++lane)
        {
            if (! lanes[lane])
                continue;
            for (const auto& entry : entries)
            {
                // Lanes and entry kinds are numbered differently, so this table joins them: lane 4
                // takes kinds 1 to 4, and lanes 1, 2 and 3 take kinds 7, 6 and 5.
                const bool mine = (lane == 0 && entry.kind == 0) || (lane == 2 && entry.kind == 6)
                                  || (lane == 3 && entry.kind == 5) || (lane == 4 && entry.kind >= 1 && entry.kind <= 4)
                                  || (lane == 1 && entry.kind == 7);
                if (! mine)
                    continue;
                if (lane == 4)
                {
                    g.setColour (juce::Colours::lightgrey);
                    const int bottom = laneTop + 18;
                    if (entry.kind <= 2)
                    {
                        g.drawLine ((float) x + 1, (float) bottom - 16, (float) x + 18, (float) bottom - 16);
                        g.drawLine ((float) x + 18, (float) bottom - 16, (float) x + 18, (float) bottom);
                        g.drawSingleLineText (entry.kind == 1 ? "1." : "2.", x + 3, bottom);
                    }
                    else
                        g.drawSingleLineText (entry.kind == 3 ? "|:" : ":|", entry.kind == 3 ? x + 1 : x + w - 10, bottom - 3);
                    continue;
                }
                int ex = x + 1;
                // A lane 0 entry with clock 0x7fff is aligned right: its box is the text width
                // plus 6, so taking off 9 ends it 3 pixels before the bar's right edge. Other
                // entries with a clock above 0 go to that clock, the rest stay at the left edge.
                if (lane == 0 && entry.clock == 0x7fff)
                    ex = x + w - UIFont (11.0f).getStringWidth (entry.text) - 9;
                else if (entry.clock > 0 && length > 0)
                    ex = (int) placed.ClockToX (entry.clock);
                EntryBox (g, entry.text, ex, laneTop + 1);
            }
            // Hidden lanes never get here, so the shown ones close up without gaps.
            laneTop += 18;
        }
    }
    // Drawn once across the visible width after the bars, so the lane lines also run on past the
    // last bar.
    int laneTop = 40;
    for (int lane = 0; lane < 5; ++lane)
        if (lanes[lane])
        {
            g.setColour (kGrid);
            g.fillRect (visibleLeft, laneTop + 18, getWidth(), 1);
            laneTop += 18;
        }
}

int CTrackDataHeader::BarAtX (int x) const
{
    const auto& starts = LinearViews().barStarts;
    if (starts.empty())
        return -1;
    // Finds the last bar starting at or before x. With starts 0, 100 and 250, x = 100 gives bar 1,
    // x = 900 gives bar 2, and a negative x is raised to bar 0.
    const auto it = std::upper_bound (starts.begin(), starts.end(), x);
    return std::max (0, (int) (it - starts.begin()) - 1);
}

bool CTrackDataHeader::DragLoopTo (CScore& score, LoopDrag drag, int bar, int& lastBar)
{
    const int bars = score.GetBars().Count();
    // BarAtX gives -1 before any bars are laid out, and such a drag must leave the loop alone.
    if (bars == 0 || bar < 0)
        return false;
    const int oldStart = score.GetLoopStartBar(), oldEnd = score.GetLoopEndBar();
    int start = oldStart, end = oldEnd;
    switch (drag)
    {
        case LoopDrag::start: start = std::min (bar, end - 1); break;
        // The end lies one past the last looped bar, hence bar + 1: dragging it onto bar 6 sets it
        // to 7 if the score is long enough. The start case mirrors this by staying at least one
        // bar below the end.
        case LoopDrag::end: end = std::max (bar + 1, start + 1); break;
        case LoopDrag::range:
        {
            // The whole range keeps its length: the shift is clamped, not each end alone.
            int shift = lastBar >= 0 ? bar - lastBar : 0;
            // With 10 bars and a loop from 2 to 5, a move of 6 bars is cut to 4 and gives 6 to 9.
            // The inner max keeps the upper limit from falling below the lower one, which
            // std::clamp requires.
            shift = std::clamp (shift, -start, std::max (-start, bars - 1 - end));
            start += shift;
            end += shift;
            break;
        }
        case LoopDrag::none: return false;
    }
    lastBar = bar;
    end = std::min (end, bars - 1);
    start = std::max (start, 0);
    score.SetLoopStartBar (start);
    score.SetLoopEndBar (end);
    return start != oldStart || end != oldEnd;
}

void CTrackDataHeader::mouseMove (const juce::MouseEvent& e)
{
    auto* score = LinearScore();
    if (score == nullptr || ! LoopShown() || e.y < 21 || e.y > 39)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }
    // These zones repeat the ones in mouseDown, so that the cursor shows which drag a press would
    // start. Change both together.
    const auto at = XToBarPosition (*score, e.x - originX);
    const auto* startBar = score->GetBar (score->GetLoopStartBar());
    const bool inRange = at.bar >= score->GetLoopStartBar() && at.bar < score->GetLoopEndBar();
    if (! inRange || startBar == nullptr)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    else if (at.bar == score->GetLoopStartBar() && at.clock < startBar->meter.barClocks / 4)
        setMouseCursor (juce::MouseCursor::LeftEdgeResizeCursor);
    else if (at.bar == score->GetLoopEndBar() - 1 && at.clock >= score->GetBars()[at.bar].meter.barClocks * 3 / 4)
        setMouseCursor (juce::MouseCursor::RightEdgeResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void CTrackDataHeader::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first, so a press that returns early or lands elsewhere leaves mouseDrag with
    // nothing to do.
    drag = LoopDrag::none;
    auto* score = LinearScore();
    if (score == nullptr || score->GetBars().Count() == 0)
        return;
    if (e.mods.isPopupMenu())
    {
        if (GetTransportState() == 0 && LinearViews().services.showBarMenu)
            LinearViews().services.showBarMenu();
        return;
    }
    if (e.y >= 21 && e.y <= 39 && LoopShown())
    {
        const auto at = XToBarPosition (*score, e.x - originX);
        if (at.bar < score->GetLoopStartBar() || at.bar >= score->GetLoopEndBar())
            return;
        // The first quarter of the first looped bar grabs the start and the last quarter of the
        // last one grabs the end. In a one-bar loop of 480 clocks that means below 120 and from
        // 360 up, with the middle moving the range.
        if (at.bar == score->GetLoopStartBar() && at.clock < score->GetBars()[at.bar].meter.barClocks / 4)
            drag = LoopDrag::start;
        else if (at.bar == score->GetLoopEndBar() - 1 && at.clock >= score->GetBars()[at.bar].meter.barClocks * 3 / 4)
            drag = LoopDrag::end;
        else
            drag = LoopDrag::range;
        // A range drag measures its shift from this bar, so it has to be set before the first drag
        // event.
        lastBar = at.bar;
    }
    else if (e.mods.isShiftDown() && ! e.mods.isCtrlDown())
    {
        if (LinearViews().services.deselectAllAndRefresh)
            LinearViews().services.deselectAllAndRefresh();
    }
}

void CTrackDataHeader::mouseDrag (const juce::MouseEvent& e)
{
    auto* score = LinearScore();
    if (score == nullptr || drag == LoopDrag::none)
        return;
    // Drags that stay within the same bar change nothing, so they cause no repaint and no
    // callback.
    if (DragLoopTo (*score, drag, BarAtX (e.x - originX), lastBar))
    {
        repaint();
        if (onLoopChanged)
            onLoopChanged();
    }
}
} // namespace kantorel
