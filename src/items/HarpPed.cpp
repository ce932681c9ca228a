/*
 * Draws a harp's seven pedal settings either as a diagram of blocks around a line or as note
 * letters with accidentals, and handles their bounds, dragging and XML. One index runs through the
 * pitch classes, the letters, the settings in data and the bits of change, so their order must
 * stay the same. Origin and Space give Draw and GetBounds a common position and scale. pedalType
 * selects the form: 0 is the diagram, 2 splits the letters into two rows, 3 shows only the pedals
 * marked in change, and other values give one full row.
 */
#include "items/HarpPed.h"

#include "items/DragState.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemContext.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "render/Artist.h"
#include "settings/FontXml.h"
#include "render/MusicGlyphs.h"
#include "util/Xml.h"

namespace kantorel
{
namespace
{
constexpr int kEditCommand = 13067;
// Semitones above C in pedal order D, C, B, E, F, G, A, matching kLetters entry by entry.
constexpr int kPitchClasses[CHarpPed::kPedals] = {2, 0, 11, 4, 5, 7, 9};
constexpr char kLetters[CHarpPed::kPedals + 1] = "DCBEFGA";
constexpr uint16_t kFlatGlyph = Glyph::accidentalFlat, kNaturalGlyph = Glyph::accidentalNatural,
                   kSharpGlyph = Glyph::accidentalSharp;
} // namespace

int CHarpPed::StringPitchClass (int i)
{
    // An index out of range gives the first or last pedal instead of reading outside the table.
    return kPitchClasses[juce::jlimit (0, kPedals - 1, i)];
}

juce::juce_wchar CHarpPed::StringLetter (int i)
{
    return (juce::juce_wchar) kLetters[juce::jlimit (0, kPedals - 1, i)];
}

int CHarpPed::GetPitchClass (const int8_t* settings, int i)
{
    // Adding 12 before the remainder keeps the result from going negative: C with an accidental of
    // -1 gives (0 - 1 + 12) % 12 = 11. B raised by 1 wraps to 0.
    return (StringPitchClass (i) + Accidental (settings[juce::jlimit (0, kPedals - 1, i)]) + 12) % 12;
}

int CHarpPed::Space (const CItemContext& ctx) const
{
    const int space = ctx.GetSpaceSize();
    // A scale of 0 means unscaled. Adding 49 rounds to the nearest whole unit with halves going
    // down: a space of 10 at 75 percent gives 7, at 76 percent 8.
    return scalePct != 0 ? (space * scalePct + 49) / 100 : space;
}

TPoint CHarpPed::Origin (const CItemContext& ctx) const
{
    const auto& s = ctx;
    // hOffset is in hundredths of a staff space and uses the unscaled space, so changing the
    // item's scale doesn't move its origin.
    return {s.SlotToX (slot) + (hOffset * s.GetSpaceSize() + 49) / 100, s.OffsetToY (vOffset)};
}

void CHarpPed::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    start = Origin (ctx);
    // 33 / 4 is 8.25 spaces, the length of the diagram's line. Multiplying first keeps the
    // quarter: a space of 8 gives 66.
    end = {start.x + Space (ctx) * 33 / 4, start.y};
}

int CHarpPed::LetterCount() const
{
    if (pedalType != 3)
        return kPedals;
    int n = 0;
    // Counts only the bits of the seven pedals; a set eighth bit is ignored.
    for (int i = 0; i < kPedals; ++i)
        n += (change >> i) & 1;
    return n;
}

