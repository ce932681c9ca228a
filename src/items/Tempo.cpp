/*
 * Lays out, draws, edits and stores tempo marks, which consist of an optional text followed by a
 * figure such as a note, an equals sign and a value, with optional swing notation and parentheses.
 * Draw and GetPartBounds both take their coordinates from Layout, and HitTest uses those bounds to
 * report which part was hit, which in turn decides what Drag moves. For extracted parts,
 * ApplyPartAlteration remembers the full-score offsets before shifting the mark, and
 * SyncTempoToFullScore later writes the differences back. The remaining functions convert and
 * format values, bring old records up to date and exchange marks with XML.
 */
#include "items/Tempo.h"

#include "items/ItemAltered.h"
#include "items/ItemOps.h"
#include "items/Utf8Field.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"
#include "settings/FontMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
// Clock counts for beat units 0 to 7, from the breve to the 64th, each half of the one before,
// with the quarter (480) in row 3. kNoteGlyphs uses the same order, so the two tables must be
// changed together.
constexpr int kBeatClocks[8] = {3840, 1920, 960, 480, 240, 120, 60, 30};
constexpr uint16_t kNoteGlyphs[8] = {Glyph::noteDoubleWhole, Glyph::noteWhole,  Glyph::noteHalfUp, Glyph::noteQuarterUp,
                                     Glyph::note8thUp,       Glyph::note16thUp, Glyph::note32ndUp, Glyph::note64thUp};
// Only its width is used: it is the measure w from which the spacing of the whole figure is
// derived.
constexpr uint16_t kNoteheadGlyph = Glyph::noteheadBlack;
constexpr uint16_t kDotGlyph = Glyph::articStaccatoAbove;
constexpr uint16_t kQuarterGlyph = Glyph::noteQuarterUp;
constexpr uint16_t kEighthGlyph = Glyph::note8thUp;
// Measured but not drawn; its width fine-tunes the ends and height of the swing beam.
constexpr uint16_t kSwingKerningGlyph = Glyph::barlineShort;
const juce::Colour kHiddenColour{0xff9a9a9a};
const juce::Colour kPartColour{0xff4789b4}; // red 71, green 137, blue 180

// Where the parts of a mark fall, as drawing and bounds compute them.
struct TTempoLayout
{
    int x0 = 0, y0 = 0; // anchor
    int textWidth = 0;
    int textHeight = 0;
    int figureX = 0, figureY = 0;
    float w = 0, e = 0, g = 0; // notehead width, w/8, w/2
};

// Sizes of the mark's fonts are points at the staff's size: scaled to drawing units.
void TempoFont (CArtist& artist, const CTempo& mark, const TFontDesc& desc, const CItemContext& ctx)
{
    artist.SetFont (desc.family, mark.Ops().ScaleSize (mark, (float) desc.size, ctx), desc.style, 0);
}

void TempoMusicFont (CArtist& artist, const CTempo& mark, const CItemContext& ctx)
{
    // The scaled size is cut to a whole number here, unlike the text fonts, which keep their
    // fraction.
    artist.SetMusicFont ((int32_t) mark.Ops().ScaleSize (mark, (float) mark.musicFontSize, ctx));
}

