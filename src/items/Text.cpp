/*
 * Stores, measures, draws, drags and saves a text item whose characters and formatting lie in one
 * record behind a fixed struct. The text comes first, then a block that is either one font
 * (noStyles set) or a count of style runs, the runs, a count of line records and the lines. Since
 * the block's place follows from the text's length, the setters rewrite that area as a whole and
 * keep size in step, while the getters hold the stored counts to what size allows. Drawing, bounds
 * and enclosure all start from Placement, which uses the stored box or measures one when there is
 * none. A horizontal drag is kept in a shared drag state until the drop, and Anchor and GetBounds
 * add it meanwhile.
 */
#include "items/Text.h"

#include "items/TextAndJumpOps.h"
#include "items/ItemTypes.h"
#include "items/ItemContext.h"
#include "items/Utf8Field.h"
#include "items/DrawContext.h"
#include "render/Artist.h"
#include "settings/AppearancePrefs.h"
#include "settings/ChunkReader.h"
#include "settings/FontXml.h"
#include "util/Xml.h"

#include <array>
#include <cmath>
#include <cstring>

// Text records carry their text and styles behind the fixed struct, inside the record's
// own storage; the compiler only sees the struct's size.
#pragma GCC diagnostic ignored "-Wstringop-overflow"

namespace kantorel
{
namespace
{
// One state shared by all texts, so one text at a time can be dragged. It holds which text that is
// and the horizontal distance so far.
TextDragState textDragState;

// Copying the bytes avoids any demand on the alignment of p, which points into the middle of a
// record.
int16_t readInt16 (const uint8_t* p)
{
    int16_t v;
    std::memcpy (&v, p, 2);
    return v;
}

void writeInt16 (uint8_t* p, int v)
{
    const auto s = (int16_t) v;
    std::memcpy (p, &s, 2);
}

// Types 0 and 2 repeat the letter after Z, types 1 and 3 add a number; from type 2 on the letters
// are small. With n = 27, type 0 gives "BB" and type 1 gives "B2". n must not be negative, which
// GetLineText sees to.
juce::String sequenceLetters (int n, int type)
{
    const juce::juce_wchar letter = (type >= 2 ? 'a' : 'A') + (juce::juce_wchar) (n % 26);
    juce::String s;
    if (type == 0 || type == 2)
    {
        for (int i = 0; i <= n / 26; ++i)
            s += juce::String::charToString (letter);
    }
    else
    {
        s = juce::String::charToString (letter);
        if (n > 25)
            s += juce::String (n - 25);
    }
    return s;
}
} // namespace

TextDragState& TextDrag()
{
    return textDragState;
}

// The stored length is held to the bytes that size leaves behind the fixed struct. With 10 such
// bytes and a dataLength of 40 the result is 10, so readers stay inside the record.
int CText::StoredDataLength() const
{
    return juce::jlimit (0, juce::jmax (0, (int) size - kFixedSize), (int) dataLength);
}

juce::String CText::GetText() const
{
    return ReadUtf8Field (reinterpret_cast<const char*> (Bytes()) + kFixedSize, StoredDataLength());
}

// The record's storage must already have room for the longer text: size is changed here, but
// nothing is reallocated.
void CText::SetText (const juce::String& text)
{
    // Keep the block that follows the old text, then write the text and the block again.
    const int oldLength = StoredDataLength();
    // The block is copied out first because a longer text would overwrite it where it stands. The
    // limits turn a size smaller than the fixed struct into an empty block.
    const int blockBytes = juce::jlimit (0, kMaxItemSize, (int) size - kFixedSize - oldLength);
    std::vector<uint8_t> block (BlockBytes(), BlockBytes() + blockBytes);

    const char* utf8 = text.toRawUTF8();
    const int n = Utf8CutLength (utf8, (int) std::strlen (utf8), kMaxTextBytes);
    // An empty text takes 2 bytes, 3 bytes of text take 4, and 4 bytes take 6. dataLength thus
    // counts the terminator and padding too, and the block starts at an even distance from the
    // fixed struct.
    const int newLength = (n + 2) & ~1; // the terminator, rounded up to even
    auto* area = Bytes() + kFixedSize;
    std::memset (area, 0, (size_t) newLength);
    std::memcpy (area, utf8, (size_t) n);
    dataLength = (int16_t) newLength;
    if (!block.empty())
        std::memcpy (area + newLength, block.data(), block.size());
    size = (int16_t) (kFixedSize + newLength + (int) block.size());
}

// Gives an all-zero font when the text is styled or the record is too short to hold a font behind
// the text.
TFontDesc CText::GetSingleFont() const
{
    TFontDesc f{};
    if (noStyles != 0 && kFixedSize + StoredDataLength() + (int) sizeof (TFontDesc) <= size)
        std::memcpy (&f, BlockBytes(), sizeof f);
    return f;
}

// Replaces whatever block was there, so the style runs and line records of a styled text are lost.
// SetFontInPlace is the way to keep them.
void CText::SetFont (const TFontDesc& font)
{
    noStyles = 1;
    size = (int16_t) (kFixedSize + StoredDataLength() + (int) sizeof (TFontDesc));
    std::memcpy (BlockBytes(), &font, sizeof font);
}

// At least 4 bytes are needed, for the two counts. A stored count is cut to the runs that fit:
// with 20 bytes behind the text, at most (20 - 4) / 8 = 2.
int CText::GetStyleCount() const
{
    const int room = size - kFixedSize - StoredDataLength();
    if (noStyles != 0 || room < 4)
        return 0;
    return juce::jlimit (0, juce::jmin (kMaxStyles, (room - 4) / 8), (int) readInt16 (BlockBytes()));
}

// The line count sits behind the first count and all runs. With 28 bytes and 2 runs, 28 - 2 - 16 =
// 10 bytes remain, which hold the count and one line record.
int CText::GetBreakCount() const
{
    const int styles = GetStyleCount();
    const int room = size - kFixedSize - StoredDataLength() - 2 - 8 * styles;
    if (noStyles != 0 || room < 2)
        return 0;
    return juce::jlimit (0, juce::jmin (kMaxBreaks, (room - 2) / 8), (int) readInt16 (BlockBytes() + 2 + 8 * styles));
}

// An index out of range gives an all-zero run rather than an error.
TTextStyleRun CText::GetStyle (int i) const
{
    TTextStyleRun run{};
    if (i >= 0 && i < GetStyleCount())
        std::memcpy (&run, BlockBytes() + 2 + 8 * i, sizeof run);
    return run;
}

TTextLine CText::GetBreak (int i) const
{
    TTextLine line{};
    if (i >= 0 && i < GetBreakCount())
        std::memcpy (&line, BlockBytes() + 4 + 8 * (GetStyleCount() + i), sizeof line);
    return line;
}

// Overwrites the block in place and makes the text a styled one, dropping entries beyond the two
// maxima. Runs and lines that are to survive must have been copied out of the record beforehand,
// as UpgradeLegacyData and SetFontInPlace do.
void CText::SetStyles (const std::vector<TTextStyleRun>& runs, const std::vector<TTextLine>& lines)
{
    const int ns = juce::jmin (kMaxStyles, (int) runs.size());
    const int nb = juce::jmin (kMaxBreaks, (int) lines.size());
    noStyles = 0;
    size = (int16_t) (kFixedSize + StoredDataLength() + 4 + 8 * (ns + nb));
    uint8_t* p = BlockBytes();
    writeInt16 (p, ns);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (ns > 0)
        std::memcpy (p + 2, runs.data(), (size_t) (8 * ns));
    writeInt16 (p + 2 + 8 * ns, nb);
    if (nb > 0)
        std::memcpy (p + 4 + 8 * ns, lines.data(), (size_t) (8 * nb));
}

// Works the size out from the contents, using the limited counts, so bytes in the record that
// belong to no run or line are not included.
int CText::ComputeSize() const
{
    if (noStyles != 0)
        return kFixedSize + StoredDataLength() + (int) sizeof (TFontDesc);
    return kFixedSize + StoredDataLength() + 4 + 8 * (GetStyleCount() + GetBreakCount());
}

juce::String CText::GetLineText (const CItemContext& ctx, int barNumber) const
{
    const juce::String stored = GetText();
    juce::String s = stored;
    // A sequenceStart of -1 means the text is not numbered. Letters are appended to the stored
    // text, but from type 4 on a number takes its place: sequenceNumber 2 gives "C" after the text
    // for type 0 and "3" alone for type 4. With showBarNumber set, type 4 keeps the stored text
    // and leaves the number to the step below.
    if (textType == 2 && sequenceStart != -1)
    {
        const int n = juce::jmax (0, (int) sequenceNumber);
        if (sequenceType >= 4)
            s = showBarNumber != 0 ? stored : juce::String (n + 1);
        else
            s += sequenceLetters (n, sequenceType);
    }
    if (showBarNumber != 0)
    {
        // A barNumber passed in is used without the context's offset. Both ways count from zero,
        // hence the 1 added for display.
        const int number = barNumber >= 0 ? barNumber : ctx.GetBarIndex() + ctx.GetBarNumberOffset();
        s += juce::String (number + 1);
    }
    return s;
}

// Nothing in the record notes that it has been scaled, so a second call would shrink the fonts
// again.
void CText::UpgradeLegacyData (int fileVersion)
{
    // The binary reader passes its fix-up level (768 or 1024); the sizes follow the
    // version of the file being loaded.
    if (LegacyRead().fileVersion > 0)
        fileVersion = LegacyRead().fileVersion;
    if (fileVersion >= 1280)
        return;
    // Adding 0.5 before cutting off rounds to the nearest size: 24 becomes 16.8 and then 17.
    const auto scaled = [] (int16_t size) { return (int16_t) std::trunc (size * 0.7 + 0.5); };
    if (noStyles != 0)
    {
        TFontDesc f = GetSingleFont();
        f.size = scaled (f.size);
        SetFont (f);
        return;
    }
    std::vector<TTextStyleRun> runs;
    std::vector<TTextLine> lines;
    for (int i = 0; i < GetStyleCount(); ++i)
    {
        TTextStyleRun r = GetStyle (i);
        r.font.size = scaled (r.font.size);
        runs.push_back (r);
    }
    for (int j = 0; j < GetBreakCount(); ++j)
    {
        TTextLine l = GetBreak (j);
        // Whole-number division cuts off the fraction, so a height of 24 becomes 19. Positions and
        // widths stay as they are.
        l.height = (int16_t) (l.height * 8 / 10);
        l.ascent = (int16_t) (l.ascent * 9 / 10);
        lines.push_back (l);
    }
    SetStyles (runs, lines);
}

// The text goes in before the font, because SetFont places the font by the length of the text.
void CText::InitDefaults()
{
    sequenceStart = -1;
    noStyles = 1;
    SetText ({});
    SetFont (Prefs().DefaultFonts[0]);
}

// Leaves the font set in the artist; callers that must keep theirs push it first. A scalePct of 0
// counts as no scaling.
void CText::SetBodyFont (CArtist& a, const TFontDesc& font, const CItemContext& ctx) const
{
    float points = (float) font.size;
    if (type == ItemType::kPageText)
    {
        // Page texts scale with the page, not with a staff.
        if (scalePct != 0)
            points = points * (float) scalePct / 100.0f;
        points *= ctx.GetPageScale();
    }
    else
        points = ScaleSize (points, ctx);
    a.SetFont (font.family, points, font.style);
}

// The point on the baseline where the text box begins at its left. For a page text the ascent
// comes from the font now set in the artist, so the body font has to be set first when the result
// is used for drawing.
TPoint CText::Anchor (CArtist& a, const CItemContext& ctx) const
{
    const TPlacement placed = Placement (a, ctx);
    TFontMetrics fm;
    a.GetFontMetrics (fm);
    if (type == ItemType::kPageText)
    {
        const int page = pageNumber < 0 ? 0 : ctx.GetDrawing().pageIndex;
        const int width = placed.boxWidth;
        int left = ctx.LeftContentEdge (page);
        // Centres the box between the margins: with a page width of 2000, margins of 100 and 200
        // and a box of 300, it starts 700 to the right of the left content edge.
        if (pageAlign == 1)
            left += (ctx.GetPageWidth() - width - ctx.GetLeftMargin() - ctx.GetRightMargin()) / 2;
        else if (pageAlign == 2)
            left = ctx.RightContentEdge (page) - width;
        const int top =
            (textType == 2 ? ctx.GetPageHeight() - ctx.GetBottomMargin() : ctx.GetTopMargin()) + placed.vOffset;
        int x = ctx.PageToDrawing (left + hOffset);
        if (TextDrag().dragged == this)
            x += TextDrag().totalX;
        return {x, ctx.PageToDrawing (top) + fm.ascent};
    }
    int x = ctx.SlotToX (slot) + ctx.ToUnits (hOffset + repelHOffset);
    if (TextDrag().dragged == this)
        x += TextDrag().totalX;
    // The baseline can be any 32-bit number read from a file; limiting it first keeps the sum with
    // the offsets from overflowing.
    return {x, ctx.OffsetToY ((int) juce::jlimit (-1000000, 1000000, placed.baseLine) + placed.vOffset + repelVOffset)};
}

// Changes nothing in the item, so const methods such as GetBounds can use it before the item has
// been laid out. A styled text is never measured here: its stored box is returned even when the
// height is 0.
CText::TPlacement CText::Placement (CArtist& a, const CItemContext& ctx) const
{
    TPlacement p{(int16_t) std::abs ((int) boxWidth), (int16_t) std::abs ((int) boxHeight), baseLine, vOffset};
    if (p.boxHeight != 0 || noStyles == 0)
        return p;
    // Not measured yet: the box of the single font's line and, without a baseline, the
    // baseline and offset that go with the font.
    const TFontDesc font = GetSingleFont();
    // The font is pushed and popped so that the caller's font, whose metrics Anchor reads
    // afterwards, is still in force.
    a.PushFont();
    SetBodyFont (a, font, ctx);
    TFontMetrics fm;
    a.GetFontMetrics (fm);
    const int width = a.GetTextWidth (GetLineText (ctx));
    const int height = std::abs (fm.ascent + fm.descent);
    p.boxWidth = (int16_t) juce::jlimit (0, 32767, ctx.DrawingToPage (width));
    p.boxHeight = (int16_t) juce::jlimit (0, 32767, ctx.DrawingToPage (height));
    // The baseline is taken at the font's own size, so it does not depend on the scale of the
    // context. vOffset moves only together with a missing baseline; once MeasureBox has stored a
    // nonzero one, the shift is not applied again.
    if (baseLine == 0)
    {
        a.SetFont (font.family, (float) font.size, font.style);
        TFontMetrics unscaled;
        a.GetFontMetrics (unscaled);
        p.baseLine = 16 * unscaled.ascent;
        p.vOffset = (int16_t) juce::jlimit (-32768, 32767, vOffset + 8 * unscaled.descent);
    }
    a.PopFont();
    return p;
}

// Stores what Placement finds, so later calls return the stored values instead of measuring again.
void CText::MeasureBox (CArtist& a, const CItemContext& ctx)
{
    const TPlacement p = Placement (a, ctx);
    boxWidth = p.boxWidth;
    boxHeight = p.boxHeight;
    baseLine = p.baseLine;
    vOffset = p.vOffset;
}

void CText::LayOut (const CItemContext& ctx)
{
    MeasureBox (CurrentArtist(), ctx);
}

void CText::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const TPlacement placed = Placement (CurrentArtist(), ctx);
    const int width = ctx.PageToDrawing (placed.boxWidth);
    const int height = ctx.PageToDrawing (placed.boxHeight);
    if (type == ItemType::kPageText)
    {
        TFontMetrics fm;
        CurrentArtist().GetFontMetrics (fm);
        const TPoint anchor = Anchor (CurrentArtist(), ctx);
        // Anchor added the ascent of this same font, so taking it off gives the top of the box
        // whatever font is set.
        out = {anchor.x, anchor.y - fm.ascent, width, height};
        return;
    }
    int left = ctx.SlotToX (slot) + ctx.ToUnits (hOffset + repelHOffset);
    if (TextDrag().dragged == this)
        left += TextDrag().totalX;
    out = {left, ctx.OffsetToY (placed.vOffset + repelVOffset), width, height};
}

