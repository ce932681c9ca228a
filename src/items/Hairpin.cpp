/*
 * Turns a hairpin's stored span, offsets and seven playback values into screen geometry, drawing,
 * hit testing, drag handling, timed value points and XML. Bounds, outline, drawing and hit tests
 * start from ComputeGeometry, which in turn takes its offsets from GetDrawOffsets, so a change
 * there moves them together. During a drag in the score view, horizontal movement of the whole
 * item or its end gathers in the shared ItemDrag state and reaches the record only in DropAt. When
 * a part is showing, edits go to childOffsets instead, on top of the score's own offsets.
 * BeginDrag must come before Drag, and DropAt must end the drag, because it clears that shared
 * state.
 */
#include "items/Hairpin.h"
#include "items/Utf8Field.h"

#include "items/Dynamic.h"
#include "items/GuitarFrame.h"
#include "items/ItemContext.h"
#include "items/ItemDrag.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "render/Artist.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// Maps a kind outside the table to 0, so a damaged record can't index past the dynamics. ReadXml
// stores the result, and DrawSegment applies it again before it looks up a glyph.
int ValidDynamic (int kind)
{
    return (kind >= 0 && kind < CDynamic::kKinds) ? kind : 0;
}

// The words of a text hairpin are staff text: their size scales with the staff and zoom.
void SetWordsFont (CArtist& artist, const CHairpin& hairpin, const CItemContext& ctx)
{
    // This changes the artist's current font, so callers wrap it in PushFont and PopFont.
    // Measuring in ComputeGeometry and drawing in DrawSegment both come through here, which keeps
    // the text width and the dash start in agreement.
    const auto& f = hairpin.font;
    artist.SetFont (f.family, hairpin.ScaleSize ((float) f.size, ctx), f.style);
}
} // namespace

// Type and isBoth must already hold their final values, because ResetValues builds the playback
// ramp from them.
void CHairpin::InitDefaults()
{
    controller = 7;
    topVOffset = 50;
    botVOffset = 50;
    endSlot = 1023;
    ResetValues();
    // Has to follow ResetValues, which turns the dashes on.
    hasDash = 0;
}

juce::String CHairpin::GetText() const
{
    return ReadUtf8Field (text, kTextBytes);
}

void CHairpin::SetText (const juce::String& s)
{
    // The field holds kTextBytes bytes of UTF-8, not that many characters. Setting the text leaves
    // useText as it is, and IsTextForm needs both useText and a non-empty text.
    CopyUtf8Field (s, text, kTextBytes);
}

// Rebuilds the default ramp for the present type: 50, 60, 70, 80, 90, 100, 110 for a crescendo and
// the reverse for a decrescendo. It also switches the dashes on, so a caller that wants none must
// clear hasDash afterwards.
void CHairpin::ResetValues()
{
    hasDash = 1;
    for (int k = 0; k < 7; ++k)
        values[k] = (int16_t) (type == 0 ? 50 + 10 * k : 110 - 10 * k);
    // For a double hairpin the second half mirrors the first around values[3], which gives 50, 60,
    // 70, 80, 70, 60, 50 for type 0.
    if (isBoth != 0)
    {
        values[6] = values[0];
        values[5] = values[1];
        values[4] = values[2];
    }
}

// Keeps the outer values, and for a double hairpin the middle one too, and puts the others on
// straight lines between them.
void CHairpin::StraightenValues()
{
    // The values are MIDI data: the arithmetic keeps 8 bits.
    auto byte = [] (int v) { return (int16_t) (uint8_t) v; };
    if (isBoth == 0)
    {
        // Multiplying before dividing keeps the fraction until the end: from 50 to 110, k = 1
        // gives 50 + 60 * 1 / 6 = 60. The loop never writes values[0] or values[6], so each step
        // sees the same two ends.
        for (int k = 1; k <= 5; ++k)
            values[k] = byte (values[0] + (values[6] - values[0]) * k / 6);
    }
    else
    {
        // The middle value splits the span into two lines of three steps each. With values[0] = 50
        // and values[3] = 80, the two points between become 60 and 70.
        values[1] = byte (values[0] + (values[3] - values[0]) / 3);
        values[2] = byte (values[0] + 2 * (values[3] - values[0]) / 3);
        values[4] = byte (values[3] + (values[6] - values[3]) / 3);
        values[5] = byte (values[3] + 2 * (values[6] - values[3]) / 3);
    }
}

