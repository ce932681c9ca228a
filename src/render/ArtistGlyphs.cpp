// The music-glyph operations: the font-map lookup, single glyphs and the composite
// symbols (note values, rests, accidentals, clefs, braces, barlines, text with accidentals).

#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <cmath>

namespace kantorel
{
namespace
{
// Clef codes by the clef index that DrawClef takes. The order fixes the meaning of each index, and
// the length must match the bound of 14 tested there. Indexes 2 to 6 share the C clef sign.
constexpr uint16_t clefGlyphs[14] = {Glyph::gClef,
                                     Glyph::fClef,
                                     Glyph::cClef,
                                     Glyph::cClef,
                                     Glyph::cClef,
                                     Glyph::cClef,
                                     Glyph::cClef,
                                     Glyph::gClef8va,
                                     Glyph::fClef8va,
                                     Glyph::gClef8vb,
                                     Glyph::fClef8vb,
                                     Glyph::unpitchedPercussionClef1,
                                     Glyph::unpitchedPercussionClef2,
                                     Glyph::sixStringTabClef};
// Slot 0 is a filler, since DrawAccidental accepts only kinds 1 to 5.
constexpr uint16_t accidentalGlyphs[6] = {0,
                                          Glyph::accidentalSharp,
                                          Glyph::accidentalFlat,
                                          Glyph::accidentalNatural,
                                          Glyph::accidentalDoubleSharp,
                                          Glyph::accidentalDoubleFlat};
// Note signs for indexes 0 to 5. The two longest values have no stem, so their codes are the same
// in both tables.
constexpr uint16_t noteUp[6] = {Glyph::noteDoubleWhole, Glyph::noteWhole, Glyph::noteHalfUp,
                                Glyph::noteQuarterUp,   Glyph::note8thUp, Glyph::note16thUp};
constexpr uint16_t noteDown[6] = {Glyph::noteDoubleWhole, Glyph::noteWhole,   Glyph::noteHalfDown,
                                  Glyph::noteQuarterDown, Glyph::note8thDown, Glyph::note16thDown};
} // namespace

// Looks the code up in the font map and, on a match, may switch the current font. The caller must
// draw or measure with m.code while that font is active and then hand the result to restoreMapped.
// Without a map or a match, the original code comes back with no offset and the font untouched.
CArtist::MappedGlyph CArtist::mapGlyph (uint16_t code, bool withOffsets)
{
    MappedGlyph m;
    m.code = code;
    auto& fonts = Render().fonts;
    if (fonts.fontMap == nullptr)
        return m;
    for (auto& entry : *fonts.fontMap)
    {
        if (entry.symbol != code)
            continue;
        // The bound is checked before the family is used. After clearing, this entry no longer
        // matches the code, so later lookups pass over it.
        if (entry.family < 0 || entry.family >= FontTable().families.size())
        {
            // A family beyond the font table: the entry is cleared and the glyph draws unmapped.
            entry.symbol = 0;
            entry.xOffset = entry.yOffset = 0;
            return m;
        }
        // The font state is saved before SetFont can change it. It is saved even when the family
        // already fits, so restoreMapped needs no special case.
        m.saved = {fontFamily, fontSize, fontStyle};
        m.matched = true;
        if (entry.family != fontFamily)
        {
            // The entry's size is relative to the default music size; without one it is taken as is.
            const float defaultSize = static_cast<float> (FontTable().musicFont.size);
            // With an entry size of 30, a current size of 12 and a default size of 24, the mapped
            // font gets 30 * 12 / 24 = 15.
            const float size = defaultSize > 0.0f ? static_cast<float> (entry.fontSize) * fontSize / defaultSize
                                                  : static_cast<float> (entry.fontSize);
            SetFont (entry.family, size, fontStyle, 0);
        }
        m.code = static_cast<uint16_t> (entry.fontChar);
        if (withOffsets)
        {
            // fontSize is read after the possible font switch. An offset of 31 at size 24 gives
            // (31 * 24 + 24) / 96 = 8.
            const int s = static_cast<int> (fontSize);
            m.dx = (entry.xOffset * s + 24) / 96;
            m.dy = (entry.yOffset * s + 24) / 96;
        }
        return m;
    }
    return m;
}

// Does nothing for an unmatched glyph, because saved was not filled in then.
void CArtist::restoreMapped (const MappedGlyph& mapped)
{
    if (mapped.matched)
        SetFontState (mapped.saved);
}

void CArtist::DrawGlyph (float x, float y, uint16_t code)
{
    // The draw kind comes from the requested code, not from the mapped one, which may be a
    // different number in another font.
    const TDrawPartScope piece (*this, GlyphDrawKind (code));
    auto m = mapGlyph (code, true);
    // y grows downwards, so a positive vertical offset raises the glyph.
    DrawChar (x + static_cast<float> (m.dx), y - static_cast<float> (m.dy), m.code);
    restoreMapped (m);
}

// Alignment 0 puts the glyph's right edge at x + offset, 2 puts it at x, 3 starts the glyph offset
// units to the left, and other values start it at x. With x 100, width 12 and offset 4, the start
// is 92, 88, 96 or 100, before the map's own offset.
void CArtist::DrawGlyphAligned (float x, int32_t y, uint16_t code, int alignment, float offset)
{
    const TDrawPartScope piece (*this, GlyphDrawKind (code));
    auto m = mapGlyph (code, true);
    x += static_cast<float> (m.dx);
    // Measured after the lookup, because the width must come from the font that will draw the
    // glyph.
    const float w = GetCharWidthF (m.code);
    if (alignment == 0)
        x -= w - offset;
    else if (alignment == 2)
        x -= w;
    else if (alignment == 3)
        x -= offset;
    DrawChar (x, static_cast<float> (y - m.dy), m.code);
    restoreMapped (m);
}

void CArtist::DrawGlyphSnapped (float x, int32_t y, uint16_t code, bool up)
{
    float fy = static_cast<float> (y);
    // The shift applies only with groove set and when y or the whole part of x is odd. If both are
    // even, the glyph stays at y.
    if (groove != 0 && ((static_cast<int64_t> (x) & 1) != 0 || (y & 1) != 0))
    {
        const float snap = Render().snapOffset;
        fy = std::trunc (fy) + (up ? snap : -snap);
    }
    DrawGlyph (x, fy, code);
}

void CArtist::DrawAugDot (float x, int32_t y)
{
    DrawGlyph (x, static_cast<float> (y), Glyph::augmentationDot);
}

// Relies on the nine rest codes from restDoubleWhole onwards being consecutive and ordered by
// duration index. An index outside 0 to 8 draws nothing.
void CArtist::DrawRest (float x, int32_t y, int durationIndex)
{
    if (durationIndex < 0 || durationIndex > 8)
        return;
    DrawGlyph (x, static_cast<float> (y), static_cast<uint16_t> (Glyph::restDoubleWhole + durationIndex));
}

void CArtist::DrawAccidental (float x, int32_t y, int kind)
{
    if (kind < 1 || kind > 5)
        return;
    DrawGlyph (x, static_cast<float> (y), accidentalGlyphs[kind]);
}

void CArtist::DrawClef (float x, float y, int clefIndex)
{
    const TDrawPartScope piece (*this, EDrawKind::clef);
    if (clefIndex < 0 || clefIndex >= 14)
        return;
    const float size = fontSize;
    // The clef is drawn a tenth larger and the size is cut to a whole number, so 24 becomes 26.
    SetMusicFont (static_cast<int32_t> (1.1f * size), -1);
    DrawGlyph (x, y, clefGlyphs[clefIndex]);
    SetMusicFont (static_cast<int32_t> (size), -1);
}

// Indexes 0 to 5 have ready-made signs. Indexes 6 and 7 are put together from a quarter note, a
// 16th flag and one or two inner flags.
void CArtist::DrawNoteSymbol (float x, int32_t y, int index, bool up)
{
    if (index < 0 || index > 7)
        return;
    if (index < 6)
    {
        DrawGlyph (x, static_cast<float> (y), up ? noteUp[index] : noteDown[index]);
        return;
    }
    const int32_t w = GetCharWidth (Glyph::noteheadBlack);
    DrawGlyph (x, static_cast<float> (y), up ? Glyph::noteQuarterUp : Glyph::noteQuarterDown);
    // An upward stem stands at the right edge of the notehead, one unit in; a downward stem stands
    // at its left edge.
    const float stemX = std::trunc (up ? x + static_cast<float> (w) - 1.0f : x);
    // For an upward stem with y 100 and w 12, index 6 starts at 65 + 6 = 71 and adds a flag at 63.
    // Index 7 starts at 77 and adds flags at 69 and 61.
    int32_t flagY =
        static_cast<int32_t> (static_cast<float> (y) - 2.9f * static_cast<float> (w)) + (index == 6 ? w / 2 : w);
    DrawGlyphSnapped (stemX, flagY, up ? Glyph::flag16thUp : Glyph::flag16thDown, up);
    for (int i = 0; i < index - 5; ++i)
    {
        flagY += up ? -(2 * w) / 3 : (2 * w) / 3;
        DrawGlyphSnapped (stemX, flagY, up ? Glyph::flagInternalUp : Glyph::flagInternalDown, up);
    }
}

void CArtist::DrawBrace (int32_t x, int32_t yTop, int32_t yBottom, float width)
{
    const TDrawPartScope piece (*this, EDrawKind::bracket);
    if (yTop == yBottom)
        return;
    PushFont();
    SaveState();
    // This must precede SetFont, which takes over the family chosen by the lookup. PopFont brings
    // the font back, so restoreMapped is not called.
    auto m = mapGlyph (Glyph::brace, false);
    const auto glyph = juce::String::charToString (m.code);
    // The font size follows from the height: a span of 130 units gives size 100. FitTextWidth then
    // deals with the width separately.
    SetFont (fontFamily, std::trunc (static_cast<float> (yBottom - yTop) / 1.3f), fontStyle, 0);
    FitTextWidth (glyph, width);
    DrawText (static_cast<float> (x), static_cast<float> (yBottom - 1), glyph);
    RestoreState();
    PopFont();
}

// h is the width of the heavy line and r half of it, rounded up; r also serves as the gap between
// lines. An unknown kind draws nothing.
void CArtist::DrawBarline (float x, float yTop, float yBottom, int kind, int align, float t)
{
    const TDrawPartScope piece (*this, EDrawKind::barLine);
    int32_t h = GetGlyphWidth (Glyph::barlineHeavy);
    if (Render().printing)
        h += 1;
    const int32_t r = (h + 1) / 2;
    const float hf = static_cast<float> (h), rf = static_cast<float> (r);
    const float height = yBottom - yTop + 1.0f;

    // With at 100, h 5, r 3 and align 1, the heavy line covers 97 to 102 and the thin one starts
    // at 105.
    auto heavyThenThin = [&] (float at)
    {
        const float left = align == 1 ? at - rf : at;
        FillRect (left, yTop, hf, height);
        DrawVLine (left + hf + rf, yTop, yBottom, t, 0);
    };
    // With at 100, h 5, r 3, t 1 and align 2, the heavy line covers 95 to 100 and the thin one 91
    // to 92, which leaves the same gap of r.
    auto thinThenHeavy = [&] (float at)
    {
        const float left = align == 1 ? at - rf : align == 2 ? at - hf : at;
        FillRect (left, yTop, hf, height);
        DrawVLine (left - (rf + t), yTop, yBottom, t, 0);
    };

    switch (kind)
    {
        case 0:
            DrawVLine (x, yTop, yBottom, t, align);
            break;
        case 8:
            DrawVLine (x, yTop, yBottom, hf, align);
            break;
        case 1:
            DrawVLine (x, yTop, yBottom, t, align);
            // The second line goes to the left only when right-aligned, so the pair then ends at
            // x. With t 1 and r 3 the lines are 5 apart.
            DrawVLine (align == 2 ? x - (2.0f * t + rf) : x + (2.0f * t + rf), yTop, yBottom, t, align);
            break;
        case 9:
        {
            const float gx = align == 1 ? x - rf : x;
            DrawGlyph (gx, yTop, Glyph::bracketTop);
            DrawGlyph (gx, yBottom, Glyph::bracketBottom);
            heavyThenThin (x);
            break;
        }
        case 10:
        {
            const float at = align == 1 ? x + hf / 2.0f : x;
            // The reversed tips extend to the left, so their own width is taken off to make them
            // end at the heavy line.
            DrawGlyph (at - GetGlyphWidthF (Glyph::reversedBracketTop), yTop, Glyph::reversedBracketTop);
            DrawGlyph (at - GetGlyphWidthF (Glyph::reversedBracketBottom), yBottom, Glyph::reversedBracketBottom);
            thinThenHeavy (x);
            break;
        }
        case 2:
        case 7:
            heavyThenThin (x);
            break;
        case 3:
        case 4:
            thinThenHeavy (x);
            break;
        default:
            break;
    }
}

// Only the size of font is used here. The text itself is measured and drawn in the current font,
// which the caller must have selected.
void CArtist::DrawTextWithAccidental (float x, float y, const juce::String& text, const TFontDesc& font, int alignment,
                                      bool large)
{
    int position = 0;
    const int name = FindAccidentalName (text, position);
    const bool flat = name >= 0 && name < 7;
    float w = static_cast<float> (GetTextWidth (text));
    if (name >= 0)
        w -= static_cast<float> (GetCharWidth ('n')) / 2.0f;
    if (alignment == 1)
        x -= w / 2.0f;
    else if (alignment == 2)
        x -= w;
    if (name < 0)
    {
        DrawText (x, y, text);
        return;
    }
    // The character after position is left out and replaced by the glyph. With position 0, "Bb7"
    // splits into "B" and "7".
    const auto head = text.substring (0, position + 1);
    const auto tail = text.substring (position + 2);
    DrawText (x, y, head);
    const float letterWidth = static_cast<float> (GetTextWidth (head));

    PushFont();
    const int size = font.size;
    SetMusicFont (static_cast<int32_t> (static_cast<float> (size) * (large ? 1.4f : 1.3f)), -1);
    // For size 32, the large form raises a flat by 6 and a sharp by 16; the small form raises them
    // by 9 and 18.
    const int raise = large ? (flat ? size / 5 : size / 2) : (flat ? size * 9 / 32 : size * 9 / 16);
    const uint16_t glyph = flat ? Glyph::accidentalFlat : Glyph::accidentalSharp;
    const float gx = x + letterWidth + 2.0f;
    DrawGlyph (gx, y - static_cast<float> (raise), glyph);
    // The width is taken before PopFont, while the music font is still selected, and the tail is
    // drawn after it in the text font.
    const float glyphWidth = GetGlyphWidthF (glyph);
    PopFont();
    DrawText (gx + glyphWidth, y, tail);
}

float CArtist::GetGlyphWidthF (uint16_t code)
{
    auto m = mapGlyph (code, false);
    const float w = GetCharWidthF (m.code);
    restoreMapped (m);
    return w;
}

// The box is relative to the drawing origin and includes the map's offsets, so it matches what
// DrawGlyph paints. The outline is built before the font is restored.
juce::Rectangle<float> CArtist::GetGlyphInkBox (uint16_t code)
{
    auto m = mapGlyph (code, true);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (currentFont(), juce::String::charToString (m.code), static_cast<float> (m.dx),
                          -static_cast<float> (m.dy));
    juce::Path outline;
    glyphs.createPath (outline);
    restoreMapped (m);
    return outline.getBounds();
}

juce::Rectangle<float> CArtist::GetTextInkBox (const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (currentFont(), text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline.getBounds();
}

int32_t CArtist::GetGlyphWidth (uint16_t code)
{
    return juce::roundToInt (GetGlyphWidthF (code));
}

// A size of 0 measures at the current size. The font description is saved first and set again
// afterwards.
float CArtist::GetGlyphWidthAtSize (float size, uint16_t code)
{
    const auto desc = GetFont();
    if (size != 0.0f)
        SetFontSize (size);
    const float w = GetGlyphWidthF (code);
    SetFontDesc (desc);
    return w;
}

void CArtist::GetGlyphMetrics (TFontMetrics& out, uint16_t code)
{
    GetFontMetrics (out);
    out.width = GetGlyphWidth (code);
    // The metrics come from the current font as a whole. For higher codes in the music font they
    // are cut down: a quarter of the ascent and no descent for string signs, pedals and tuplet
    // digits, half the descent for the rest.
    if (fontFamily == FontTable().musicFont.family && code > Glyph::octaveBassa)
    {
        if ((code >= Glyph::guitarString1 && code <= Glyph::guitarOpenPedal) ||
            (code >= Glyph::tuplet0 && code <= Glyph::tuplet9))
        {
            out.ascent /= 4;
            out.descent = 0;
        }
        else
            out.descent /= 2;
    }
}
} // namespace kantorel