// Returns the margin an enclosure needs, 0.8 of the line height (20 for ascent 20 and descent 5),
// and puts the area taken by the text in box. With draw false it only measures. The font it sets
// stays in the artist.
int CText::DrawBody (CArtist& a, TRect& box, const CItemContext& ctx, bool draw) const
{
    const bool pageUnits = type == ItemType::kPageText;
    if (noStyles != 0)
    {
        SetBodyFont (a, GetSingleFont(), ctx);
        TFontMetrics fm;
        a.GetFontMetrics (fm);
        const TPoint anchor = Anchor (a, ctx);
        const juce::String text = GetLineText (ctx);
        const int width = a.GetTextWidth (text);
        // A single character gets a box as high as it is wide, which makes the enclosure built on
        // it even on all sides.
        const int height = text.length() == 1 ? width : fm.ascent + fm.descent;
        const int boxW = juce::jmax (width, ctx.PageToDrawing (Placement (a, ctx).boxWidth));
        // The text is placed within the wider of its own width and the stored box: for a box of
        // 100 and a text of 40, centring moves it 30 to the right and right alignment 60.
        const int x = align == 1 ? anchor.x + (boxW - width) / 2 : align == 2 ? anchor.x + boxW - width : anchor.x;
        box = {x, anchor.y - fm.ascent, width, height};
        const int margin = juce::roundToInt (0.8f * (float) (fm.ascent + fm.descent));
        if (!draw)
            return margin;
        if (opaque != 0)
            a.FillBackgroundRect (box);
        if (align == 1)
            a.DrawTextCentred ((float) anchor.x + (float) boxW / 2.0f, (float) anchor.y, text);
        else if (align == 2)
            a.DrawTextRight ((float) (anchor.x + boxW), (float) anchor.y, text);
        else
            a.DrawText ((float) anchor.x, (float) anchor.y, text);
        return margin;
    }

    // Styled text is drawn in pieces. Characters collect in run until a line or style record
    // changes the position or font, and flush then draws them with the old settings.
    GetBounds (box, ctx);
    if (opaque != 0 && draw)
        a.FillBackgroundRect (box);
    const auto units = [&] (int v) { return pageUnits ? ctx.PageToDrawing (v) : ctx.ToUnits (v); };
    const juce::String text = GetText();
    const int ns = GetStyleCount();
    const int nb = GetBreakCount();
    int nextRun = 0, nextLine = 0;
    int x = box.getX();
    int top = box.getY();
    TFontMetrics fm;
    a.GetFontMetrics (fm);
    int y = top + fm.ascent;
    int right = box.getRight();
    int margin = 0;
    juce::String run;
    const auto flush = [&]
    {
        if (run.isEmpty())
            return;
        if (draw && chordText != 0)
            a.DrawTextWithAccidental ((float) x, (float) y, run, a.GetFont(), 0, false);
        else if (draw)
            a.DrawText ((float) x, (float) y, run);
        // Moves on by the width of the piece, so the next style continues where this one ended.
        x += a.GetTextWidth (run);
        right = juce::jmax (right, x);
        run.clear();
    };
    const int length = text.length();
    // The loop goes one step past the last character so that records positioned at the very end
    // are still taken. Positions count characters, not bytes.
    for (int i = 0; i <= length; ++i)
    {
        while (nextLine < nb && GetBreak (nextLine).position <= i)
        {
            const TTextLine line = GetBreak (nextLine++);
            if (line.position < i)
                continue; // a line record out of order starts nothing
            flush();
            const int w = ctx.PageToDrawing (line.width);
            x = align == 1 ? box.getCentreX() - w / 2 : align == 2 ? box.getRight() - w : box.getX();
            // The baseline is set from the line's top before top moves on. With ascent 10 and
            // height 14, the first two baselines lie 10 and 24 below the box's top.
            y = top + units (line.ascent);
            top += units (line.height);
        }
        while (nextRun < ns && GetStyle (nextRun).startPosition <= i)
        {
            const TTextStyleRun style = GetStyle (nextRun++);
            // A run whose position has already gone by is skipped, as with the lines, so runs must
            // be stored in ascending order to take effect.
            if (style.startPosition < i)
                continue;
            flush();
            TFontDesc f = style.font;
            if (ctx.GetFontType() == 1)
            {
                f.family = (int16_t) FindFontFamily ("Vardelo Groove Text", true);
                f.size = (int16_t) (f.size + 1 + (textType == 2 ? 1 : 0));
            }
            SetBodyFont (a, f, ctx);
            TFontMetrics rm;
            a.GetFontMetrics (rm);
            // The largest font among the runs decides the margin; without any run it stays 0.
            margin = juce::jmax (margin, juce::roundToInt (0.8f * (float) (rm.ascent + rm.descent)));
        }
        if (i == length)
            break;
        const juce::juce_wchar c = text[i];
        // Line ends are not drawn and do not start a line themselves; that is done by the line
        // records.
        if (c != '\r' && c != '\n')
            run += juce::String::charToString (c);
    }
    flush();
    // Text may reach past the stored box, so the box is widened to the furthest point drawn.
    box.setRight (right);
    return margin;
}

