#pragma once
// The linear bar layout: the bars of a score in one long row, each as wide as its length
// in clocks at the linear zoom, and the values the linear views share (zoom, track
// heights, lane switches, the services they ask of the command floor).

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace kantorel
{
class CScore;
class CBar;

// One bar's place in the linear views, in pixels.
struct TLinearBar
{
    float x = 0.0f;
    float width = 0.0f;
};

// A bar of the linear layout: its index, x and width, length in clocks, the clocks a pickup
// bar misses at its start and its meter's length.
struct TLaneBar
{
    int index = 0;
    float x = 0.0f, width = 0.0f;
    int length = 0, offset = 0, nominal = 0;
    float ClockToX (int clock) const
    {
        return length > 0 ? x + (float) (clock - offset) * width / (float) length : x;
    }
    float PixelsPerClock() const { return length > 0 ? width / (float) length : 0.0f; }
    // The play line and the current-position line: the clock over the longer of the
    // meter's and the bar's own length.
    float LineX (int clock) const
    {
        const int over = std::max (nominal, length);
        return over > 0 ? x + (float) clock * width / (float) over : x;
    }
};

// A position in the linear views.
struct TBarPosition
{
    int bar = 0, beat = 0, tick = 0, clock = 0;
};

// What the linear views and the mixer ask of the command floor, filled at start-up. Each
// one left empty does nothing.
struct LinearViewServices
{
    std::function<void (int track, int bar, int clock)> moveCursorTo;
    std::function<void()> deselectAllAndRefresh;
    std::function<void (int id, int param)> dispatch;
    std::function<void (int track, int voice, int controller, int value)> setController;
    std::function<void (int track, bool on, bool allTracks)> setMute, setSolo;
    std::function<bool (juce::Component* owner, int track)> chooseInstrument;
    std::function<void (juce::Component* owner, int track)> chooseChannel, choosePort, chooseOutputBus,
        chooseSourceBus;
    std::function<void (int track, int bus)> setTrackOutputBus;
    std::function<void()> applyBusSoloMute;
    // The same after a rebuild of the strips: the document's changed state is kept.
    std::function<void()> reapplyBusSoloMute;
    std::function<void (int track, int slot, bool active)> setEffectActive;
    // The target track plays the instrument node of another track (3000 + node).
    std::function<void (int track, int node)> assignSharedPlugin;
    // An instrument from the library dropped on a track (replace) or between tracks
    // (insert at the position; the track count appends).
    std::function<bool (int track)> replaceInstrument;
    std::function<bool (int position)> insertInstrumentTrack;
    std::function<void()> refreshInspector;
    // The main view lays itself out again (header height after a lane change).
    std::function<void()> relayout;
    // The graphic editor follows zoom and scroll (seam until it is built).
    std::function<void (int zoom, int viewX)> graphicZoomAndScroll;
    // Measure-wide entries of a bar for the header lanes: {text, kind, clock}.
    struct TBarEntry
    {
        juce::String text;
        int kind = 0;
        int clock = 0;
    };
    std::function<std::vector<TBarEntry> (CScore& score, int bar)> describeBar;
    // The bar menu: every bar worth navigating to; a choice moves there.
    std::function<void()> showBarMenu;
    // The page view above the linear views: whether it is shown, its zoom (25 to 800),
    // its horizontal scroll and its content width. A score in scroll view under the
    // shown page view links the linear views to it.
    std::function<bool()> pageViewShown;
    std::function<int()> pageZoom, pageContentWidth;
    std::function<void (int zoom)> setPageZoom;
    std::function<void (int x)> scrollPageView;
};

// The process-wide values of the linear views.
struct LinearViewState
{
    static constexpr int kMinZoom = 5, kMaxZoom = 200;
    static constexpr int kMinTrackHeight = 20, kMaxTrackHeight = 240;
    static constexpr int kLanes = 5;
    int zoom = 20;
    int trackHeight = 44;
    // markers, tempo markings, time signatures, key signatures, repeats
    bool lanes[kLanes] = {};
    // The row height of each track; tracks beyond take the track height.
    std::vector<int> rowHeights;
    // The last layout and whose it is.
    const CScore* layoutOwner = nullptr;
    float layoutZoom = -1.0f;
    std::vector<TLinearBar> bars;
    int totalWidth = 0;
    // The left edge of each bar as the header painted it last (its loop drag reads it).
    std::vector<int> barStarts;
    LinearViewServices services;
    void Reset() { *this = LinearViewState(); }
};
LinearViewState& LinearViews();

// The score the linear views show (the shown document); null when none.
CScore* LinearScore();

// A bar's width at a zoom: length in clocks x zoom / 200, at least one pixel.
float GetLinearWidth (const CBar& bar, float zoom);
// Whether the linear views follow the page view: the score lies in scroll view and the
// page view is shown. Then a bar is as wide as on the scroll-view page (the page's zoom
// governs, not the linear one).
bool IsPageLinked (const CScore& score);
// The width of bar `index` of the score by that rule.
float GetLinearWidth (CScore& score, int index, float zoom);
// The bar's actual length in clocks, its nominal length when it has none stored.
int LinearBarLength (const CBar& bar);
// The clocks missing at the start of a pickup bar (0 for other bars).
int LinearPickupOffset (const CBar& bar);
// Lays every bar out from x = 2 (integer steps, each sum truncated); the total width
// without the margin. 0 and nothing written without bars.
int LayoutLinearBars (CScore& score, float zoom);
// The layout of the score at the zoom, laid out again when it is another score's, at
// another zoom or of another bar count.
const std::vector<TLinearBar>& EnsureLinearLayout (CScore& score, float zoom);
// Bar `index` of the layout at the shared zoom (laid out again when needed); an index
// outside the bars gives a bar of no width at 0.
TLaneBar LinearBarAt (CScore& score, int index);
// The first bar whose right edge lies right of x (binary search over the stored layout);
// the bar count when none.
int FindFirstBarAfter (const std::vector<TLinearBar>& bars, float x);
// The position at x; all 0 right of the last bar.
TBarPosition XToBarPosition (CScore& score, int x);

// Rows: the height of a track's row, the top of each row and the sum of all.
int GetRowHeight (int track);
int GetTotalTrackHeight();
int GetTotalTrackHeight (const CScore& score);
// The row whose span [top, top + height] holds y; -1 when none.
int FindRowAt (const CScore& score, int y);
int GetRowTop (int track);
// Header lanes switched on, and their height.
int CountLanes();
int GetLaneAreaHeight();
} // namespace kantorel