// Computes the shared geometry and, as a side effect, leaves the artist with the music font or the
// text font selected. Callers therefore choose their own font again before they draw or measure.
TTempoLayout Layout (const CTempo& mark, CArtist& artist, const CItemContext& ctx)
{
    const auto& s = ctx;
    TTempoLayout l;
    // The repel offsets are added to the mark's own, so a shift made by AddDragShift shows without
    // altering hOffset or vOffset.
    const int h = mark.hOffset + mark.repelHOffset;
    l.x0 = s.SlotToX (mark.slot) + (h != 0 ? s.ToUnits (h) : 0);
    l.y0 = s.OffsetToY (mark.vOffset + mark.repelVOffset);
    TempoMusicFont (artist, mark, ctx);
    l.w = artist.GetGlyphWidthF (kNoteheadGlyph);
    l.e = l.w / 8.0f;
    l.g = l.w / 2.0f;
    l.figureX = l.x0;
    l.figureY = l.y0;
    if (mark.ShowsText())
    {
        TempoFont (artist, mark, mark.font, ctx);
        l.textWidth = artist.GetTextWidth (mark.GetMetroText());
        l.textHeight = (int) mark.Ops().ScaleSize (mark, (float) mark.font.size, ctx);
        // With text, the figure follows it after a gap of an eighth of a notehead, then
        // metroHOffset is applied: x0 100, text 40 wide and notehead 8 give 141 plus the converted
        // offset. Without text the metro offsets have no effect.
        l.figureX = (int) ((float) l.x0 + (float) l.textWidth + l.e) + s.ToUnits (mark.metroHOffset);
        l.figureY = l.y0 + s.ToUnits (mark.metroVOffset);
    }
    return l;
}

bool ShowsNothing (const CTempo& mark)
{
    return !mark.Has (CTempo::kShowMetro) && !mark.Has2 (CTempo::kShowSwing) && !mark.ShowsText();
}
} // namespace

int BeatUnitClocks (int beatUnit)
{
    // Out-of-range units are held to the table's ends, so 9 counts as the 64th (30 clocks) and -1
    // as the breve.
    return kBeatClocks[std::clamp (beatUnit, 0, 7)];
}

int ConvertTempoToQuarter (int tempo, int beatUnit, bool dotted)
{
    // A dot adds half the unit: a dotted quarter is 480 + 240 = 720 clocks.
    int64_t u = BeatUnitClocks (beatUnit);
    if (dotted)
        u += u / 2;
    const int64_t t = std::clamp (tempo, CTempo::kMinTempo, CTempo::kMaxTempo);
    // Tempos are in hundredths, and adding 239 rounds to the nearest one with exact halves going
    // down. A dotted quarter at 12000 (120.00) gives 18000; an eighth at 6001 is 3000.5 quarters
    // and gives 3000.
    return (int) ((t * u + 239) / 480);
}

juce::String FormatTempoValue (int value, int showMetroType)
{
    // Two decimals appear only when needed: 12000 gives "120", 12050 gives "120.50" and 12005
    // gives "120.05", where the padding keeps the zero. Type 3 drops the fraction, so 12050 gives
    // "120".
    juce::String text (value / 100);
    if (showMetroType != 3 && value % 100 != 0)
        text << "." << juce::String (value % 100).paddedLeft ('0', 2);
    return text;
}

void CTempo::InitTempo (int tempo, int beatUnit, bool dotted, const TFontDesc& textFont, const TFontDesc& metroFontDesc)
{
    // Clears everything behind the record header, so whatever isn't set below starts at zero: both
    // texts are empty and showMetroType is 0, the plain numeric figure. It has to precede the
    // assignments, or it would wipe them.
    std::memset (Bytes() + kRecordHeaderSize, 0, kSize - kRecordHeaderSize);
    Init (kType, kSize);
    displayedValue = (uint16_t) tempo;
    SetFlag (kShowMetro, true);
    SetFlag (kHasDot, dotted);
    SetNoteHead (beatUnit);
    musicFontSize = 14;
    // Offsets are in hundredths of a space, so this is four spaces from the offset origin, and
    // metroHOffset 50 is half a space.
    vOffset = -400;
    font = textFont;
    font.unused = 0;
    metroHOffset = 50;
    metroFont = metroFontDesc;
    SetFlag2 (kIsReal, true);
    SetEndNoteHead (4);
}

