// The screen bodies of the renderer's lines, curves, shapes and fills. The printing
// renderer runs the composite ones too, so their arithmetic is shared with paper.

#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <cmath>

namespace kantorel
{
namespace
{
// Read from the render state at each call. When true, the strokes and fills below take rounded
// ends and corners.
bool grooveType()
{
    return Render().fontType1;
}

juce::Path cubic (const TBezier& b)
{
    juce::Path p;
    p.startNewSubPath (b.start.toFloat());
    p.cubicTo (b.control1.toFloat(), b.control2.toFloat(), b.end.toFloat());
    return p;
}

// Runs a fill at an opacity below 1 (hairlines). The context state is saved around it so
// that the colour comes back as it was, translucent colours included.
template <typename Fill> void withOpacity (juce::Graphics* g, float opacity, Fill&& fill)
{
    const bool light = g != nullptr && opacity < 1.0f;
    if (light)
    {
        g->saveState();
        g->setOpacity (opacity);
    }
    fill();
    if (light)
        g->restoreState();
}

// Bounds the repetitions of dots, dashes and glyphs along a line, so that a damaged
// length or a vanishing step cannot run away.
constexpr int maxRepeats = 100000;
} // namespace

// Ends are flush with the path's end points unless rounding is on, in which case they reach half
// the thickness beyond them.
void CArtist::strokeSolid (const juce::Path& path, float thickness)
{
    if (graphics == nullptr || thickness <= 0.0f)
        return;
    const bool round = grooveType();
    graphics->strokePath (
        path, juce::PathStrokeType (thickness, round ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                                    round ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt));
}

// ---- lines

void CArtist::DrawHLine (float x1, float y, float x2, float thickness, int alignment)
{
    const float w = juce::jmax (thickness, 0.5f);
    // The half is cut to a whole number, so a whole y stays whole: a thickness of 3 moves up by 1,
    // a thickness of 1 not at all.
    if (alignment == 1)
        y -= std::trunc (w / 2.0f);
    else if (alignment == 2)
        y -= w;
    FillRect (juce::jmin (x1, x2), y, std::abs (x2 - x1), w);
}

// Both end rows are covered, hence the extra unit of height: from 10 to 20 the line is 11 tall,
// and equal ends still give a mark 1 tall.
void CArtist::DrawVLine (float x, float y1, float y2, float thickness, int alignment)
{
    const float w = juce::jmax (thickness, 0.5f);
    if (alignment == 1)
        x -= w / 2.0f;
    else if (alignment == 2)
        x -= w;
    // Lines thinner than 0.7 are also made fainter, with their width as opacity. The thinnest, 0.5
    // wide, is painted at half strength.
    withOpacity (graphics, w < 0.7f ? w : 1.0f,
                 [&] { FillRect (x, juce::jmin (y1, y2), w, std::abs (y2 - y1) + 1.0f); });
}

void CArtist::DrawLine (float x1, float y1, float x2, float y2, float thickness)
{
    // Upright and level lines become filled rectangles instead of strokes. Two equal points fail
    // this test and reach the next branch, where the zero width draws nothing.
    if (x1 == x2 && y1 != y2)
    {
        DrawVLine (x1, y1, y2, thickness, 1);
        return;
    }
    if (y1 == y2)
    {
        const float w = juce::jmax (thickness, 0.5f);
        FillRect (juce::jmin (x1, x2), y1 - std::trunc (w / 2.0f), std::abs (x2 - x1), w);
        return;
    }
    if (graphics != nullptr)
        graphics->drawLine (x1 - 0.5f, y1 - 0.5f, x2 - 0.5f, y2 - 0.5f, 0.75f * thickness);
}

void CArtist::DrawDashedLine (float x1, float y1, float x2, float y2, float thickness)
{
    // Dashes scale with the thickness; a line without thickness has no dashes to draw.
    if (graphics == nullptr || !(thickness > 0.0f))
        return;
    // For a thickness of 2 the dashes are 10 long and the gaps 8.
    const float dashes[2] = {5.0f * thickness, 4.0f * thickness};
    graphics->drawDashedLine ({x1, y1, x2, y2}, dashes, 2, thickness);
}

// Both kinds of end reach half the thickness past the given points, unlike the flush ends of
// strokeSolid. The width is at least 1.
void CArtist::DrawThickLine (float x1, float y1, float x2, float y2, float thickness, bool round)
{
    if (graphics == nullptr)
        return;
    juce::Path p;
    p.startNewSubPath (x1, y1);
    p.lineTo (x2, y2);
    graphics->strokePath (p,
                          juce::PathStrokeType (juce::jmax (thickness, 1.0f),
                                                round ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                                                round ? juce::PathStrokeType::rounded : juce::PathStrokeType::square));
}

// Style 0 is solid, 1 dashed and 2 dotted; other styles alternate strokes and gaps that are fitted
// to the length.
void CArtist::DrawStyledLine (float x1, float y1, float x2, float y2, int style, float thickness)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt (dx * dx + dy * dy);
    // Written as a negated comparison so that a length that is not a number is rejected too. It
    // also keeps the divisions by length below away from zero.
    if (!(length > 1.0f))
        return;
    if (style == 0)
    {
        DrawLine (x1, y1, x2, y2, thickness);
        return;
    }
    if (style == 1)
    {
        DrawDashedLine (x1, y1, x2, y2, thickness);
        return;
    }
    const float s = 6.0f * juce::jmax (thickness, 1.0f);
    const float usable = style == 2 ? length - thickness : length;
    // The cap is applied while the value is still a float, so an enormous length cannot overflow
    // the conversion to int.
    int n = usable > 0.0f ? static_cast<int> (juce::jmin (usable / s, static_cast<float> (maxRepeats))) : 0;
    // An odd count makes the dashed form both start and end with a stroke. At length 100 and
    // thickness 1, s is 6 and 16 steps become 15, giving 8 strokes and 7 gaps.
    if (n >= 3 && n % 2 == 0)
        --n;
    if (n == 0)
        n = 1;
    // The step is stretched so that n steps fill the usable length exactly. A dotted line gets n +
    // 1 dots, one of them on the starting point.
    const float step = usable / static_cast<float> (n);
    const float ux = dx / length, uy = dy / length;
    float px = x1, py = y1;
    for (int i = 0; i <= n; ++i)
    {
        const float x = x1 + ux * step * static_cast<float> (i), y = y1 + uy * step * static_cast<float> (i);
        if (style == 2)
        {
            const float d = s / 4.0f;
            // Strokes are drawn on odd steps only, each from the previous point, so the even steps
            // form the gaps.
            FillEllipse (x - d / 2.0f, y - d / 2.0f, d, d);
        }
        else if (i % 2 == 1)
            DrawLine (px, py, x, y, thickness);
        px = x, py = y;
    }
}