// Grows the text box by parts of the margin m. For m = 20 and a box of 100 x 40, a styled text
// gives 120 x 55, the groove font 112 x 52 and any other single font 124 x 64.
TRect CText::EnclosureRect (TRect box, int m, bool grooveTextFont) const
{
    const int u = m / 3;
    const int v = 2 * u;
    const int w = box.getWidth(), h = box.getHeight();
    if (noStyles == 0)
    {
        const int n = m / 2;
        return {box.getX() - n, box.getY() - n, juce::jmax (0, w + 2 * n), juce::jmax (0, h + 2 * n) - m / 4};
    }
    if (grooveTextFont)
        return {box.getX() - u, box.getY() - u, juce::jmax (0, w + v), juce::jmax (0, h + v)};
    const int width = w + v < 1 ? v : juce::jmax (0, w + 4 * u);
    const int height = h + v < 1 ? v : juce::jmax (0, h + 2 * v);
    return {box.getX() - v, box.getY() - v, width, height};
}

bool CText::DrawsEnclosure() const
{
    return showEnclosure != 0 && !(textType == 2 && Prefs().NoRehearsalBox);
}

bool CText::UsesGrooveBox() const
{
    return noStyles != 0 && GetFontFamilyName (GetSingleFont().family) == "Vardelo Groove Text";
}