juce::String CTempo::GetMetroText() const
{
    // Despite the name, this is the text drawn at the anchor in front of the figure. The typed
    // replacement for the number is valueText, which GetText returns.
    return ReadUtf8Field (metroText, CTempo::kTextBytes);
}
juce::String CTempo::GetText() const
{
    return ReadUtf8Field (valueText, CTempo::kTextBytes);
}
void CTempo::SetMetroText (const juce::String& t)
{
    CopyUtf8Field (t, metroText, CTempo::kTextBytes);
}
void CTempo::SetValueText (const juce::String& t)
{
    CopyUtf8Field (t, valueText, CTempo::kTextBytes);
}

juce::String CTempo::FigureText() const
{
    // Type 1 ends in the default branch because its right-hand side is a second note, which Draw
    // paints itself; an empty string tells Draw to add nothing after the equals sign.
    switch (showMetroType)
    {
        case 0:
            return FormatTempoValue (displayedValue, 0);
        case 3:
            return FormatTempoValue (displayedValue, 3);
        case 2:
            return GetText();
        default:
            return {};
    }
}

void CTempo::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& s = ctx;
    const auto& context = ctx.GetDrawing();
    artist.SaveState();
    // True on screen for a mark in a part whose offsets differ from the stored full-score ones; it
    // selects the part colour and the connecting line at the end.
    const bool partMarked =
        s.IsShowingPart() && !context.printing &&
        ((fullHOffset != 0 && fullHOffset != hOffset) || (fullVOffset != 0 && fullVOffset != vOffset));
    if (IsSelected())
        artist.SetColour (context.selectionColour);
    else if (partMarked)
        artist.SetColour (kPartColour);
    else if (ShowsNothing (*this) && !IsHidden())
        artist.SetColour (kHiddenColour);

    // From here a running x position is passed along: each element drawn moves it by its own
    // width, so the order of the blocks fixes the order on the page.
    const TTempoLayout l = Layout (*this, artist, ctx);
    if (ShowsText())
    {
        TempoFont (artist, *this, font, ctx);
        artist.DrawText ((float) l.x0, (float) l.y0, GetMetroText());
    }
    float x = (float) l.figureX;
    const float y = (float) l.figureY;
    const bool figures = Has (kShowMetro) || Has2 (kShowSwing);
    const bool paren = Has (kHasParen) && figures;
    if (paren)
    {
        // Parentheses are 1.4 times the metro font, cut to a whole size: 12 gives 16. The closing
        // one must use the same size to match.
        artist.SetFont (metroFont.family, Ops().ScaleSize (*this, (float) (int) (metroFont.size * 1.4f), ctx), 0);
        const float p = (float) artist.GetCharWidth ('(');
        artist.DrawChar (x, y - p / 4.0f, '(');
        x += s.GetFontType() == 1 ? p : (float) ((int) p * 9 / 8);
    }
    // The figure is also drawn when it is switched off but hidden items are shown on screen and
    // there is no text, or when a selected mark would otherwise show nothing. The user then still
    // has something to see.
    const bool showFigure = Has (kShowMetro) ||
                            (!ShowsText() && !Has (kShowMetro) && context.showHidden && !context.printing) ||
                            (IsSelected() && ShowsNothing (*this));
    // If no figure is drawn, x2 stays at the start, so the swing notation or the closing
    // parenthesis follows directly.
    float x2 = x;
    if (showFigure)
    {
        TempoMusicFont (artist, *this, ctx);
        artist.DrawGlyph (x, y - l.e, kNoteGlyphs[NoteHead()]);
        // A whole note or a breve is wider than a black head: the figure follows its width.
        float x1 = x + std::max (l.w, artist.GetGlyphWidthF (kNoteGlyphs[NoteHead()])) + l.g;
        if (Has (kHasDot))
        {
            artist.DrawGlyph (x1, y, kDotGlyph);
            x1 += l.g;
        }
        TempoFont (artist, *this, metroFont, ctx);
        artist.DrawText (x1, y, "=");
        x2 = x1 + (float) artist.GetTextWidth ("=") + l.g;
        // Type 1 equates two notes, such as a quarter and a dotted quarter, and ignores the
        // numeric value; the other types print what FigureText returns.
        if (showMetroType == 1)
        {
            TempoMusicFont (artist, *this, ctx);
            artist.DrawGlyph (x2, y - l.e, kNoteGlyphs[EndNoteHead()]);
            x2 += l.g + std::max (l.w, artist.GetGlyphWidthF (kNoteGlyphs[EndNoteHead()]));
            if (Has2 (kEndHasDot))
            {
                artist.DrawGlyph (x2, y, kDotGlyph);
                x2 += l.g;
            }
        }
        else if (const juce::String text = FigureText(); text.isNotEmpty())
        {
            TempoFont (artist, *this, metroFont, ctx);
            artist.DrawText (x2, y, text);
            x2 += (float) artist.GetTextWidth (text);
        }
        if (Has2 (kShowSwing))
            x2 += l.g;
    }
    if (Has2 (kShowSwing))
    {
        // The swing sign is built from parts: two quarter glyphs joined by a beam to look like an
        // eighth pair, an equals sign, then a quarter and an eighth under a triplet bracket.
        // Distances are multiples of the notehead width w, so the sign scales with the music font.
        const float w = l.w;
        const float yn = y - l.e;
        TempoMusicFont (artist, *this, ctx);
        const float k = artist.GetGlyphWidthF (kSwingKerningGlyph);
        const float v = artist.GetGlyphWidthF (kQuarterGlyph);
        artist.DrawGlyph (x2, yn, kQuarterGlyph);
        artist.DrawGlyph (x2 + 2 * w, yn, kQuarterGlyph);
        const float thick = std::max (1.0f, w / 2.0f);
        const int beamY = (int) (yn - 3.25f * w + thick - k);
        // The beam runs between the two stems, whose position is taken from the advance width v of
        // the quarter glyph, since that glyph's stem is on its right.
        const juce::Point<int32_t> from{(int) (x2 + v - k / 2), beamY};
        const juce::Point<int32_t> to{(int) (x2 + 2 * w + v - k / 8 + 1), beamY};
        artist.DrawBeamSimple (from, to, from, to, (int32_t) thick);
        const float xq = x2 + 6 * w;
        const float xe = xq + v + w;
        artist.DrawGlyph (xq, yn, kQuarterGlyph);
        artist.DrawGlyph (xe, yn, kEighthGlyph);
        const float xf = xe + v + l.g;
        const float by = yn - 3.5f * w;
        // The bracket is drawn in two halves that leave a gap one notehead wide around the middle
        // for the "3": with w = 8 each half stops 4 units short of m.
        const float m = xq + (xf - xq) / 2;
        artist.DrawLine (xq, by + 0.5f * w, xq, by, 1.0f);
        artist.DrawLine (xq, by, m - 0.5f * w, by, 1.0f);
        artist.DrawLine (m + 0.5f * w, by, xf, by, 1.0f);
        artist.DrawLine (xf, by, xf, by + 0.5f * w, 1.0f);
        artist.SetFont (metroFont.family, Ops().ScaleSize (*this, metroFont.size * 0.58f, ctx), 3);
        artist.DrawTextCentred (m, by, "3");
        TempoFont (artist, *this, metroFont, ctx);
        artist.DrawTextCentred ((x2 + 2 * w + v + xq) / 2, y - w / 4, "=");
        // Passes on the bracket's right end, so a closing parenthesis lands behind the swing sign.
        x2 = xf;
    }
    if (paren)
    {
        artist.SetFont (metroFont.family, Ops().ScaleSize (*this, (float) (int) (metroFont.size * 1.4f), ctx), 0);
        const float q = (float) artist.GetCharWidth (')');
        artist.DrawChar (x2 + q / 4.0f, y - q / 4.0f, ')');
    }
    artist.RestoreState();
    if (partMarked)
    {
        // The line joins the full-score position to the anchor in use, which makes the part's
        // displacement visible on screen.
        const int fx = s.SlotToX (slot) + s.ToUnits (fullHOffset);
        const int fy = s.OffsetToY (fullVOffset);
        artist.DrawStyledLine ((float) fx, (float) fy, (float) l.x0, (float) l.y0, 2, (float) s.ToUnits (16));
    }
}