// ---- paths and curves

void CArtist::FillPath (juce::Path path)
{
    if (graphics == nullptr || graphics->getClipBounds().isEmpty() || path.isEmpty())
        return;
    graphics->fillPath (path);
}

// Style 2 draws dots, style 1 dashes at half the thickness, and other styles a solid stroke. The
// dots come before the check for a context because FillEllipse makes its own.
void CArtist::StrokePath (juce::Path path, int style, float thickness, float dashLength, float gapLength)
{
    if (style == 2)
    {
        // Dots every 5 thicknesses along the path.
        if (!(thickness > 0.0f))
            return;
        const float length = path.getLength();
        const float step = 5.0f * thickness;
        int drawn = 0;
        // For thickness 2 the dots are 3 wide and 10 apart, so a path of length 95 gets ten of
        // them, at 0 to 90.
        for (float at = 0.0f; at < length && drawn < maxRepeats; at += step, ++drawn)
        {
            auto p = path.getPointAlongPath (at);
            FillEllipse (p.x, p.y, 1.5f * thickness, 1.5f * thickness);
        }
        return;
    }
    if (graphics == nullptr)
        return;
    if (style == 1)
    {
        float dash = dashLength == 0.0f ? 14.0f : dashLength;
        // A zero gap means half the dash. With both lengths zero the pattern is 14 and 7; a dash
        // of 3 alone gives 1.5, which becomes a gap of 1.
        float gap = gapLength == 0.0f ? dash / 2.0f : gapLength;
        if (gap < 2.0f)
            gap = 1.0f;
        // Replaced only after the gap has been worked out. Together the two checks keep both
        // pattern lengths above zero.
        if (!(dash > 0.0f))
            dash = 14.0f;
        juce::Path stroked = path;
        if (thickness / 2.0f > 0.0f)
        {
            const float lengths[2] = {dash, gap};
            // createDashedStroke returns the outline of the finished dashes, which is why the
            // result is filled and not stroked again.
            juce::PathStrokeType (thickness / 2.0f).createDashedStroke (stroked, path, lengths, 2);
            graphics->fillPath (stroked);
            return;
        }
        strokeSolid (stroked, thickness / 2.0f);
        return;
    }
    strokeSolid (path, thickness);
}

