#pragma once
// The two strips of the scroll view (the score laid out as one long system): the header
// of measure numbers above the page viewport, and the edge at the viewport's left that
// keeps the beginning of the system (staff names, clefs) in sight while the system
// scrolls away under it. Both follow the viewport's scroll bars.

#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
struct TShownScore;

class CLinearHeader : public CPane
{
public:
    CLinearHeader();
    void paint (juce::Graphics& g) override;
    const TShownScore* score = nullptr;
    int offsetX = 0, offsetY = 0; // the viewport's view position: -x and y
    int pageX = 0;                // where the page starts in the header, view position aside
    int edgeWidth = 0;            // the edge strip below covers the header's left this far
};

class CLinearEdge : public CPane
{
public:
    CLinearEdge();
    void paint (juce::Graphics& g) override;
    // A double click selects the whole track whose staff lies under the pointer (shift
    // adds it to the selection).
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    // The track whose staff rectangle holds the strip's y, -1 for none.
    int TrackAt (int y) const;
    const TShownScore* score = nullptr;
    juce::Rectangle<int> page; // the page in the strip's coordinates (the viewport's content)
    int contentBottom = 0;     // the height of the viewed score view
};

// The width of the edge: 0 while the view is scrolled no further than the system's start,
// else 280 less a zoom above 200 / 8.
int LinearEdgeWidth (int viewX, int systemLeft, int viewZoom);

// The two strips of a main view, placed in its score pane over the page viewport.
class CLinearStrips : private juce::ScrollBar::Listener
{
public:
    CLinearStrips (juce::Component& scorePane, juce::Viewport& viewport);
    ~CLinearStrips() override;
    // After a layout or a scroll: shown only for a score in scroll view; offsets, widths
    // and bounds from the viewport's view position.
    void Place (const TShownScore* score, int viewZoom, bool fullScreen);
    CLinearHeader header;
    CLinearEdge edge;

private:
    void scrollBarMoved (juce::ScrollBar* bar, double start) override;
    // Place at the view position (vx, vy).
    void PlaceAt (const TShownScore* score, int viewZoom, bool fullScreen, int vx, int vy);
    juce::Viewport& viewport;
    const TShownScore* placed = nullptr;
    int zoom = 75;
    bool full = false;
};
} // namespace kantorel
