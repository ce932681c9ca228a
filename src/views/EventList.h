#pragma once
// The event list window: a floating window that lists the items of the shown score's
// current measure, one row per item of each track's cell, under a header with the
// measure's layout values. It edits nothing; the close button hides it.

#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kantorel
{
class CScore;

// One row of the list: the columns as drawn.
struct TListRow
{
    juce::String type, beatClock, clock, track, staff, voice, slot, endSlot, sPos, params;
    bool operator== (const TListRow&) const = default;
};

// The header's values of a measure.
struct TListMeasure
{
    bool valid = false;
    int bar = 0;
    int pixWidth = 0, logWidth = 0, bcWidth = 0, totalClocks = 0;
    juce::String space;                // "Space = " and the measure's spacing values
    std::vector<juce::String> columns; // up to eight beat-chart columns, "clock/space"
    bool operator== (const TListMeasure&) const = default;
};

// The measure's pixel width: width x (zoom + 25) / 1600, or width x 4 / 16 at fixed zoom.
int ListPixelWidth (int width, int zoom, bool fixedZoom);
// The header values of measure `bar` of the score (invalid outside its measures).
TListMeasure DescribeListMeasure (CScore& score, int bar, int zoom, bool fixedZoom);
// Every live item of every track's cell of measure `bar`, tracks in order, items in the
// cell's clock order; empty outside the score's measures.
std::vector<TListRow> ListMeasureItems (CScore& score, int bar);
// The "BBC" column: beat (from 1) and clock within the beat, three digits each. A beat
// length below 1 counts as a quarter note; negative clocks count as 0.
juce::String FormatBeatClock (int clock, int beatClocks);

// The list's source: the shown score, its current measure and its zoom. Empty source or
// null score: the list is empty.
struct TListSource
{
    CScore* score = nullptr;
    int bar = 0;
    int zoom = 100;
    bool fixedZoom = false;
};
using ListSourceFn = std::function<TListSource()>;

class CListHeader : public juce::Component
{
public:
    static constexpr int kHeight = 30;
    void SetMeasure (TListMeasure m);
    const TListMeasure& Measure() const { return measure; }
    void paint (juce::Graphics& g) override;

private:
    TListMeasure measure;
};

class CListView : public juce::Component
{
public:
    static constexpr int kRowHeight = 14;
    // The left edge of each column; the beat-clock column stands at x 122.
    static constexpr int kColumnX[10] = {4, 122, 180, 250, 290, 330, 370, 420, 470, 520};
    void SetRows (std::vector<TListRow> r);
    const std::vector<TListRow>& Rows() const { return rows; }
    void paint (juce::Graphics& g) override;

private:
    std::vector<TListRow> rows;
};

class CListViewPort : public juce::Viewport
{
public:
    static constexpr int kContentHeight = 4000;
    static constexpr juce::uint32 kBackground = 0xffeeeeee;
    CListViewPort();
    CListView& View() { return view; }
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    CListView view;
};

class CListMainView : public CPane
{
public:
    CListMainView();
    // Reads the source again and repaints.
    void Refresh (const TListSource& source);
    CListHeader& Header() { return header; }
    CListViewPort& Port() { return port; }
    void resized() override;

private:
    CListHeader header;
    CListViewPort port;
};

// The window: "List Window" at (800, 100), 800 x 400, resizable, always on top; it never
// takes the keyboard focus, and closing it hides it. While visible it follows the source
// on a timer (the current measure moves and the measure is edited).
class CListWnd : public juce::DocumentWindow, private juce::Timer
{
public:
    CListWnd();
    ~CListWnd() override;
    ListSourceFn source;
    // Hides a visible window; otherwise shows it on top without the keyboard focus and
    // fills it. Gives whether it is visible afterwards.
    bool Toggle();
    void Refresh();
    CListMainView& Main() { return main; }
    void closeButtonPressed() override { setVisible (false); }

private:
    void timerCallback() override;
    CListMainView main;
};

// The process-wide window the application creates at start-up (null before and after).
CListWnd* EventListWindow();
void SetEventListWindow (CListWnd* window);
} // namespace kantorel