void CHarpPed::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& ops = Ops();
    ops.SelectStaffContext (*this);
    ops.SetDrawColour (*this, artist, IsSelected() && !ctx.GetDrawing().printing, -1);
    const TPoint o = Origin (ctx);
    const int space = Space (ctx);
    const int half = space / 2;
    if (pedalType == 0)
    {
        artist.DrawLine ((float) o.x, (float) o.y, (float) (o.x + 8 * space + half / 2), (float) o.y, 1.0f);
        // The divider stands in the gap between the third and fourth blocks. With a space of 8 and
        // the origin at 0, blocks start at 4, 12 and 20, the divider is at 30 and the next block
        // starts at 36.
        const float dividerX = (float) (o.x + 4 * space - half / 2);
        artist.DrawLine (dividerX, (float) (o.y - 3 * half), dividerX, (float) (o.y + 3 * half), 1.0f);
        const int blockWidth = (int) ops.ScaleSize (*this, 2.0f, ctx) + 1;
        int x = o.x + half;
        for (int i = 0; i < kPedals; ++i)
        {
            const int accidental = Accidental (data[i]);
            // Flat puts the block above the line, natural across it and sharp below it.
            const int top = accidental < 0 ? o.y - 3 * half : accidental == 0 ? o.y - half : o.y + half;
            artist.FillRect ((float) x, (float) top, (float) blockWidth, (float) (space + 1));
            x += space;
            if (i == 2)
                x += space;
        }
    }
    else
    {
        artist.PushFont();
        artist.SetFont (FontTable().defaultTextFont.family, (float) (int) ops.ScaleSize (*this, 14.0f, ctx), 1);
        const float accidentalSize = (float) (int) ops.ScaleSize (*this, 16.0f, ctx);
        // Measured after the letter font is set. Every letter takes the same step, one and a half
        // times the width of a D, so columns stay even whatever the letter.
        const int step = 3 * artist.GetCharWidth ('D') / 2;
        TPoint pen{o.x, pedalType == 2 ? o.y - half : o.y};
        for (int i = 0; i < kPedals; ++i)
        {
            if (pedalType == 3 && ((change >> i) & 1) == 0)
                continue;
            const int accidental = Accidental (data[i]);
            int raise = (int) ((float) space - ops.ScaleSize (*this, 1.0f, ctx));
            // A smaller raise sets the flat half a space lower than the other two signs.
            if (accidental < 0)
                raise -= half;
            const juce::juce_wchar letter = StringLetter (i);
            artist.DrawChar ((float) pen.x, (float) pen.y, letter);
            const int advance = artist.GetCharWidth (letter);
            // The nested push brings the letter font back after the accidental, so the next letter
            // is drawn and measured in it.
            artist.PushFont();
            artist.SetMusicFont ((int32_t) accidentalSize);
            artist.DrawGlyph ((float) (pen.x + advance), (float) (pen.y - raise),
                              accidental < 0    ? kFlatGlyph
                              : accidental == 0 ? kNaturalGlyph
                                                : kSharpGlyph);
            artist.PopFont();
            pen.x += step;
            // After D, C and B the pen returns to the left edge for a second row with E, F, G and
            // A.
            if (pedalType == 2 && i == 2)
                pen = {o.x, o.y + 2 * space};
        }
        artist.PopFont();
    }
    ops.ResetDrawColour (*this, artist);
}

void CHarpPed::Edit (const CItemContext& ctx)
{
    ctx.ExecuteCommand (kEditCommand, -1);
}

void CHarpPed::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const TPoint o = Origin (ctx);
    const int space = Space (ctx);
    const int half = space / 2;
    if (pedalType == 0)
    {
        out = TRect (o.x, o.y - 3 * half, space / 4 + 8 * space, 6 * half);
        return;
    }
    auto& artist = CurrentArtist();
    artist.PushFont();
    // The letters' size here follows the staff only, not the item's scale.
    const float fontSize = CScoreItem::ScaleSize (14.0f * ctx.GetDrawing().staffScale, ctx);
    artist.SetFont (FontTable().defaultTextFont.family, (float) (int) fontSize, 1);
    const int step = 3 * artist.GetCharWidth ('D') / 2;
    artist.PopFont();
    if (pedalType == 2)
        out = TRect (o.x, o.y - 6 * half, 4 * step, space + 7 * half);
    else
        out = TRect (o.x, o.y - 6 * half, LetterCount() * step, 6 * half);
}

void CHarpPed::Drag (TDragContext& c, const CItemContext& ctx)
{
    hOffset = (int16_t) (hOffset + c.dx);
    vOffset = (int16_t) (vOffset + c.dy);
}

void CHarpPed::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("type", pedalType);
    e.setAttribute ("change", change);
    e.setAttribute ("hOffset", hOffset);
    e.setAttribute ("vOffset", vOffset);
    // Widened to 32 bits for the list writer. All eight bytes are saved, although only the first
    // seven belong to pedals.
    int32_t values[8];
    for (int i = 0; i < 8; ++i)
        values[i] = data[i];
    XmlSetIntList (e, "data", values, 8);
}

void CHarpPed::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    pedalType = (int8_t) XmlGetInt (e, "type", 0, -128, 127);
    change = (uint8_t) XmlGetInt (e, "change", 0, 0, 255);
    hOffset = (int16_t) XmlGetInt (e, "hOffset", 0, -32768, 32767);
    vOffset = (int16_t) XmlGetInt (e, "vOffset", 0, -32768, 32767);
    int32_t values[8];
    XmlGetIntList (e, "data", values, 8);
    // Limiting before the cast keeps the sign: 200 becomes 127, where a plain cast would give -56.
    for (int i = 0; i < 8; ++i)
        data[i] = (int8_t) juce::jlimit (-128, 127, (int) values[i]);
}
} // namespace kantorel
