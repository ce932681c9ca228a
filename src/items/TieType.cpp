/*
 * Works out where an item that runs between two points of the score starts and ends, and turns
 * that into points for drawing, selecting, moving and storing it. Stored slots, staff positions
 * and offsets become anchors, anchors become the shape's point list, and drawing and drops work
 * from that list. Slurs, ties and tuplets are recognised by type code and cast to their own
 * struct; other types fall back to a line between two anchors. A drop that re-places the item
 * keeps a strict order: remember the shape's ends, snap the staff positions, then step the offsets
 * until the ends are back.
 */
#include "items/TieType.h"

#include "items/DragState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Slur.h"
#include "items/Tie.h"
#include "items/Tuplet.h"
#include "util/Xml.h"
#include "items/ItemContext.h"
#include "render/Artist.h"
#include "items/ScorePos.h"

#include <algorithm>
#include <cstdlib>

namespace kantorel
{
namespace
{
// The x of a slot counted from the measure `bar` measures on. A drag counts the measures
// the pointer crossed as 1024 slots each: a slot past the measure's end, or before its
// grace notes' room, stands in the measure it counts into.
int SpanSlotX (const CItemContext& f, int bar, int slot, int offset)
{
    // Slots down to -129 still belong to the measure itself, so stepping back starts at -130.
    if (slot < -129)
    {
        // The result lands between -129 and 894. Slot -130 gives 1024 / 1024 = 1 measure back and
        // slot 894; slot -1153 also gives 1 and lands on -129; slot -1154 gives 2 and lands on 894
        // again.
        const int back = (894 - slot) / 1024; // the fewest measures back that hold it
        return f.GetSpanEndX (bar - back, slot + 1024 * back, offset);
    }
    return f.GetSpanEndX (bar, slot, offset);
}
} // namespace

float PageToDrawing (const CScoreItem& item, float v, const CItemContext& ctx)
{
    // The cast needs the item to be a CBarItem. The result stays a float, so callers choose when
    // to round.
    return static_cast<const CBarItem&> (item).ScaleSize (v, ctx) / 16.0f;
}

int CTieType::EffectiveEndBar (const CItemContext& ctx) const
{
    const auto& f = ctx;
    // In a score of 10 measures, an item in measure index 9 with endBar 1 reaches index 10, which
    // does not exist, so it ends in its own measure. Zero and negative values pass through
    // unchanged, including the -1 that turns the handles off.
    if (endBar > 0 && f.GetBarIndex() + endBar >= f.GetBarCount())
        return 0;
    return endBar;
}

int CTieType::EffectiveEndSlot (const CItemContext& ctx) const
{
    const auto& f = ctx;
    // The same test as in EffectiveEndBar. The two must agree, or a pulled-back end would keep a
    // slot meant for another measure.
    if (endBar > 0 && f.GetBarIndex() + endBar >= f.GetBarCount())
        return 1023;
    return endSlot;
}

void CTieType::ClampEndToScore (const CItemContext& ctx)
{
    // The slot has to be worked out before endBar is overwritten: once endBar is 0,
    // EffectiveEndSlot no longer sees an end past the score and would return the stored slot
    // instead of 1023.
    const int slot = EffectiveEndSlot (ctx);
    endBar = (int16_t) EffectiveEndBar (ctx);
    endSlot = (int16_t) slot;
}

int CTieType::GetLineSPos (int end, const CItemContext& ctx) const
{
    const auto& f = ctx;
    // Type 21 keeps its own two staff positions even when its rhythmic flag is set; other rhythmic
    // lines ignore the fields and take a height from the slash position.
    if (!IsRhythmicLine() || type == 21)
        return end == 0 ? startSPos : endSPos;
    if (type != 31)
        return f.GetSlashSPos();
    // A rhythmic tuplet sits just outside the first note of its span.
    const bool above = IsAbove();
    {
        // One result is enough here, since the first item of the span decides the height. If it is
        // not of type 144, or the span is empty, the fixed distances from the slash position below
        // apply.
        CBarItem* first = nullptr;
        if (f.NotesInSpan (CBarItem::GetStaff(), GetVoice(), slot, endSlot, &first, 1) > 0 && first != nullptr &&
            first->type == 144)
            return static_cast<const CNote*> (first)->GetEdgeSPos (above, false) + (above ? 1 : -1);
    }
    return above ? f.GetSlashSPos() + 3 : f.GetSlashSPos() - 6;
}

CTieType::TOffsets CTieType::GetOffsets (const CItemContext& ctx) const
{
    // A tuplet adds its drag shift and, in a part view, its part offsets; the other types reaching
    // this point use the stored fields as they are.
    if (type == 31)
        return static_cast<const CTuplet*> (this)->GetOffsets (ctx);
    return {startHOffset, startVOffset, endHOffset, endVOffset};
}

bool CTieType::HasPartOffsets() const
{
    // The record has to stay trivially copyable, which rules out virtual functions, so the type
    // code selects the struct. The casts are valid only while type matches the record's real
    // layout.
    switch (type)
    {
        case 27:
            return static_cast<const CSlur*> (this)->HasPartOffsets();
        case 30:
            return static_cast<const CTie*> (this)->HasPartOffsets();
        case 31:
            return static_cast<const CTuplet*> (this)->HasPartOffsets();
        default:
            return false;
    }
}

bool CTieType::IsAbove() const
{
    // Ties and tuplets answer for themselves, a tie from the sign of its height. The bit in
    // dirStaves decides for the remaining types.
    if (type == 30)
        return static_cast<const CTie*> (this)->IsAbove();
    if (type == 31)
        return static_cast<const CTuplet*> (this)->IsAbove();
    return AboveBit();
}

void CTieType::SetAbove (bool above)
{
    SetAboveBit (above);
}

void CTieType::SelectStaff (const CItemContext& ctx) const
{
    ctx.SelectTrackStaff();
}

bool CTieType::MoveTo (TScorePos& source, TScorePos& target, const CItemContext& ctx)
{
    // A negative endBar counts as 0 here; otherwise the end would lie before the target measure
    // and MoveSpan would refuse the move.
    const TSpanEnd end{target.bar + std::max<int> (endBar, 0), endSlot, endHOffset, endVOffset, GetEndStaff()};
    return MoveSpan (source, target, end, ctx);
}

bool CTieType::MoveSpan (TScorePos& source, TScorePos& target, const TSpanEnd& end, const CItemContext& ctx)
{
    // Refusal comes before the first write, so a rejected move leaves the record as it was.
    if (source.bar < 0 || target.bar < 0 || end.bar < target.bar)
        return false;
    CTieType* moved = this;
    if (target.bar != source.bar)
    {
        // A change of measure needs a place in another cell, and the record to continue with is
        // the one returned. The writes that follow go through moved for that reason, and a null
        // result ends the move before they start.
        auto* inserted = Ops().MoveToCell (*this, target, ctx);
        if (inserted == nullptr)
            return false;
        moved = static_cast<CTieType*> (inserted);
    }
    else
        moved->SetClock (target.clock);
    // A drag may hand over slots outside the measure; -40 is stored as 0 and 1100 as 1024, the
    // right edge.
    moved->slot = (int16_t) std::clamp (target.slot, 0, 1024);
    // A target staff outside 0 to 7 leaves the staff alone. SetStaff also sets the start staff,
    // while the end staff is written separately below, so the two ends may stand on different
    // staves.
    if (target.staff >= 0 && target.staff <= 7)
        moved->SetStaff (target.staff);
    moved->startHOffset = (int16_t) target.xOffset;
    moved->startVOffset = (int16_t) target.yOffset;
    // The end is stored as a distance: a target in measure 5 with an end in measure 7 gives endBar
    // 2.
    moved->SetEndPos (end.bar - target.bar, std::clamp (end.slot, 0, 1024));
    moved->endHOffset = (int16_t) end.hOffset;
    moved->endVOffset = (int16_t) end.vOffset;
    moved->SetEndStaff (end.staff);
    target.item = moved;
    return true;
}

bool CTieType::DropReplaces (const TDragContext& c, const CItemContext& ctx) const
{
    // In a part view the drag changed the part offsets only, which the drag task hands
    // to the full score; ties, tuplets, glissandi and slides stay with their notes.
    if (!c.moved || ctx.PartOffsetsApply() || !Ops().MovesOnDrop (*this))
        return false;
    // Other handles (a slur's control points, a pedal's change points) only changed
    // their offsets while dragged.
    const int part = c.hit.part;
    const auto& keys = DragState();
    // Alt moves a whole slur as Ctrl does; a bracket's end handle is its part 1 (the size
    // zone of parentheses and braces).
    const int kind = Ops().GetSubtype (*this);
    // The subtype is tested because part 1 means the end handle for kinds 2 and 3 of a group, and
    // something else for the rest.
    const bool bracketEnd = type == ItemType::kGroup && part == 1 && (kind == 2 || kind == 3);
    return part == 0 || part == kEndHandle || part == kWholeItem || keys.ctrl || (type == 27 && keys.alt) || bracketEnd;
}

void CTieType::DropAt (TDragContext& c, const CItemContext& ctx)
{
    // The base class's part of the drop runs for each drop, including those that stop at the check
    // below.
    CBarItem::DropAt (c, ctx);
    if (!DropReplaces (c, ctx))
        return;
    // The shape is taken before snapping because it records where the ends were dropped. The first
    // and last entries serve as targets, since the number of points differs between classes.
    TPoint before[kMaxShapePoints]{};
    const int count = GetShapePoints (before, ctx);
    SnapEndsToStaff (ctx);
    if (count >= 2 && !Ops().SkipsDropCorrection (*this))
        CorrectDropOffsets (before[0], before[count - 1], ctx);
}

void CTieType::SnapEndsToStaff (const CItemContext& ctx)
{
    // A rhythmic line takes its heights from the slash position, not from its fields.
    if (IsRhythmicLine() && type != 21)
        return;
    SelectStaff (ctx);
    // Converts position plus offset to a height, then splits it again: SnapYToStaffPos returns the
    // staff position and puts what is left over into rest. The start and end use their own staves,
    // which matters for an item that crosses staves.
    const auto snap = [&ctx] (int16_t& sPos, int16_t& vOffset, int part)
    {
        const int y = ctx.StaffPosToY (sPos, part) + ctx.ToUnits (vOffset);
        int16_t rest = 0;
        const int pos = ctx.SnapYToStaffPos (y, part, rest);
        sPos = (int16_t) std::clamp (pos, -32768, 32767);
        vOffset = rest;
    };
    snap (startSPos, startVOffset, GetStartStaff());
    snap (endSPos, endVOffset, GetEndStaff());
}

void CTieType::CorrectDropOffsets (TPoint first, TPoint last, const CItemContext& ctx)
{
    // Each offset moves its point by at most a unit a step; a point the offset cannot
    // bring back (a clamped shape) stops after a bounded number of steps.
    constexpr int kMaxSteps = 256;
    TPoint p[kMaxShapePoints]{};
    // The shape is computed afresh on each call because the offset has just changed. With fewer
    // than two points it returns the target itself, so neither stepping loop runs.
    const auto point = [&] (bool end)
    {
        const int n = GetShapePoints (p, ctx);
        return n < 2 ? (end ? last : first) : end ? p[n - 1] : p[0];
    };
    const auto correct = [&] (int16_t& offset, bool end, bool vertical)
    {
        const TPoint target = end ? last : first;
        const auto coordinate = [vertical] (TPoint q) { return vertical ? q.y : q.x; };
        // With the point at 117, the target at 120 and one drawing unit per step, this loop adds 3
        // and the next does nothing. Where one step overshoots, the second loop brings the point
        // back until it is no longer past the target. The limits on offset keep the 16-bit field
        // from wrapping.
        for (int step = 0; step < kMaxSteps && coordinate (point (end)) < coordinate (target) && offset < 32767; ++step)
            ++offset;
        for (int step = 0; step < kMaxSteps && coordinate (point (end)) > coordinate (target) && offset > -32768; ++step)
            --offset;
    };
    // The passes share the record, so each one sees the offsets the earlier ones have changed.
    correct (startHOffset, false, false);
    correct (startVOffset, false, true);
    correct (endHOffset, true, false);
    correct (endVOffset, true, true);
}

void CTieType::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    if (type == 30)
    {
        static_cast<const CTie*> (this)->GetAnchorPoints (start, end, ctx);
        return;
    }
    SelectStaff (ctx);
    const auto& f = ctx;
    const TOffsets o = GetOffsets (ctx);
    // Slots from -129 to 1023 lie in the item's own measure and convert directly. Others, which
    // occur during a drag, are resolved from measure distance 0 by SpanSlotX.
    start = {slot > 1023 || slot < -129 ? SpanSlotX (f, 0, slot, o.startH) : f.SlotToX (slot) + f.ToUnits (o.startH),
             f.StaffPosToY (GetLineSPos (0, ctx), GetStartStaff()) + f.ToUnits (o.startV)};
    // The effective end is used, so an item reaching past the last measure is still drawn to a
    // measure that exists.
    end = {SpanSlotX (f, EffectiveEndBar (ctx), EffectiveEndSlot (ctx), o.endH),
           f.StaffPosToY (GetLineSPos (1, ctx), GetEndStaff()) + f.ToUnits (o.endV)};
}