void CTempo::Edit (const CItemContext& ctx)
{
    const auto& s = ctx;
    s.ExecuteCommand (kSetTempoCommand, -1);
}

void CTempo::GetPartBounds (TRect& out, int part, const CItemContext& ctx) const
{
    const auto& s = ctx;
    CArtist& artist = CurrentArtist();
    // Uses the same layout as Draw, so the boxes follow the drawn mark. Layout changes the font of
    // the shared current artist, hence the font calls before each measurement below.
    const TTempoLayout l = Layout (*this, artist, ctx);
    TRect text, figure;
    // The text box rises from the baseline y0 by the scaled font size. If there is no text, the
    // rectangle stays empty, which the later steps read as an absent part.
    if (ShowsText())
        text = TRect (l.x0, l.y0 - l.textHeight, l.textWidth, l.textHeight);
    if (Has (kShowMetro) || ctx.GetDrawing().showHidden)
    {
        TempoMusicFont (artist, *this, ctx);
        const float noteWidth = std::max (l.w, artist.GetGlyphWidthF (kNoteGlyphs[NoteHead()]));
        TempoFont (artist, *this, metroFont, ctx);
        // The width is added up from the note, gaps that grow with the staff's space size, the
        // equals sign and the number. With a space of 8, a dot adds 6 units and the swing sign 72.
        int width = (int) noteWidth + s.GetSpaceSize() / 2 + artist.GetTextWidth ("=") +
                    artist.GetTextWidth (FormatTempoValue (displayedValue, 0)) + 2 * s.GetSpaceSize();
        if (Has (kHasDot))
            width += 3 * s.GetSpaceSize() / 4;
        int top = l.figureY - (int) Ops().ScaleSize (*this, (float) musicFontSize, ctx);
        // The figure's box reaches at least as high as the text's box.
        if (!text.isEmpty())
            top = std::min (top, text.getY());
        if (Has2 (kShowSwing))
        {
            width += 9 * s.GetSpaceSize();
            top -= 3 * s.GetSpaceSize();
        }
        // The note of the figure reaches with its stem above the music font's size and
        // with its head below the baseline.
        TempoMusicFont (artist, *this, ctx);
        int bottom = l.figureY;
        for (const uint16_t glyph : { kNoteGlyphs[NoteHead()], showMetroType == 1 ? kNoteGlyphs[EndNoteHead()] : (uint16_t) 0 })
            if (glyph != 0)
            {
                // The ink box is relative to the glyph's origin, which Draw puts at y - l.e; the
                // same shift is applied here. Floor for the top and ceil for the bottom round
                // outwards, so no ink is cut off.
                const auto ink = artist.GetGlyphInkBox (glyph);
                if (! ink.isEmpty())
                {
                    top = std::min (top, (int) std::floor ((float) l.figureY - l.e + ink.getY()));
                    bottom = std::max (bottom, (int) std::ceil ((float) l.figureY - l.e + ink.getBottom()));
                }
            }
        figure = TRect (l.figureX, top, width, std::max (1, bottom - top));
    }
    // For the whole mark the two boxes are merged, or the one that isn't empty is taken.
    if (part == kTextPart)
        out = text;
    else if (part == kFigurePart)
        out = figure;
    else
        out = text.isEmpty() ? figure : figure.isEmpty() ? text : text.getUnion (figure);
    // The allowance for parentheses applies to the whole mark only: one space wider and half a
    // space higher, with the bottom edge unchanged. Text and figure boxes asked for separately
    // don't include it.
    if (part == kWholeItem && Has (kHasParen) && ((Has (kShowMetro) || Has2 (kShowSwing)) || IsSelected()))
        out = TRect (out.getX(), out.getY() - s.GetSpaceSize() / 2, out.getWidth() + s.GetSpaceSize(),
                     out.getHeight() + s.GetSpaceSize() / 2);
}

