/*
 * Loads, saves, lays out, draws and drags the jump marks of a measure: a plain record, and a text
 * variant that mixes characters with segno and coda glyphs. Layout cuts the text into placed
 * pieces, and Draw, GetBounds and HitTest all work from its result, so what is drawn and what can
 * be grabbed agree. HitTest names a part, Drag changes the offsets that belong to it, and the next
 * Layout picks them up.
 */
#include "items/Jumper.h"
#include "items/ItemLegacy.h"

#include "settings/ChunkReader.h"
#include "items/ItemContext.h"
#include "items/ItemTypes.h"
#include "items/Utf8Field.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "render/Artist.h"
#include "settings/AppearancePrefs.h"
#include "settings/NameTables.h"
#include "settings/FontXml.h"
#include "util/Xml.h"

#include <cstring>

namespace kantorel
{
void CJumper::SetDefaults (int kind)
{
    size = (int16_t) juce::jmax ((int) kFixedSize, ItemTypeInfo (type).fixedSize);
    targetBar = 1;
    jumpType = (uint8_t) kind;
    numPasses = 1;
}

void CJumper::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("type", jumpType);
    e.setAttribute ("numEndings", numEndings);
    e.setAttribute ("numPasses", numPasses);
    e.setAttribute ("targetBar", targetBar);
}

void CJumper::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    XmlReadNumber (e, "type", jumpType, 0, 255);
    XmlReadNumber (e, "numEndings", numEndings, 0, 255);
    XmlReadNumber (e, "numPasses", numPasses, 0, 255);
    XmlReadNumber (e, "targetBar", targetBar, -32768, 32767);
    passCounter = 0;
}

void CJumper::ReadLegacyBody (CChunkReader& r)
{
    // Both groups land in locals, so the fields change only once all ten bytes have arrived.
    uint8_t bytes[4] = {};
    int16_t values[3] = {};
    if (!r.ReadBytes (bytes, 4) || !r.ReadShorts (values, 3))
        return; // a short chunk leaves the defaults
    jumpType = bytes[0];
    numEndings = bytes[1];
    passCounter = 0; // playback state is never taken from a file
    numPasses = bytes[3];
    extra1 = values[0];
    targetBar = values[1];
    extra2 = values[2];
}

void CTextJumper::ReadLegacyBody (CChunkReader& r)
{
    CJumper::ReadLegacyBody (r);
    if (r.BytesLeft() <= 0)
        return;
    int16_t offsets[6] = {};
    if (!r.ReadShorts (offsets, 6))
        return;
    int16_t* fields[] = {&textHOffset, &textVOffset, &segnoHOffset, &segnoVOffset, &codaHOffset, &codaVOffset};
    // Multiplying before dividing keeps the precision: 24 becomes 100, and 7 becomes 29 because
    // the fraction is dropped. The table above must keep the order of the values in the chunk.
    for (int i = 0; i < 6; ++i)
        *fields[i] = (int16_t) (offsets[i] * 5 * 100 / 120);
    for (TFontDesc* f : {&font, &charFont})
    {
        int16_t words[2] = {};
        uint8_t styleBytes[2] = {};
        if (!r.ReadShorts (words, 2) || !r.ReadBytes (styleBytes, 2))
            return;
        *f = {words[0], words[1], styleBytes[0], styleBytes[1]};
    }
    char stored[kTextBytes] = {};
    // The stored text may fill all 32 bytes with no ending zero, so strnlen bounds the length.
    if (r.ReadBytes (stored, kTextBytes))
        CopyUtf8Bytes (stored, (int) strnlen (stored, kTextBytes), text, kTextBytes);
}

void CTextJumper::SetDefaults (int kind)
{
    CJumper::SetDefaults (kind);
    size = (int16_t) kFixedSize;
    font = Prefs().DefaultFonts[TextStyleEnding];
    charFont = FontTable().musicFont;
    std::memset (text, 0, sizeof text);
    textHOffset = 0;
    textVOffset = 150;
    segnoHOffset = segnoVOffset = codaHOffset = codaVOffset = 0;
}

juce::String CTextJumper::GetText() const
{
    return ReadUtf8Field (text, kTextBytes);
}

void CTextJumper::SetText (const juce::String& s)
{
    CopyUtf8Field (s, text, kTextBytes);
}

// The match is exact, so a sign with a trailing space counts as mixed text. GetBounds and Drag
// rely on this to treat a lone sign as the whole item.
bool CTextJumper::IsSingleSign() const
{
    const juce::String t = GetText();
    return t == "#1" || t == "#2";
}