void CArtist::StrokeCurve (const TBezier& curve, float thickness, int style)
{
    StrokePath (cubic (curve), style, thickness);
}

// Both control points lie at heightY, so with level ends the curve itself climbs only three
// quarters of the way there.
void CArtist::DrawTie (const TTieShape& shape, float thickness, int32_t dashUnit, int style)
{
    // Only the left shoulder is measured and its inset is mirrored on the right. With start 100,
    // shoulder 120 and end 200 the control points are at 110 and 190.
    const int32_t inset = (shape.shoulderX - shape.startX) / 2;
    TBezier b{{shape.startX, shape.startY},
              {shape.startX + inset, shape.heightY},
              {shape.endX - inset, shape.heightY},
              {shape.endX, shape.endY}};
    DrawCurve (b, thickness, dashUnit, style);
}

// Style 0 fills a tapering shape, 1 draws dashes clipped to such a shape, and 2 draws dots. Other
// styles draw nothing.
void CArtist::DrawCurve (const TBezier& curveIn, float t, int32_t dashUnit, int style)
{
    const bool groove = grooveType();
    juce::Point<float> s = curveIn.start.toFloat(), c1 = curveIn.control1.toFloat(), c2 = curveIn.control2.toFloat(),
                       e = curveIn.end.toFloat();
    // The end moves by the original thickness before t is doubled. Everything below works with the
    // doubled value.
    if (groove)
    {
        e.x -= t;
        t *= 2.0f;
    }
    juce::Path curve;
    curve.startNewSubPath (s);
    curve.cubicTo (c1, c2, e);

    if (style == 2)
    {
        StrokePath (curve, 2, t);
        return;
    }
    if (style == 0)
    {
        // A crescent: the curve and, back from end to start, the curve lowered by t + 0.5.
        StrokePath (curve, 0, t / 3.0f);
        // The two edges meet at both end points, so the shape tapers there. For t 2 the drop is
        // 2.5 and the middle is 1.875 thick.
        const float drop = t + 0.5f;
        juce::Path outline = curve;
        outline.cubicTo (c2.translated (0.0f, drop), c1.translated (0.0f, drop), s);
        outline.closeSubPath();
        FillPath (outline);
        if (groove && graphics != nullptr)
            graphics->strokePath (
                curve, juce::PathStrokeType (t / 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }
    if (style == 1)
    {
        // Sets how far the lower edge of the clip region sags: for t 2 without rounding, the lower
        // control points lie 8 below the upper ones.
        const float lower = groove ? 3.0f * t : std::trunc (4.0f * t);
        juce::Path region = curve;
        region.lineTo (e.translated (0.0f, t / 2.0f));
        region.cubicTo (c2.translated (0.0f, lower), c1.translated (0.0f, lower), s.translated (0.0f, t / 2.0f));
        region.closeSubPath();
        const float u = static_cast<float> (juce::jmax (dashUnit, 6));
        // Kept outside the check for a context so that SaveState and RestoreState stay paired, and
        // the clip region ends with them.
        SaveState();
        if (graphics != nullptr)
        {
            // The dashes are stroked centred on the curve, so the clip keeps just the part inside
            // the region and gives them the tapering ends.
            graphics->reduceClipRegion (region);
            // With the smallest unit of 6, dashes of 3 alternate with gaps of 6.
            const float lengths[4] = {u / 2.0f, u, u / 2.0f, u};
            juce::Path dashed;
            juce::PathStrokeType (groove ? t : 1.25f * t).createDashedStroke (dashed, curve, lengths, 4);
            graphics->fillPath (dashed);
        }
        RestoreState();
    }
}

// Returns the length covered, cut to a whole number. For repeated glyphs this is a multiple of the
// glyph width and may be less or more than the distance between the points.
int32_t CArtist::DrawGlyphLine (juce::Point<int32_t> from, juce::Point<int32_t> to, uint16_t code)
{
    // The text must run from left to right, otherwise a line drawn backwards would show its glyphs
    // upside down.
    if (from.x > to.x)
        std::swap (from, to);
    const float length = from.toFloat().getDistanceFrom (to.toFloat());
    if (code == 0)
    {
        DrawLine (static_cast<float> (from.x), static_cast<float> (from.y), static_cast<float> (to.x),
                  static_cast<float> (to.y), GetGlyphWidthF (Glyph::barlineSingle));
        return static_cast<int32_t> (length);
    }
    const double angle = std::atan2 (static_cast<double> (to.y - from.y), static_cast<double> (to.x - from.x)) * 180.0 /
                         juce::MathConstants<double>::pi;
    auto mapped = mapGlyph (code, false);
    const float w = GetCharWidthF (mapped.code);
    // A glyph this narrow would need a huge number of repeats. The font is restored on this path
    // as well.
    if (w < 1.0f)
    {
        restoreMapped (mapped);
        return 1;
    }
    juce::String glyphs;
    float width = 0.0f;
    // Rounds to the nearest whole number of glyphs. With w 10, a length of 34 gives 3 glyphs and
    // 35 gives 4; a line shorter than half a glyph gets none.
    for (int n = 0; width <= length - w / 2.0f && n < maxRepeats; ++n)
    {
        glyphs += juce::String::charToString (mapped.code);
        width += w;
    }
    if (glyphs.isNotEmpty())
        DrawTextRotated (glyphs, static_cast<float> (from.x), static_cast<float> (from.y),
                         static_cast<int32_t> (std::lround (angle)));
    // Restored only after the text is drawn, since the mapped code needs the mapped font.
    restoreMapped (mapped);
    return static_cast<int32_t> (width);
}

// ---- arrows

void CArtist::DrawArrowHead (juce::Point<float> tail, juce::Point<float> tip, float width, float length, bool notch,
                             bool fill)
{
    // Equal points have no direction and would divide by zero below, so the tip moves up by one
    // and the head points upwards.
    if (tail == tip)
        tip.y -= 1.0f;
    const float lineLength = tail.getDistanceFrom (tip);
    // The head cannot be longer than the line, so its base never falls behind the tail.
    length = juce::jlimit (0.0f, lineLength, length);
    const auto dir = (tip - tail) / lineLength;
    const juce::Point<float> normal (-dir.y, dir.x);
    const auto base = tip - dir * length;
    const float h = width / 2.0f;
    const float n = notch ? length / 4.0f : 0.0f;
    const auto notchPoint = base + dir * n;

    juce::Path p;
    p.startNewSubPath (notchPoint);
    p.lineTo (base + normal * h);
    p.lineTo (tip);
    p.lineTo (base - normal * h);
    p.closeSubPath();
    if (grooveType())
        p = p.createPathWithRoundedCorners (h / 2.0f);
    if (fill)
        FillPath (p);
    else
        StrokePath (p, 0, 1.0f);
}

// A bent arrow is a quarter of an ellipse; a straight one is a plain shaft. Points on the same
// vertical always take the straight branch.
void CArtist::DrawArrow (juce::Point<int32_t> from, juce::Point<int32_t> to, bool straight, float headSize, float t)
{
    const float o = std::trunc (0.8f * headSize);
    const auto f = from.toFloat(), e = to.toFloat();
    if (!straight && from.x != to.x)
    {
        const float rx = std::abs (e.x - f.x), ry = std::abs (e.y - f.y);
        const bool right = e.x > f.x;
        const float deg = juce::MathConstants<float>::pi / 180.0f;
        float a0, a1;
        // Angles run clockwise from the top of the ellipse. Going down, the arc starts at the top,
        // which is the from point; going up, it starts at the bottom.
        if (e.y >= f.y)
            a0 = 0.0f, a1 = right ? 90.0f : -90.0f;
        else
            a0 = 180.0f, a1 = right ? 91.0f : 270.0f;
        juce::Path arc;
        // Centred at the x of the start and the y of the end, so the path leaves vertically and
        // arrives horizontally.
        arc.addCentredArc (f.x, e.y, rx, ry, 0.0f, a0 * deg, a1 * deg, true);
        if (graphics != nullptr && t > 0.0f)
        {
            const bool groove = grooveType();
            graphics->strokePath (
                arc, juce::PathStrokeType (t, groove ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                                           groove ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt));
        }
        const float arcLength = arc.getLength();
        // The head's direction is the chord over the last o units of the arc, so it follows the
        // bend. Arcs shorter than o use their starting point.
        auto p1 = arc.getPointAlongPath (juce::jmax (0.0f, arcLength - o));
        auto p2 = arc.getPointAlongPath (arcLength);
        const float d = p1.getDistanceFrom (p2);
        // An arc without length has no direction, and dividing by d would then fail.
        if (d > 0.0f)
        {
            const auto dir = (p2 - p1) / d;
            p1 += dir * t;
            p2 += dir * t;
        }
        DrawArrowHead (p1, p2, o, o, false, true);
        return;
    }
    auto tail = f, tip = e;
    if (from.x == to.x)
        tail.x -= t / 2.0f, tip.x -= t / 2.0f;
    DrawArrowHead (tail, tip, o, o, false, true);
    // DrawArrowHead took its points by value and moved only its own copy, so the same step is
    // needed here before the division.
    if (tail == tip)
        tip.y -= 1.0f;
    const float lineLength = tail.getDistanceFrom (tip);
    // The shaft stops at the base of the head, so its square end does not show around the tip.
    const auto base = tip - (tip - tail) / lineLength * juce::jlimit (0.0f, lineLength, o);
    DrawLine (f.x, f.y, base.x, base.y, 1.1f * t);
}

// ---- shapes and fills

void CArtist::DrawShape (const Rect& rect, int shape, int, int lineStyle, float corner, float t, bool pointsLeft)
{
    // A stroke is centred on its path, so growing the frame by half the thickness puts the inner
    // edge of a solid outline on rect.
    auto r = rect.toFloat().expanded (t / 2.0f);
    r.setSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));
    juce::Path p;
    switch (shape)
    {
        case 0:
            p.addRectangle (r);
            break;
        case 1:
            p.addRoundedRectangle (r, corner);
            break;
        case 2:
            p.addEllipse (r);
            break;
        case 5:
            if (pointsLeft)
                p.addTriangle (r.getRight(), r.getY(), r.getX(), r.getCentreY(), r.getRight(), r.getBottom());
            else
                p.addTriangle (r.getX(), r.getY(), r.getRight(), r.getCentreY(), r.getX(), r.getBottom());
            // For the triangle, corner is not a radius: any value but zero asks for a filled
            // shape.
            if (corner != 0.0f)
            {
                FillPath (p);
                return;
            }
            break;
        default:
            return;
    }
    StrokePath (p, lineStyle, t);
}