// Works on a copy, so the kind stored in the item, and with it what is saved, stays as it was.
TEnclosure CText::EnclosureDrawn (bool grooveTextFont) const
{
    // The groove text font draws a plain box with rounded corners.
    TEnclosure e = enclosure;
    if (grooveTextFont && e.kind == 0)
        e.kind = 4;
    return e;
}

TRect CText::DrawnBounds (const CItemContext& ctx) const
{
    TRect box;
    GetBounds (box, ctx);
    if (type == ItemType::kPageText || ! DrawsEnclosure() || enclosure.kind == 3)
        return box;
    // The box and margin the drawing takes (measured as it measures them, at this zoom);
    // the frame grows by its stroke (and a circle by its curve) as the enclosure's drawing does.
    auto& a = CurrentArtist();
    // DrawBody leaves its last font set, so it is run between a push and a pop.
    a.PushFont();
    TRect body;
    const int m = DrawBody (a, body, ctx, false);
    a.PopFont();
    box = box.getUnion (body);
    const bool groove = UsesGrooveBox();
    const TEnclosure e = EnclosureDrawn (groove);
    const TRect r = EnclosureRect (body, m, groove);
    const float t = e.thickness <= 1 ? 1.0f : std::max (1.0f, Ops().ToPixelsF (*this, e.thickness, ctx));
    // For a space size of 16 this is 2 x ((256 + 49) / 100) = 6 extra on each side.
    const int curve = e.kind == 2 ? 2 * std::max (1, (ctx.GetSpaceSize() * 16 + 49) / 100) : 0;
    const TRect frame = EnclosureFrame (*this, r.getTopLeft(), r.getBottomRight(), e, ctx)
                            .expanded ((int) std::ceil (t) + curve);
    return box.getUnion (frame);
}

