/*
 * Stores, places, draws and edits one sung syllable together with its hyphens or extender line.
 * The text lies directly behind the fixed fields, so SetText and GetText work on raw bytes and
 * keep the record's size in step. Position yields the reference point that GetBounds and
 * DrawSegment both build on, and hit testing relies on those bounds, so a change of placement has
 * to reach drawing and bounds alike. Extender walks the following notes for drawing and for
 * LayOut, which stores the measures crossed. Drag and Nudge change the stored offsets that
 * Position and the hyphen code read.
 */
#include "items/Lyric.h"

#include "items/ItemContext.h"
#include "items/Utf8Field.h"
#include "items/DrawContext.h"
#include "render/Artist.h"
#include "settings/FontXml.h"
#include "util/Xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
// Hyphen positions between a syllable drawn at s (its centre) and the next at l.
std::vector<int> hyphenXs (int s, int l, int space, int hyphenSpaces, int dashOffset)
{
    std::vector<int> xs;
    // The floor of 1 keeps the division below valid when the space is tiny.
    const int step = juce::jmax (1, space * (hyphenSpaces + 1));
    // At least one hyphen results, even if the next syllable starts at or before s. With s = 100,
    // l = 200, space 10 and hyphenSpaces 3, the step is 40, so two hyphens share the gap, at 125
    // and 175.
    const int count = juce::jlimit (1, 256, (l - s) / step);
    for (int i = 0; i < count; ++i)
        xs.push_back (s + juce::roundToInt ((double) (l - s) / count * (i + 0.5)) + dashOffset);
    return xs;
}
} // namespace

// Holds the stored length to the bytes that the record's size really covers, so a wrong dataLength
// cannot make GetText read past the record. A size below 44 gives 0.
int CLyric::StoredDataLength() const
{
    return juce::jlimit (0, juce::jmax (0, (int) size - kFixedSize), (int) dataLength);
}

juce::String CLyric::GetText() const
{
    return ReadUtf8Field (reinterpret_cast<const char*> (Bytes()) + kFixedSize, StoredDataLength());
}

void CLyric::SetText (const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    const int n = Utf8CutLength (utf8, (int) std::strlen (utf8), kMaxTextBytes);
    // Leaves room for one or two zero bytes: 5 text bytes give 6, 4 also give 6, and the longest
    // text of 31 gives 32.
    const int length = (n + 2) & ~1;
    auto* area = reinterpret_cast<char*> (Bytes()) + kFixedSize;
    // Clearing before the copy supplies the terminator and the padding.
    std::memset (area, 0, (size_t) length);
    std::memcpy (area, utf8, (size_t) n);
    dataLength = (int16_t) length;
    size = (int16_t) (kFixedSize + length);
}

TFontDesc CLyric::EffectiveFont (const CItemContext& ctx) const
{
    // The size decides for the whole font: with size 0 the record's family and style are ignored
    // too.
    return font.size != 0 ? font : ctx.GetLyricFont();
}

TPoint CLyric::Position (bool& leftAligned, const CItemContext& ctx) const
{
    // Verses past the eighth take the eighth's line offset instead of indexing beyond it.
    const int v = juce::jlimit (0, 7, (int) verse);
    // The verse lines stand their offset below the staff in the staff's exact space: the
    // space rounded to whole units would draw them closer together than the text's size
    // allows at some resolutions.
    int dy = (int) std::lround ((double) (ctx.GetLyricOffset (v) + vOffset) * ctx.GetExactSpaceSize() / 100.0);
    if (dy > 0 && ctx.GetSpaceSize() > 6)
        ++dy;
    // hOffset is in hundredths of a space: 50 at a space of 8 units moves the syllable 4 units
    // right.
    TPoint p{ctx.SlotToX (slot) + juce::roundToInt ((double) hOffset * ctx.GetSpaceSize() / 100.0),
             ctx.GetStaffMiddleY() + GetStaff() * ctx.GetStaffDistance() + dy}; // on the part of the staff it sings
    // A part's own shift comes on top of the score's offsets and does not replace them.
    if (ctx.PartOffsetsApply())
        p += TPoint{ctx.ToUnits (childOffset[0]), ctx.ToUnits (childOffset[1])};
    // A syllable with a verse number, an extender or an outgoing tie starts at the note; others
    // are centred on the note head.
    leftAligned = HasFlag (kShowVerse) || HasFlag (kHasUnderline) || HasFlag (kTieOut);
    return p;
}