void CHairpin::AfterMove()
{
    type = (int16_t) (type == 0 ? 1 : 0);
    if (isBoth == 0)
    {
        // The middle value, values[3], is its own mirror image and stays in place.
        std::swap (values[0], values[6]);
        std::swap (values[1], values[5]);
        std::swap (values[2], values[4]);
        return;
    }
    // The assignments below overwrite entries that later ones still read, for example values[0]
    // before values[3] takes it, so they work from a copy.
    const int16_t old[7] = {values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
    values[0] = old[6];
    values[1] = old[4];
    values[2] = old[2];
    values[3] = old[0];
    // Set before values[4] and values[5], which are interpolated between the new values[3] and
    // values[6].
    values[6] = old[6];
    values[4] = (int16_t) (values[3] + (values[6] - values[3]) / 3);
    values[5] = (int16_t) (values[3] + 2 * (values[6] - values[3]) / 3);
}

bool CHairpin::FlipIfReversed (const CItemContext& ctx)
{
    int sx, cy, ex, ty, by;
    // This method isn't const, so the call picks the overload that first pulls an overlong span
    // back. The test therefore uses the corrected end, and the record may change even when the
    // result is false.
    ComputeGeometry (sx, cy, ex, ty, by, ctx);
    // A span of zero width counts as not reversed. A text hairpin doesn't flip either, since its
    // end is placed at least a text width to the right of its start.
    if (ex >= sx)
        return false;
    type = (int16_t) (type ^ 1);
    std::swap (values[0], values[6]);
    std::swap (values[1], values[5]);
    std::swap (values[2], values[4]);
    // Each end dynamic travels with its own offsets. The middle one, index 1, stays where it is.
    std::swap (dynType[0], dynType[2]);
    std::swap (dynHOffset[0], dynHOffset[2]);
    std::swap (dynVOffset[0], dynVOffset[2]);
    return true;
}

// Spreads the seven values evenly from the start clock to the end clock. If the end lies at 2880
// and the start at 480, the clocks are 480, 880, 1280 and so on up to exactly 2880 at k = 6.
void CHairpin::GetValuePoints (int& startClock, int& endClock, int outValues[7], int clocks[7],
                               const CItemContext& ctx) const
{
    const auto& services = ctx;
    startClock = GetPlayClock();
    int end = 0;
    for (int b = 0; b < endBar; ++b)
        end += services.GetBarClocks (b);
    // endSlot counts in 1024ths of the end bar, so slot 512 of a bar of 1920 clocks adds 960. The
    // 64-bit product keeps long bars from overflowing before the division.
    end += (int) ((int64_t) services.GetBarClocks (endBar) * endSlot / 1024);
    endClock = end;
    for (int k = 0; k < 7; ++k)
    {
        outValues[k] = values[k];
        clocks[k] = startClock + (int) ((int64_t) (endClock - startClock) * k / 6);
    }
}

// Collects the offsets for the present view, before the repel offsets that ComputeGeometry adds.
// sx and ex are horizontal offsets here, not positions.
void CHairpin::GetDrawOffsets (int& sx, int& v, int& ex, const CItemContext& ctx) const
{
    const auto& services = ctx;
    sx = startHOffset;
    v = vOffset + services.GetHairpinLine();
    ex = endHOffset;
    // The pending drag distance isn't in the record yet, so it is added here to make the item
    // follow the mouse. When a part is showing, Drag writes childOffsets directly and there is
    // nothing pending to add.
    if (!services.IsShowingPart() && ItemDrag().Drags (this))
    {
        sx += ItemDrag().dx;
        ex += ItemDrag().endDx;
    }
    if (services.IsShowingPart() && !services.SuppressesPartOffsets())
    {
        sx += childOffsets[0];
        v += childOffsets[1];
        ex += childOffsets[2];
    }
}

void CHairpin::LayOut (const CItemContext& ctx)
{
    const auto& services = ctx;
    // endBar counts from the hairpin's own bar. With bar index 8, endBar 4 and 10 bars, 12 passes
    // the last index 9, so endBar becomes 1, the end goes to the bar's last slot and its offset is
    // dropped.
    if (services.GetBarIndex() + endBar > services.GetBarCount() - 1)
    {
        endBar = (int16_t) std::max (0, services.GetBarCount() - 1 - services.GetBarIndex());
        endSlot = 1023;
        endHOffset = 0;
    }
}

void CHairpin::ComputeGeometry (int& startX, int& centreY, int& endX, int& topY, int& bottomY, const CItemContext& ctx)
{
    LayOut (ctx);
    // The cast selects the const overload. Without it this method would call itself without end.
    std::as_const (*this).ComputeGeometry (startX, centreY, endX, topY, bottomY, ctx);
}

void CHairpin::ComputeGeometry (int& startX, int& centreY, int& endX, int& topY, int& bottomY,
                                const CItemContext& ctx) const
{
    const auto& services = ctx;
    // Repeats LayOut's correction on local copies, so const callers get the same end position
    // without the record being changed.
    int bars = endBar, eSlot = endSlot, eOffset = endHOffset;
    if (services.GetBarIndex() + bars > services.GetBarCount() - 1)
    {
        bars = std::max (0, services.GetBarCount() - 1 - services.GetBarIndex());
        eSlot = 1023;
        eOffset = 0;
    }
    int sx, v, ex;
    GetDrawOffsets (sx, v, ex, ctx);
    // GetDrawOffsets has already counted endHOffset in. When the span was cut short this takes it
    // out again and leaves the drag and part offsets; otherwise the difference is zero.
    ex += eOffset - endHOffset;
    // The repel offset shifts start and end alike, so it moves the hairpin without stretching it.
    startX = services.SlotToX (slot) + (sx + repelHOffset != 0 ? services.ToUnits (sx + repelHOffset) : 0);
    // The line of the staff part the hairpin belongs to (the lower staff of a piano).
    const int part = std::clamp (GetStaff(), 0, 2);
    centreY = services.OffsetToY (v + repelVOffset, part);
    endX = services.GetSpanEndX (bars, eSlot, ex + repelHOffset);
    if (IsTextForm())
    {
        auto& artist = CurrentArtist();
        // The width depends on the current font, so the words' font is set for the measurement and
        // the caller's font is put back after it.
        artist.PushFont();
        SetWordsFont (artist, *this, ctx);
        const int w = artist.GetTextWidth (GetText());
        artist.PopFont();
        // With dashes the end follows the span but never falls short of the words. Without them
        // the item is just as wide as its text, and the stored end has no effect on it.
        endX = hasDash != 0 ? std::max (startX + w, endX) : startX + w;
        topY = centreY - (int) ScaleSize ((float) font.size / 2.0f, ctx);
        bottomY = centreY;
        return;
    }
    topY = services.OffsetToY (v + repelVOffset - topVOffset, part);
    bottomY = services.OffsetToY (v + repelVOffset + botVOffset, part);
}

void CHairpin::GetBounds (TRect& out, const CItemContext& ctx) const
{
    int sx, cy, ex, ty, by;
    ComputeGeometry (sx, cy, ex, ty, by, ctx);
    // A reversed span has ex left of sx, so the corner takes the smaller coordinates and the size
    // takes absolute differences.
    out = TRect (std::min (sx, ex), std::min (ty, by), std::abs (ex - sx), std::max (0, std::abs (by - ty)));
}

// Returns the number of points written, 3 or 4, so the caller's array must have room for four.
int CHairpin::GetOutline (TPoint* points, const CItemContext& ctx) const
{
    int sx, cy, ex, ty, by;
    ComputeGeometry (sx, cy, ex, ty, by, ctx);
    // Words and dynamic marks don't fit a wedge shape, so these forms use the corners of their
    // bounding box.
    if (IsTextForm() || HasAttachedDynamic())
    {
        TRect r;
        GetBounds (r, ctx);
        points[0] = r.getTopLeft();
        points[1] = r.getTopRight();
        points[2] = r.getBottomRight();
        points[3] = r.getBottomLeft();
        return 4;
    }
    if (isBoth != 0)
    {
        const int space = ctx.GetSpaceSize();
        const int mid = sx + (ex - sx - space) / 2;
        points[0] = {sx, cy};
        points[1] = {mid, ty};
        points[2] = {ex, cy};
        points[3] = {mid, by};
        return 4;
    }
    // Three points describe a single wedge: the tip on the centre line, then the two ends of the
    // opening. The tip is at the start for type 0 and at the end otherwise.
    if (type == 0)
    {
        points[0] = {sx, cy};
        points[1] = {ex, ty};
        points[2] = {ex, by};
    }
    else
    {
        points[0] = {ex, cy};
        points[1] = {sx, ty};
        points[2] = {sx, by};
    }
    return 3;
}

void CHairpin::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    const auto& services = ctx;
    const bool printing = Render().printing;
    artist.SaveGraphicsState();
    if (selected && !printing)
        artist.SetColour (ctx.GetDrawing().selectionColour);
    int sx, cy, ex, ty, by;
    // The const overload is chosen on purpose: drawing must not alter the stored span.
    std::as_const (*this).ComputeGeometry (sx, cy, ex, ty, by, ctx);
    const int space = services.GetSpaceSize();
    const int h = std::max (2, (int) ScaleSize (3.0f, ctx));
    const int e = h / 2;
    // f is the baseline for a dynamic at an open end, halfway between the two lines and lowered by
    // e; g is the one for a tip or the middle. With ty = 90, by = 110 and e = 3, f is 3 + 110 - 10
    // = 103. If the two differ by less than 2 units, both end dynamics use g, so they line up.
    const int f = e + by - (by - ty + 1) / 2;
    const int g = cy + (space + 1) / 2;
    const bool near = std::abs (f - g) < 2;

    // Handles are drawn before the dynamics shorten sx and ex below, so they sit on the real ends
    // of the hairpin.
    if (selected && !printing)
    {
        const int handle = std::max (1, (int) ScaleSize (3.0f, ctx)) / 2;
        if (IsTextForm())
            artist.DrawHandle (ex - e, cy - e, handle, true);
        else if (type == 0)
        {
            artist.DrawHandle (sx, cy, handle, true);
            artist.DrawHandle (ex, ty, handle, true);
            artist.DrawHandle (ex, by, handle, true);
        }
        else
        {
            artist.DrawHandle (ex, cy, handle, true);
            artist.DrawHandle (sx, ty, handle, true);
            artist.DrawHandle (sx, by, handle, true);
        }
    }

    artist.PushFont();
    artist.SetFontDesc (services.GetDynamicsFont());
    if (dynType[0] != 0)
    {
        const uint16_t glyph = DynamicGlyph (ValidDynamic (dynType[0]));
        artist.DrawChar ((float) sx, (float) ((type == 0 || near) ? g : f), glyph);
        // The lines or words now start after the glyph. Everything further down uses this
        // shortened span.
        sx += e + artist.GetGlyphWidth (glyph);
    }
    if (dynType[2] != 0)
    {
        const uint16_t glyph = DynamicGlyph (ValidDynamic (dynType[2]));
        const int o = artist.GetGlyphWidth (glyph);
        // The end glyph is set back by its own width so that it finishes near the end of the span,
        // and ex then retreats to leave a gap before it.
        artist.DrawChar ((float) (ex - o + h / 6), (float) ((type != 0 || near) ? g : f), glyph);
        ex -= o + (e + 1) / 2;
    }
    const float pen = std::max (1.0f, ToPixelsF ((float) std::max (1, (int) services.GetLineThickness()), ctx));

    if (IsTextForm())
    {
        // Replaces the dynamics font inside the same PushFont, so the single PopFont at the end
        // undoes both.
        SetWordsFont (artist, *this, ctx);
        artist.DrawText ((float) sx, (float) cy, GetText());
        if (hasDash != 0 || ctx.GetDrawing().showHidden)
        {
            // Dashes that are switched off appear in grey when hidden items are shown. The colour
            // is set after the words are drawn, so they keep theirs.
            if (hasDash == 0)
                artist.SetColour (juce::Colour (0xffb0b0b0));
            const int w = std::max (1, artist.GetCharWidth ('-'));
            const int textEnd = sx + artist.GetTextWidth (GetText());
            // Dash and gap are each one hyphen wide. With w = 4, textEnd = 50 and ex = 70, dashes
            // run from 52 to 56 and from 60 to 64; the next would start at 68, which is no longer
            // below 70 - 2.
            for (int x = textEnd + w / 2; x < ex - w / 2; x += 2 * w)
                artist.DrawLine ((float) x, (float) (cy - e), (float) (x + w), (float) (cy - e), pen);
        }
    }
    else if (isBoth == 0)
    {
        // a is the x of the tip and b that of the opening, so a decrescendo only needs the two
        // exchanged.
        int a = sx, b = ex;
        if (type == 1)
            std::swap (a, b);
        artist.DrawLine ((float) a, (float) cy, (float) b, (float) ty, pen);
        artist.DrawLine ((float) a, (float) cy, (float) b, (float) by, pen);
    }
    else
    {
        int L;
        if (dynType[1] != 0)
        {
            const uint16_t glyph = DynamicGlyph (ValidDynamic (dynType[1]));
            const int F = artist.GetGlyphWidth (glyph);
            // L is the length of each arm. In a span of 100 with a glyph 20 wide and e = 3, the
            // glyph starts at sx + 40, then L drops to 37, which leaves a gap of 3 on both sides
            // of it.
            L = (ex - sx) / 2 - F / 2;
            artist.DrawChar ((float) (sx + L), (float) g, glyph);
            L -= e;
        }
        else
            L = (ex - sx - h) / 2;
        // Here the openings lie at the outer ends and the tips meet in the middle; the other
        // branch is the reverse.
        if (type == 1 || ex < sx)
        {
            artist.DrawLine ((float) sx, (float) ty, (float) (sx + L), (float) cy, pen);
            artist.DrawLine ((float) sx, (float) by, (float) (sx + L), (float) cy, pen);
            artist.DrawLine ((float) (ex - L), (float) cy, (float) ex, (float) ty, pen);
            artist.DrawLine ((float) (ex - L), (float) cy, (float) ex, (float) by, pen);
        }
        else
        {
            artist.DrawLine ((float) sx, (float) cy, (float) (sx + L), (float) ty, pen);
            artist.DrawLine ((float) sx, (float) cy, (float) (sx + L), (float) by, pen);
            artist.DrawLine ((float) (ex - L), (float) ty, (float) ex, (float) cy, pen);
            artist.DrawLine ((float) (ex - L), (float) by, (float) ex, (float) cy, pen);
        }
    }
    artist.PopFont();
    artist.RestoreGraphicsState();
    // ex has been shortened by an end dynamic at this point, so the position passed on is where
    // the lines stop.
    if (Render().dragging)
        artist.drawPosition.x = (float) ex;
}

