/*
 * Places, draws, measures, drags, upgrades and serialises a score item made of one character.
 * Drawing, measuring and hit testing all start from GetPosition, which adds the part corrections
 * while the context says they apply; Drag tests the same condition to choose which pair of offsets
 * it changes, so the offsets being edited are ones that show. Bar-type symbols leave the common
 * path early and span the system from top to bottom instead of using a glyph. Measuring sets a
 * font on the shared current artist, so callers can't count on the artist's font surviving it.
 */
#include "items/Symbol.h"
#include "items/ItemLegacy.h"

#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "render/Artist.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "render/MusicGlyphs.h"

namespace kantorel
{
namespace
{
// Indexed by bit number, so the order must follow the masks from kBarType (0x01) to kFlipped
// (0x10): entry 2 belongs to 1 << 2, which is kCentered. WriteXml and ReadXml both loop over these
// names, and reordering them would change what saved flags mean.
constexpr const char* kFlagNames[] = {"isBarType", "isMusicChar", "isCentered", "isMarkType", "isFlipped"};
}

void CSymbol::GetOffsets (int& h, int& v, const CItemContext& ctx) const
{
    h = hOffset;
    v = vOffset;
    if (ctx.PartOffsetsApply())
    {
        h += partHOffset;
        v += partVOffset;
    }
}

TPoint CSymbol::GetPosition (const CItemContext& ctx) const
{
    int h = 0, v = 0;
    GetOffsets (h, v, ctx);
    // The offsets are summed in hundredths of a space before conversion, so they are converted
    // once: hOffset 50 with partHOffset -20 goes through ToUnits as 30.
    return {ctx.SlotToX (slot) + ctx.ToUnits (h), ctx.OffsetToY (v)};
}

bool CSymbol::IsSameKind (const CScoreItem& other) const
{
    // This test must come first, because the cast below is valid only when the other item is a
    // symbol too.
    if (other.type != type)
        return false;
    const auto& o = static_cast<const CSymbol&> (other);
    // The number alone is ambiguous: the same data value may be a music code point in one symbol
    // and a text character in another.
    return o.IsMusicChar() == IsMusicChar() && o.data == data;
}

TFontDesc CSymbol::GlyphFont (const CItemContext& ctx) const
{
    TFontDesc f = font;
    // With font type 1 only the family is replaced by the one in the font table; size and style
    // stay the symbol's own.
    if (ctx.GetFontType() == 1)
        f.family = FontTable().musicFont.family;
    return f;
}

void CSymbol::Draw (CArtist& a, const CItemContext& ctx)
{
    const TPoint p = GetPosition (ctx);
    a.drawPosition = p.toFloat();
    if (IsBarType())
    {
        // The measure draws bar-type symbols as a barline of kind 5 through its staves.
        a.DrawBarline ((float) p.x, (float) ctx.GetSystemTopY(), (float) ctx.GetSystemBottomY(), 5, 0, 1.0f);
        return;
    }
    const bool printing = ctx.GetDrawing().printing;
    const bool partMoved = ctx.PartOffsetsApply() && (partHOffset != 0 || partVOffset != 0);
    if (IsSelected() && !printing)
        a.SetColour (ctx.GetDrawing().selectionColour);
    else if (partMoved && !printing)
        a.SetColour (juce::Colour (kPartOffsetColour));
    a.SaveState();
    if (IsMusicChar())
    {
        const TFontDesc f = GlyphFont (ctx);
        a.SetFont (f.family, ScaleSize ((float) f.size, ctx), f.style);
        float x = (float) p.x;
        if (IsCentered())
            x -= (float) a.GetGlyphWidth (data) / 2.0f;
        a.DrawGlyph (x, (float) p.y, data);
    }
    else
    {
        a.SetFont (font.family, ScaleSize ((float) font.size, ctx), font.style);
        a.DrawChar ((float) p.x, (float) p.y, (juce::juce_wchar) data);
    }
    if (partMoved && !printing)
    {
        // The arrow joins the place the symbol has without its part corrections to the place where
        // it was drawn.
        const TPoint full{ctx.SlotToX (slot) + ctx.ToUnits (hOffset), ctx.OffsetToY (vOffset)};
        a.DrawArrow (full, p, true, 0.0f, (float) (16 * ctx.GetSpaceSize() + 49) / 100.0f);
    }
    a.RestoreState();
    // The highlight colour was set before SaveState, so restoring the state can't undo it; without
    // this reset it would carry over to whatever is drawn next.
    a.SetColour (juce::Colours::black);
}

void CSymbol::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const TPoint p = GetPosition (ctx);
    if (IsBarType())
    {
        // Forcing the width to be odd centres the box on the stroke: a space of 8 gives width 9,
        // starting 4 units left of p.x and ending 4 units right of it.
        const int width = ctx.GetSpaceSize() | 1;
        out = {p.x - width / 2, ctx.GetSystemTopY(), width,
               juce::jmax (1, ctx.GetSystemBottomY() - ctx.GetSystemTopY())};
        return;
    }
    auto& a = CurrentArtist();
    const TFontDesc f = IsMusicChar() ? GlyphFont (ctx) : font;
    a.SetFont (f.family, ScaleSize ((float) f.size, ctx), f.style);
    TFontMetrics m;
    int width = 0;
    if (IsMusicChar())
    {
        a.GetGlyphMetrics (m, data);
        width = a.GetGlyphWidth (data);
    }
    else
    {
        a.GetFontMetrics (m);
        width = a.GetCharWidth ((juce::juce_wchar) data);
    }
    const int left = IsCentered() ? p.x - width / 2 : p.x;
    // A glyph without width or height still gets a box of at least one unit, so it is never an
    // empty rectangle.
    out = {left, p.y - m.ascent, juce::jmax (1, width), juce::jmax (1, m.ascent + m.descent)};
}