// Sets the font on the current artist before measuring, since both the metrics and the text width
// depend on it; the artist keeps that font afterwards. For a centred syllable 20 wide over a head
// 9 wide, the left edge is p.x + 5 - 10.
void CLyric::GetBounds (TRect& out, const CItemContext& ctx) const
{
    auto& a = CurrentArtist();
    const TFontDesc f = EffectiveFont (ctx);
    a.SetFont (f.family, ScaleSize ((float) f.size, ctx), f.style);
    TFontMetrics m;
    a.GetFontMetrics (m);
    bool left = false;
    const TPoint p = Position (left, ctx);
    const int width = a.GetTextWidth (GetText());
    const int x = left ? p.x : p.x + (ctx.GetBlackHeadWidth() + 1) / 2 - width / 2;
    out = {x, p.y - m.ascent, width, m.ascent + m.descent};
}

// Repeats the hyphen layout of DrawSegment, starting from the right edge of the bounds, so the
// handle sits on the first hyphen. The box is empty without a hyphen or a next syllable. Taking
// front() is valid because hyphenXs returns at least one position.
TRect CLyric::FirstHyphenBox (const CItemContext& ctx) const
{
    int next = 0;
    if (!HasFlag (kIsDash) || !ctx.FindNextLyricX (GetStaff(), GetVoice(), slot, verse, next))
        return {};
    TRect bounds;
    GetBounds (bounds, ctx);
    const int s = bounds.getRight();
    const auto xs = hyphenXs (s, next, ctx.GetSpaceSize(), ctx.GetEngraver().hyphenSpaces, ctx.ToUnits (dashOffset));
    return {xs.front() - ctx.GetSpaceSize() / 2, bounds.getY(), ctx.GetSpaceSize(), bounds.getHeight()};
}

namespace
{
// The undertie that joins syllables sung on one note.
constexpr juce::juce_wchar kUndertie = 0x203F;

// Text fonts seldom hold the undertie: where one stands in a syllable drawn from x, its
// advance is left blank, and a small tie is drawn there instead, just under the baseline.
void DrawUndertiesOf (CArtist& a, const juce::String& text, int x, int baseline, int s, float thickness)
{
    for (int i = text.indexOfChar (kUndertie); i >= 0; i = text.indexOfChar (i + 1, kUndertie))
    {
        // Measuring the text before and through the character gives the span of its advance. The
        // syllable's font must already be set on the artist.
        const int from = x + a.GetTextWidth (text.substring (0, i));
        const int to = x + a.GetTextWidth (text.substring (0, i + 1));
        // A span of 20 is inset by 2 at both ends, leaving a tie 16 wide. A span of 3 has inset 1
        // and is skipped, being under the 4 units required.
        const int inset = std::max (1, (to - from) / 10);
        if (to - from < 2 * inset + 2)
            continue;
        TTieShape shape;
        shape.startX = from + inset;
        shape.endX = to - inset;
        shape.shoulderX = shape.startX + (shape.endX - shape.startX) / 4;
        shape.startY = shape.endY = baseline + s / 8;
        shape.heightY = baseline + s / 2;
        a.DrawTie (shape, thickness, 0, 0);
    }
}
} // namespace