// Gives part 0 for the start, 100 for the end, kWholeItem for the body and an empty hit for a
// miss. Drag reads these numbers to decide what to move.
THit CHairpin::HitBounds (TPoint p, const CItemContext& ctx) const
{
    int sx, cy, ex, ty, by;
    ComputeGeometry (sx, cy, ex, ty, by, ctx);
    const int h = std::max (2, (int) ScaleSize (3.0f, ctx));
    if (IsTextForm())
    {
        TRect r;
        GetBounds (r, ctx);
        if (!r.contains (p))
            return {};
        return THit::Part (p.x >= r.getRight() - h ? 100 : kWholeItem);
    }
    const int u = std::min ((int) ScaleSize (2.0f, ctx), 6);
    const int near = (int) ScaleSize (2.0f, ctx);
    const TPoint start (sx, cy), end (ex, cy);
    // The start is tested before the end, so on a very short hairpin, where the two zones overlap,
    // the start wins.
    if (Near (p, start, u))
        return THit::Part (0);
    if (Near (p, end, u) || Near (p, {ex, ty}, near) || Near (p, {ex, by}, near))
        return THit::Part (100);
    if (Near (p, {sx, ty}, near) || Near (p, {sx, by}, near))
        return THit::Part (0);
    // Leaving on equal ends also keeps the division below from having a zero divisor.
    if (p.x <= std::min (sx, ex) || p.x >= std::max (sx, ex) || sx == ex)
        return {};
    // Between the two wedge lines at this x.
    const double t = (double) (p.x - sx) / (double) (ex - sx);
    // Share of the full opening at this x. With sx = 100, ex = 200, cy = 50, ty = 40 and by = 60,
    // a crescendo at x = 150 is half open, so y from 45 to 55 hits. A reversed span works too, as
    // both differences change sign.
    const double openness = type == 0 ? t : 1.0 - t;
    const double top = cy + (ty - cy) * openness, bottom = cy + (by - cy) * openness;
    if (p.y < std::min (top, bottom) || p.y > std::max (top, bottom))
        return {};
    return THit::Part ((dynType[2] != 0 && p.x >= ex - 2 * h) ? 100 : kWholeItem);
}