int CTieType::GetShapePoints (TPoint* points, const CItemContext& ctx) const
{
    switch (type)
    {
        case 27:
            return static_cast<const CSlur*> (this)->GetShapePoints (points, ctx);
        case 30:
            return static_cast<const CTie*> (this)->GetShapePoints (points, ctx);
        case 31:
            return static_cast<const CTuplet*> (this)->GetShapePoints (points, ctx);
        default:
            // Other types have two points, the anchors themselves; the caller's array must hold at
            // least that many.
            GetAnchorPoints (points[0], points[1], ctx);
            return 2;
    }
}

void CTieType::DrawShape (CArtist& artist, const TPoint* points, int count, const CItemContext& ctx)
{
    switch (type)
    {
        case 27:
            static_cast<CSlur*> (this)->DrawShape (artist, points, count, ctx);
            return;
        case 30:
            static_cast<CTie*> (this)->DrawShape (artist, points, count, ctx);
            return;
        case 31:
            static_cast<CTuplet*> (this)->DrawShape (artist, points, count, ctx);
            return;
        // Joins consecutive points with styled lines; a penWidth of 0 is drawn as 1.
        default:
            for (int i = 1; i < count; ++i)
                artist.DrawStyledLine ((float) points[i - 1].x, (float) points[i - 1].y, (float) points[i].x,
                                       (float) points[i].y, style, penWidth != 0 ? (float) penWidth : 1.0f);
    }
}