TPoint CTextJumper::GetTextOrigin (const CItemContext& ctx) const
{
    // Depends on the enum order: kinds 2 to 7 hang from the right barline, the others start at the
    // left. Layout repeats this test, and both must change together.
    const bool rightAnchored = jumpType >= kToCoda && jumpType <= kFine;
    const int anchor = rightAnchored ? ctx.GetBarRightX() : ctx.GetBarLeftX();
    const int x = anchor + ctx.PageToDrawing (textHOffset);
    // Positive offsets go up while y grows downward, hence the subtraction: 150 with a space of 16
    // puts the text 24 units above the top line.
    const int y = ctx.GetStaffTopY() - juce::roundToInt ((double) textVOffset * ctx.GetSpaceSize() / 100.0);
    return {x, y};
}

// Cuts, measures, then places; right-aligned text needs the total width before its first piece can
// have an x. The artist is left with the font of the last piece measured.
std::vector<CTextJumper::TPiece> CTextJumper::Layout (CArtist& a, const CItemContext& ctx) const
{
    const juce::String t = GetText();
    const float textSize = ScaleSize ((float) font.size, ctx);
    const float signSize = ScaleSize ((float) charFont.size, ctx);

    // Split into runs of characters and inline signs.
    std::vector<TPiece> pieces;
    for (int i = 0; i < t.length(); ++i)
    {
        // A '#' without a 1 or 2 after it stays a plain character. "D.S. al #2" gives the run
        // "D.S. al " and then a coda piece.
        if (t[i] == '#' && i + 1 < t.length() && (t[i + 1] == '1' || t[i + 1] == '2'))
        {
            TPiece sign;
            sign.kind = t[i + 1] == '1' ? 1 : 2;
            pieces.push_back (sign);
            ++i;
            continue;
        }
        if (pieces.empty() || pieces.back().kind != 0)
            pieces.push_back ({});
        pieces.back().chars += juce::String::charToString (t[i]);
    }

    // Measure every piece.
    int total = 0;
    for (auto& p : pieces)
    {
        if (p.kind == 0)
        {
            a.SetFont (font.family, textSize, font.style);
            p.width = a.GetTextWidth (p.chars);
        }
        else
        {
            a.SetFont (charFont.family, signSize, charFont.style);
            const uint16_t glyph = p.kind == 1 ? kSegnoGlyph : kCodaGlyph;
            p.width = a.GetGlyphWidth (glyph);
            // The sign's inked box about its drawing point (a coda reaches below the baseline).
            p.box = a.GetGlyphInkBox (glyph).getSmallestIntegerContainer();
        }
        total += p.width;
    }

    TPoint origin = GetTextOrigin (ctx);
    int x = origin.x;
    // With the anchor at 500 and a total of 60, drawing starts at 440.
    if (jumpType >= kToCoda && jumpType <= kFine)
        x -= total; // right-aligned: the text and its signs end at the anchor
    const int y = origin.y;
    const int charHeight = juce::roundToInt (textSize * 2.0f / 3.0f);
    for (auto& p : pieces)
    {
        if (p.kind == 0)
        {
            p.x = x;
            p.y = y;
            p.box = {x, y - charHeight, p.width, charHeight};
        }
        else
        {
            const bool segno = p.kind == 1;
            // The sign's own offsets move only its glyph and box; x still advances by the plain
            // width, so later pieces stay put.
            p.x = x + ctx.PageToDrawing (segno ? segnoHOffset : codaHOffset);
            p.y = y + ctx.ToUnits (segno ? segnoVOffset : codaVOffset);
            const int h = juce::roundToInt (signSize * (segno ? 2.0f / 3.0f : 5.0f / 12.0f));
            // A glyph with an empty ink box gets an estimated one: at size 24 a segno is 16 high
            // and a coda 10.
            p.box = p.box.isEmpty() ? TRect {p.x, p.y - h, p.width, h} : p.box.translated (p.x, p.y);
        }
        x += p.width;
    }
    return pieces;
}

void CTextJumper::Draw (CArtist& a, const CItemContext& ctx)
{
    const bool highlight = IsSelected() && !ctx.GetDrawing().printing;
    if (highlight)
        a.SetColour (ctx.GetDrawing().selectionColour);
    const auto pieces = Layout (a, ctx);
    for (const auto& p : pieces)
    {
        if (p.kind == 0)
        {
            a.SetFont (font.family, ScaleSize ((float) font.size, ctx), font.style);
            a.DrawText ((float) p.x, (float) p.y, p.chars);
        }
        else
        {
            a.SetFont (charFont.family, ScaleSize ((float) charFont.size, ctx), charFont.style);
            a.DrawGlyph ((float) p.x, (float) p.y, p.kind == 1 ? kSegnoGlyph : kCodaGlyph);
        }
    }
    a.SetFont (font.family, ScaleSize ((float) font.size, ctx), font.style);
    if (highlight)
        a.SetColour (juce::Colours::black);
}