void CHairpin::BeginDrag (TDragContext&)
{
    // Registers this item as the one whose drawing takes up the pending distances, and starts them
    // from zero.
    ItemDrag().item = this;
    ItemDrag().dx = 0;
    ItemDrag().endDx = 0;
}

void CHairpin::Drag (TDragContext& c, const CItemContext& ctx)
{
    const auto& services = ctx;
    const auto& state = DragState();
    const int part = c.hit.part;
    const bool part_ = services.IsShowingPart();
    // The references choose the target once: part offsets when a part is showing, otherwise the
    // hairpin's own fields. The code below can then treat both views alike.
    int16_t& startX = part_ ? childOffsets[0] : startHOffset;
    int16_t& vertical = part_ ? childOffsets[1] : vOffset;
    int16_t& top = part_ ? childOffsets[3] : topVOffset;
    int16_t& bottom = part_ ? childOffsets[4] : botVOffset;
    auto add = [] (int16_t& v, int d) { v = (int16_t) (v + d); };
    auto startVertical = [&]
    {
        if (type == 0)
        {
            // The tip is the start here. Moving the centre and correcting both openings leaves the
            // far ends of the lines in place: for dy = 3, vertical 0, top 50 and bottom 50 become
            // 3, 53 and 47, so the lines still end at -50 and 50.
            add (vertical, c.dy);
            add (top, c.dy);
            add (bottom, -c.dy);
        }
        else
        {
            // The start is the open end here, so the centre stays and the wedge widens or narrows
            // evenly: a negative dy adds to both sides.
            add (top, -c.dy);
            add (bottom, -c.dy);
        }
    };
    if (part == kWholeItem || part < 0)
    {
        if (part_)
        {
            add (childOffsets[0], c.dx);
            add (childOffsets[2], c.dx);
        }
        else
        {
            // Both distances grow together, so the span keeps its length while it moves.
            ItemDrag().dx += c.dx;
            ItemDrag().endDx += c.dx;
        }
        add (vertical, c.dy);
    }
    else if (part == 0)
    {
        // An end moves along one axis per step: any vertical movement wins and dx is then ignored,
        // unless the drag is horizontal only.
        if (c.horizontalOnly || c.dy == 0)
            add (startX, c.dx);
        else
            startVertical();
    }
    else
    {
        if (c.horizontalOnly || c.dy == 0)
        {
            if (part_)
                add (childOffsets[2], c.dx);
            else
                ItemDrag().endDx += c.dx;
        }
        else if (state.shift)
        {
            if (part == 1)
                add (top, -c.dy);
            else
                add (bottom, c.dy);
        }
        else if (state.ctrl)
            startVertical();
        else
            add (vertical, c.dy);
    }
    // The two lines have crossed. Exchanging them with changed signs keeps each position but puts
    // the upper one back in top: top = -10 and bottom = 4 become -4 and 10.
    if (top < -bottom)
    {
        const int16_t t = top;
        top = (int16_t) -bottom;
        bottom = (int16_t) -t;
    }
}