void CTieType::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    TPoint points[kMaxShapePoints]{};
    const int count = GetShapePoints (points, ctx);
    // A tie whose start lies right of its end has the two outer x values exchanged, so that the
    // arc runs left to right. The heights and the middle point stay as they are, and the record is
    // not touched.
    if (type == 30 && count >= 3 && points[0].x > points[2].x)
        std::swap (points[0].x, points[2].x);
    const auto& render = Render();
    const bool highlight = selected && !render.printing;
    // On screen a part view shows a tie, slur or tuplet with part-only corrections in
    // steel blue.
    const bool partMoved = !highlight && !ctx.GetDrawing().printing && ctx.PartOffsetsApply() && HasPartOffsets();
    if (highlight)
        artist.SetColour (juce::Colour (0xff1e5fd8));
    else if (partMoved)
        artist.SetColour (juce::Colour (kPartOffsetColour));
    DrawShape (artist, points, count, ctx);
    // The colour belongs to the artist rather than to this item, so it is put back to black for
    // whatever is drawn next.
    if (partMoved)
        artist.SetColour (juce::Colours::black);
    // An endBar of -1 suppresses the handles but not the highlight colour.
    if (highlight && endBar != -1)
    {
        const int side = std::max (1, (int) ScaleSize (3.0f, ctx));
        for (int i = 0; i < count; ++i)
        {
            // Works on a copy, because the end handles of a slur above are raised by one handle
            // size while the shape's points must stay put.
            TPoint p = points[i];
            if (type == 27 && IsAbove() && (i == 0 || i == count - 1))
                p.y -= side;
            artist.DrawHandle (p.x, p.y, side / 2, true);
        }
    }
    if (highlight)
        artist.SetColour (juce::Colours::black);
}