THit CTempo::HitTest (TPoint p, const CItemContext& ctx) const
{
    const bool showHidden = ctx.GetDrawing().showHidden;
    if (IsHidden() && !showHidden && !IsSelected())
        return {};
    TRect r;
    // Text is tested first, so it wins where the two boxes overlap.
    if (ShowsText())
    {
        GetPartBounds (r, kTextPart, ctx);
        if (r.contains (p))
            return THit::Part (0);
    }
    if (Has (kShowMetro) || Has2 (kShowSwing) || showHidden || IsSelected())
    {
        GetPartBounds (r, kFigurePart, ctx);
        // The figure is reported as its own part only beside a text. Without text it yields part
        // 0, and Drag then moves the whole mark instead of the metro offsets, which Layout would
        // ignore.
        if (r.contains (p))
            return THit::Part (ShowsText() ? kFigurePart : 0);
    }
    return {};
}

void CTempo::DragBy (int dx, int dy, bool figureOnly)
{
    // The figure's offsets are relative to the end of the text, so moving the mark itself carries
    // the figure along.
    if (figureOnly)
    {
        metroHOffset = (int16_t) (metroHOffset + dx);
        metroVOffset = (int16_t) (metroVOffset + dy);
    }
    else
    {
        hOffset = (int16_t) (hOffset + dx);
        vOffset = (int16_t) (vOffset + dy);
    }
}