// The frame lies inside rect. The upright sides leave out the top and bottom strips, so a
// translucent colour is not laid twice at the corners.
void CArtist::StrokeRect (const Rect& rect, float t)
{
    const auto r = rect.toFloat();
    FillRect (r.getX(), r.getY(), r.getWidth(), t);
    FillRect (r.getX(), r.getBottom() - t, r.getWidth(), t);
    FillRect (r.getX(), r.getY() + t, t, r.getHeight() - 2.0f * t);
    FillRect (r.getRight() - t, r.getY() + t, t, r.getHeight() - 2.0f * t);
}

// Callers in this code lean on these checks: a missing context, or a width or height that is zero,
// negative or not a number, draws nothing.
void CArtist::FillRect (float x, float y, float width, float height)
{
    if (graphics != nullptr && width > 0.0f && height > 0.0f)
        graphics->fillRect (juce::Rectangle<float> (x, y, width, height));
}

void CArtist::FillRectI (const Rect& rect)
{
    FillRect (static_cast<float> (rect.getX()), static_cast<float> (rect.getY()), static_cast<float> (rect.getWidth()),
              static_cast<float> (rect.getHeight()));
}

void CArtist::FillRoundRect (const Rect& rect, float corner)
{
    const auto r = rect.toFloat();
    FillRoundRectF (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner);
}