bool CTieType::CheckEndNote (bool doDelete, const CItemContext& ctx)
{
    const auto& services = ctx;
    // A later end measure takes every note from the slot on.
    const int last = EffectiveEndBar (ctx) > 0 ? 1023 : std::clamp<int> (endSlot, 0, 1023);
    constexpr int kRoom = 64;
    CBarItem* found[kRoom] = {};
    // A start slot behind the last slot is an empty span and finds nothing. The loop is limited to
    // the array's size whatever count comes back, and rests in the span do not keep the item
    // alive.
    const int n = slot <= last ? services.NotesInSpan (GetStaff(), GetVoice(), slot, last, found, kRoom) : 0;
    for (int i = 0; i < std::min (n, kRoom); ++i)
        if (found[i] != nullptr && IsNote (found[i]->type))
            return false;
    if (doDelete)
        MarkDeleted (ctx);
    return true;
}

void CTieType::Nudge (int dx, int dy, const CItemContext& ctx)
{
    const auto& services = ctx;
    const auto step = [&services] (int16_t& v, int d)
    {
        // A zero step leaves the offset untouched. The vertical steps are negated because offsets
        // grow downwards, so a positive dy raises the item.
        if (d != 0)
            v = (int16_t) services.StepVerticalOffset (v, d);
    };
    step (startHOffset, dx);
    step (endHOffset, dx);
    step (startVOffset, -dy);
    step (endVOffset, -dy);
}