void CTextJumper::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto pieces = Layout (CurrentArtist(), ctx);
    // A lone sign reports just its box; joining the text origin could stretch the bounds once the
    // sign has its own vertical offset.
    if (IsSingleSign() && !pieces.empty())
    {
        out = pieces.front().box;
        return;
    }
    TPoint start = GetTextOrigin (ctx);
    if (!pieces.empty())
        start.x = pieces.front().x;
    out = {start.x, start.y, 1, 1};
    for (const auto& p : pieces)
        out = out.getUnion (p.box);
}

THit CTextJumper::HitTest (TPoint p, const CItemContext& ctx) const
{
    if (text[0] == 0)
        return {};
    // The first piece in drawing order wins. Parts 4, 5 and 6 must match the handles tested in
    // Drag.
    for (const auto& piece : Layout (CurrentArtist(), ctx))
        if (piece.box.contains (p))
            return THit::Part (piece.kind == 0 ? 4 : piece.kind == 1 ? 5 : 6);
    return {};
}

void CTextJumper::Drag (TDragContext& c, const CItemContext& ctx)
{
    const int handle = c.hit.part;
    const int dx = ctx.DrawingToPage (c.dx);
    const int dy = ctx.FromUnits (c.dy);
    const auto add = [] (int16_t& v, int d) { v = (int16_t) juce::jlimit (-32768, 32767, v + d); };
    // A lone sign moves by the text offsets, although HitTest reports 5 or 6 for it. textVOffset
    // counts upward and the sign offsets downward, so 20 down turns 150 into 130 here, but a segno
    // offset of 0 into 20 below.
    if (handle == 4 || IsSingleSign())
    {
        add (textHOffset, dx);
        add (textVOffset, -dy);
    }
    else if (handle == 5)
    {
        add (segnoHOffset, dx);
        add (segnoVOffset, dy);
    }
    else if (handle == 6)
    {
        add (codaHOffset, dx);
        add (codaVOffset, dy);
    }
}

// Nothing in the record notes that this has run, so it must be called once per loaded item: a font
// size of 20 becomes 14, and a second call would make it 10.
void CTextJumper::UpgradeLegacyData (int fixupLevel)
{
    // The sizes and offsets follow the version of the file being loaded.
    if (LegacyFileVersion (fixupLevel) >= 1280)
        return;
    font.size = (int16_t) juce::roundToInt (font.size * 0.7);
    charFont.size = (int16_t) juce::roundToInt (charFont.size * 0.7);
    segnoVOffset = (int16_t) juce::jlimit (-32768, 32767, segnoVOffset + 77);
    codaVOffset = (int16_t) juce::jlimit (-32768, 32767, codaVOffset + 77);
}

void CTextJumper::WriteXml (XmlOut& e) const
{
    CJumper::WriteXml (e);
    e.setAttribute ("textHOffset", textHOffset);
    e.setAttribute ("textVOffset", textVOffset);
    e.setAttribute ("segnoHOffset", segnoHOffset);
    e.setAttribute ("segnoVOffset", segnoVOffset);
    e.setAttribute ("codaHOffset", codaHOffset);
    e.setAttribute ("codaVOffset", codaVOffset);
    XmlSetItemFontAttribute (e, "font", font);
    XmlSetItemFontAttribute (e, "charFont", charFont);
    e.setAttribute ("text", GetText());
}

void CTextJumper::ReadXml (const XmlNode& e)
{
    CJumper::ReadXml (e);
    // Cleared before the reads, so that an offset from before the load cannot survive an absent
    // attribute.
    textHOffset = textVOffset = segnoHOffset = segnoVOffset = codaHOffset = codaVOffset = 0;
    XmlReadNumber (e, "textHOffset", textHOffset, -32768, 32767);
    XmlReadNumber (e, "textVOffset", textVOffset, -32768, 32767);
    XmlReadNumber (e, "segnoHOffset", segnoHOffset, -32768, 32767);
    XmlReadNumber (e, "segnoVOffset", segnoVOffset, -32768, 32767);
    XmlReadNumber (e, "codaHOffset", codaHOffset, -32768, 32767);
    XmlReadNumber (e, "codaVOffset", codaVOffset, -32768, 32767);
    XmlGetItemFontAttribute (e, "font", font);
    XmlGetItemFontAttribute (e, "charFont", charFont);
    SetText (e.getStringAttribute ("text"));
}
} // namespace kantorel