void CHairpin::DropAt (TDragContext& c, const CItemContext& ctx)
{
    const auto& services = ctx;
    if (services.IsShowingPart())
        FindPartner();
    else
    {
        // The pending distances become part of the record before they are cleared below, so the
        // hairpin stays where it was last drawn.
        startHOffset = (int16_t) (startHOffset + ItemDrag().dx);
        endHOffset = (int16_t) (endHOffset + ItemDrag().endDx);
        // The horizontal movement is already stored, so the base class must not see it a second
        // time.
        c.dx = 0;
        CBarItem::DropAt (c, ctx);
    }
    ItemDrag().item = nullptr;
    ItemDrag().dx = ItemDrag().endDx = 0;
}

void CHairpin::MoveTextBy (int dx, int dy)
{
    repelHOffset = (int16_t) (repelHOffset + dx);
    repelVOffset = (int16_t) (repelVOffset + dy);
}

void CHairpin::OnMoved (int track, const CItemContext& ctx)
{
    const int c = ctx.GetVolumeController (track, GetVoice());
    // A negative number means there is no volume controller for this track and voice, so the
    // hairpin plays through velocities and GetMidiController reports -1.
    if (c < 0)
    {
        playType = 0;
        controller = 7;
    }
    else
    {
        playType = 1;
        controller = (int16_t) c;
    }
}