void CTempo::Drag (TDragContext& context, const CItemContext& ctx)
{
    // Drawing units become hundredths of a space: 5 units at a space of 8 give 62, with the
    // fraction dropped. The lower bound of 1 prevents a division by zero.
    const int space = std::max (1, ctx.GetSpaceSize());
    DragBy (context.dx * 100 / space, context.dy * 100 / space, context.hit.part == kFigurePart);
}

bool CTempo::MovesIntoNextBar (int newSlot, int draggedPart, const CItemContext& ctx) const
{
    const auto& s = ctx;
    // A figure beside a text is placed relative to that text, so dragging it never changes the
    // mark's bar.
    if (draggedPart == kFigurePart && ShowsText())
        return false;
    // The move needs a slot of 1024 or more and a following bar, and it is refused when this bar
    // ends its system or the next one starts a multi-bar rest.
    return newSlot >= 1024 && s.GetBarIndex() < (s.GetBarCount() - 1) && !s.BarEndsSystem() && !s.NextBarStartsMultiRest();
}

void CTempo::ApplyPartAlteration (const CBarItem* alteration)
{
    // The full-score offsets are saved before the alteration is checked, so without a usable one
    // GetPartDeltas gives zeros. Calling this again on a shifted mark would record the shifted
    // values as the full-score ones.
    fullHOffset = hOffset;
    fullVOffset = vOffset;
    fullMetroHOffset = metroHOffset;
    fullMetroVOffset = metroVOffset;
    if (alteration == nullptr || alteration->type != 224 || alteration->size < 56)
        return;
    // The alteration's values start after its type and index words.
    int16_t d[4];
    std::memcpy (d, alteration->Bytes() + kBarItemHeaderSize + 4, sizeof (d));
    hOffset = (int16_t) (hOffset + d[0]);
    vOffset = (int16_t) (vOffset + d[1]);
    metroHOffset = (int16_t) (metroHOffset + d[2]);
    metroVOffset = (int16_t) (metroVOffset + d[3]);
}

// The inverse of ApplyPartAlteration, in the same order: a full offset of 30 altered by 12 gives
// 42, and 42 - 30 returns 12.
void CTempo::GetPartDeltas (int16_t (&d)[4]) const
{
    d[0] = (int16_t) (hOffset - fullHOffset);
    d[1] = (int16_t) (vOffset - fullVOffset);
    d[2] = (int16_t) (metroHOffset - fullMetroHOffset);
    d[3] = (int16_t) (metroVOffset - fullMetroVOffset);
}

