/*
 * Places, draws, edits and stores graphic shapes that span from a start to an end in the score.
 * CGraphic turns slots, bars and offsets into two anchor points, and bounds, drawing, hit tests
 * and corners follow from these. Rounded rectangles, lines, curves and wedges replace only what
 * differs and use the base for the rest. Calls between these steps mostly go through Ops(), so
 * that a kind's own version can answer. For XML and legacy records the derived kinds call the base
 * first, then handle their extra fields.
 */
#include "items/Graphic.h"

#include "items/DragState.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemTypes.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "render/Artist.h"

#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kEditCommand = 13064;

// The end handle under a point: part 0 at the start, 100 at the end; no hit elsewhere.
THit EndHandleAt (TPoint p, TPoint start, TPoint end, int t)
{
    // The start is tried first, so it wins when both ends lie together.
    if (Near (p, start, t))
        return THit::Part (0);
    if (Near (p, end, t))
        return THit::Part (100);
    return {};
}

// Distance of a point from the segment a-b.
float DistanceToSegment (TPoint p, TPoint a, TPoint b)
{
    const juce::Line<float> line (a.toFloat(), b.toFloat());
    juce::Point<float> nearest;
    // Past either end of the segment the distance is measured to that end, not to the line carried
    // on.
    return line.getDistanceFromPoint (p.toFloat(), nearest);
}
} // namespace

int CGraphic::PenWidthCode (int width)
{
    // Widths count sixteenths, which a float holds exactly, so the comparisons are reliable. 4, 8
    // and 12 give codes 1, 2 and 3; 16 gives 1 + 3 = 4 and 32 gives 5. Fractions above one are
    // cut, so 24 also gives 4.
    const float w = (float) width / 16.0f;
    if (w == 0.25f)
        return 1;
    if (w == 0.5f)
        return 2;
    if (w == 0.75f)
        return 3;
    return (int) w + 3;
}

void CGraphic::InitDefaults()
{
    // The shape number is the distance from the first shape code, so the codes must keep the order
    // of the shape numbers. Other codes leave the shape as it is.
    if (type >= kFirstShapeCode && type <= kLastShapeCode)
        shape = (uint8_t) (type - kFirstShapeCode);
}

int CGraphic::ComputeSize() const
{
    switch (type)
    {
        case CGrRndRect::kCode:
            return CGrRndRect::kSize;
        case CGrCurve::kCode:
            return CGrCurve::kSize;
        // The general code can hold any shape, so here the shape field decides the size: shapes 1
        // and 4 need room for a radius or for control points. Under their own codes the type alone
        // decides.
        case kCode:
            return shape == 1 ? CGrRndRect::kSize : shape == 4 ? CGrCurve::kSize : kSize;
        default:
            return kSize;
    }
}

void CGraphic::Edit (const CItemContext& ctx)
{
    ctx.ExecuteCommand (kEditCommand, -1);
}

void CGraphic::SetEndPos (int barDelta, int slotValue)
{
    endBar = Clamp16 (barDelta);
    endSlot = Clamp16 (slotValue);
}

void CGraphic::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    const auto& s = ctx;
    // ClampSpanEnd works on copies, so the stored end stays as it was even when it lies outside
    // the score.
    int bars = endBar, lastSlot = endSlot;
    s.ClampSpanEnd (bars, lastSlot);
    start = {s.SlotX (slot, startHOffset), s.OffsetToY (startVOffset)};
    end = {s.GetSpanEndX (bars, lastSlot, endHOffset), s.OffsetToY (endVOffset, endStaff)};
}

void CGraphic::GetBounds (TRect& out, const CItemContext& ctx) const
{
    TPoint start, end;
    Ops().GetAnchorPoints (*this, start, end, ctx);
    const int left = std::min (start.x, end.x);
    const int top = std::min (start.y, end.y);
    // The ends may come in either order. A start of (50, 10) and an end of (20, 10) give x 20,
    // width 30 and height 1. The minimum of 1 keeps a flat shape from having an empty box that no
    // point could hit.
    out = TRect (left, top, std::max (1, std::abs (end.x - start.x)), std::max (1, std::abs (end.y - start.y)));
}

int CGraphic::GetCorners (TPoint* corners, const CItemContext& ctx) const
{
    TPoint start, end;
    Ops().GetAnchorPoints (*this, start, end, ctx);
    // The order goes row by row, not round the outline: the start, the corner level with it, the
    // corner below or above it, then the end.
    corners[0] = start;
    corners[1] = {end.x, start.y};
    corners[2] = {start.x, end.y};
    corners[3] = end;
    return 4;
}