void CHairpin::CopyPartOffsets (const CBarItem* source)
{
    // Copying from itself would pass overlapping memory to memcpy, and there is nothing to change.
    if (source == this)
        return;
    if (source != nullptr && source->GetType() == kType)
        std::memcpy (childOffsets, static_cast<const CHairpin*> (source)->childOffsets, sizeof (childOffsets));
    else
        std::memset (childOffsets, 0, sizeof (childOffsets));
}

void CHairpin::SyncPartner (CBarItem& partner)
{
    // The type check makes the cast valid. Unlike CopyPartOffsets, passing the hairpin itself
    // clears the offsets.
    if (partner.GetType() == kType && &partner != this)
        std::memcpy (childOffsets, static_cast<const CHairpin&> (partner).childOffsets, sizeof (childOffsets));
    else
        std::memset (childOffsets, 0, sizeof (childOffsets));
}

void CHairpin::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("type", type);
    if (IsTextForm())
        e.setAttribute ("useText", 1);
    if (hasDash != 0)
        e.setAttribute ("hasDash", 1);
    if (isBoth != 0)
        e.setAttribute ("isBoth", 1);
    if (allVoices != 0)
        e.setAttribute ("allVoices", 1);
    XmlSetItemFontAttribute (e, "font", font);
    e.setAttribute ("playType", playType);
    e.setAttribute ("controller", controller);
    e.setAttribute ("vOffset", vOffset);
    e.setAttribute ("topVOffset", topVOffset);
    e.setAttribute ("botVOffset", botVOffset);
    if (repelHOffset != 0)
        e.setAttribute ("repelHOffset", repelHOffset);
    if (repelVOffset != 0)
        e.setAttribute ("repelVOffset", repelVOffset);
    // Zero is left out here and for the two horizontal offsets. ReadXml keeps the field's present
    // value when the attribute is missing, so these fields must be zero before a reload to give
    // the same hairpin.
    if (endBar != 0)
        e.setAttribute ("endBar", endBar);
    e.setAttribute ("endSlot", endSlot);
    if (startHOffset != 0)
        e.setAttribute ("startHOffset", startHOffset);
    if (endHOffset != 0)
        e.setAttribute ("endHOffset", endHOffset);
    XmlSetShortList (e, "values", values, 7);
    XmlSetShortList (e, "childOffsets", childOffsets, 5);
    if (IsTextForm())
        e.setAttribute ("text", GetText());
    // The dynamics follow every attribute of the hairpin.
    for (int i = 0; i < 3; ++i)
        if (dynType[i] != 0)
        {
            auto* d = e.createNewChildElement ("Dynamic");
            d->setAttribute ("index", i);
            d->setAttribute ("type", dynType[i]);
            if (dynHOffset[i] != 0)
                d->setAttribute ("hOffset", dynHOffset[i]);
            if (dynVOffset[i] != 0)
                d->setAttribute ("vOffset", dynVOffset[i]);
        }
}

