/*
 * Draws score pages on a print device by converting page units to device pixels and handing the
 * result on as paths, text and pictures. Begin sets the device and the mapping, and End drops the
 * device; outside that pair drawing has no target and measuring falls back to CArtist. Shapes
 * become paths that pass through fillDevice or strokeDevice, with coordinates converted by
 * ToDevice or mapPath. Text depends on a font state of angle and horizontal scale, which applyFont
 * must send to the device after each change. The clip is kept in page units beside the device's
 * own, so SaveState and RestoreState must be paired.
 */
#include "render/PrArtist.h"

#include <cmath>

namespace kantorel
{
using platform::TPrintPen;
using platform::TTextAlign;

// Keeps only a pointer to the device, so the device must outlive the drawing up to End. Page sizes
// are raised to at least 1 because each conversion divides by them. Clip, saved clips, angle and
// text scale are reset so that nothing carries over from an earlier page.
void CPrArtist::Begin (platform::IPrintDevice& d, int pageW, int pageH, int offX, int offY)
{
    device = &d;
    SetGraphics (nullptr);
    physicalWidth = (int) d.Width();
    physicalHeight = (int) d.Height();
    pageWidth = std::max (1, pageW);
    pageHeight = std::max (1, pageH);
    offsetX = offX;
    offsetY = offY;
    scaleX = (float) (d.Width() / pageWidth);
    scaleY = (float) (d.Height() / pageHeight);
    clip = Rect (0, 0, pageWidth, pageHeight);
    clipStack.clear();
    fontAngle = 0;
    horizontalScale = 1.0;
}

void CPrArtist::End()
{
    device = nullptr;
    clipStack.clear();
}

// Maps a position: scale first, then subtract the offset, which is in device pixels. With a
// physical width of 4800, a page width of 2400 and an offset of 100, x = 600 becomes 1200 - 100 =
// 1100. Lengths such as pen widths must not come through here, as the offset would be taken off
// them.
juce::Point<double> CPrArtist::ToDevice (float x, float y) const
{
    return { (double) x * physicalWidth / pageWidth - offsetX, (double) y * physicalHeight / pageHeight - offsetY };
}

juce::Rectangle<double> CPrArtist::ToDevice (float x, float y, float width, float height) const
{
    // Converting both corners lets the offset cancel out of the size, and the min and max keep the
    // rectangle well formed when a width or height is negative.
    const auto a = ToDevice (x, y), b = ToDevice (x + width, y + height);
    return juce::Rectangle<double>::leftTopRightBottom (std::min (a.x, b.x), std::min (a.y, b.y), std::max (a.x, b.x),
                                                        std::max (a.y, b.y));
}

juce::Path CPrArtist::mapPath (const juce::Path& path) const
{
    // Works on a copy with the same mapping as ToDevice. The translation has to follow the
    // scaling, or the pixel offset would itself be scaled.
    auto mapped = path;
    mapped.applyTransform (juce::AffineTransform::scale ((float) physicalWidth / (float) pageWidth,
                                                         (float) physicalHeight / (float) pageHeight)
                               .translated ((float) -offsetX, (float) -offsetY));
    return mapped;
}

// With strokeDevice, the one place where paths reach the device; the null test here lets the shape
// methods build their paths without checking for a device themselves.
void CPrArtist::fillDevice (const juce::Path& devicePath, bool paper)
{
    if (device != nullptr)
        device->Fill (devicePath, paper);
}

void CPrArtist::strokeDevice (const juce::Path& devicePath, const TPrintPen& pen)
{
    if (device != nullptr)
        device->Stroke (devicePath, pen);
}

// ---- clipping and state

void CPrArtist::GetClipBounds (Rect& out) { out = clip; }

// The remembered clip is replaced, not intersected with the former one. An empty rectangle is
// still stored and passed on; the false result tells the caller that nothing can show.
bool CPrArtist::ClipToRect (const Rect& rect)
{
    clip = rect;
    if (device != nullptr)
        device->SetClip (ToDevice ((float) rect.getX(), (float) rect.getY(), (float) rect.getWidth(),
                                   (float) rect.getHeight()));
    return ! rect.isEmpty();
}

void CPrArtist::SaveState()
{
    // The clip is stacked here as well as on the device because GetClipBounds answers from this
    // copy, in page units.
    clipStack.push_back (clip);
    if (device != nullptr)
        device->Save();
}

void CPrArtist::RestoreState()
{
    // Text rotation does not outlast a saved state: the angle goes back to 0 here, whatever it was
    // when the state was saved.
    SetRotation (0, {});
    if (! clipStack.empty())
    {
        clip = clipStack.back();
        clipStack.pop_back();
    }
    if (device != nullptr)
        device->Restore();
}

// ---- text

void CPrArtist::applyFont()
{
    // Sends the complete font each time, built from the base class's current font plus the angle
    // and fitted scale kept here. Style is a bit set: 1 is bold, 2 italic, 3 both. The font's own
    // horizontal scale and the fitted one multiply, so 0.9 and 0.5 give 0.45.
    if (device == nullptr)
        return;
    const auto& f = currentFont();
    platform::TPrintFont pf;
    pf.family = f.getTypefaceName();
    pf.height = ToDeviceY (f.getHeight());
    pf.bold = (fontStyle & 1) != 0;
    pf.italic = (fontStyle & 2) != 0;
    pf.horizontalScale = (double) f.getHorizontalScale() * horizontalScale;
    pf.angle = fontAngle;
    device->SetFont (pf);
}

void CPrArtist::SetFont (int family, float size, int style, int32_t angle)
{
    // The base class goes first so that applyFont reads the new font. Choosing a font also cancels
    // an earlier FitTextWidth, so fitting has to come after this call.
    CArtist::SetFont (family, size, style, angle);
    fontAngle = angle;
    horizontalScale = 1.0;
    applyFont();
}

void CPrArtist::SetRotation (int32_t angle, juce::Point<float>)
{
    // Text drawn afterwards turns about its own origin; other drawing does not turn.
    if (fontAngle == angle)
        return;
    fontAngle = angle;
    applyFont();
}

void CPrArtist::FitTextWidth (const juce::String& s, float width)
{
    // Scaled from the measured width, so that an empty text or a zero width cannot loop.
    horizontalScale = 1.0;
    applyFont();
    if (device == nullptr || s.isEmpty() || ! (width > 0.0f))
        return;
    const double measured = device->TextWidth (s);
    if (measured > 0.0)
    {
        horizontalScale = juce::jlimit (0.05, 20.0, (double) ToDeviceX (width) / measured);
        applyFont();
    }
}

void CPrArtist::text (float x, float y, const juce::String& s, TTextAlign align)
{
    if (device == nullptr || s.isEmpty())
        return;
    const auto p = ToDevice (x, y);
    // Text origins are cut to whole device pixels towards zero, so 1100.8 becomes 1100; shapes
    // keep their fractions.
    device->Text (std::trunc (p.x), std::trunc (p.y), s, align);
}

void CPrArtist::DrawText (float x, float y, const juce::String& s) { text (x, y, s, TTextAlign::left); }
void CPrArtist::DrawTextCentred (float x, float y, const juce::String& s) { text (x, y, s, TTextAlign::centre); }
void CPrArtist::DrawTextRight (float x, float y, const juce::String& s) { text (x, y, s, TTextAlign::right); }

void CPrArtist::DrawCharRight (float x, float y, float dx, juce::juce_wchar code)
{
    if (device == nullptr)
        return;
    const auto p = ToDevice (x, y);
    // The character ends at x + dx. The converted dx is added before cutting to a whole pixel, so
    // the fraction is dropped once, from the sum.
    device->Text (std::trunc (p.x + ToDeviceX (dx)), std::trunc (p.y), juce::String::charToString (code),
                  TTextAlign::right);
}

void CPrArtist::DrawTextRotated (const juce::String& s, float x, float y, int32_t angle)
{
    const int saved = fontAngle;
    fontAngle = angle;
    applyFont();
    DrawText (x, y, s);
    fontAngle = saved == angle ? saved : 0;
    applyFont();
}

void CPrArtist::DrawTextMirrored (const juce::String& s, float x, float y, bool horizontal)
{
    // Turned half round (not mirrored): from its origin, or from its right end.
    fontAngle = horizontal ? 180 : -180;
    applyFont();
    if (horizontal)
        DrawText (x, y, s);
    else
        DrawText (x + (float) GetTextWidth (s), y, s);
    fontAngle = 0;
    applyFont();
}

// ---- measuring

float CPrArtist::GetCharWidthF (juce::juce_wchar code)
{
    if (device == nullptr || ! (scaleX > 0.0f))
        return CArtist::GetCharWidthF (code);
    // The device measures in its own pixels, so dividing by scaleX brings the width back to page
    // units. The test above keeps a zero scale out of the division.
    return (float) (device->TextWidth (juce::String::charToString (code)) / scaleX);
}

// The fraction is dropped, not rounded, so 7.9 gives 7. Adding up these widths over a string can
// fall short of GetTextWidth, which drops a fraction only once.
int32_t CPrArtist::GetCharWidth (juce::juce_wchar code) { return (int32_t) GetCharWidthF (code); }

int32_t CPrArtist::GetTextWidth (const juce::String& s)
{
    if (device == nullptr || ! (scaleX > 0.0f))
        return CArtist::GetTextWidth (s);
    return (int32_t) (device->TextWidth (s) / scaleX);
}

// ---- lines and curves

void CPrArtist::DrawCurve (const TBezier& curve, float thickness, int32_t dashUnit, int style)
{
    if (style == 2)
    {
        CArtist::DrawCurve (curve, thickness, dashUnit, style); // its dots arrive as ellipses
        return;
    }
    if (groove != 0)
        thickness *= 1.6f;
    const double t = ToDeviceY (thickness);
    const auto s = ToDevice ((float) curve.start.x, (float) curve.start.y);
    const auto c1 = ToDevice ((float) curve.control1.x, (float) curve.control1.y);
    const auto c2 = ToDevice ((float) curve.control2.x, (float) curve.control2.y);
    const auto e = ToDevice ((float) curve.end.x, (float) curve.end.y);
    // Only the control points move down; the ends stay fixed. Curves built with different shifts
    // therefore meet at both ends and spread towards the middle, where a cubic moves by three
    // quarters of the shift.
    auto bezier = [&] (double down1, double down2)
    {
        juce::Path p;
        p.startNewSubPath ((float) s.x, (float) s.y);
        p.cubicTo ((float) c1.x, (float) (c1.y + down1), (float) c2.x, (float) (c2.y + down2), (float) e.x,
                   (float) e.y);
        return p;
    };
    if (style == 1)
    {
        TPrintPen pen;
        if (groove != 0)
        {
            pen.width = 0.75 * t;
            pen.dashes = { 3.0 * pen.width, 3.0 * pen.width };
        }
        else
        {
            pen.width = 1.0;
            pen.dashes = { 3.0 * t, 3.0 * t };
        }
        // A dashed curve gets its thickness from repeated strokes, each with its control points
        // one pixel lower. With groove 0 and t = 4, a 1-pixel pen with dashes and gaps of 12 draws
        // 8 strokes, i = 0 to 7. With groove set, the pen is 0.75 t wide and about half as many
        // strokes are needed. The limit of 200 bounds the work for very thick curves.
        const double steps = groove != 0 ? t : 2.0 * t;
        for (int i = 0; i < steps && i < 200; ++i)
            strokeDevice (bezier (i, i), pen);
        return;
    }
    TPrintPen pen;
    pen.width = 0.6 * t;
    strokeDevice (bezier (0, 0), pen);
    // The crescent: the curve, then back from its end along a curve 1.5 t lower.
    juce::Path crescent = bezier (0, 0);
    // The return leg takes the control points in reverse order, since it runs from the end to the
    // start. For t = 8 they lie 12 pixels lower, which opens the crescent by 9 pixels in the
    // middle. The outline stroked before, 4.8 wide, gives the pointed ends a visible thickness.
    crescent.cubicTo ((float) c2.x, (float) (c2.y + 1.5 * t), (float) c1.x, (float) (c1.y + 1.5 * t), (float) s.x,
                      (float) s.y);
    crescent.closeSubPath();
    fillDevice (crescent, false);
}

void CPrArtist::DrawDashedLine (float x1, float y1, float x2, float y2, float thickness)
{
    TPrintPen pen;
    pen.width = ToDeviceX (thickness);
    // Dashes grow with the line: a pen 3 pixels wide gives 15 on and 12 off.
    pen.dashes = { 5.0 * pen.width, 4.0 * pen.width };
    const auto a = ToDevice (x1, y1), b = ToDevice (x2, y2);
    juce::Path p;
    p.startNewSubPath ((float) a.x, (float) a.y);
    p.lineTo ((float) b.x, (float) b.y);
    strokeDevice (p, pen);
}

void CPrArtist::DrawThickLine (float x1, float y1, float x2, float y2, float thickness, bool round)
{
    TPrintPen pen;
    pen.width = ToDeviceX (thickness);
    pen.cap = round ? TPrintPen::Cap::round : TPrintPen::Cap::flat;
    const auto a = ToDevice (x1, y1), b = ToDevice (x2, y2);
    juce::Path p;
    p.startNewSubPath ((float) a.x, (float) a.y);
    p.lineTo ((float) b.x, (float) b.y);
    strokeDevice (p, pen);
}

void CPrArtist::DrawLine (float x1, float y1, float x2, float y2, float thickness)
{
    TPrintPen pen;
    pen.width = std::max (1.0f, ToDeviceX (thickness));
    const auto a = ToDevice (x1, y1), b = ToDevice (x2, y2);
    juce::Path p;
    // Half the pen width is added to y, so a level line has its top edge at y instead of being
    // centred on it: with a pen of 4 at y = 100 it covers 100 to 104. The pen is at least one
    // device pixel wide, so thin lines do not vanish.
    p.startNewSubPath ((float) a.x, (float) (a.y + pen.width / 2));
    p.lineTo ((float) b.x, (float) (b.y + pen.width / 2));
    strokeDevice (p, pen);
}

void CPrArtist::DrawHLine (float x1, float y, float x2, float thickness, int)
{
    // The vertical alignment is not applied on paper.
    FillRect (std::min (x1, x2), y, std::abs (x2 - x1), thickness);
}

void CPrArtist::DrawVLine (float x, float y1, float y2, float thickness, int alignment)
{
    // The ends must be in order before the height is taken. Alignment 1 centres the line on x, 2
    // puts it to the left, and other values put it to the right. The bottom end counts as covered,
    // so 10 to 20 gives a height of 11.
    if (y1 > y2)
        std::swap (y1, y2);
    if (alignment == 1)
        x -= thickness / 2.0f;
    else if (alignment == 2)
        x -= thickness;
    FillRect (x, y1, thickness, y2 + 1.0f - y1);
}

void CPrArtist::FillPath (juce::Path path) { fillDevice (mapPath (path), false); }

void CPrArtist::StrokePath (juce::Path path, int style, float thickness, float dashLength, float gapLength)
{
    if (style == 2)
    {
        // Without this test a zero thickness would make the step 0 and the loop would stay at one
        // spot until its limit.
        if (! (thickness > 0.0f))
            return;
        const float length = path.getLength();
        // Dots are two thicknesses wide and five apart, centre to centre. A thickness of 2 on a
        // path 35 long puts dots 4 wide at 0, 10, 20 and 30. All of this is in page units because
        // FillEllipse does the conversion.
        const float step = 5.0f * thickness;
        int drawn = 0;
        for (float at = 0.0f; at < length && drawn < 10000; at += step, ++drawn)
        {
            const auto p = path.getPointAlongPath (at);
            FillEllipse (p.x - thickness, p.y - thickness, 2.0f * thickness, 2.0f * thickness);
        }
        return;
    }
    TPrintPen pen;
    pen.width = ToDeviceX (thickness);
    const bool grooveType = Render().fontType1;
    if (style == 1)
    {
        // Zero means a default: no lengths at all give 14 and 7, while a dash of 20 with no gap
        // gives a gap of 10.
        const float dash = dashLength == 0.0f ? 14.0f : dashLength;
        const float gap = gapLength == 0.0f ? dash / 2.0f : gapLength;
        pen.dashes = { ToDeviceX (dash), ToDeviceX (gap) };
        pen.cap = grooveType ? TPrintPen::Cap::round : TPrintPen::Cap::square;
    }
    else
        pen.cap = grooveType ? TPrintPen::Cap::round : TPrintPen::Cap::flat;
    strokeDevice (mapPath (path), pen);
}

void CPrArtist::DrawArrowHead (juce::Point<float> tail, juce::Point<float> tip, float width, float length, bool notch,
                               bool fill)
{
    const auto d = tip - tail;
    const float len = d.getDistanceFromOrigin();
    // The tail only gives the direction, so a tail that lies on the tip leaves none, and the
    // division below would fail.
    if (! (len > 0.0f))
        return;
    // u points along the arrow and n across it. With the tail at (0, 0), the tip at (100, 0),
    // width 10 and length 20, the back corners are (80, 5) and (80, -5), and a notch pulls the
    // middle of the back in to (86, 0).
    const juce::Point<float> u (d.x / len, d.y / len), n (-u.y, u.x);
    const auto base = tip - u * length;
    juce::Path head;
    head.startNewSubPath (tip);
    head.lineTo (base + n * (width / 2.0f));
    if (notch)
        head.lineTo (tip - u * (0.7f * length));
    head.lineTo (base - n * (width / 2.0f));
    head.closeSubPath();
    if (fill)
        fillDevice (mapPath (head), false);
    else
    {
        TPrintPen pen;
        pen.width = std::max (1.0f, ToDeviceX (1.0f));
        strokeDevice (mapPath (head), pen);
    }
}

void CPrArtist::DrawArrow (juce::Point<int32_t> from, juce::Point<int32_t> to, bool straight, float headSize,
                           float thickness)
{
    const auto f = from.toFloat(), t = to.toFloat();
    const float dx = t.x - f.x, dy = t.y - f.y;
    const bool curved = ! straight && dx != 0.0f;
    // The head first: for a curved arrow it follows the end of the arc.
    juce::Point<float> tail = f;
    // A curved arrow needs a distance on both axes; if either is zero it is drawn as a straight
    // one. For dx = 120 and dy = 40 the head's tail lies 10 before and 20 above the tip, so the
    // head points mostly along the arc's steep end.
    if (curved && dy != 0.0f)
        tail = { t.x - dx / 12.0f, t.y - dy / 2.0f };
    const float headLength = 0.8f * headSize;
    DrawArrowHead (tail, t, headSize, headLength, false, true);
    TPrintPen pen;
    pen.width = ToDeviceX (thickness);
    juce::Path line;
    if (curved && dy != 0.0f)
    {
        // A quarter ellipse centred below or above the start, at the end's height.
        const float rx = std::abs (dx), ry = std::abs (dy);
        // Arc angles run clockwise from the top. Going down, the arc starts at the top of the
        // ellipse (0), and going up at its bottom (pi). An upward arrow to the left must end at
        // 1.5 pi, because -pi / 2, though the same point, would sweep three quarters of the
        // ellipse.
        const float a0 = dy > 0 ? 0.0f : juce::MathConstants<float>::pi;
        float a1 = dx > 0 ? juce::MathConstants<float>::halfPi : -juce::MathConstants<float>::halfPi;
        if (dy < 0)
            a1 = dx > 0 ? juce::MathConstants<float>::halfPi : 1.5f * juce::MathConstants<float>::pi;
        line.addCentredArc (f.x, t.y, rx, ry, 0.0f, a0, a1, true);
    }
    else
    {
        const float len = std::sqrt (dx * dx + dy * dy);
        // The shaft stops at the back of the head so that its blunt end does not show beyond the
        // tip. With a length of 40 and a head of 8, cut is 0.2 and the line ends at four fifths.
        // An arrow shorter than its head gets a shaft of no length.
        const float cut = len > 0 ? std::min (len, headLength) / len : 0.0f;
        line.startNewSubPath (f);
        line.lineTo (t.x - dx * cut, t.y - dy * cut);
        pen.width *= 1.1;
    }
    strokeDevice (mapPath (line), pen);
}

// ---- pictures

void CPrArtist::DrawImage (const juce::Image& image, const Rect& destination, const Rect& source)
{
    if (device == nullptr || ! image.isValid() || source.isEmpty() || destination.isEmpty())
        return;
    // The source may reach beyond the image; only the part inside is passed on, and a source
    // wholly outside draws nothing.
    const auto part = source.getIntersection (image.getBounds());
    if (part.isEmpty())
        return;
    device->Picture (image.getClippedImage (part),
                     ToDevice ((float) destination.getX(), (float) destination.getY(), (float) destination.getWidth(),
                               (float) destination.getHeight()));
}

// ---- shapes

void CPrArtist::StrokeRect (const Rect& rect, float thickness)
{
    TPrintPen pen;
    pen.width = ToDeviceX (thickness);
    pen.cap = TPrintPen::Cap::square;
    juce::Path p;
    p.addRectangle (ToDevice ((float) rect.getX(), (float) rect.getY(), (float) rect.getWidth(),
                              (float) rect.getHeight())
                        .toFloat());
    strokeDevice (p, pen);
}

void CPrArtist::FillRect (float x, float y, float width, float height)
{
    // Written as a negated test so that NaN sizes are rejected along with zero and negative ones.
    if (! (width > 0.0f && height > 0.0f))
        return;
    juce::Path p;
    p.addRectangle (ToDevice (x, y, width, height).toFloat());
    fillDevice (p, false);
}

void CPrArtist::FillRectI (const Rect& rect)
{
    FillRect ((float) rect.getX(), (float) rect.getY(), (float) rect.getWidth(), (float) rect.getHeight());
}

void CPrArtist::FillRoundRectF (float x, float y, float width, float height, float corner)
{
    if (! (width > 0.0f && height > 0.0f))
        return;
    // The corner converts to device pixels as the outlined and background forms do.
    juce::Path p;
    p.addRoundedRectangle (ToDevice (x, y, width, height).toFloat(), ToDeviceX (corner));
    fillDevice (p, false);
}

void CPrArtist::FillEllipse (float x, float y, float width, float height)
{
    if (! (width > 0.0f && height > 0.0f))
        return;
    juce::Path p;
    p.addEllipse (ToDevice (x, y, width, height).toFloat());
    fillDevice (p, false);
}

void CPrArtist::EraseRect (const Rect& rect) { FillBackgroundRect (rect); }

// The background forms differ from the ordinary fills in passing true for the paper flag of
// fillDevice.
void CPrArtist::FillBackgroundRect (const Rect& rect)
{
    if (rect.isEmpty())
        return;
    juce::Path p;
    p.addRectangle (ToDevice ((float) rect.getX(), (float) rect.getY(), (float) rect.getWidth(),
                              (float) rect.getHeight())
                        .toFloat());
    fillDevice (p, true);
}

void CPrArtist::FillBackgroundEllipse (const Rect& rect)
{
    if (rect.isEmpty())
        return;
    juce::Path p;
    p.addEllipse (ToDevice ((float) rect.getX(), (float) rect.getY(), (float) rect.getWidth(),
                            (float) rect.getHeight())
                      .toFloat());
    fillDevice (p, true);
}

void CPrArtist::FillBackgroundRoundRect (const Rect& rect, float corner)
{
    if (rect.isEmpty())
        return;
    juce::Path p;
    p.addRoundedRectangle (ToDevice ((float) rect.getX(), (float) rect.getY(), (float) rect.getWidth(),
                                     (float) rect.getHeight())
                               .toFloat(),
                           ToDeviceX (corner));
    fillDevice (p, true);
}

void CPrArtist::StrokeEllipse (const Rect& rect, float thickness)
{
    TPrintPen pen;
    pen.width = ToDeviceX (thickness);
    juce::Path p;
    p.addEllipse (ToDevice ((float) rect.getX(), (float) rect.getY(), (float) rect.getWidth(),
                            (float) rect.getHeight())
                      .toFloat());
    strokeDevice (p, pen);
}

void CPrArtist::DrawCircle (float cx, float cy, float diameter, float thickness, bool fill)
{
    const auto c = ToDevice (cx, cy);
    // The diameter is converted once, by the horizontal scale, so the shape stays a true circle
    // even when the two page scales differ.
    const double d = ToDeviceX (diameter), w = ToDeviceX (thickness);
    const double r = (d + 1.0) / 2.0;
    juce::Path p;
    if (fill)
    {
        // The extra pixel in r shifts the circle: for d = 9, r is 5 and the box runs from 4 left
        // to 5 right of the centre, and from 5 above to 4 below.
        p.addEllipse ((float) (c.x - r + 1.0), (float) (c.y - r), (float) d, (float) d);
        fillDevice (p, false);
        return;
    }
    // The path is drawn inside the diameter to leave room for the pen. With d = 20 and w = 2,
    // inset is 0.5 and size 18, so pen and path together span 20 again. When the pen is too thick
    // for the circle, as with d = 4 and w = 4, size is 0 and nothing is drawn.
    const double inset = std::max (1.0, w / 2.0) / 2.0;
    const double size = d - 2.0 * inset - w / 2.0;
    if (! (size > 0))
        return;
    p.addEllipse ((float) (c.x - r + inset + w / 4.0), (float) (c.y - r + inset + w / 4.0), (float) size,
                  (float) size);
    TPrintPen pen;
    pen.width = w;
    strokeDevice (p, pen);
}

void CPrArtist::StrokeRoundRect (const Rect& rect, float corner, float thickness)
{
    TPrintPen pen;
    pen.width = ToDeviceX (thickness);
    juce::Path p;
    // A single corner radius, converted by the horizontal scale, serves both directions, so
    // corners stay round in device pixels.
    p.addRoundedRectangle (ToDevice ((float) rect.getX(), (float) rect.getY(), (float) rect.getWidth(),
                                     (float) rect.getHeight())
                               .toFloat(),
                           ToDeviceX (corner));
    strokeDevice (p, pen);
}
} // namespace kantorel