THit CSymbol::HitTest (TPoint p, const CItemContext& ctx) const
{
    if (IsHidden() && !ctx.GetDrawing().showHidden && !IsSelected())
        return {};
    TRect r;
    GetBounds (r, ctx);
    return THit (r.contains (p), kWholeItem);
}

void CSymbol::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    // A bar-type symbol is anchored at two opposite corners of its box; other symbols get a
    // horizontal segment from their position, as long as the character's advance.
    if (IsBarType())
    {
        TRect r;
        GetBounds (r, ctx);
        start = r.getTopLeft();
        end = r.getBottomRight();
        return;
    }
    start = GetPosition (ctx);
    auto& a = CurrentArtist();
    a.SetFont (font.family, ScaleSize ((float) font.size, ctx), font.style);
    const int advance = IsMusicChar() ? a.GetGlyphWidth (data) : a.GetCharWidth ((juce::juce_wchar) data);
    end = {start.x + advance, start.y};
}

void CSymbol::Drag (TDragContext& c, const CItemContext& ctx)
{
    const int dx = ctx.FromUnits (c.dx);
    const int dy = ctx.FromUnits (c.dy);
    // The sum is formed as an int and limited before narrowing: 32760 + 20 stays at 32767 instead
    // of wrapping to a negative offset.
    const auto add = [] (int16_t& v, int d) { v = (int16_t) juce::jlimit (-32768, 32767, v + d); };
    if (ctx.PartOffsetsApply())
    {
        add (partHOffset, dx);
        add (partVOffset, dy);
        return;
    }
    add (hOffset, dx);
    // Bar-type strokes always run the full height of the system, so outside a part only their
    // horizontal offset follows the drag.
    if (!IsBarType())
        add (vOffset, dy);
}

void CSymbol::DropAt (TDragContext& c, const CItemContext& ctx)
{
    // In a part the part offsets were stored while dragging; nothing is re-placed.
    if (!ctx.PartOffsetsApply())
        CBarItem::DropAt (c, ctx);
}

void CSymbol::CopyPartOffsets (const CBarItem* source)
{
    // A missing source, or one of another type, resets the corrections to zero rather than leaving
    // the old ones.
    if (source != nullptr && source->type == type)
    {
        const auto* s = static_cast<const CSymbol*> (source);
        partHOffset = s->partHOffset;
        partVOffset = s->partVOffset;
    }
    else
        partHOffset = partVOffset = 0;
}

void CSymbol::SetPlaybackController (int i, int n)
{
    if (i >= 0 && i < 2)
        playback.SetCtrlNum (i, n);
}

void CSymbol::SetPlaybackValue (int i, int v)
{
    if (i >= 0 && i < 2)
        playback.SetCtrlValue (i, v);
}

int CSymbol::GetPlaybackVelocity() const
{
    return (playback.flags & 0x04) != 0 && playback.velocityType == 1 ? playback.velValue : -1;
}

void CSymbol::UpgradeLegacyData (int fixupLevel)
{
    // The font sizes follow the version of the file being loaded.
    const int fileVersion = LegacyFileVersion (fixupLevel);
    if (fileVersion < 1024)
    {
        SetFlag (kFlipped, false);
        if (IsMusicChar() && (data == Glyph::keyboardPedalPed || data == Glyph::keyboardPedalUp))
        {
            playback.ctrlNum0 = 65;
            playback.ctrlValue0 = data == Glyph::keyboardPedalPed ? 127 : 0;
        }
    }
    // This must run only once per loaded record: a size of 20 becomes 14, and a second pass would
    // shrink it again to 10.
    if (fileVersion < 1280)
        font.size = (int16_t) juce::roundToInt (font.size * 0.7);
    size = kFixedSize;
}

void CSymbol::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    if (hOffset != 0)
        e.setAttribute ("hOffset", hOffset);
    if (vOffset != 0)
        e.setAttribute ("vOffset", vOffset);
    for (int bit = 0; bit < 5; ++bit)
        if ((flags & (1 << bit)) != 0)
            e.setAttribute (kFlagNames[bit], 1);
    e.setAttribute ("data", data);
    XmlSetItemFontAttribute (e, "font", font);
    playback.WriteXml (*e.createNewChildElement ("Playback"));
}

void CSymbol::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    XmlReadNumber (e, "hOffset", hOffset, -32768, 32767);
    XmlReadNumber (e, "vOffset", vOffset, -32768, 32767);
    for (int bit = 0; bit < 5; ++bit)
    {
        bool on = (flags & (1 << bit)) != 0;
        XmlReadFlag (e, kFlagNames[bit], on);
        SetFlag ((uint8_t) (1 << bit), on);
    }
    XmlReadNumber (e, "data", data, 0, 0xffff);
    XmlGetItemFontAttribute (e, "font", font);
    // When the child element is absent, the playback record keeps its present contents.
    if (const auto* p = XmlFindChild (e, "Playback"))
        playback.ReadXml (*p);
}
} // namespace kantorel