void CTempo::UpgradeSize (int fileVersion, bool oldMacReader)
{
    if (fileVersion < 768 && !oldMacReader)
    {
        colour = 0;
        playOffset = 0;
    }
    if (fileVersion < 1024)
    {
        // Old values are whole beats, so 120 becomes 12000. The product is computed as an int and
        // capped before narrowing, so 700 becomes 65535 instead of wrapping. A second pass would
        // multiply again.
        displayedValue = (uint16_t) std::min (displayedValue * 100, 65535);
        std::memset (valueText, 0, sizeof (valueText));
        // The old end-note flag becomes display type 1; it must be read before the next line
        // clears it.
        showMetroType = Has2 (kUseEndNote) ? 1 : 0;
        SetFlag2 (kUseEndNote, false);
    }
    repelHOffset = repelVOffset = 0;
    size = kSize;
}

// Accumulates in the repel offsets, which Layout adds to the mark's own; UpgradeSize resets them
// to zero.
void CTempo::AddDragShift (int dx, int dy)
{
    repelHOffset = (int16_t) (repelHOffset + dx);
    repelVOffset = (int16_t) (repelVOffset + dy);
}

void FixUpTempoFonts (CTempo& mark, const std::function<bool (TFontDesc&)>& resolve, int fileVersion)
{
    // Both fonts are resolved for every file version, whatever the callback returns; only the
    // scaling below depends on the version.
    resolve (mark.font);
    resolve (mark.metroFont);
    if (fileVersion >= 1280)
        return;
    // Rounds to the nearest whole size: 14 gives 9.8 and becomes 10, 12 gives 8.4 and becomes 8.
    // Applying it twice would shrink the fonts twice.
    auto scaled = [] (int v) { return (int) std::trunc (v * 0.7 + 0.5); };
    mark.font.size = (int16_t) scaled (mark.font.size);
    mark.metroFont.size = (int16_t) scaled (mark.metroFont.size);
    mark.musicFontSize = (uint8_t) scaled (mark.musicFontSize);
}

bool SyncTempoToFullScore (const CTempo& mark, CItemBuffer& fullScoreCell)
{
    // The key combines type, the kIsReal flag, voice and alter id, so the alteration is matched to
    // this mark and not to another tempo in the same cell.
    const TPartAlterKey key{CTempo::kType, mark.Has2 (CTempo::kIsReal) ? 1 : 0, mark.GetVoice(), mark.GetAlterId()};
    CItemAltered* alteration = FindPartAlter (fullScoreCell, key, true);
    if (alteration == nullptr)
        return false;
    int16_t deltas[4];
    mark.GetPartDeltas (deltas);
    // Differences are stored rather than positions, so a later move in the full score still
    // carries over to the part. The order must be the one ApplyPartAlteration reads.
    alteration->SetFirstValues (deltas, 4);
    return true;
}

void CTempo::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    // Flags that are off are left out of the element, and ReadXml takes a missing one as false.
    auto flag = [&e] (const char* name, bool on)
    {
        if (on)
            e.setAttribute (name, 1);
    };
    flag ("showText", Has (kShowText));
    flag ("showMetro", Has (kShowMetro));
    flag ("hasDot", Has (kHasDot));
    flag ("hasParen", Has (kHasParen));
    flag ("isReal", Has2 (kIsReal));
    flag ("showSwing", Has2 (kShowSwing));
    flag ("useEndNote", Has2 (kUseEndNote));
    flag ("endHasDot", Has2 (kEndHasDot));
    e.setAttribute ("noteHead", NoteHead());
    e.setAttribute ("endNoteHead", EndNoteHead());
    e.setAttribute ("displayedValue", displayedValue);
    e.setAttribute ("musicFontSize", musicFontSize);
    auto offset = [&e] (const char* name, int v)
    {
        if (v != 0)
            e.setAttribute (name, v);
    };
    offset ("hOffset", hOffset);
    offset ("vOffset", vOffset);
    offset ("repelHOffset", repelHOffset);
    offset ("repelVOffset", repelVOffset);
    XmlSetItemFontAttribute (e, "font", font);
    e.setAttribute ("showMetroType", showMetroType);
    offset ("metroHOffset", metroHOffset);
    offset ("metroVOffset", metroVOffset);
    XmlSetItemFontAttribute (e, "metroFont", metroFont);
    e.setAttribute ("metroText", GetMetroText());
    e.setAttribute ("valueText", GetText());
}