void CGraphic::FillShape (CArtist& artist, const TRect& r) const
{
    switch (shape)
    {
        case 1:
        {
            int16_t radius = 0;
            // The record is known here only as a CGraphic and may be too short to hold a radius,
            // so the size is checked before the bytes are read. Without a radius the corners are
            // square.
            if (size >= CGrRndRect::kSize)
                std::memcpy (&radius, Bytes() + offsetof (CGrRndRect, radius), 2);
            artist.FillRoundRect (r, (float) radius);
            break;
        }
        case 2:
            artist.FillEllipse ((float) r.getX(), (float) r.getY(), (float) r.getWidth(), (float) r.getHeight());
            break;
        default:
            artist.FillRectI (r);
            break;
    }
}

int CGraphic::HandleSize (const CItemContext& ctx) const
{
    // Grows with the scale up to 6. The hit tests use the same value as their reach, so changing
    // it also changes how easily a handle is caught.
    return std::min ((int) Ops().ScaleSize (*this, 3.0f, ctx), 6);
}

void CGraphic::DrawCornerHandles (CArtist& artist, const TRect& r, const CItemContext& ctx) const
{
    const int h = HandleSize (ctx);
    // Moves the handles out from the box by their own size.
    const TRect g = r.expanded (h);
    artist.DrawHandle (g.getX(), g.getY(), h, true);
    artist.DrawHandle (g.getRight(), g.getY(), h, true);
    artist.DrawHandle (g.getX(), g.getBottom(), h, true);
    artist.DrawHandle (g.getRight(), g.getBottom(), h, true);
}

void CGraphic::DrawThroughHandler (CArtist& artist, const CItemContext& ctx)
{
    Ops().DrawSegment (*this, artist, IsSelected(), ctx);
}

void CGraphic::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    const auto& ops = Ops();
    TRect r;
    ops.GetBounds (*this, r, ctx);
    // Filled before the outline, which the fill would otherwise cover. Shape 5 is not filled even
    // when it is opaque.
    if (HasFlag (kOpaque) && shape != 5)
        FillShape (artist, r);
    ops.SetDrawColour (*this, artist, selected, -1);
    // A pen width of 0 leaves out the outline only; the fill and the handles are still drawn.
    if (penWidth != 0)
    {
        int16_t radius = 0;
        if (shape == 1 && size >= CGrRndRect::kSize)
            std::memcpy (&radius, Bytes() + offsetof (CGrRndRect, radius), 2);
        artist.DrawShape (r, shape, 0, penStyle, (float) radius, ops.ToPixelsF (*this, (float) penWidth, ctx), false);
    }
    if (selected && !ctx.GetDrawing().printing)
        DrawCornerHandles (artist, r, ctx);
    ops.ResetDrawColour (*this, artist);
}

THit CGraphic::HitBounds (TPoint p, const CItemContext& ctx) const
{
    TPoint start, end;
    Ops().GetAnchorPoints (*this, start, end, ctx);
    // The handles lie on corners of the box, so they are tested first; otherwise a click there
    // could be taken for the whole item.
    if (const auto handle = EndHandleAt (p, start, end, HandleSize (ctx)); handle.met)
        return handle;
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    if (r.contains (p))
        return THit::Part (kWholeItem);
    return {};
}

void CGraphic::Drag (TDragContext& c, const CItemContext& ctx)
{
    const int part = c.hit.part;
    // Part 0 moves the start, 100 moves the end, and the whole item passes both tests and moves
    // both.
    if (part == 0 || part == kWholeItem)
    {
        startHOffset = Clamp16 (startHOffset + c.dx);
        startVOffset = Clamp16 (startVOffset + c.dy);
    }
    if (part == 100 || part == kWholeItem)
    {
        endHOffset = Clamp16 (endHOffset + c.dx);
        endVOffset = Clamp16 (endVOffset + c.dy);
    }
}

void CGraphic::Nudge (int dx, int dy, const CItemContext& ctx)
{
    startHOffset = Clamp16 (startHOffset + dx);
    endHOffset = Clamp16 (endHOffset + dx);
    // A positive dy lowers the vertical offsets here, while in Drag it raises them.
    startVOffset = Clamp16 (startVOffset - dy);
    endVOffset = Clamp16 (endVOffset - dy);
}

