/*
 * Builds, places, draws, drags and stores the bracket or slur with its number over a tuplet's
 * notes. SummarizeNoteGroup reads a run of notes into a group and marks the notes, InitFromGroup
 * turns the group into a record, and UpdateNotes later fits the record to its notes again. Drawing
 * and hit tests share the five points of GetShapePoints: hook, corner, corner, hook and number.
 * The sign of the height gives the side, above for 0 or more, and in a part view a nonzero
 * childOffsets[4] replaces the height while the other part offsets are added.
 */
#include "items/Tuplet.h"

#include <array>

#include "items/DragState.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Rest.h"
#include "util/Xml.h"
#include "render/Artist.h"
#include "settings/FontXml.h"
#include "render/MusicGlyphs.h"
#include "util/Xml.h"

#include <array>
#include <cstring>
#include <cmath>
#include <vector>

namespace kantorel
{
namespace
{
// Writes one to three digits and returns how many. The tens test is on the whole value, so 105
// keeps its inner zero and gives 1, 0, 5; a value of 0 still gives one digit.
int AppendDigits (int value, uint16_t* out)
{
    value = juce::jlimit (0, 255, value);
    int n = 0;
    if (value >= 100)
        out[n++] = (uint16_t) (Glyph::tuplet0 + value / 100);
    if (value >= 10)
        out[n++] = (uint16_t) (Glyph::tuplet0 + (value / 10) % 10);
    out[n++] = (uint16_t) (Glyph::tuplet0 + value % 10);
    return n;
}

// The position just outside a note or rest on the tuplet's side.
int OutsidePos (const CRawHead& item, bool above)
{
    // A rest has one position that serves both sides.
    if (item.type == 128)
        return static_cast<const CRest&> (item).sPos;
    int p = item.type == 144 ? static_cast<const CNote&> (item).GetEdgeSPos (above, false)
                             : (above ? item.GetTopSPos() + 1 : item.GetBottomSPos() - 1);
    // Two more positions are added when the stem points away from the tuplet's side: above a
    // stem-down note, an edge of 4 becomes 6.
    if (above && !item.IsStemUp())
        p += 2;
    if (!above && item.IsStemUp())
        p -= 2;
    return p;
}
} // namespace

// Reads the ends, height, span and average length from the notes, then marks those notes as
// members. The caller must have set group.top and group.bot beforehand, since they are copied to
// the notes, and must pass the notes in order, as the first and last become the ends. Null entries
// are skipped; with nothing left it returns false and leaves the group unchanged.
bool SummarizeNoteGroup (CRawHead* const* notes, int count, TTupletGroup& group)
{
    std::vector<CRawHead*> items;
    for (int i = 0; i < count; ++i)
        if (notes[i] != nullptr)
            items.push_back (notes[i]);
    if (items.empty())
        return false;
    // Whatever is not of type 128 is read as a note, so the array may hold only rests and notes. A
    // note without heads counts as position 0.
    auto firstPos = [] (const CRawHead& item)
    {
        if (item.type == 128)
            return (int) static_cast<const CRest&> (item).sPos;
        const auto& note = static_cast<const CRawNote&> (item);
        return note.GetHeadCount() > 0 ? (int) note.Head (0).sPos : 0;
    };
    const CRawHead& first = *items.front();
    const CRawHead& last = *items.back();
    group.stemUp = first.type == 128 ? true : first.IsStemUp();
    // A rest at either end has 3 positions added to its own.
    group.startSPos = first.type == 128 ? firstPos (first) + 3 : firstPos (first);
    group.endSPos = firstPos (last);
    if (last.type == 128)
        group.endSPos = std::max (group.endSPos, firstPos (last) + 3);
    // The starting value also means that no note was found; a group of rests keeps the positions
    // worked out from its ends.
    int highest = -32767;
    double total = 0;
    for (auto* item : items)
    {
        if (IsNote (item->type))
            highest = std::max (highest, item->GetTopSPos());
        // Index 0 is given its 3840 clocks directly instead of through IndexClocks.
        total += item->GetIndex() == 0 ? 3840.0 : CRawHead::IndexClocks (item->GetIndex());
    }
    if (highest > -32767)
    {
        // Both ends rise to at least the highest note top: with ends at 2 and 4 and a highest top
        // of 5, both become 5.
        group.startSPos = std::max (group.startSPos, highest);
        group.endSPos = std::max (group.endSPos, highest);
    }
    if (group.startSPos == 2 && group.endSPos == 2)
        group.startSPos = group.endSPos = 3;
    group.clock = first.clock;
    group.slot = first.slot;
    group.endSlot = last.slot;
    group.staff = first.GetStaff();
    group.endStaff = last.GetStaff();
    group.voice = first.GetVoice();
    group.height = 100;
    const double average = total / (double) items.size();
    // The first index whose clocks do not exceed the average is taken. Items of 3840 and 1920
    // clocks average 2880, so an index of 3840 clocks is passed over. 7 remains if none fits.
    group.index = 7;
    for (int i = 0; i <= 7; ++i)
        if (CRawHead::IndexClocks (i) <= average)
        {
            group.index = i;
            break;
        }
    // The notes are changed last, after the group has been read from them. DeleteWith takes the
    // same flag and numbers away again.
    for (auto* item : items)
    {
        item->SetRhythm (CRawHead::kHasTuplet, true);
        item->tupletTop = (uint8_t) juce::jlimit (0, 255, group.top);
        item->tupletBot = (uint8_t) juce::jlimit (0, 255, group.bot);
    }
    return true;
}

// Turns a summary into a record that starts and ends in one measure, since endBar is set to 0. The
// slots and staff positions must already be filled in, as SummarizeNoteGroup does.
void CTuplet::InitFromGroup (const TTupletGroup& g)
{
    SetVoice (g.voice);
    clock = (int16_t) g.clock;
    slot = (int16_t) g.slot;
    endSlot = (int16_t) g.endSlot;
    endBar = 0;
    CBarItem::SetStaff (g.staff);
    SetStartStaff (g.staff);
    SetEndStaff (g.endStaff);
    height = (int16_t) g.height;
    startVOffset = endVOffset = (int16_t) (g.height >= 0 ? -100 : 200);
    endHOffset = 104;
    startSPos = (int16_t) g.startSPos;
    endSPos = (int16_t) g.endSPos;
    tupletTop = (uint8_t) juce::jlimit (0, 255, g.top);
    tupletBot = (uint8_t) juce::jlimit (0, 255, g.bot);
    tupletFlags = 0;
    // Kinds 1 and 2 are slurs, 3 and 4 brackets, and the even ones break for the number: kind 4
    // sets kHasBracket and kBreakIt. Another kind leaves the number standing alone.
    Set (kHasSlur, g.bracketKind == 1 || g.bracketKind == 2);
    Set (kHasBracket, g.bracketKind == 3 || g.bracketKind == 4);
    Set (kBreakIt, g.bracketKind == 2 || g.bracketKind == 4);
    Set (kShowSecond, g.showSecond);
    numberVOffset = 0;
    spare = 0;
    dragShift[0] = dragShift[1] = 0;
    // The bit repeats the sign of the height, so code that reads either one finds the same side.
    SetAboveBit (g.height >= 0);
}

CTieType::TOffsets CTuplet::GetOffsets (const CItemContext& ctx) const
{
    // The drag shift goes to both ends alike, moving the tuplet without changing its shape.
    TOffsets o{startHOffset + dragShift[0], startVOffset + dragShift[1], endHOffset + dragShift[0],
               endVOffset + dragShift[1]};
    if (ctx.PartOffsetsApply())
    {
        // The fifth part value is missing here because it is a height that replaces rather than
        // adds; DrawnHeight handles it.
        o.startH += childOffsets[0];
        o.startV += childOffsets[1];
        o.endH += childOffsets[2];
        o.endV += childOffsets[3];
    }
    return o;
}

int CTuplet::GetShapePoints (TPoint* points, const CItemContext& ctx) const
{
    const auto& f = ctx;
    TPoint p1, p2;
    CTieType::GetAnchorPoints (p1, p2, ctx);
    // Drawing heights grow downwards, so a positive height puts the hook ends below the line,
    // towards notes the tuplet stands above.
    const int h = f.ToUnits (DrawnHeight (ctx));
    TPoint p0{p1.x, p1.y + h};
    TPoint p3{p2.x, p2.y + h};
    const int numberX =
        p1.x + (p2.x - p1.x) / 2 + (int) std::lround (PageToDrawing (*this, (float) numberHOffset, ctx));
    if (Has (kHasSlur))
    {
        // For a slur the two inner points become control points of the curve, moved out by the
        // height once more and in by a quarter of the width. Anchors at (100, 50) and (180, 50)
        // with h 10 give ends at y 60 and control points at (120, 40) and (160, 40).
        p1.y -= h;
        p2.y -= h;
        const int quarter = (p2.x - p1.x) / 4;
        p1.x += quarter;
        p2.x -= quarter;
    }
    // The number follows the slope of the line between the inner points. Equal x values would
    // divide by zero, so the first point's height is used then; the product is taken in 64 bits so
    // that it cannot overflow.
    int numberY = p2.x == p1.x ? p1.y : p1.y + (int) ((int64_t) (p2.y - p1.y) * (numberX - p1.x) / (p2.x - p1.x));
    const bool above = DrawnHeight (ctx) >= 0;
    if (Has (kHasSlur) || Has (kHasBracket))
    {
        // The line between the control points lies outside the curve itself, so the number is
        // drawn back towards the notes. In the example above the curve's middle is at y 45, not
        // 40.
        if (Has (kHasSlur))
            numberY += (int) std::lround (PageToDrawing (*this, 50.0f, ctx)) * (above ? 1 : -1);
        // The result is the baseline of the digits. With a space of 16 units, a broken line puts
        // it 12 below the line, an unbroken one 4 above the line or 28 below it, depending on the
        // side.
        if (Has (kBreakIt))
            numberY += f.GetSpaceSize() * 3 / 4;
        else if (above)
            numberY -= f.GetSpaceSize() / 4;
        else
            numberY += f.GetSpaceSize() * 7 / 4;
    }
    else
        numberY += f.GetSpaceSize() * 3 / 4;
    numberY += f.ToUnits (numberVOffset);
    points[0] = p0;
    points[1] = p1;
    points[2] = p2;
    points[3] = p3;
    points[4] = {numberX, numberY};
    return 5;
}

// Needs room for 7 glyphs: two numbers of up to three digits and the colon. The callers pass
// arrays of 8.
int CTuplet::GetNumberGlyphs (uint16_t* out) const
{
    int n = AppendDigits (tupletTop, out);
    if (Has (kShowSecond))
    {
        out[n++] = Glyph::tupletColon;
        n += AppendDigits (tupletBot, out + n);
    }
    return n;
}

TRect CTuplet::GetNumberBox (TPoint at, const CItemContext& ctx) const
{
    uint16_t glyphs[8];
    const int n = GetNumberGlyphs (glyphs);
    CArtist& artist = CurrentArtist();
    // Measuring needs the music font, so the artist's own font is saved here and restored before
    // returning.
    artist.PushFont();
    artist.SetMusicFont ((int) ctx.GetMusicSize());
    int width = 0;
    for (int i = 0; i < n; ++i)
        width += artist.GetGlyphWidth (glyphs[i]);
    juce::Rectangle<float> box;
    // Starts at half the width to the left, as DrawShape does, so that the box covers the digits
    // where they are drawn.
    float x = (float) (at.x - width / 2);
    for (int i = 0; i < n; ++i)
    {
        const auto ink = artist.GetGlyphInkBox (glyphs[i]).translated (x, (float) at.y);
        // The first glyph's box replaces the empty one instead of being joined to it, which keeps
        // the origin out of the result.
        box = box.isEmpty() ? ink : box.getUnion (ink);
        x += (float) artist.GetGlyphWidth (glyphs[i]);
    }
    artist.PopFont();
    return box.getSmallestIntegerContainer();
}

// Draws the line first, then a patch of background, then the digits; the patch must lie between
// the two so that it hides the line but not the number. Fewer than 5 points draw nothing.
void CTuplet::DrawShape (CArtist& artist, const TPoint* p, int count, const CItemContext& ctx)
{
    if (count < 5)
        return;
    const auto& f = ctx;
    const float typeScale = Render().fontType1 ? 1.3f : 1.0f;
    if (Has (kHasSlur))
    {
        const float t = 1.5f * PageToDrawing (*this, (float) ctx.GetEngraver().slurThickness, ctx) * typeScale;
        artist.DrawCurve ({p[0], p[1], p[2], p[3]}, t, f.GetSpaceSize(), 0);
    }
    else if (Has (kHasBracket) || Has (kForceBracket))
    {
        const float t = PageToDrawing (*this, (float) ctx.GetEngraver().tupletThickness, ctx) * typeScale;
        artist.DrawLine ((float) p[0].x, (float) p[0].y, (float) p[1].x, (float) p[1].y, t);
        // Half a line thickness is added at the right end to fill the corner with the hook.
        artist.DrawLine ((float) p[1].x, (float) p[1].y, (float) p[2].x + t / 2, (float) p[2].y, t);
        artist.DrawLine ((float) p[2].x, (float) p[2].y, (float) p[3].x, (float) p[3].y, t);
    }

    uint16_t glyphs[8];
    const int n = GetNumberGlyphs (glyphs);
    artist.SetMusicFont ((int) f.GetMusicSize());
    int width = 0;
    for (int i = 0; i < n; ++i)
        width += artist.GetGlyphWidth (glyphs[i]);
    if (Has (kBreakIt) || Has (kForceBracket))
    {
        // With a space of 16, digits 20 wide and the number at (100, 80), the patch starts at (86,
        // 56) and is 28 wide and 25 high.
        const int boxWidth = width + f.GetSpaceSize() / 2;
        const int top = p[4].y - f.GetSpaceSize() * 3 / 2;
        artist.FillBackgroundRect (Rect (p[4].x - boxWidth / 2, top, boxWidth, p[4].y + f.GetSpaceSize() / 16 - top));
    }
    int x = p[4].x - width / 2;
    for (int i = 0; i < n; ++i)
    {
        artist.DrawGlyph ((float) x, (float) p[4].y, glyphs[i]);
        x += artist.GetGlyphWidth (glyphs[i]);
    }
}

bool CTuplet::HitTest (TPoint q, const CItemContext& ctx) const
{
    // A hidden tuplet can be hit only while it is selected.
    if (IsHidden() && !IsSelected())
        return false;
    const auto& f = ctx;
    TPoint p[5];
    GetShapePoints (p, ctx);
    const auto hit = [&f] (int part) { f.ReportHit ({part, 0, 0}); };
    // The number is tested first, so it wins where it overlaps a handle. Its area is one space
    // wide around the number's x and rises one space from the baseline.
    if (TRect (p[4].x - f.GetSpaceSize() / 2, p[4].y - f.GetSpaceSize(), f.GetSpaceSize(), f.GetSpaceSize() + 1).contains (q))
    {
        hit (4);
        return true;
    }
    const int t = HitTolerance (ctx);
    for (int i = 0; i < 5; ++i)
        if (IsPointNear (q, p[i], t))
        {
            hit (i);
            return true;
        }
    if (q.x < std::min (p[0].x, p[3].x) || q.x > std::max (p[0].x, p[3].x))
        return false;
    auto nearLine = [&q] (TPoint a, TPoint b)
    {
        if (q.x < std::min (a.x, b.x) || q.x > std::max (a.x, b.x))
            return false;
        // Compares the height on the segment at the pointer's x, within one unit. An upright
        // segment uses its first point's height, which avoids a division by zero.
        const double y = b.x == a.x ? a.y : a.y + (double) (b.y - a.y) * (q.x - a.x) / (b.x - a.x);
        return std::abs (q.y - y) <= 1.0;
    };
    bool onLine = false;
    if (Has (kHasSlur))
    {
        TPoint prev = p[0];
        // The curve is checked as ten straight pieces: each s gives a point of the cubic, and the
        // piece from the previous point to it is tested.
        for (int i = 1; i <= 10 && !onLine; ++i)
        {
            const double s = i / 10.0, u = 1.0 - s;
            const TPoint c{(int) std::lround (u * u * u * p[0].x + 3 * u * u * s * p[1].x + 3 * u * s * s * p[2].x +
                                              s * s * s * p[3].x),
                           (int) std::lround (u * u * u * p[0].y + 3 * u * u * s * p[1].y + 3 * u * s * s * p[2].y +
                                              s * s * s * p[3].y)};
            onLine = nearLine (prev, c);
            prev = c;
        }
    }
    else if (Has (kHasBracket))
        onLine = nearLine (p[1], p[2]);
    if (onLine)
        hit (kWholeItem);
    return onLine;
}

// Places the tuplet again over its notes, which must be in order. Mode 0 chooses the side with
// more stems, 1 the opposite, 2 above and 3 below; another value keeps the present side. With 2
// stems up and 1 down, mode 0 goes above and mode 1 below; equal counts go above in mode 0 and
// below in mode 1. Without notes the tuplet is marked deleted.
void CTuplet::UpdateNotes (int mode, const CRawHead* const* notes, int count, const CItemContext& ctx)
{
    std::vector<const CRawHead*> items;
    for (int i = 0; i < count; ++i)
        if (notes[i] != nullptr)
            items.push_back (notes[i]);
    if (items.empty())
    {
        MarkDeleted (ctx);
        return;
    }
    int up = 0, down = 0;
    bool anyBeamed = false, allBeamed = true, startsOrEndsWithRest = false;
    for (auto* n : items)
    {
        // Rests have no say in the stem count but do take part in the beam tests, so an unbeamed
        // rest makes allBeamed false.
        if (IsNote (n->type))
            (n->IsStemUp() ? up : down)++;
        anyBeamed = anyBeamed || n->HasBeam();
        allBeamed = allBeamed && n->HasBeam();
    }
    startsOrEndsWithRest = items.front()->type == 128 || items.back()->type == 128;

    bool above = height >= 0;
    if (mode == 0)
        above = up >= down;
    else if (mode == 1)
        above = up < down;
    else if (mode == 2)
        above = true;
    else if (mode == 3)
        above = false;
    // The side changes through the sign while the hook length is kept.
    const int magnitude = std::abs ((int) height);
    height = (int16_t) (above ? magnitude : -magnitude);
    SetAboveBit (above);

    const bool bracketBreak = Has (kHasBracket) && Has (kBreakIt);
    // The clearance between the notes and the line, in staff positions and signed outwards, so it
    // can be added the same way on both sides.
    int l;
    if (above)
        l = allBeamed ? 3 : (up > 0 && bracketBreak ? 2 : 1);
    else
        l = anyBeamed && !allBeamed ? -3 : (down > 0 && bracketBreak ? -2 : -1);
    const int firstOut = OutsidePos (*items.front(), above);
    const int lastOut = OutsidePos (*items.back(), above);
    int startPos = firstOut + l;
    int endPos = lastOut + l;
    // The staff positions computed here carry the whole height, so earlier vertical offsets would
    // shift the line a second time. The horizontal offsets are kept.
    startVOffset = endVOffset = 0;

    if (Has (kHasBracket))
    {
        // The majority of stems decides, and the first item breaks a tie. The bracket is forced
        // when it stands on the side away from the stems.
        const bool stemsUp = up != down ? up > down : items.front()->IsStemUp();
        Set (kForceBracket, above != stemsUp);
    }

    // Straighten: no inner note may reach past the line between the ends.
    const int firstSlot = items.front()->slot;
    const int lastSlot = items.back()->slot;
    for (int guard = 0; guard < 256; ++guard)
    {
        bool inside = false;
        for (size_t i = 1; i + 1 < items.size() && !inside; ++i)
        {
            const int s = items[i]->slot;
            // The height of the line at the inner note's slot; if the first and last slots
            // coincide, there is no slope to follow.
            const double line = lastSlot == firstSlot ? startPos
                                                      : startPos + (double) (endPos - startPos) * (s - firstSlot) /
                                                                       (lastSlot - firstSlot);
            const int out = OutsidePos (*items[i], above) + l;
            inside = above ? out > line : out < line;
        }
        if (!inside)
            break;
        // Both ends move out together, so the slope is kept. With ends at 4 and an inner note
        // needing 6, two steps suffice, since touching the line is allowed. The guard limits this
        // to 256 steps.
        startPos += above ? 1 : -1;
        endPos += above ? 1 : -1;
    }

    // Mixed stems, equal outer notes or a rest at an end make the line level, at its outermost end
    // so that it still clears the notes: above, ends of 5 and 8 both become 8.
    if ((up > 0 && down > 0) || firstOut == lastOut || startsOrEndsWithRest)
        startPos = endPos = above ? std::max (startPos, endPos) : std::min (startPos, endPos);
    const bool avoid = ctx.GetEngraver().tupletAvoidStaff;
    // A level line on an even position from -4 to 4 moves one outwards, so 4 becomes 5 above.
    // Sloping lines are left alone.
    if (!avoid && startPos == endPos && startPos >= -4 && startPos <= 4 && (startPos & 1) == 0)
    {
        startPos += above ? 1 : -1;
        endPos = startPos;
    }
    if (avoid)
    {
        // The limit applies to each end separately, so it may change the slope: ends of 5 and 9
        // above become 7 and 9.
        if (above)
        {
            startPos = std::max (startPos, 7);
            endPos = std::max (endPos, 7);
        }
        else
        {
            startPos = std::min (startPos, -7);
            endPos = std::min (endPos, -7);
        }
    }
    startSPos = (int16_t) startPos;
    endSPos = (int16_t) endPos;
}

int CTuplet::NumberReach() const
{
    // GetShapePoints puts the number's baseline a quarter space outside a bracket above,
    // 1 3/4 spaces below one, and 3/4 space below the line without a bracket or where
    // the bracket breaks for it; the digits stand 1 1/2 spaces tall.
    const bool above = IsAbove();
    // Counted in hundredths of a space. Vertical offsets grow downwards, so above the sign is
    // reversed: an unbroken bracket above with an offset of -25 reaches 175 + 25 = 200. An offset
    // towards the notes cannot bring the result below 0.
    int reach = 75;
    if ((Has (kHasSlur) || Has (kHasBracket)) && ! Has (kBreakIt))
        reach = Has (kHasSlur) ? 250 : 175;
    reach += above ? -numberVOffset : numberVOffset;
    return std::max (reach, 0);
}

// Both tuplets must lie within one measure on the same staff and voice. Spans may share one end
// but not both: 0 to 512 encloses 0 to 256, while two equal spans do not enclose each other, so
// neither gives way.
bool CTuplet::Encloses (const CTuplet& inner) const
{
    if (&inner == this || endBar != 0 || inner.endBar != 0 || inner.GetStaff() != GetStaff()
        || inner.GetVoice() != GetVoice())
        return false;
    return slot <= inner.slot && inner.endSlot <= endSlot && (slot != inner.slot || endSlot != inner.endSlot);
}

// Moves this tuplet out until its line passes the inner tuplet and its number, and returns whether
// it moved. It reads the inner one's current positions, so the inner tuplet has to be placed
// first.
bool CTuplet::ClearInner (const CTuplet& inner)
{
    if (! Encloses (inner) || inner.IsAbove() != IsAbove() || inner.IsHidden())
        return false;
    // Positions measured outward from the notes: up above them, down below.
    const int out = IsAbove() ? 1 : -1;
    // Multiplying by out makes larger mean further from the notes on both sides, so the rest needs
    // no separate case for below.
    const int innerEdge = std::max (out * inner.startSPos, out * inner.endSPos);
    // A position is 50 hundredths of a space; 50 more are added as a gap and 49 round up. A reach
    // of 175 gives 274 / 50 = 5 positions beyond the inner edge.
    const int need = innerEdge + (inner.NumberReach() + 50 + 49) / 50;
    const auto lineAt = [this, out] (int s)
    {
        if (endSlot == slot)
            return (double) std::min (out * startSPos, out * endSPos);
        return out * (startSPos + (double) (endSPos - startSPos) * (s - slot) / (endSlot - slot));
    };
    // The line is straight, so over the inner span it comes closest to the notes at one of that
    // span's two ends.
    const double lowest = std::min (lineAt (inner.slot), lineAt (inner.endSlot));
    // Rounded up to whole positions: a need of 10 against 7.5 moves both ends by 3, which keeps
    // the slope. Zero or less means there is room already.
    const int shift = (int) std::ceil (need - lowest);
    if (shift <= 0)
        return false;
    startSPos = (int16_t) juce::jlimit (-32768, 32767, startSPos + out * shift);
    endSPos = (int16_t) juce::jlimit (-32768, 32767, endSPos + out * shift);
    return true;
}

// Targets follow the order of GetShapePoints: 0 and 3 change the hooks, 1 and 2 the corners and 4
// the number. Both hooks share one height, so dragging either lengthens both. Sums are limited to
// 16 bits instead of wrapping.
void CTuplet::DragBy (int target, int dx, int dy)
{
    auto add = [] (int16_t& v, int d) { v = (int16_t) juce::jlimit (-32768, 32767, v + d); };
    // A hook drag keeps the tuplet on its side (a height of 0 or more stands above): only
    // Flip turns it.
    const auto addHeight = [this, dy]
    {
        const int to = juce::jlimit (-32768, 32767, height + dy);
        // A height of 100 dragged by -150 stops at 0, and one of -100 dragged by 150 stops at -1,
        // the nearest values still on their side.
        height = (int16_t) (height >= 0 ? std::max (to, 0) : std::min (to, -1));
    };
    switch (target)
    {
        case 0:
            add (startHOffset, dx);
            addHeight();
            break;
        case 1:
            add (startHOffset, dx);
            add (startVOffset, dy);
            break;
        case 2:
            add (endHOffset, dx);
            add (endVOffset, dy);
            break;
        case 3:
            add (endHOffset, dx);
            addHeight();
            break;
        case 4:
            add (numberHOffset, dx);
            add (numberVOffset, dy);
            break;
        case kWholeItem:
            add (startHOffset, dx);
            add (endHOffset, dx);
            add (startVOffset, dy);
            add (endVOffset, dy);
            break;
        default:
            break;
    }
}

void CTuplet::DragPartBy (int target, int dx, int dy)
{
    auto add = [] (int16_t& v, int d) { v = (int16_t) juce::jlimit (-32768, 32767, v + d); };
    int16_t* o = childOffsets;
    // The part height replaces the height once set: a hook drag starts from the height
    // drawn and stays on its side, never landing on 0, which would mean "unset". (A part
    // height on the other side is a flip, which a part built again places anew.)
    const auto addHeight = [&]
    {
        // With no part height yet and a tuplet height of 100, a drag of -20 stores 80; a drag of
        // -150 stores 1.
        const int from = o[4] != 0 ? o[4] : height;
        const int to = juce::jlimit (-32768, 32767, from + dy);
        if (from > 0)
            o[4] = (int16_t) std::max (to, 1);
        else if (from < 0)
            o[4] = (int16_t) std::min (to, -1);
        else
            o[4] = (int16_t) (to != 0 ? to : dy > 0 ? 1 : -1);
    };
    switch (target)
    {
        case 0:
            add (o[0], dx);
            addHeight();
            break;
        case 1:
            add (o[0], dx);
            add (o[1], dy);
            break;
        case 2:
            add (o[2], dx);
            add (o[3], dy);
            break;
        case 3:
            add (o[2], dx);
            addHeight();
            break;
        case kWholeItem:
            add (o[0], dx);
            add (o[2], dx);
            add (o[1], dy);
            add (o[3], dy);
            break;
        default: // the number keeps its place in a part
            break;
    }
}

bool CTuplet::HasPartOffsets() const
{
    for (auto v : childOffsets)
        if (v != 0)
            return true;
    return false;
}

void CTuplet::CopyPartOffsets (const CBarItem* source)
{
    // The size test keeps the copy from reading past a shorter record. A missing source or one of
    // another type clears the offsets instead.
    if (source != nullptr && source->type == type && source->size >= kSize)
        std::memcpy (childOffsets, static_cast<const CTuplet*> (source)->childOffsets, sizeof (childOffsets));
    else
        std::memset (childOffsets, 0, sizeof (childOffsets));
}

namespace
{
// The tuplet placed again on its side (2 above, 3 below) over the notes and rests of its
// span in its cell.
void PlaceOnSide (CTuplet& t, int mode, const CItemContext& ctx)
{
    std::array<CBarItem*, 128> found {};
    // A tuplet ending in a later measure is placed over everything from its slot to the end of its
    // own measure.
    const int toSlot = t.endBar == 0 ? t.endSlot : 1023;
    const int n = std::clamp (ctx.NotesInSpan (t.GetStaff(), t.GetVoice(), t.slot, toSlot, found.data(), (int) found.size()),
                              0, (int) found.size());
    std::vector<const CRawHead*> notes;
    for (int i = 0; i < n; ++i)
        if (found[(size_t) i] != nullptr && ! found[(size_t) i]->IsDeleted())
            notes.push_back (static_cast<const CRawHead*> (found[(size_t) i]));
    // An empty list must not reach UpdateNotes, which would mark the tuplet deleted.
    if (notes.empty())
    {
        // Nothing to place it over: only its side changes.
        t.height = (int16_t) (mode == 2 ? std::abs ((int) t.height) : -std::abs ((int) t.height));
        t.SetAboveBit (mode == 2);
        return;
    }
    t.UpdateNotes (mode, notes.data(), (int) notes.size(), ctx);
}
} // namespace

void CTuplet::Flip (const CItemContext& ctx)
{
    // The side is judged by the drawn height, so in a part view the flip starts from what is on
    // the page there. PlaceOnSide writes the new height, which the next step copies, so the order
    // matters.
    PlaceOnSide (*this, DrawnHeight (ctx) > 0 ? 3 : 2, ctx);
    // The copied height must not be 0, which would count as no part height.
    if (ctx.PartOffsetsApply())
        childOffsets[4] = height != 0 ? height : (int16_t) (IsAbove() ? 1 : -1);
}

void CTuplet::ApplyPartFlip (const CItemContext& ctx)
{
    const int part = childOffsets[4];
    // Places the tuplet again only when the part height lies on the other side: a part height of
    // -60 with a height of 80 goes below, and the height becomes -80. Where the signs already
    // agree, nothing is moved.
    if (part != 0 && (part > 0) != (height > 0))
        PlaceOnSide (*this, part > 0 ? 2 : 3, ctx);
}

int CTuplet::DrawnHeight (const CItemContext& ctx) const
{
    // A part height of 0 means unset and falls back to the tuplet's own.
    return ctx.PartOffsetsApply() && childOffsets[4] != 0 ? childOffsets[4] : height;
}

void CTuplet::Drag (TDragContext& c, const CItemContext& ctx)
{
    // In a part view the drag ends here, so the tuplet's own offsets stay untouched.
    if (ctx.PartOffsetsApply())
    {
        DragPartBy (c.hit.part, ctx.FromUnits (c.dx), ctx.FromUnits (c.dy));
        return;
    }
    int dx = ctx.FromUnits (c.dx);
    if (c.hit.part == 4)
    {
        // The number's horizontal offset counts page units.
        const float unitsPerPageUnit = PageToDrawing (*this, 1600.0f, ctx) / 1600.0f;
        // Reverses the scaling GetShapePoints applies to this offset: at 0.5 drawing units per
        // page unit, a drag of 10 units adds 20. A factor of 0 gives no movement instead of a
        // division by zero.
        dx = unitsPerPageUnit > 0.0f ? (int) std::lround ((float) c.dx / unitsPerPageUnit) : 0;
    }
    DragBy (c.hit.part, dx, ctx.FromUnits (c.dy));
}

void CTuplet::DeleteWith (CRawHead* const* notes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (notes[i] == nullptr)
            continue;
        notes[i]->SetRhythm (CRawHead::kHasTuplet, false);
        notes[i]->tupletTop = notes[i]->tupletBot = 0;
        // Beamed notes are also marked as changed when they lose their tuplet.
        if (notes[i]->HasBeam())
            notes[i]->SetChanged (true);
    }
    MarkDeleted();
}

