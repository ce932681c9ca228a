/*
 * Draws the toolbar icons as vector shapes that scale with the area they are given. One function
 * checks the code, fits a square into the middle of the area and divides it into 12 by 12 units;
 * the switch then places the chosen icon's shapes in those units. Simple shapes go straight to the
 * graphics context, while polygons and arcs are gathered in one local path. A case that draws from
 * that path twice has to empty it in between.
 */
#include "widgets/ToolbarIcons.h"

#include <algorithm>

namespace kantorel
{
bool DrawToolbarIcon (juce::Graphics& g, int code, juce::Rectangle<float> area, juce::Colour colour)
{
    // 0x2603 and 0x2615 lie inside the range but have no case below; without this test they would
    // reach the default branch and report true with nothing drawn.
    if (code < 0x2600 || code > 0x2617 || code == 0x2603 || code == 0x2615)
        return false;
    // The shorter side decides, so an oblong area does not distort the icon: 40 by 30 gives a
    // square of 18.6 and a unit of 1.55.
    const float s = std::min (area.getWidth(), area.getHeight()) * 0.62f;
    const auto box = juce::Rectangle<float> (s, s).withCentre (area.getCentre());
    const float x = box.getX(), y = box.getY(), u = s / 12.0f;
    g.setColour (colour);
    juce::Path p;
    // Captures by reference, so it strokes whatever the path holds at the moment of the call; the
    // width is in grid units and grows with the icon.
    const auto stroke = [&] (float width) { g.strokePath (p, juce::PathStrokeType (width * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)); };
    switch (code)
    {
        case 0x2600: // select: an arrow pointer
            p.startNewSubPath (x + 3 * u, y);
            p.lineTo (x + 3 * u, y + 11 * u);
            p.lineTo (x + 5.5f * u, y + 8.5f * u);
            p.lineTo (x + 7.5f * u, y + 12 * u);
            p.lineTo (x + 9 * u, y + 11 * u);
            p.lineTo (x + 7 * u, y + 7.8f * u);
            p.lineTo (x + 10.5f * u, y + 7.8f * u);
            p.closeSubPath();
            g.fillPath (p);
            break;
        case 0x2601: // insert: a pencil
            p.startNewSubPath (x + 1 * u, y + 11 * u);
            p.lineTo (x + 2 * u, y + 8 * u);
            p.lineTo (x + 9 * u, y + 1 * u);
            p.lineTo (x + 11 * u, y + 3 * u);
            p.lineTo (x + 4 * u, y + 10 * u);
            p.closeSubPath();
            g.fillPath (p);
            break;
        case 0x2602: // eraser
            p.addRoundedRectangle (x + 1 * u, y + 4 * u, 10 * u, 5 * u, 1.2f * u);
            // The turn applies to this fill alone. A negative angle turns anticlockwise and lifts
            // the right end.
            g.fillPath (p, juce::AffineTransform::rotation (-0.6f, box.getCentreX(), box.getCentreY()));
            break;
        case 0x2604: // score view: staff lines with a note
            for (int i = 0; i < 5; ++i)
                g.fillRect (x, y + (2 + 2 * i) * u, s, 0.9f * u);
            g.fillEllipse (x + 4 * u, y + 6.6f * u, 3.2f * u, 2.4f * u);
            // The stem begins 0.6 units inside the head's right edge, so no gap shows between
            // them.
            g.fillRect (x + 6.6f * u, y + 1 * u, 0.9f * u, 6.8f * u);
            break;
        case 0x2605: // tools panel: a grid of symbols
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    g.fillRoundedRectangle (x + c * 4.2f * u, y + r * 4.2f * u, 3.2f * u, 3.2f * u, 0.6f * u);
            break;
        case 0x2606: // mixer: three faders
            for (int i = 0; i < 3; ++i)
            {
                g.fillRect (x + (1.5f + 4 * i) * u, y, 0.9f * u, s);
                // The knobs come out at heights 3, 7 and 5 for i = 0, 1 and 2. A knob's middle,
                // 0.2 + 1.75, is that of its rail, 1.5 + 0.45.
                g.fillRect (x + (0.2f + 4 * i) * u, y + (3 + 3 * (i % 2) + i) * u, 3.5f * u, 1.8f * u);
            }
            break;
        case 0x2607: // data view: piano-roll bars
            for (int i = 0; i < 4; ++i)
                g.fillRect (x + (i * 2.5f) * u, y + (1 + i * 3) * u, 5 * u, 1.8f * u);
            break;
        case 0x2608: // score layout: a page with a folded corner
            p.startNewSubPath (x + 2 * u, y);
            p.lineTo (x + 7.5f * u, y);
            p.lineTo (x + 10 * u, y + 2.5f * u);
            p.lineTo (x + 10 * u, y + 12 * u);
            p.lineTo (x + 2 * u, y + 12 * u);
            p.closeSubPath();
            stroke (1.1f);
            for (int i = 0; i < 3; ++i)
                g.fillRect (x + 3.5f * u, y + (5 + 2 * i) * u, 5 * u, 0.8f * u);
            break;
        case 0x2609: // inspector: "i" in a circle
            // Half of the 1.1 line falls outside the ellipse, so reducing the box by 0.6 keeps the
            // ring within the square.
            g.drawEllipse (box.reduced (0.6f * u), 1.1f * u);
            g.fillEllipse (x + 5.3f * u, y + 2.6f * u, 1.4f * u, 1.4f * u);
            g.fillRect (x + 5.4f * u, y + 5 * u, 1.2f * u, 4.5f * u);
            break;
        case 0x260A: // browser: a folder
            p.startNewSubPath (x, y + 2 * u);
            p.lineTo (x + 4.5f * u, y + 2 * u);
            p.lineTo (x + 5.5f * u, y + 3.5f * u);
            p.lineTo (x + 12 * u, y + 3.5f * u);
            p.lineTo (x + 12 * u, y + 11 * u);
            p.lineTo (x, y + 11 * u);
            p.closeSubPath();
            g.fillPath (p);
            break;
        case 0x260B: // loop: a ring with an arrow head
            // Angles run clockwise from the top in radians: 0.5 to 5.6 leaves a gap of about 1.2
            // at twelve o'clock, where the arrow head goes.
            p.addCentredArc (box.getCentreX(), box.getCentreY(), 5 * u, 4 * u, 0.0f, 0.5f, 5.6f, true);
            stroke (1.3f);
            // With the arc still in the path, the fill below would also fill the inside of the
            // ring.
            p.clear();
            p.addTriangle (box.getCentreX() + 0.5f * u, y + 0.5f * u, box.getCentreX() + 3.5f * u, y + 2 * u,
                           box.getCentreX() + 0.5f * u, y + 3.5f * u);
            g.fillPath (p);
            break;
        case 0x260C: // metronome
            p.startNewSubPath (x + 3.5f * u, y + 12 * u);
            p.lineTo (x + 5 * u, y);
            p.lineTo (x + 7 * u, y);
            p.lineTo (x + 8.5f * u, y + 12 * u);
            p.closeSubPath();
            stroke (1.1f);
            p.clear();
            p.startNewSubPath (x + 6 * u, y + 9 * u);
            p.lineTo (x + 10 * u, y + 2 * u);
            stroke (1.1f);
            break;
        case 0x260D: // scroll view: one long system with arrows at both ends
            g.fillRect (x + 2 * u, y + 5.5f * u, 8 * u, 1 * u);
            p.addTriangle (x, y + 6 * u, x + 3 * u, y + 3.5f * u, x + 3 * u, y + 8.5f * u);
            p.addTriangle (x + 12 * u, y + 6 * u, x + 9 * u, y + 3.5f * u, x + 9 * u, y + 8.5f * u);
            g.fillPath (p);
            break;
        case 0x260E: // score or part: two pages
            g.drawRect (juce::Rectangle<float> (x, y + 1 * u, 7 * u, 9 * u), 1.0f * u);
            // Filled and drawn second, so it covers the lower right part of the outlined page.
            g.fillRect (juce::Rectangle<float> (x + 4 * u, y + 3 * u, 7 * u, 9 * u));
            break;
        case 0x260F: // library: three books
            g.fillRect (x + 1 * u, y + 1 * u, 2.5f * u, 11 * u);
            g.fillRect (x + 4.5f * u, y + 2 * u, 2.5f * u, 10 * u);
            p.addRectangle (x + 8 * u, y + 1 * u, 2.5f * u, 11 * u);
            // Turns clockwise about a point at the book's foot, so it leans to the right while its
            // foot stays level with the others.
            g.fillPath (p, juce::AffineTransform::rotation (0.25f, x + 9 * u, y + 12 * u));
            break;
        case 0x2610: // rewind
            p.addTriangle (x, y + 6 * u, x + 6 * u, y + 1 * u, x + 6 * u, y + 11 * u);
            p.addTriangle (x + 6 * u, y + 6 * u, x + 12 * u, y + 1 * u, x + 12 * u, y + 11 * u);
            g.fillPath (p);
            break;
        case 0x2611: // play from the beginning
            g.fillRect (x + 1 * u, y + 1 * u, 1.8f * u, 10 * u);
            p.addTriangle (x + 4 * u, y + 1 * u, x + 12 * u, y + 6 * u, x + 4 * u, y + 11 * u);
            g.fillPath (p);
            break;
        case 0x2612: // play
            p.addTriangle (x + 2 * u, y, x + 12 * u, y + 6 * u, x + 2 * u, y + 12 * u);
            g.fillPath (p);
            break;
        case 0x2613: // stop
            g.fillRect (box.reduced (1.5f * u));
            break;
        case 0x2614: // record
            g.fillEllipse (box.reduced (1.0f * u));
            break;
        case 0x2616: // undo: an arrow turning left
        case 0x2617: // redo
        {
            // Both codes draw the same curve, about the upper half of an ellipse; the swapped
            // signs only reverse its direction. The arrow head tells them apart, at the left end
            // for undo and the right end for redo.
            const bool undo = code == 0x2616;
            p.addCentredArc (box.getCentreX(), box.getCentreY() + 1 * u, 4.5f * u, 4 * u, 0.0f,
                             undo ? -1.6f : 1.6f, undo ? 1.6f : -1.6f, true);
            stroke (1.4f);
            p.clear();
            const float ax = undo ? box.getCentreX() - 6 * u : box.getCentreX() + 6 * u;
            const float ay = box.getCentreY() + 1 * u;
            p.addTriangle (ax - 2 * u, ay - 1.5f * u, ax + 2 * u, ay - 1.5f * u, ax, ay + 1.8f * u);
            g.fillPath (p);
            break;
        }
        // A new icon needs a case here and must also pass the test at the top; with the test alone
        // it would draw nothing and still return true.
        default:
            break;
    }
    return true;
}
} // namespace kantorel