// Draws in a fixed order: verse number, text, underties, hyphens, extender, then the selection
// box. The font is set once at the start, and the widths measured later depend on it.
void CLyric::DrawSegment (CArtist& a, bool selected, const CItemContext& ctx)
{
    const bool highlight = selected && !ctx.GetDrawing().printing;
    if (highlight)
        a.SetColour (ctx.GetDrawing().selectionColour);
    const TFontDesc f = EffectiveFont (ctx);
    a.SetFont (f.family, ScaleSize ((float) f.size, ctx), f.style);
    bool left = false;
    const TPoint p = Position (left, ctx);
    const juce::String text = GetText();
    const int width = a.GetTextWidth (text);

    // Verses are stored from 0 and shown from 1, so verse 0 prints "1.", right-aligned to a point
    // left of the syllable.
    if (HasFlag (kShowVerse))
        a.DrawTextRight ((float) (p.x - ctx.PageToDrawing (ctx.GetSystemMaxSpacing())), (float) p.y,
                         juce::String (verse + 1) + ".");
    int drawnX = p.x; // the left edge, or the centre of a centred syllable
    if (text.isNotEmpty())
    {
        if (left)
            a.DrawText ((float) p.x, (float) p.y, text);
        else
        {
            drawnX = p.x + (ctx.GetBlackHeadWidth() + 1) / 2;
            a.DrawTextCentred ((float) drawnX, (float) p.y, text);
        }
    }
    if (text.containsChar (kUndertie))
        DrawUndertiesOf (a, text, left ? p.x : drawnX - width / 2, p.y, ctx.GetSpaceSize(), ScaleSize (0.75f, ctx));
    int next = 0;
    if (HasFlag (kIsDash) && ctx.FindNextLyricX (GetStaff(), GetVoice(), slot, verse, next))
    {
        // From the syllable's right edge.
        const int s = left ? drawnX + width : drawnX + width / 2;
        for (int x : hyphenXs (s, next, ctx.GetSpaceSize(), ctx.GetEngraver().hyphenSpaces, ctx.ToUnits (dashOffset)))
            a.DrawTextCentred ((float) x, (float) p.y, "-");
    }

    if (HasFlag (kHasUnderline) && numNotes > 0)
    {
        // An underline makes Position left-aligned, so p.x is the text's left edge and adding the
        // width reaches its end. Half a space of gap follows.
        const int start = p.x + ctx.GetSpaceSize() / 2 + (text.isNotEmpty() ? width : 0);
        if (const auto extender = Extender (start, ctx); extender.found)
        {
            float thickness = ScaleSize (f.style == 1 ? 1.0f : 0.75f, ctx);
            if (ctx.GetFontType() == 1)
                thickness *= 1.25f;
            a.DrawLine ((float) start, (float) p.y, (float) extender.end, (float) p.y, thickness);
        }
    }

    // The box is drawn while the selection colour is still set; the colour then goes back to black
    // for whatever is drawn next.
    if (highlight)
    {
        TRect b;
        GetBounds (b, ctx);
        a.StrokeRect (b, 1.0f);
        a.SetColour (juce::Colours::black);
    }
}

// Steps through up to numNotes following notes of the same staff and voice, moving the end one
// space past the x of the note reached. If the first lookup fails, found stays false and the end
// stays at start, so DrawSegment draws no line.
CLyric::TExtender CLyric::Extender (int start, const CItemContext& ctx) const
{
    TExtender e;
    e.end = start;
    if (!HasFlag (kHasUnderline))
        return e;
    for (int n = 1; n <= numNotes; ++n)
    {
        TNoteAt note;
        if (!ctx.FindNoteAfter (GetStaff(), GetVoice(), slot, n, note))
            break;
        e.found = true;
        // Notes in the syllable's own measure have distance 0 and leave the count alone.
        if (note.barDistance > 0)
            e.bars = juce::jlimit (0, 1024, note.barDistance);
        if (note.otherSystem)
        {
            // The line ends just before the right edge of the system.
            e.end = ctx.GetSystemRightX() - 2;
            break;
        }
        e.end = note.x + ctx.GetSpaceSize();
    }
    return e;
}

void CLyric::LayOut (const CItemContext& ctx)
{
    // The start of 0 has no effect here, because just the measure count is used.
    const auto extender = Extender (0, ctx);
    SetFlag (kCrossesBar, extender.bars > 0);
    endBar = (int16_t) extender.bars;
}

// Part 0 is the syllable and part 1 the first hyphen, the numbers Drag tests. The syllable is
// tried first, so it wins where the boxes overlap. A hidden lyric can be hit while hidden items
// are shown or it is selected.
THit CLyric::HitTest (TPoint p, const CItemContext& ctx) const
{
    if (IsHidden() && !ctx.GetDrawing().showHidden && !IsSelected())
        return {};
    TRect b;
    GetBounds (b, ctx);
    if (b.contains (p))
        return THit::Part (0);
    if (FirstHyphenBox (ctx).contains (p))
        return THit::Part (1);
    return {};
}

// With no matching lyric to copy from, the part offsets are reset to zero instead of keeping old
// values.
void CLyric::CopyPartOffsets (const CBarItem* other)
{
    if (other != nullptr && other->type == type)
        std::memcpy (childOffset, static_cast<const CLyric*> (other)->childOffset, sizeof childOffset);
    else
        childOffset[0] = childOffset[1] = 0;
}

