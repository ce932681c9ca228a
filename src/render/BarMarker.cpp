// Bar markers: small translucent arrows, bars and outlines that the measure drawing puts
// at barlines and layout points, drawn through the current renderer.

#include "render/Artist.h"

#include <cmath>

namespace kantorel
{
void DrawBarMarker (int32_t x, int32_t y, float s, int kind, float t)
{
    auto& a = CurrentArtist();
    a.SaveGraphicsState();
    a.SetColour (juce::Colour (0xff4682b4).withAlpha (0.7f));
    const int l = (int) (6.0f * s);
    const int m = l / 2;
    const float o = std::trunc (7.0f * s);
    const float fx = (float) x, fy = (float) y;
    const float barY = fy - s / 2.0f;
    auto head = [&] (float tailX, float tailY, float tipX, float tipY) {
        a.DrawArrowHead ({tailX, tailY}, {tipX, tipY}, o, (float) l, false, true);
    };

    switch (kind)
    {
        case 0: // pointing left, its bar to the right
            head (fx - (float) l, fy, fx - 2.0f * (float) l, fy);
            a.DrawHLine (fx - (float) l, barY, fx - 1.0f, t, 0);
            break;
        case 1: // pointing right, its bar to the left
            a.DrawHLine (fx, barY, fx + (float) l - 1.0f, t, 0);
            head (fx + (float) l, fy, fx + 2.0f * (float) l, fy);
            break;
        case 2: // both ways from one bar
            head (fx - (float) l, fy, fx - 2.0f * (float) l, fy);
            a.DrawHLine (fx - (float) l, barY, fx + (float) l - 1.0f, t, 0);
            head (fx + (float) l, fy, fx + 2.0f * (float) l, fy);
            break;
        case 3: // a start: an upright bar with an arrow to the right
            a.DrawVLine (fx, fy - (float) l, fy + (float) l, t, 1);
            a.DrawHLine (fx, barY, fx + (float) l - 1.0f, t, 0);
            head (fx + (float) l, fy, fx + 2.0f * (float) l, fy);
            break;
        case 4: // an end: an arrow to the left onto an upright bar
            head (fx - (float) l, fy, fx - 2.0f * (float) l, fy);
            a.DrawHLine (fx - (float) l, barY, fx - 1.0f, t, 0);
            a.DrawVLine (fx, fy - (float) l, fy + (float) l, t, 1);
            break;
        case 5: // an upright bar with arrows both ways
            head (fx - (float) l, fy, fx - 2.0f * (float) l, fy);
            a.DrawHLine (fx - (float) l, barY, fx + (float) l - 1.0f, t, 0);
            a.DrawVLine (fx, fy - (float) l, fy + (float) l, t, 1);
            head (fx + (float) l, fy, fx + 2.0f * (float) l, fy);
            break;
        case 6: // pointing down onto (x, y)
            a.DrawVLine (fx, fy - 2.0f * (float) l, fy - (float) l, t, 1);
            head (fx, fy - (float) l, fx, fy);
            break;
        case 7: // an open outline left of x
        {
            juce::Path p;
            p.startNewSubPath (fx, fy - (float) l);
            p.lineTo (fx - (float) l, fy - (float) l);
            p.lineTo (fx - (float) l, fy - (float) m);
            p.lineTo (fx - (float) m, fy - (float) m);
            p.lineTo (fx - (float) m, fy + (float) m);
            p.lineTo (fx - (float) l, fy + (float) m);
            p.lineTo (fx - (float) l, fy + (float) l);
            p.lineTo (fx, fy + (float) l);
            a.StrokePath (p, 0, t);
            break;
        }
        default: // a quarter arc over a filled square
        {
            juce::Path arc;
            arc.addCentredArc (fx + (float) m, fy, (float) m, (float) m, 0.0f, -juce::MathConstants<float>::halfPi,
                               0.0f, true);
            a.StrokePath (arc, 0, t);
            a.FillRect (fx, fy, (float) m, (float) m);
            break;
        }
    }
    a.RestoreGraphicsState();
}
} // namespace kantorel
