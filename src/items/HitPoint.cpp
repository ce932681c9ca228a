/*
 * Draws, measures and stores a hit point: a name and a time in milliseconds at a slot of a
 * measure. Draw and GetBounds share the textForm test and, for the boxed form, labelBox, so the
 * label and its bounds change together. labelBox leaves its font set on the renderer, and Draw
 * relies on that for the text that follows. The time is kept as raw bytes, which the XML methods
 * reach through the same two accessors as the drawing code.
 */
#include "items/HitPoint.h"

#include "util/TextFunctions.h"
#include "items/ItemContext.h"
#include "items/Utf8Field.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "render/Artist.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "render/MusicGlyphs.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace kantorel
{
// The time is held to 0..2147483647 and cut to whole milliseconds, because casting a larger double
// to int32_t is undefined; NaN and infinity become 0. Parts are padded to two digits but not cut,
// so 7 gives 07 and 596 hours stay 596.
juce::String FormatTimeCode (int type, double milliseconds)
{
    const double ms = std::isfinite (milliseconds) ? juce::jlimit (0.0, 2147483647.0, milliseconds) : 0.0;
    TSmpte t;
    MillisecondsToSmpte ((int32_t) ms, type, t);
    const auto two = [] (int32_t v) { return juce::String (v).paddedLeft ('0', 2); };
    return two (t.hours) + ":" + two (t.minutes) + ":" + two (t.seconds) + ":" + two (t.frames);
}

namespace
{
constexpr juce::juce_wchar kGridGlyph = Glyph::timeSigMultiply;

bool textForm (const CItemContext& ctx)
{
    return ctx.GetTimeCodePos() != 0 || ctx.HasTimeCodeGrid();
}

// The label box and its font size (drawing units) with the font set on the renderer.
TRect labelBox (CArtist& a, const CHitPoint& h, float& fontSize, const CItemContext& ctx)
{
    const TFontDesc f = ctx.GetBarNumberFont();
    fontSize = h.ScaleSize ((float) f.size * 1.5f, ctx);
    a.SetFont (f.family, fontSize, f.style);
    // A short or empty name still leaves the width of a time code.
    const int width = juce::jmax (a.GetTextWidth ("00:00:00:00"), a.GetTextWidth (h.GetText()));
    const int x = ctx.SlotToX (h.slot);
    // The box rises from one staff space below the staff top: a fontSize of 15 makes it 60 high.
    const int height = juce::roundToInt (4.0f * fontSize);
    const int bottom = ctx.GetStaffTopY() + ctx.GetSpaceSize();
    return {x - width / 2, bottom - height, width, height};
}
} // namespace

double CHitPoint::GetVideoPosition() const
{
    double v;
    std::memcpy (&v, videoPosition, sizeof v);
    return v;
}

void CHitPoint::SetVideoPosition (double milliseconds)
{
    std::memcpy (videoPosition, &milliseconds, sizeof milliseconds);
}

juce::String CHitPoint::GetText() const
{
    return ReadUtf8Field (text, kTextBytes);
}

void CHitPoint::SetText (const juce::String& s)
{
    CopyUtf8Field (s, text, kTextBytes);
}

// Measure and beat count from 1, the tick from 0: barIndex 4, clock 250 and beatLength 96 give
// 5:3:58. A negative clock counts as 0, and a beat length below 1 as 1, which keeps the division
// defined.
juce::String CHitPoint::PositionText (int barIndex, int beatLength) const
{
    const int beat = juce::jmax (1, beatLength);
    const int c = juce::jmax (0, (int) clock);
    return juce::String (barIndex + 1) + ":" + juce::String (c / beat + 1) + ":" + juce::String (c % beat);
}

int CHitPoint::ShownPlace (int bar, int slotValue, int barCount, int& shownSlot)
{
    shownSlot = slotValue;
    // Tested first because barCount - 1 below must be a real measure; a caller has to take -1 as
    // no place to draw.
    if (barCount <= 0)
        return -1;
    if (bar >= barCount)
    {
        shownSlot = 1024;
        return barCount - 1;
    }
    if (bar < 0)
    {
        shownSlot = 0;
        return 0;
    }
    return bar;
}

void CHitPoint::GetBounds (TRect& out, const CItemContext& ctx) const
{
    auto& a = CurrentArtist();
    if (textForm (ctx))
    {
        const float size = ScaleSize ((float) ctx.GetBarNumberFont().size, ctx);
        a.SetFont (ctx.GetBarNumberFont().family, size, ctx.GetBarNumberFont().style);
        TFontMetrics m;
        a.GetFontMetrics (m);
        out = {ctx.SlotToX (slot), ctx.GetStaffTopY() + juce::roundToInt (size), a.GetTextWidth (GetText()),
               juce::jmax (1, m.ascent + m.descent)};
        return;
    }
    float size = 0;
    out = labelBox (a, *this, size, ctx);
}

void CHitPoint::Draw (CArtist& a, const CItemContext& ctx)
{
    const int x = ctx.SlotToX (slot);
    if (textForm (ctx))
    {
        const float size = ScaleSize ((float) ctx.GetBarNumberFont().size, ctx);
        a.SetFont (ctx.GetBarNumberFont().family, size, ctx.GetBarNumberFont().style);
        a.DrawText ((float) x, (float) ctx.GetStaffTopY() + 2.25f * size, GetText());
        if (ctx.HasTimeCodeGrid())
        {
            a.SetFont (FontTable().musicFont.family, 2.0f * size, 0);
            a.DrawGlyphAligned ((float) x, ctx.GetStaffTopY(), (uint16_t) kGridGlyph, 1, 0.0f);
        }
        return;
    }
    const bool highlight = IsSelected() && !ctx.GetDrawing().printing;
    if (highlight)
        a.SetColour (ctx.GetDrawing().selectionColour);
    float size = 0;
    // labelBox must run before GetFontMetrics, as it sets the font measured here. With size 15 and
    // descent 3 the step is 21, so the baselines lie 15, 36 and 57 below the box top.
    const TRect box = labelBox (a, *this, size, ctx);
    TFontMetrics m;
    a.GetFontMetrics (m);
    const float step = size + 2.0f * (float) m.descent;
    const float cx = (float) box.getCentreX();
    float y = (float) box.getY() + size;
    a.DrawTextCentred (cx, y, GetText());
    y += step;
    a.DrawTextCentred (cx, y, PositionText (ctx.GetBarIndex(), ctx.GetBeatClocks()));
    y += step;
    a.DrawTextCentred (cx, y, FormatTimeCode (ctx.GetTimeCodeType(), GetVideoPosition()));
    const int grow = juce::roundToInt (ScaleSize (2.0f, ctx));
    a.StrokeRect (box.expanded (grow), ScaleSize (0.8f, ctx));
    // Without this the selection colour would stay set on the renderer for whatever is drawn next.
    if (highlight)
        a.SetColour (juce::Colours::black);
}

void CHitPoint::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    XmlSetItemFontAttribute (e, "font", font);
    e.setAttribute ("Text", GetText());
    {
        // The shortest text that reads back as the same double.
        char buffer[40] = {};
        const double v = GetVideoPosition();
        // A NaN or infinite time is written as 0, since to_chars would otherwise put a word in
        // place of a number.
        const auto end = std::to_chars (buffer, buffer + sizeof buffer - 1, std::isfinite (v) ? v : 0.0).ptr;
        e.setAttribute ("videoPosition", juce::String (buffer, (size_t) (end - buffer)));
    }
    WriteEnclosureXml (enclosure, e);
}

void CHitPoint::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    XmlGetItemFontAttribute (e, "font", font);
    SetText (e.getStringAttribute ("Text"));
    SetVideoPosition (ReadDecimal (e.getStringAttribute ("videoPosition")));
    ReadEnclosureXml (enclosure, e);
}
} // namespace kantorel