int CTieType::HitTolerance (const CItemContext& ctx) const
{
    return std::min (6, (int) ScaleSize (2.0f, ctx));
}

int CTieType::HitTestPoint (TPoint p, const CItemContext& ctx) const
{
    TPoint points[kMaxShapePoints]{};
    const int count = GetShapePoints (points, ctx);
    const int t = HitTolerance (ctx);
    // The first match wins, so where two points coincide the one earlier in the shape is reported.
    for (int i = 0; i < count; ++i)
        if (IsPointNear (p, points[i], t))
            return i;
    return -1;
}

bool CTieType::HitTest (TPoint p, const CItemContext& ctx) const
{
    switch (type)
    {
        case 27:
            return static_cast<const CSlur*> (this)->HitTest (p, ctx);
        case 31:
            return static_cast<const CTuplet*> (this)->HitTest (p, ctx);
        default:
            break;
    }
    // For the remaining types a hit needs one of the shape's points; the part reported is that
    // point's index.
    const int i = HitTestPoint (p, ctx);
    if (i < 0)
        return false;
    ctx.ReportHit ({i, 0, 0});
    return true;
}

void CTieType::GetBounds (TRect& out, const CItemContext& ctx) const
{
    if (type == 27)
    {
        static_cast<const CSlur*> (this)->GetBounds (out, ctx);
        return;
    }
    TPoint points[kMaxShapePoints]{};
    const int count = GetShapePoints (points, ctx);
    // Without two points there is no segment to measure, so the caller gets an empty rectangle.
    if (count < 2)
    {
        out = {};
        return;
    }
    auto box = [] (TPoint a, TPoint b)
    {
        return TRect::leftTopRightBottom (std::min (a.x, b.x), std::min (a.y, b.y), std::max (a.x, b.x),
                                          std::max (a.y, b.y));
    };
    out = box (points[0], points[1]);
    // A level or upright first segment has no area, so it grows by one unit on each side: points
    // (10, 5) and (30, 5) give a box at (9, 4), 22 wide and 2 high.
    out.setBounds (out.getX() - 1, out.getY() - 1, out.getWidth() + 2, out.getHeight() + 2);
    for (int i = 2; i < count; ++i)
        out = out.getUnion (box (points[i - 1], points[i]));
    // A tuplet's number rises from its point (the last one) by its height.
    if (type == ItemType::kTuplet && count >= 5)
        if (const TRect number = static_cast<const CTuplet*> (this)->GetNumberBox (points[4], ctx); !number.isEmpty())
            out = out.getUnion (number);
}