void CTuplet::WriteXml (XmlOut& e) const
{
    WriteTieXml (e);
    // ReadXml lists the same names, including the spelling of manualFilp; changing one on one side
    // alone would lose that flag on loading.
    const std::pair<const char*, uint8_t> flags[] = {{"hasBracket", kHasBracket}, {"hasSlur", kHasSlur},
                                                     {"breakIt", kBreakIt},       {"showSecond", kShowSecond},
                                                     {"manualFilp", kManualFlip}, {"forceBracket", kForceBracket}};
    for (auto [name, bit] : flags)
        if (Has (bit))
            e.setAttribute (name, 1);
    // Written even when 0, along with the two numbers; the offsets of the number are left out when
    // 0, which is what ReadXml assumes for a missing one.
    e.setAttribute ("height", height);
    e.setAttribute ("tupletTop", tupletTop);
    e.setAttribute ("tupletBot", tupletBot);
    if (numberHOffset != 0)
        e.setAttribute ("numberHOffset", numberHOffset);
    if (numberVOffset != 0)
        e.setAttribute ("numberVOffset", numberVOffset);
    XmlSetShortList (e, "childOffsets", childOffsets, 5);
}

void CTuplet::ReadXml (const XmlNode& e)
{
    ReadTieXml (e);
    // Clears the whole byte first, so that no bit outside the list survives.
    tupletFlags = 0;
    const std::pair<const char*, uint8_t> flags[] = {{"hasBracket", kHasBracket}, {"hasSlur", kHasSlur},
                                                     {"breakIt", kBreakIt},       {"showSecond", kShowSecond},
                                                     {"manualFilp", kManualFlip}, {"forceBracket", kForceBracket}};
    for (auto [name, bit] : flags)
        Set (bit, XmlGetBool (e, name, false));
    spare = 0;
    height = (int16_t) XmlGetInt (e, "height", 0, -32768, 32767);
    tupletTop = (uint8_t) XmlGetInt (e, "tupletTop", 0, 0, 255);
    tupletBot = (uint8_t) XmlGetInt (e, "tupletBot", 0, 0, 255);
    numberHOffset = (int16_t) XmlGetInt (e, "numberHOffset", 0, -32768, 32767);
    numberVOffset = (int16_t) XmlGetInt (e, "numberVOffset", 0, -32768, 32767);
    // The drag shift is not stored in the file, so a loaded tuplet starts without one.
    dragShift[0] = dragShift[1] = 0;
    XmlGetShortList (e, "childOffsets", childOffsets, 5);
    // CopyPartOffsets compares this size before it copies from a record.
    size = kSize;
}
} // namespace kantorel