void CTempo::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    // The upper four bits of both flag bytes survive; the lower ones are cleared and rebuilt from
    // the attributes.
    flags = (uint8_t) (flags & 0xf0);
    flags2 = (uint8_t) (flags2 & 0xf0);
    SetFlag (kShowText, XmlGetBool (e, "showText", false));
    SetFlag (kShowMetro, XmlGetBool (e, "showMetro", false));
    SetFlag (kHasDot, XmlGetBool (e, "hasDot", false));
    SetFlag (kHasParen, XmlGetBool (e, "hasParen", false));
    SetFlag2 (kIsReal, XmlGetBool (e, "isReal", false));
    SetFlag2 (kShowSwing, XmlGetBool (e, "showSwing", false));
    SetFlag2 (kUseEndNote, XmlGetBool (e, "useEndNote", false));
    SetFlag2 (kEndHasDot, XmlGetBool (e, "endHasDot", false));
    // Beat units beyond the eight table rows are held to the last one.
    if (e.hasAttribute ("noteHead"))
        SetNoteHead (XmlGetInt (e, "noteHead", 0, INT_MIN, INT_MAX) & 0x0f);
    // The guarded attributes change their field only when present, so a missing one keeps the
    // value the mark already had.
    if (e.hasAttribute ("endNoteHead"))
        SetEndNoteHead (XmlGetInt (e, "endNoteHead", 0, INT_MIN, INT_MAX) & 0x0f);
    if (e.hasAttribute ("displayedValue"))
        displayedValue = (uint16_t) (XmlGetInt (e, "displayedValue", 0, INT_MIN, INT_MAX) & 0xffff);
    if (e.hasAttribute ("musicFontSize"))
        musicFontSize = (uint8_t) (XmlGetInt (e, "musicFontSize", 0, INT_MIN, INT_MAX) & 0xff);
    hOffset = (int16_t) XmlGetInt (e, "xOffset", 0, -32768, 32767);
    vOffset = (int16_t) XmlGetInt (e, "yOffset", 0, -32768, 32767);
    // The values just read from xOffset and yOffset serve as defaults here, so either pair of
    // names is accepted and hOffset and vOffset win if both are given. With neither, the offset
    // becomes 0.
    hOffset = (int16_t) XmlGetInt (e, "hOffset", hOffset, -32768, 32767);
    vOffset = (int16_t) XmlGetInt (e, "vOffset", vOffset, -32768, 32767);
    XmlGetItemFontAttribute (e, "font", font);
    showMetroType = (uint8_t) XmlGetInt (e, "showMetroType", showMetroType, 0, 255);
    metroHOffset = (int16_t) XmlGetInt (e, "metroHOffset", 0, -32768, 32767);
    metroVOffset = (int16_t) XmlGetInt (e, "metroVOffset", 0, -32768, 32767);
    XmlGetItemFontAttribute (e, "metroFont", metroFont);
    CopyUtf8Field (e.getStringAttribute ("metroText"), metroText, CTempo::kTextBytes);
    CopyUtf8Field (e.getStringAttribute ("valueText"), valueText, CTempo::kTextBytes);
}
} // namespace kantorel
