/*
 * Places a score's bars side by side in pixels and turns pixel positions back into bars, beats and
 * rows. Widths come from bar length and zoom, or from the page while the page view is linked. The
 * result is kept in the shared state with the score and zoom key it was made for, and lookups by
 * index or x go through EnsureLinearLayout, which lays out again when that key no longer fits.
 */
#include "views/LinearLayout.h"

#include "model/Bar.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
LinearViewState& LinearViews()
{
    static LinearViewState state;
    return state;
}

CScore* LinearScore()
{
    return Model().shownScore;
}

int LinearBarLength (const CBar& bar)
{
    // A bar without a stored length takes its meter's length, held at 0 or above.
    return bar.actualLength > 0 ? bar.actualLength : std::max<int> (0, bar.meter.barClocks);
}

int LinearPickupOffset (const CBar& bar)
{
    const int actual = LinearBarLength (bar);
    // With a meter of 1920 clocks and 480 stored, a pickup bar starts at offset 1440.
    if (bar.GetFlag (CBar::kPickup) && actual < bar.meter.barClocks)
        return bar.meter.barClocks - actual;
    return 0;
}

float GetLinearWidth (const CBar& bar, float zoom)
{
    const float w = (float) LinearBarLength (bar) * zoom / 200.0f;
    // 1920 clocks at zoom 20 give 192 pixels. The floor of one pixel keeps the division by width
    // in XToBarPosition valid.
    return w <= 1.0f ? 1.0f : w;
}

bool IsPageLinked (const CScore& score)
{
    const auto& shown = LinearViews().services.pageViewShown;
    // An unset service counts as a page view that is not shown.
    return score.IsScrollView() && shown && shown();
}

float GetLinearWidth (CScore& score, int index, float zoom)
{
    if (index < 0 || index >= score.GetBars().Count())
        return 1.0f;
    if (! IsPageLinked (score))
        return GetLinearWidth (score.GetBars()[index], zoom);
    // The bar's width on the scroll-view page: to the next bar's left edge, the last its
    // own scaled width.
    const auto& bar = score.GetBars()[index];
    const float w = index + 1 < score.GetBars().Count() ? (float) (GetBarLeftX (score.GetBars()[index + 1]) - GetBarLeftX (bar))
                                                   : (float) bar.GetScaledWidth();
    return w <= 1.0f ? 1.0f : w;
}

namespace
{
// The zoom a layout is kept for: in the page-linked mode the page's (negated, so the two
// never meet).
float LayoutKey (CScore& score, float zoom)
{
    if (! IsPageLinked (score))
        return zoom;
    const auto& page = LinearViews().services.pageZoom;
    return -(float) (page ? page() : score.GetZoomInUse());
}
} // namespace

int LayoutLinearBars (CScore& score, float zoom)
{
    auto& state = LinearViews();
    const int n = score.GetBars().Count();
    state.layoutOwner = &score;
    state.layoutZoom = LayoutKey (score, zoom);
    state.bars.resize ((size_t) n);
    int x = 2, total = 0;
    for (int i = 0; i < n; ++i)
    {
        const float w = GetLinearWidth (score, i, zoom);
        state.bars[(size_t) i] = {(float) x, w};
        // From x = 2 a width of 10.7 puts the next bar at 12, while this bar keeps 10.7 as its
        // width. The total is cut in the same way, here to 10.
        x = (int) ((float) x + w);
        total = (int) ((float) total + w);
    }
    state.totalWidth = total;
    return total;
}

const std::vector<TLinearBar>& EnsureLinearLayout (CScore& score, float zoom)
{
    auto& state = LinearViews();
    // A bar that changes length without changing the bar count does not show in this test;
    // LayoutLinearBars has to be called directly then.
    if (state.layoutOwner != &score || state.layoutZoom != LayoutKey (score, zoom)
        || (int) state.bars.size() != score.GetBars().Count())
        LayoutLinearBars (score, zoom);
    return state.bars;
}

TLaneBar LinearBarAt (CScore& score, int index)
{
    const auto& bars = EnsureLinearLayout (score, (float) LinearViews().zoom);
    TLaneBar b;
    b.index = index;
    if (index < 0 || index >= (int) bars.size())
        return b;
    const CBar& bar = score.GetBars()[index];
    b.x = bars[(size_t) index].x;
    b.width = bars[(size_t) index].width;
    b.length = LinearBarLength (bar);
    b.offset = LinearPickupOffset (bar);
    b.nominal = bar.meter.barClocks;
    return b;
}

int FindFirstBarAfter (const std::vector<TLinearBar>& bars, float x)
{
    // The search needs right edges in ascending order, which widths of at least one pixel
    // guarantee.
    const auto it = std::partition_point (bars.begin(), bars.end(),
                                          [x] (const TLinearBar& b) { return b.x + b.width <= x; });
    return (int) (it - bars.begin());
}

TBarPosition XToBarPosition (CScore& score, int x)
{
    TBarPosition pos;
    const auto& bars = EnsureLinearLayout (score, (float) LinearViews().zoom);
    const int i = FindFirstBarAfter (bars, (float) x);
    if (i >= (int) bars.size())
        return pos;
    const CBar& bar = score.GetBars()[i];
    const auto& b = bars[(size_t) i];
    const int length = LinearBarLength (bar);
    pos.bar = i;
    // For a bar at x = 2, 192 pixels wide and 1920 clocks long, x = 98 gives 96 * 1920 / 192 =
    // clock 960. An x left of the first bar counts as the bar's start.
    pos.clock = (int) (std::max (0.0f, (float) x - b.x) * (float) length / b.width) + LinearPickupOffset (bar);
    const int beat = std::max<int> (1, bar.meter.beatClocks);
    pos.beat = pos.clock / beat;
    pos.tick = pos.clock % beat;
    return pos;
}

int GetRowHeight (int track)
{
    const auto& s = LinearViews();
    // Stored heights are limited as they are read; the shared height is returned as it is.
    if (track >= 0 && track < (int) s.rowHeights.size())
        return std::clamp (s.rowHeights[(size_t) track], LinearViewState::kMinTrackHeight,
                           LinearViewState::kMaxTrackHeight);
    return s.trackHeight;
}

int GetTotalTrackHeight (const CScore& score)
{
    int total = 0;
    for (int t = 0; t < score.GetTracks().Count(); ++t)
        total += GetRowHeight (t);
    return total;
}

int GetTotalTrackHeight()
{
    const auto* score = LinearScore();
    return score != nullptr ? GetTotalTrackHeight (*score) : 0;
}

int GetRowTop (int track)
{
    int y = 0;
    for (int t = 0; t < track; ++t)
        y += GetRowHeight (t);
    return y;
}

int FindRowAt (const CScore& score, int y)
{
    int top = 0;
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        const int h = GetRowHeight (t);
        // Both ends count, so a shared border goes to the upper row: with rows of 44, y = 44 is
        // row 0 and y = 45 row 1.
        if (y >= top && y <= top + h)
            return t;
        top += h;
    }
    return -1;
}

int CountLanes()
{
    return (int) std::count (std::begin (LinearViews().lanes), std::end (LinearViews().lanes), true);
}

int GetLaneAreaHeight()
{
    return 18 * CountLanes();
}
} // namespace kantorel