// The enclosure is built on the box and margin that DrawBody returns, so the body has to be drawn
// first. The selection colour covers both and is put back to black at the end; it is not used in
// printing.
void CText::Draw (CArtist& a, const CItemContext& ctx)
{
    const bool highlight = IsSelected() && !ctx.GetDrawing().printing;
    if (highlight)
        a.SetColour (ctx.GetDrawing().selectionColour);
    TRect box;
    const int m = DrawBody (a, box, ctx);
    if (DrawsEnclosure())
    {
        const bool groove = UsesGrooveBox();
        const TRect r = EnclosureRect (box, m, groove);
        ItemOps (type).DrawEnclosure (*this, a, r.getTopLeft(), r.getBottomRight(), EnclosureDrawn (groove), ctx);
    }
    if (highlight)
        a.SetColour (juce::Colours::black);
}

// A hidden text can be hit only while hidden items are shown or it is selected. The body is tested
// before the corners, so a corner answers just outside the box, within 4 units: 0 bottom left, 1
// top left, 2 top right, 3 bottom right.
THit CText::HitTest (TPoint p, const CItemContext& ctx) const
{
    if (IsHidden() && !ctx.GetDrawing().showHidden && !IsSelected())
        return {};
    TRect r;
    GetBounds (r, ctx);
    if (r.contains (p))
        return THit::Part (kWholeItem);
    const TPoint corners[] = {r.getBottomLeft(), r.getTopLeft(), r.getTopRight(), r.getBottomRight()};
    for (int code = 0; code < 4; ++code)
        if (std::abs (p.x - corners[code].x) <= 4 && std::abs (p.y - corners[code].y) <= 4)
            return THit::Part (code);
    return {};
}