void CGraphic::UpgradeLegacy()
{
    // The flags are rebuilt from a copy, since the new layout uses the same bits for other things.
    // Run this once per record: a second run would swap the bytes back and scramble the flags.
    const uint8_t old = grFlags;
    uint8_t f = 0;
    if (old & 0x80)
        f |= kOpaque;
    if (old & 0x10)
        f |= kStretchable;
    // The two arrow bits move from bits 5 and 6 to bits 1 and 2, and the low four bits move to the
    // top four. An old value of 0xa3 gives 0x02 and 0x30 here, besides the opaque flag from its
    // 0x80.
    f = (uint8_t) (f | (((old >> 5) & 0x03) << 1));
    f = (uint8_t) (f | ((old & 0x0f) << 4));
    grFlags = f;
    penStyle = Swap16 (penStyle);
    const auto* pen = Bytes() + offsetof (CGraphic, penWidth);
    // Reads the two bytes high byte first and multiplies by 8, so bytes 0 and 2 give 16. This
    // already puts the bytes in order, which is why penWidth is not in the swap list below.
    penWidth = (int16_t) ((pen[0] << 11) | ((pen[1] * 8) & 0x7ff));
    for (int16_t* v : {&startHOffset, &startVOffset, &endBar, &endSlot, &endHOffset, &endVOffset, &endStaff})
        *v = Swap16 (*v);
}

void CGraphic::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("type", shape);
    e.setAttribute ("penStyle", penStyle);
    e.setAttribute ("penWidth", penWidth);
    // Both arrow flags go out as one number: 1 for the start, 2 for the end, 3 for both. ReadXml
    // takes it apart the same way.
    const int arrows = (grFlags >> 1) & 0x03;
    if (arrows != 0)
        e.setAttribute ("arrows", arrows);
    if (HasFlag (kOpaque))
        e.setAttribute ("opaque", 1);
    if (HasFlag (kStretchable))
        e.setAttribute ("stretchable", 1);
    if (HasFlag (kFlipHorizontal))
        e.setAttribute ("flipHorizontal", 1);
    if (HasFlag (kUseEndStaff))
        e.setAttribute ("useEndStaff", 1);
    // Leaves out zeros, which ReadXml puts back as its default. endSlot is written even when it is
    // 0.
    auto optional = [&e] (const char* name, int v)
    {
        if (v != 0)
            e.setAttribute (name, v);
    };
    optional ("startHOffset", startHOffset);
    optional ("startVOffset", startVOffset);
    optional ("endBar", endBar);
    e.setAttribute ("endSlot", endSlot);
    optional ("endHOffset", endHOffset);
    optional ("endVOffset", endVOffset);
    optional ("endStaff", endStaff);
    playback.WriteXml (e);
}

void CGraphic::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    // The present shape is the default, so one set by InitDefaults survives an element without
    // this attribute. penWidth below is kept in the same way.
    shape = (uint8_t) XmlGetInt (e, "type", shape, 0, 255);
    penStyle = (int16_t) XmlGetInt (e, "penStyle", 0, -32768, 32767);
    penWidth = (int16_t) XmlGetInt (e, "penWidth", penWidth, -32768, 32767);
    const int arrows = XmlGetInt (e, "arrows", 0, 0, 3);
    // Cleared first, so that no flag from before the read remains.
    grFlags = 0;
    SetFlag (kStartArrow, (arrows & 1) != 0);
    SetFlag (kEndArrow, (arrows & 2) != 0);
    SetFlag (kOpaque, XmlGetBool (e, "opaque", false));
    SetFlag (kStretchable, XmlGetBool (e, "stretchable", false));
    // The short name counts only when the long one is absent, so an explicit flipHorizontal of 0
    // wins over flipH.
    SetFlag (kFlipHorizontal, e.hasAttribute ("flipHorizontal") ? XmlGetBool (e, "flipHorizontal", false)
                                                                : XmlGetBool (e, "flipH", false));
    SetFlag (kUseEndStaff, XmlGetBool (e, "useEndStaff", false));
    startHOffset = (int16_t) XmlGetInt (e, "startHOffset", 0, -32768, 32767);
    startVOffset = (int16_t) XmlGetInt (e, "startVOffset", 0, -32768, 32767);
    endBar = (int16_t) XmlGetInt (e, "endBar", 0, -32768, 32767);
    endSlot = (int16_t) XmlGetInt (e, "endSlot", 0, -32768, 32767);
    endHOffset = (int16_t) XmlGetInt (e, "endHOffset", 0, -32768, 32767);
    endVOffset = (int16_t) XmlGetInt (e, "endVOffset", 0, -32768, 32767);
    endStaff = (int16_t) XmlGetInt (e, "endStaff", 0, -32768, 32767);
    playback.ReadXml (e);
}

