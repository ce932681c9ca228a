/*
 * Draws the ticks, numbers and pointer marker of the rulers beside the page panes. RulerUnit turns
 * the score's unit, page scale and zoom into a tick step, and paint lays that step out from the
 * corner of each pane, so a new zoom or scroll position shows at the next repaint, which
 * RepaintRulers asks for. TrackRulerMarkers converts a point of the main view for each ruler and
 * hands it to SetMarker. Both rulers are reached through ScoreViews and may be absent.
 */
#include "edit/Ruler.h"

#include "render/ShownScore.h"
#include "edit/PagePane.h"
#include "render/Artist.h"
#include "edit/ScoreView.h"

namespace kantorel
{
TRulerUnit RulerUnit (int measureUnit, int pageScale, int zoom, bool printing)
{
    const double scale = printing ? 4.0 / 16.0 : (zoom + 25) / 1600.0;
    // A page scale of zero or less counts as 100, which keeps the divisions below from dividing by
    // zero.
    const int s = pageScale > 0 ? pageScale : 100;
    TRulerUnit unit;
    if (measureUnit == 1)
    {
        unit.step = 47244.094 / s * scale / 8.0;
        unit.stepsPerNumber = 8;
    }
    else
    {
        // The bracket is a whole-number division: at scale 100 it gives 120049 / 100 = 1200, and
        // at zoom 75 (factor 100 / 1600) the step is 1200 / 16 / 16 = 4.6875 pixels.
        unit.step = (double) ((s / 2 + 119999) / s) * scale / 16.0;
        unit.stepsPerNumber = 16;
    }
    return unit;
}

// Mouse events pass through the ruler to whatever lies behind it.
CRuler::CRuler (bool h) : horizontal (h) { setInterceptsMouseClicks (false, false); }

void CRuler::SetMarker (int m)
{
    if (m == marker)
        return;
    marker = m;
    repaint();
}

namespace
{
// Tick length in pixels for step j after a number: the half division is longest, then the
// quarters, and the odd steps are shortest. In inches step 8 gives 10, step 4 gives 8, step 2
// gives 6 and step 1 gives 4.
int MinorOffset (bool cm, int j)
{
    if (cm)
        return j == 4 ? 8 : (j == 2 || j == 6) ? 6 : 4;
    return j == 8 ? 10 : (j == 4 || j == 12) ? 8 : (j % 2 == 0) ? 6 : 4;
}
} // namespace

void CRuler::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xffd3d3d3));
    g.setFont (10.0f);
    const auto tickColour = juce::Colour (0xff303030);
    g.setColour (tickColour);
    auto* score = ScoreViews().score;
    auto* view = ScoreViews().scoreView;
    if (score != nullptr && view != nullptr)
    {
        const auto unit = RulerUnit (score->measureUnit, score->pageScale, score->Zoom(), Render().printing);
        const double d = unit.step;
        const int n = unit.stepsPerNumber;
        const bool cm = score->measureUnit == 1;
        const int pw = score->PageWidthPixels(), ph = score->PageHeightPixels();
        // The test d > 0 belongs to the loop's safety: with a zero step the inner loops would
        // never reach the page's edge.
        for (int p = 0; p < view->GetPaneCount() && d > 0; ++p)
        {
            const auto origin = getLocalPoint (view->GetPane (p), juce::Point<int>());
            if (horizontal)
            {
                for (int i = 0; i * n * d < pw; ++i)
                {
                    const int x = origin.x + (int) (i * n * d);
                    // The first h pixels are the corner where the two rulers meet, so nothing is
                    // drawn there; the vertical branch keeps its first w pixels free likewise.
                    if (x >= h)
                    {
                        g.fillRect (x, 0, 1, h);
                        if (i > 0)
                            g.drawSingleLineText (juce::String (i), x + 2, 8);
                    }
                    for (int j = 1; j < n && i * n * d <= pw + 1; ++j)
                    {
                        const int mx = origin.x + (int) (i * n * d + j * d);
                        if (mx >= h)
                            g.fillRect (mx, h - MinorOffset (cm, j), 1, MinorOffset (cm, j));
                    }
                    if (x > w)
                        break;
                }
            }
            else
            {
                for (int i = 0; i * n * d < ph + 2; ++i)
                {
                    const int y = origin.y + (int) (i * n * d);
                    if (y >= w)
                    {
                        g.fillRect (0, y, w, 1);
                        if (i > 0)
                            g.drawSingleLineText (juce::String (i), 11, y - 1, juce::Justification::right);
                    }
                    for (int j = 1; j < n && i * n * d <= ph; ++j)
                    {
                        const int my = origin.y + (int) (i * n * d + j * d);
                        if (my >= w)
                            g.fillRect (w - MinorOffset (cm, j), my, MinorOffset (cm, j), 1);
                    }
                    if (y > h)
                        break;
                }
            }
        }
    }
    const int r = horizontal ? h : w;
    if (marker != -1)
    {
        // TrackRulerMarkers stores the position less 19, so in a ruler 16 pixels thick the line
        // falls on the pointer: position 100 is stored as 81 and drawn at 81 + 16 + 3 = 100.
        if (horizontal)
            g.fillRect (marker + r + 3, 0, 1, h);
        else
            g.fillRect (0, marker + r + 3, w, 1);
    }
    if (horizontal)
        g.fillRect (0, 0, 1, h);
    else
        g.fillRect (0, 0, w, 1);
    g.setColour (juce::Colour (0xffb0b0b0));
    // The edge line towards the pages starts after the corner square.
    if (horizontal && h < w)
        g.fillRect (h, h - 1, w - h, 1);
    else if (! horizontal && w < h)
        g.fillRect (w - 1, w, 1, h - w);
}

void TrackRulerMarkers (juce::Point<int> point)
{
    auto& state = ScoreViews();
    if (state.mainView == nullptr)
        return;
    if (auto* r = state.horizontalRuler)
    {
        const auto p = r->getLocalPoint (state.mainView, point);
        if (p.x != r->GetMarker() + 19)
            r->SetMarker (p.x - 19);
    }
    if (auto* r = state.verticalRuler)
    {
        const auto p = r->getLocalPoint (state.mainView, point);
        if (p.y != r->GetMarker() + 19)
            r->SetMarker (p.y - 19);
    }
}

void RepaintRulers()
{
    if (auto* r = ScoreViews().horizontalRuler)
        r->repaint();
    if (auto* r = ScoreViews().verticalRuler)
        r->repaint();
}
} // namespace kantorel