// In a part view the movement goes to childOffset alone, so the score's own placement stays put,
// and dragging the hyphen does nothing there. In the score a drag changes one value: the hyphen
// offset, hOffset or vOffset. Sums are held to the 16-bit range so that they cannot wrap.
void CLyric::Drag (TDragContext& c, const CItemContext& ctx)
{
    const int dx = ctx.FromUnits (c.dx);
    const int dy = ctx.FromUnits (c.dy);
    const auto add = [] (int16_t& v, int d) { v = (int16_t) juce::jlimit (-32768, 32767, v + d); };
    const int handle = c.hit.part;
    if (ctx.PartOffsetsApply())
    {
        if (handle == 0)
        {
            add (childOffset[0], dx);
            add (childOffset[1], dy);
        }
        return;
    }
    if (handle == 1)
        add (dashOffset, dx);
    else if (c.horizontalOnly)
        add (hOffset, dx);
    else
        add (vOffset, dy);
}

void CLyric::Nudge (int dx, int dy, const CItemContext& ctx)
{
    const auto step = [&] (int16_t& offset, int by)
    {
        if (by == 0)
            return;
        const int start = ctx.ToUnits (offset);
        int v = offset;
        // Several offsets can round to the same drawing unit, so the value moves on until the
        // converted result differs. If 0 to 6 all convert alike, a step of 1 from 0 ends at 7. The
        // limit of 10000 rounds ends the search where no change comes.
        for (int i = 0; i < 10000 && ctx.ToUnits (v) == start; ++i)
            v += by;
        offset = (int16_t) juce::jlimit (-32768, 32767, v);
    };
    step (hOffset, dx);
    // vOffset grows downward, so a positive dy raises the syllable.
    step (vOffset, -dy);
}

void CLyric::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    if (HasFlag (kIsDash))
        e.setAttribute ("isDash", 1);
    if (HasFlag (kHasUnderline))
        e.setAttribute ("hasUnderline", 1);
    if (HasFlag (kCrossesBar))
        e.setAttribute ("crossesBar", 1);
    if (HasFlag (kTieOut))
        e.setAttribute ("tieOut", 1);
    if (HasFlag (kShowVerse))
        e.setAttribute ("showVerse", 1);
    if (hOffset != 0)
        e.setAttribute ("hOffset", hOffset);
    if (vOffset != 0)
        e.setAttribute ("vOffset", vOffset);
    if (endBar != 0)
        e.setAttribute ("endBar", endBar);
    if (numNotes != 0)
        e.setAttribute ("numNotes", numNotes);
    if (dashOffset != 0)
        e.setAttribute ("dashOffset", dashOffset);
    e.setAttribute ("verse", verse);
    e.setAttribute ("dataLength", StoredDataLength());
    e.setAttribute ("data", GetText());
    XmlSetItemFontAttribute (e, "font", font);
    XmlSetShortList (e, "childOffset", childOffset, 2);
}

void CLyric::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    SetFlag (kIsDash, XmlTextIsTrue (e.getStringAttribute ("isDash")));
    SetFlag (kHasUnderline, XmlTextIsTrue (e.getStringAttribute ("hasUnderline")));
    SetFlag (kCrossesBar, XmlTextIsTrue (e.getStringAttribute ("crossesBar")));
    SetFlag (kTieOut, XmlTextIsTrue (e.getStringAttribute ("tieOut")));
    SetFlag (kShowVerse, XmlTextIsTrue (e.getStringAttribute ("showVerse")));
    // WriteXml leaves out offsets that are zero, so they are cleared first and no earlier value
    // survives a missing attribute.
    hOffset = vOffset = endBar = dashOffset = 0;
    verse = 0;
    XmlReadNumber (e, "hOffset", hOffset, -32768, 32767);
    XmlReadNumber (e, "vOffset", vOffset, -32768, 32767);
    XmlReadNumber (e, "endBar", endBar, -32768, 32767);
    XmlReadNumber (e, "dashOffset", dashOffset, -32768, 32767);
    XmlReadNumber (e, "verse", verse, -32768, 32767);
    XmlReadNumber (e, "numNotes", numNotes, 0, 255);
    // The dataLength attribute is not read: SetText works out the length and the record size from
    // the text itself. The storage behind the record must have the room SetText needs.
    SetText (e.getStringAttribute ("data"));
    XmlGetItemFontAttribute (e, "font", font);
    if (e.hasAttribute ("childOffset"))
        XmlGetShortList (e, "childOffset", childOffset, 2);
}
} // namespace kantorel