// ---- rounded rectangle

void CGrRndRect::UpgradeLegacy()
{
    CGraphic::UpgradeLegacy();
    // The base swaps just its own fields, so the radius has to be swapped here.
    radius = Swap16 (radius);
}

void CGrRndRect::WriteXml (XmlOut& e) const
{
    CGraphic::WriteXml (e);
    e.setAttribute ("radius", radius);
}

void CGrRndRect::ReadXml (const XmlNode& e)
{
    CGraphic::ReadXml (e);
    radius = (int16_t) XmlGetInt (e, "radius", 0, -32768, 32767);
}

// ---- line

void CGrLine::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    const auto& ops = Ops();
    TPoint start, end;
    ops.GetAnchorPoints (*this, start, end, ctx);
    ops.SetDrawColour (*this, artist, selected, -1);
    const float width = ops.ToPixelsF (*this, (float) penWidth, ctx);
    artist.DrawStyledLine ((float) start.x, (float) start.y, (float) end.x, (float) end.y, penStyle, width);
    // The arrowhead grows with the pen. The division is in whole numbers, so widths 16 and 20 both
    // give 2 + 5 = 7 before scaling.
    const float length = ops.ScaleSize (*this, (float) (penWidth / 8 + 5), ctx);
    // An arrowhead takes its direction from the two points, so it is left out when they coincide.
    // The start arrow gets them in reverse order to point the other way.
    if (HasFlag (kStartArrow) && start != end)
        artist.DrawArrowHead (end.toFloat(), start.toFloat(), length * 0.75f, length, false, true);
    if (HasFlag (kEndArrow) && start != end)
        artist.DrawArrowHead (start.toFloat(), end.toFloat(), length * 0.75f, length, false, true);
    if (selected && !ctx.GetDrawing().printing)
    {
        artist.DrawHandle (start.x, start.y, HandleSize (ctx), true);
        artist.DrawHandle (end.x, end.y, HandleSize (ctx), true);
    }
    ops.ResetDrawColour (*this, artist);
}

THit CGrLine::HitBounds (TPoint p, const CItemContext& ctx) const
{
    TPoint start, end;
    Ops().GetAnchorPoints (*this, start, end, ctx);
    const int t = HandleSize (ctx);
    if (const auto handle = EndHandleAt (p, start, end, t); handle.met)
        return handle;
    // Measures to the line itself, so a click inside the box of a slanting line but away from it
    // misses. The reach is at least 2, even when the handles shrink further.
    if (DistanceToSegment (p, start, end) <= (float) std::max (t, 2))
        return THit::Part (kWholeItem);
    return {};
}

// ---- curve

void CGrCurve::SetMidPoint (int index, int slotValue, int vOffset)
{
    // An index other than 0 or 1 changes nothing, whereas GetMidPoint uses the nearest valid one.
    if (index < 0 || index > 1)
        return;
    midSlot[index] = Clamp16 (slotValue);
    midVOffset[index] = Clamp16 (vOffset);
}

TPoint CGrCurve::GetMidPoint (int index, const CItemContext& ctx) const
{
    const auto& s = ctx;
    index = juce::jlimit (0, 1, index);
    return {s.SlotToX (midSlot[index]), s.OffsetToY (midVOffset[index])};
}

int CGrCurve::GetCorners (TPoint* corners, const CItemContext& ctx) const
{
    TPoint start, end;
    Ops().GetAnchorPoints (*this, start, end, ctx);
    // Start, two control points, end: the order a cubic curve needs. HitBounds also pairs its part
    // numbers with it.
    corners[0] = start;
    corners[1] = GetMidPoint (0, ctx);
    corners[2] = GetMidPoint (1, ctx);
    corners[3] = end;
    return 4;
}

void CGrCurve::Drag (TDragContext& c, const CItemContext& ctx)
{
    const int part = c.hit.part;
    if (part == 1 || part == 2)
    {
        const int i = part - 1;
        // A control point keeps its place as a slot, so sideways it moves by slotDelta and not by
        // dx. The return keeps the ends out of this drag.
        SetMidPoint (i, midSlot[i] + c.slotDelta, midVOffset[i] + c.dy);
        return;
    }
    CGraphic::Drag (c, ctx);
    // The base moves only the ends, so the control points must follow their change in height or
    // the curve would bend differently.
    if (part == kWholeItem)
        for (int i = 0; i < 2; ++i)
            midVOffset[i] = Clamp16 (midVOffset[i] + c.dy);
}