void CHairpin::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    // Falls back on the value already in the field, so the caller's defaults survive a missing
    // attribute.
    auto keep = [&] (const char* name, int16_t& field) { field = (int16_t) XmlGetInt (e, name, field, -32768, 32767); };
    type = (int16_t) (XmlGetInt (e, "type", type, -32768, 32767) != 0 ? 1 : 0);
    hasDash = XmlGetBool (e, "hasDash", false) ? 1 : 0;
    isBoth = XmlGetBool (e, "isBoth", false) ? 1 : 0;
    allVoices = XmlGetBool (e, "allVoices", false) ? 1 : 0;
    XmlGetItemFontAttribute (e, "font", font);
    // A size of 0 would make the words vanish, so the font gets a usable family and size.
    if (font.size == 0)
    {
        font.family = 12;
        font.size = 12;
    }
    for (auto* d : e.getChildWithTagNameIterator ("Dynamic"))
    {
        // A missing index reads as -1 and the element is skipped. If an index occurs twice, the
        // later element wins.
        const int i = XmlGetInt (*d, "index", -1, -1, 1 << 20);
        if (i < 0 || i > 2)
            continue;
        // A kind outside the 16 marks has no glyph: no dynamic.
        dynType[i] = (int16_t) ValidDynamic (XmlGetInt (*d, "type", 0, -1, CDynamic::kKinds));
        dynHOffset[i] = (int16_t) XmlGetInt (*d, "hOffset", 0, -32768, 32767);
        dynVOffset[i] = (int16_t) XmlGetInt (*d, "vOffset", 0, -32768, 32767);
    }
    playType = (int16_t) XmlGetInt (e, "playType", playType, 0, 1);
    controller = (int16_t) XmlGetInt (e, "controller", controller, 0, 127);
    keep ("vOffset", vOffset);
    keep ("topVOffset", topVOffset);
    keep ("botVOffset", botVOffset);
    repelHOffset = (int16_t) XmlGetInt (e, "repelHOffset", 0, -32768, 32767);
    repelVOffset = (int16_t) XmlGetInt (e, "repelVOffset", 0, -32768, 32767);
    keep ("endBar", endBar);
    // The end can't lie in a bar before the start. LayOut corrects only spans that are too long,
    // so negative ones are stopped here.
    if (endBar < 0)
        endBar = 0;
    endSlot = (int16_t) XmlGetInt (e, "endSlot", endSlot, 0, 1023);
    keep ("startHOffset", startHOffset);
    keep ("endHOffset", endHOffset);
    if (e.hasAttribute ("values"))
    {
        XmlGetShortList (e, "values", values, 7);
        // Playback values are MIDI data, so numbers outside 0 to 127 are pulled to the nearest
        // limit.
        for (auto& v : values)
            v = (int16_t) juce::jlimit (0, 127, (int) v);
    }
    if (e.hasAttribute ("childOffsets"))
        XmlGetShortList (e, "childOffsets", childOffsets, 5);
    SetText (e.getStringAttribute ("text"));
    // Taken from the stored text rather than from the useText attribute, so a hairpin without
    // words always loads as a wedge.
    useText = text[0] != 0 ? 1 : 0;
}
} // namespace kantorel