void CArtist::FillRoundRectF (float x, float y, float width, float height, float corner)
{
    if (graphics != nullptr && width > 0.0f && height > 0.0f)
        graphics->fillRoundedRectangle (x, y, width, height, corner);
}

void CArtist::FillEllipse (float x, float y, float width, float height)
{
    if (graphics != nullptr && width > 0.0f && height > 0.0f)
        graphics->fillEllipse (x, y, width, height);
}

// The colour is black afterwards, whatever it was before, unlike the background fills below, which
// put the colour change between SaveState and RestoreState.
void CArtist::EraseRect (const Rect& rect)
{
    SetColour (juce::Colours::white);
    FillRectI (rect);
    SetColour (juce::Colours::black);
}

namespace
{
// The pages are white: no paper textures are installed, so every background index (and
// printing) gives white.
juce::Colour paperColour (int32_t) { return juce::Colours::white; }
} // namespace

void CArtist::FillBackgroundRect (const Rect& rect)
{
    SaveState();
    SetColour (paperColour (background));
    FillRectI (rect);
    RestoreState();
}

void CArtist::FillBackgroundEllipse (const Rect& rect)
{
    SaveState();
    SetColour (paperColour (background));
    const auto r = rect.toFloat();
    FillEllipse (r.getX(), r.getY(), r.getWidth(), r.getHeight());
    RestoreState();
}