void CGrCurve::UpgradeLegacy()
{
    CGraphic::UpgradeLegacy();
    for (int i = 0; i < 2; ++i)
    {
        midSlot[i] = Swap16 (midSlot[i]);
        midVOffset[i] = Swap16 (midVOffset[i]);
    }
}

void CGrCurve::WriteXml (XmlOut& e) const
{
    CGraphic::WriteXml (e);
    XmlSetShortList (e, "midSlot", midSlot, 2);
    XmlSetShortList (e, "midVOffset", midVOffset, 2);
}

void CGrCurve::ReadXml (const XmlNode& e)
{
    CGraphic::ReadXml (e);
    XmlGetShortList (e, "midSlot", midSlot, 2);
    XmlGetShortList (e, "midVOffset", midVOffset, 2);
}

void CGrCurve::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    const auto& ops = Ops();
    TPoint start, end;
    ops.GetAnchorPoints (*this, start, end, ctx);
    ops.SetDrawColour (*this, artist, selected, -1);
    const TBezier curve{start, GetMidPoint (0, ctx), GetMidPoint (1, ctx), end};
    artist.DrawCurve (curve, ops.ToPixelsF (*this, (float) penWidth, ctx), 0, penStyle);
    // The control points get handles too, because Drag can move each of them alone.
    if (selected && !ctx.GetDrawing().printing)
        for (const TPoint p : {start, curve.control1, curve.control2, end})
            artist.DrawHandle (p.x, p.y, HandleSize (ctx), true);
    ops.ResetDrawColour (*this, artist);
}

THit CGrCurve::HitBounds (TPoint p, const CItemContext& ctx) const
{
    const int t = HandleSize (ctx);
    TPoint corners[4];
    GetCorners (corners, ctx);
    // Parts 1 and 2 are the control points, as Drag expects them; 0 and 100 are the ends, as in
    // the base.
    const int parts[4] = {0, 1, 2, 100};
    for (int i = 0; i < 4; ++i)
        if (Near (p, corners[i], t))
            return THit::Part (parts[i]);
    juce::Path path;
    path.startNewSubPath (corners[0].toFloat());
    path.cubicTo (corners[1].toFloat(), corners[2].toFloat(), corners[3].toFloat());
    juce::Point<float> nearest;
    // The body is hit near the curve itself, not near the lines to its control points or anywhere
    // in its box.
    path.getNearestPoint (p.toFloat(), nearest);
    if (nearest.getDistanceFrom (p.toFloat()) <= (float) std::max (t, 2))
        return THit::Part (kWholeItem);
    return {};
}

// ---- wedge

void CGrWedge::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    const auto& ops = Ops();
    TPoint start, end;
    ops.GetAnchorPoints (*this, start, end, ctx);
    ops.SetDrawColour (*this, artist, selected, -1);
    // The wedge opens from the middle of its start side to the two corners of its end side.
    const bool flip = HasFlag (kFlipHorizontal);
    // From (0, 0) to (100, 20) the apex is (0, 10), with lines to (100, 0) and (100, 20). Flipped,
    // the apex is (100, 10) and the lines open towards x 0.
    const float apexX = (float) (flip ? end.x : start.x);
    const float openX = (float) (flip ? start.x : end.x);
    // Halved as a float, so an odd height keeps its half: 0 and 15 give 7.5.
    const float midY = (float) (start.y + end.y) / 2.0f;
    const float width = ops.ToPixelsF (*this, (float) penWidth, ctx);
    artist.DrawStyledLine (apexX, midY, openX, (float) start.y, penStyle, width);
    artist.DrawStyledLine (apexX, midY, openX, (float) end.y, penStyle, width);
    if (selected && !ctx.GetDrawing().printing)
    {
        // These mark the two anchor points, which are corners of the wedge's box, so neither
        // handle sits on the apex unless the wedge is flat.
        artist.DrawHandle (start.x, start.y, HandleSize (ctx), true);
        artist.DrawHandle (end.x, end.y, HandleSize (ctx), true);
    }
    ops.ResetDrawColour (*this, artist);
}
} // namespace kantorel