bool CText::IntersectsRect (const TRect& rect, const CItemContext& ctx) const
{
    TRect r;
    GetBounds (r, ctx);
    return r.getWidth() > 0 && r.getHeight() > 0 && rect.getWidth() > 0 && rect.getHeight() > 0 && r.intersects (rect);
}

void CText::BeginDrag (TDragContext&)
{
    TextDrag().dragged = this;
    TextDrag().totalX = 0;
}

// The vertical movement goes into the item at once, while the horizontal one is only summed up.
// DropAt converts that sum a single time, so rounding does not pile up over many small steps.
void CText::Drag (TDragContext& c, const CItemContext& ctx)
{
    if (TextDrag().dragged == this)
        TextDrag().totalX += c.dx;
    const bool pageUnits = type == ItemType::kPageText;
    const int dy = pageUnits ? ctx.DrawingToPage (c.dy) : ctx.FromUnits (c.dy);
    // With alt held the vertical movement shifts the enclosure and leaves the text where it is.
    if (DragState().alt)
        enclosure.yOffset = (int16_t) (enclosure.yOffset + ctx.DrawingToPage (c.dy));
    else
        vOffset = (int16_t) juce::jlimit (-32768, 32767, vOffset + dy);
}

void CText::DropAt (TDragContext& c, const CItemContext& ctx)
{
    if (TextDrag().dragged == this)
    {
        const int total = TextDrag().totalX;
        const int dx = type == ItemType::kPageText ? ctx.DrawingToPage (total) : ctx.FromUnits (total);
        // In the full score the item base re-anchors a staff text by its drop position.
        if (ctx.PartOffsetsApply() || type == ItemType::kPageText)
            hOffset = (int16_t) juce::jlimit (-32768, 32767, hOffset + dx);
    }
    // Page texts skip the base class's drop, having taken their new place from hOffset alone.
    if (type != ItemType::kPageText)
        CBarItem::DropAt (c, ctx);
    TextDrag().Reset();
}