void CArtist::FillBackgroundRoundRect (const Rect& rect, float corner)
{
    SaveState();
    SetColour (paperColour (background));
    FillRoundRect (rect, corner);
    RestoreState();
}

void CArtist::StrokeEllipse (const Rect& rect, float t)
{
    if (graphics != nullptr && t > 0.0f)
        graphics->drawEllipse (rect.toFloat(), t);
}

// The box is placed from (d + 1) / 2. A filled circle with d 9 has r 5 and covers cx - 5 to cx + 4
// across and cy - 4 to cy + 5 down.
void CArtist::DrawCircle (float cx, float cy, float d, float t, bool fill)
{
    const float r = (d + 1.0f) / 2.0f;
    float x = cx - r;
    // Tested before d is raised to 1, so the tiniest circles sit one unit further left.
    if (d < 1.0f)
        x -= 1.0f;
    d = juce::jmax (d, 1.0f);
    if (fill)
    {
        FillEllipse (x, cy - r + 1.0f, d, d);
        return;
    }
    // The outline is half of t thick but at least 1. With t 4, s is 2 and the diameter shrinks by
    // 1.
    const float s = juce::jmax (t / 2.0f, 1.0f);
    d -= std::trunc (s) / 2.0f;
    if (graphics != nullptr)
        graphics->drawEllipse (x + s / 2.0f, cy - r + s / 2.0f, d, d, s);
}