bool CTieType::IntersectsRect (const TRect& r, const CItemContext& ctx) const
{
    TPoint points[kMaxShapePoints]{};
    const int count = GetShapePoints (points, ctx);
    // The test is on the shape's points, so the rectangle has to contain at least one of them.
    for (int i = 0; i < count; ++i)
        if (r.contains (points[i]))
            return true;
    return false;
}

void CTieType::WriteTieXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    // Zero values are left out to keep the file short. ReadTieXml must therefore use 0 as the
    // default for these names.
    auto put = [&e] (const char* name, int v)
    {
        if (v != 0)
            e.setAttribute (name, v);
    };
    e.setAttribute ("pitch", GetPitch());
    e.setAttribute ("startSPos", startSPos);
    e.setAttribute ("endSPos", endSPos);
    e.setAttribute ("endSlot", endSlot);
    put ("above", AboveBit());
    put ("isRhythmic", IsRhythmicLine());
    put ("dashed", style == 2);
    put ("style", style);
    put ("penWidth", penWidth);
    put ("startStaff", GetStartStaff());
    put ("endStaff", GetEndStaff());
    put ("endBar", endBar);
    put ("startHOffset", startHOffset);
    put ("startVOffset", startVOffset);
    put ("endHOffset", endHOffset);
    put ("endVOffset", endVOffset);
}

void CTieType::ReadTieXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    // The limits match the widths of the fields: 16 bits for positions and offsets, 7 bits for the
    // pitch and 3 bits for each staff number.
    auto i16 = [&e] (const char* name) { return (int16_t) XmlGetInt (e, name, 0, -32768, 32767); };
    SetPitch (XmlGetInt (e, "pitch", 0, 0, 127));
    startSPos = i16 ("startSPos");
    endSPos = i16 ("endSPos");
    endSlot = i16 ("endSlot");
    SetRhythmicLine (XmlGetBool (e, "isRhythmic", false));
    // A set dashed attribute decides the style by itself; the style attribute is then not read.
    if (XmlGetBool (e, "dashed", false))
        style = 2;
    else
        style = (uint8_t) XmlGetInt (e, "style", 0, 0, 255);
    penWidth = (uint8_t) XmlGetInt (e, "penWidth", 0, 0, 255);
    SetStartStaff (XmlGetInt (e, "startStaff", 0, 0, 7));
    SetEndStaff (XmlGetInt (e, "endStaff", 0, 0, 7));
    endBar = i16 ("endBar");
    startHOffset = i16 ("startHOffset");
    startVOffset = i16 ("startVOffset");
    endHOffset = i16 ("endHOffset");
    endVOffset = i16 ("endVOffset");
    SetAbove (XmlGetBool (e, "above", false));
}
} // namespace kantorel