// Several attributes are left out when zero or off, so the reader must supply that value itself
// for an absent one.
void CText::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("type", textType);
    e.setAttribute ("align", align);
    if (showEnclosure != 0)
        e.setAttribute ("showEnclosure", 1);
    if (opaque != 0)
        e.setAttribute ("opaque", 1);
    if (noStyles != 0)
        e.setAttribute ("noStyles", 1);
    if (inConductor != 0)
        e.setAttribute ("inConductor", 1);
    e.setAttribute ("location", location);
    e.setAttribute ("pageAlign", pageAlign);
    if (hOffset != 0)
        e.setAttribute ("hOffset", hOffset);
    if (vOffset != 0)
        e.setAttribute ("vOffset", vOffset);
    if (baseLine != 0)
        e.setAttribute ("baseLine", baseLine);
    if (repelHOffset != 0)
        e.setAttribute ("repelHOffset", repelHOffset);
    if (repelVOffset != 0)
        e.setAttribute ("repelVOffset", repelVOffset);
    e.setAttribute ("boxWidth", boxWidth);
    e.setAttribute ("boxHeight", boxHeight);
    WriteEnclosureXml (enclosure, e);
    e.setAttribute ("pageNumber", pageNumber);
    e.setAttribute ("dataLength", StoredDataLength());
    e.setAttribute ("sequenceStart", sequenceStart);
    e.setAttribute ("sequenceType", sequenceType);
    // Every attribute goes before the styles element.
    if (noStyles != 0)
    {
        XmlSetItemFontAttribute (e, "font", GetSingleFont());
        e.setAttribute ("text", GetText());
    }
    else
    {
        e.setAttribute ("text", GetText());
        auto* styles = e.createNewChildElement ("Styles");
        const int ns = GetStyleCount();
        styles->setAttribute ("numStyles", ns);
        for (int i = 0; i < ns; ++i)
        {
            const TTextStyleRun run = GetStyle (i);
            // The index is part of the attribute name, as in "style0-startPosition", so all runs
            // and lines fit on the one Styles element.
            const juce::String prefix = "style" + juce::String (i) + "-";
            styles->setAttribute (prefix + "startPosition", run.startPosition);
            XmlSetItemFontAttribute (*styles, prefix + "font", run.font);
        }
        const int nb = GetBreakCount();
        styles->setAttribute ("numBreaks", nb);
        for (int j = 0; j < nb; ++j)
        {
            const TTextLine line = GetBreak (j);
            const juce::String prefix = "break" + juce::String (j) + "-";
            styles->setAttribute (prefix + "position", line.position);
            styles->setAttribute (prefix + "width", line.width);
            styles->setAttribute (prefix + "height", line.height);
            styles->setAttribute (prefix + "ascent", line.ascent);
        }
    }
}