// The frame is pulled in by half the thickness, so the outline stays within rect, whereas
// StrokeEllipse lets half of it fall outside.
void CArtist::StrokeRoundRect (const Rect& rect, float corner, float t)
{
    if (graphics != nullptr && t > 0.0f)
        graphics->drawRoundedRectangle (rect.toFloat().reduced (t / 2.0f), corner, t);
}

// Handles are an aid on screen and are left out when printing. h is half the side, so the cap of 6
// limits the square to 12 units.
void CArtist::DrawHandle (int32_t x, int32_t y, int32_t h, bool fill)
{
    auto& state = Render();
    if (state.printing)
        return;
    h = juce::jmin (h, 6);
    const Rect square (x - h, y - h, 2 * h, 2 * h);
    // A white backing makes the handle stand out from what lies beneath; it is skipped during a
    // drag. The caller's colour is back in place before the handle itself is drawn.
    if (!state.dragging)
    {
        SaveState();
        SetColour (juce::Colours::white);
        FillRectI (square);
        RestoreState();
    }
    if (fill)
        FillRectI (square);
    else
        StrokeRect (square, 1.0f);
}

// ---- staff lines, ledger lines, stems and beams

void CArtist::DrawLedgerLines (float x, int32_t y0, int pos, int32_t s, int32_t w, float t)
{
    const TDrawPartScope piece (*this, EDrawKind::ledger);
    t = juce::jmax (t, 0.25f);
    // The line sticks out by about a third of the notehead width on each side: for w 12, e is 4
    // and the line is 20 long.
    const int32_t e = (w + 1) / 3;
    const float left = x - static_cast<float> (e);
    const float length = static_cast<float> (w + 2 * e);
    auto line = [&] (int32_t y)
    {
        if (grooveType())
            FillRoundRectF (left, static_cast<float> (y), length, t, juce::jmax (t, 1.0f));
        else
            FillRect (left, static_cast<float> (y), length, t);
    };
    if (pos > 5)
    {
        // Positions 6 and 7 give one line and 8 gives two, the first of them three spaces above
        // y0. The lower branch counts the same way for negative positions.
        const unsigned count = static_cast<unsigned> (pos - 4) / 2u;
        for (unsigned i = 0; i < count; ++i)
            line (y0 - static_cast<int32_t> (3 + i) * s);
    }
    else if (pos < -5)
    {
        const int count = (-pos - 6) / 2 + 1;
        for (int i = 0; i < count; ++i)
            line (y0 + (3 + i) * s);
    }
}

// Each set bit of mask is one line, and bit 8 lies on y0. Higher bits go upwards, one space each.
void CArtist::DrawStaffLines (float x, float y0, float length, float s, int16_t mask, float t)
{
    const TDrawPartScope piece (*this, EDrawKind::staffLine);
    // Made unsigned so that a mask with its top bit set still compares and shifts as a plain
    // 16-bit pattern.
    const auto bits = static_cast<uint16_t> (mask);
    // 1984 has bits 6 to 10 set, the usual five lines. The loop below would put them at the same
    // heights, from -2 to 2 spaces.
    if (bits == 1984)
    {
        for (int i = -2; i <= 2; ++i)
            FillRect (x, y0 + static_cast<float> (i) * s, length, t);
        return;
    }
    for (int bit = 15; bit >= 0; --bit)
        if ((bits >> bit) & 1u)
            FillRect (x, y0 + static_cast<float> (8 - bit) * s, length, t);
}

