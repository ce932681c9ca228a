#pragma once
// The rulers along the top and left edge of the page viewport: centimetre or inch
// divisions from every page's corner at the current zoom, and a marker that follows the
// pointer over the pages.

#include "widgets/Pane.h"

namespace kantorel
{
struct TShownScore;

// The division step of a ruler in pixels (an eighth of a centimetre or a sixteenth of an
// inch) and the steps between numbered divisions (8 or 16).
struct TRulerUnit
{
    double step = 0;
    int stepsPerNumber = 8;
};
TRulerUnit RulerUnit (int measureUnit, int pageScale, int zoom, bool printing);

class CRuler : public CPane
{
public:
    explicit CRuler (bool horizontal = true);

    void SetMarker (int marker);
    int GetMarker() const { return marker; }
    void SetHorizontal (bool h) { horizontal = h; }
    bool IsHorizontal() const { return horizontal; }
    void paint (juce::Graphics& g) override;

private:
    int marker = -1; // pointer position along the ruler less 19; -1 none
    bool horizontal = true;
};

// Moves the markers of both rulers to a point in the main view's coordinates.
void TrackRulerMarkers (juce::Point<int> mainViewPoint);
void RepaintRulers();
} // namespace kantorel