void CText::ReadXml (const XmlNode& e)
{
    // Taken now because both the noStyles flag and the block are replaced below; it serves when
    // the file names no font.
    const TFontDesc previousFont = GetSingleFont();
    CBarItem::ReadXml (e);
    constexpr int lo = -32768, hi = 32767;
    XmlReadNumber (e, "type", textType, lo, hi);
    XmlReadNumber (e, "align", align, lo, hi);
    bool flag = showEnclosure != 0;
    XmlReadFlag (e, "showEnclosure", flag);
    showEnclosure = flag ? 1 : 0;
    flag = opaque != 0;
    XmlReadFlag (e, "opaque", flag);
    opaque = flag ? 1 : 0;
    flag = false; // written only when set, so an absent attribute means styled text
    XmlReadFlag (e, "noStyles", flag);
    noStyles = flag ? 1 : 0;
    flag = inConductor != 0;
    XmlReadFlag (e, "inConductor", flag);
    inConductor = flag ? 1 : 0;
    XmlReadNumber (e, "location", location, lo, hi);
    XmlReadNumber (e, "pageAlign", pageAlign, lo, hi);
    XmlReadNumber (e, "hOffset", hOffset, lo, hi);
    XmlReadNumber (e, "vOffset", vOffset, lo, hi);
    // These may be absent from the file, so they are set to their neutral values before reading;
    // otherwise old values in the item would remain.
    baseLine = 0;
    repelHOffset = repelVOffset = 0;
    sequenceStart = -1;
    XmlReadNumber (e, "baseLine", baseLine, INT32_MIN, INT32_MAX);
    XmlReadNumber (e, "repelHOffset", repelHOffset, lo, hi);
    XmlReadNumber (e, "repelVOffset", repelVOffset, lo, hi);
    XmlReadNumber (e, "boxWidth", boxWidth, lo, hi);
    XmlReadNumber (e, "boxHeight", boxHeight, lo, hi);
    ReadEnclosureXml (enclosure, e);
    XmlReadNumber (e, "pageNumber", pageNumber, lo, hi);
    XmlReadNumber (e, "sequenceStart", sequenceStart, lo, hi);
    XmlReadNumber (e, "sequenceType", sequenceType, 0, 255);

    // The text first, so that the font or styles block lands right behind it; the
    // file's "dataLength" is only a hint and is computed anew.
    size = (int16_t) kFixedSize;
    // With size cut to the fixed struct and no text length, SetText finds no old block to carry
    // along.
    dataLength = 0;
    SetText (e.getStringAttribute ("text"));
    if (noStyles != 0)
    {
        TFontDesc font = previousFont;
        XmlGetItemFontAttribute (e, "font", font);
        SetFont (font);
        return;
    }
    std::vector<TTextStyleRun> runs;
    std::vector<TTextLine> lines;
    if (const auto* styles = XmlFindChild (e, "Styles"))
    {
        int64_t count = 0;
        XmlReadNumber (*styles, "numStyles", count, 0, INT32_MAX);
        // The count from the file is held to kMaxStyles, so a huge number cannot make the loop run
        // on.
        for (int i = 0; i < (int) juce::jmin<int64_t> (count, kMaxStyles); ++i)
        {
            const juce::String prefix = "style" + juce::String (i) + "-";
            TTextStyleRun run{};
            XmlReadNumber (*styles, juce::Identifier (prefix + "startPosition"), run.startPosition, lo, hi);
            XmlGetItemFontAttribute (*styles, juce::Identifier (prefix + "font"), run.font);
            runs.push_back (run);
        }
        count = 0;
        XmlReadNumber (*styles, "numBreaks", count, 0, INT32_MAX);
        for (int j = 0; j < (int) juce::jmin<int64_t> (count, kMaxBreaks); ++j)
        {
            const juce::String prefix = "break" + juce::String (j) + "-";
            TTextLine line{};
            XmlReadNumber (*styles, juce::Identifier (prefix + "position"), line.position, lo, hi);
            XmlReadNumber (*styles, juce::Identifier (prefix + "width"), line.width, lo, hi);
            XmlReadNumber (*styles, juce::Identifier (prefix + "height"), line.height, lo, hi);
            XmlReadNumber (*styles, juce::Identifier (prefix + "ascent"), line.ascent, lo, hi);
            lines.push_back (line);
        }
    }
    // Without a Styles element both lists are empty, and the block is just two zero counts.
    SetStyles (runs, lines);
}
// Changes the font but keeps the structure of a styled text: each run gets the new font at its old
// position, and the line records keep their stored widths, heights and ascents.
void CText::SetFontInPlace (const TFontDesc& font)
{
    if (noStyles != 0)
    {
        SetFont (font);
        return;
    }
    std::vector<TTextStyleRun> runs;
    std::vector<TTextLine> lines;
    for (int i = 0; i < GetStyleCount(); ++i)
    {
        runs.push_back (GetStyle (i));
        runs.back().font = font;
    }
    for (int i = 0; i < GetBreakCount(); ++i)
        lines.push_back (GetBreak (i));
    SetStyles (runs, lines);
}
} // namespace kantorel