void CArtist::DrawStem (float x, int32_t y1, int32_t y2, bool left, float t)
{
    const TDrawPartScope piece (*this, EDrawKind::stem);
    if (grooveType())
    {
        // Stems at even positions are drawn slightly heavier: a t of 1 becomes 1.2 and gives a
        // width of 1.44, against 1.1 at odd positions.
        const bool even = (static_cast<int64_t> (x) % 2) == 0;
        if (even)
            t += 0.2f;
        const float w = juce::jmax (even ? 1.2f * t : 1.1f * t, 1.0f);
        DrawThickLine (x, static_cast<float> (y1), x, static_cast<float> (y2), w, true);
        if (!even)
            FillRoundRectF (x - w / 2.0f, static_cast<float> (juce::jmin (y1, y2)), w,
                            static_cast<float> (std::abs (y2 - y1)), juce::jmax (t / 4.0f, 1.0f));
        return;
    }
    withOpacity (graphics, t < 0.7f ? t : 1.0f,
                 [&]
                 {
                     // A left stem lies to the left of x and expects y1 below y2; a right stem
                     // starts at x and expects the reverse, staying one unit short at both ends.
                     // In the wrong order the height is negative and FillRect draws nothing.
                     if (left)
                         FillRect (x - t, static_cast<float> (y2), t, static_cast<float> (y1 - y2));
                     else
                         FillRect (x, static_cast<float> (y1 + 1), t, static_cast<float> (y2 - y1 - 2));
                 });
}

// The line from lineStart to lineEnd gives the slope, while from and to give only the horizontal
// stretch, limited to that line. Their y values are not read.
void CArtist::DrawBeam (juce::Point<int32_t> lineStart, juce::Point<int32_t> lineEnd, juce::Point<int32_t> from,
                        juce::Point<int32_t> to, int32_t thickness, int level, int gap, bool taperStart, bool taperEnd)
{
    const TDrawPartScope piece (*this, EDrawKind::beam);
    const float fx = static_cast<float> (juce::jmax (from.x, lineStart.x));
    const float tx = static_cast<float> (juce::jmin (to.x, lineEnd.x));
    auto yOnLine = [&] (float x)
    {
        // A line without horizontal extent has no slope, and this avoids dividing by zero.
        if (lineEnd.x == lineStart.x)
            return static_cast<float> (lineStart.y);
        return static_cast<float> (lineStart.y) + static_cast<float> (lineEnd.y - lineStart.y) *
                                                      (x - static_cast<float> (lineStart.x)) /
                                                      static_cast<float> (lineEnd.x - lineStart.x);
    };
    float fy = yOnLine (fx), ty = yOnLine (tx);
    if (level != 0)
    {
        // For thickness 6, gap 3 and level 1 the beam moves down by 9, while a tapered end moves
        // by only 3, so the beams draw together there. A negative level moves it up.
        const float shift = static_cast<float> ((thickness + gap) * level);
        fy += taperStart ? shift / 3.0f : shift;
        ty += taperEnd ? shift / 3.0f : shift;
    }
    const float half = Render().printing ? 0.0f : 0.5f;
    const float th = static_cast<float> (thickness);
    juce::Path p;
    // The thickness is measured straight down, not across the slope, so the ends stay vertical.
    // The extra quarter unit lengthens the beam slightly on the right.
    p.startNewSubPath (fx, fy + half);
    p.lineTo (tx + 0.25f, ty + half);
    p.lineTo (tx + 0.25f, ty + half + th);
    p.lineTo (fx, fy + half + th);
    p.closeSubPath();
    if (grooveType())
        p = p.createPathWithRoundedCorners (th / 2.0f);
    FillPath (p);
}

void CArtist::DrawBeamSimple (juce::Point<int32_t> lineStart, juce::Point<int32_t> lineEnd, juce::Point<int32_t> from,
                              juce::Point<int32_t> to, int32_t thickness)
{
    const TDrawPartScope piece (*this, EDrawKind::beam);
    // Level 0 skips the shift, so the gap and the taper flags passed here have no effect.
    DrawBeam (lineStart, lineEnd, from, to, thickness, 0, 0, false, false);
}
} // namespace kantorel
