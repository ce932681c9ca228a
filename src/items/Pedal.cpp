#include "items/Pedal.h"

#include "items/DragState.h"
#include "items/LineEnds.h"
#include "items/LineAndGraphicOps.h"
#include "items/DrawContext.h"
#include "items/ScorePos.h"
#include "render/Artist.h"

#include <cstring>

namespace kantorel
{
void CPedal::RemovePoint (int n)
{
    const int count = PointCount();
    if (n < 1 || n > count)
    {
        CBarItem::MarkDeleted();
        return;
    }
    uint8_t* at = Bytes() + kFixedSize + kPointSize * (n - 1);
    std::memmove (at, at + kPointSize, (size_t) (kPointSize * (count - n)));
    std::memset (Bytes() + kFixedSize + kPointSize * (count - 1), 0, kPointSize);
    numMidPoints = (int16_t) (count - 1);
    size = (int16_t) (size - kPointSize);
}

void CPedal::SortPoints()
{
    const int count = PointCount();
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < count; ++i)
            if (GetPoint (i)->slot > GetPoint (i + 1)->slot)
            {
                std::swap (*GetPoint (i), *GetPoint (i + 1));
                swapped = true;
            }
    }
    if (endBar == 0 && endSlot < slot + 300)
    {
        int end = slot + 300;
        int bars = 0;
        while (end > 1023)
        {
            end -= 1024;
            ++bars;
        }
        endBar = (int16_t) bars;
        endSlot = (int16_t) end;
    }
}

void CPedal::Draw (CArtist& artist, const CItemContext& ctx)
{
    ClampEndToScore (ctx);
    DrawSegment (artist, IsSelected(), ctx);
}

void CPedal::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx) { DrawFromLineEnds (*this, artist, selected, ctx); }

void CPedal::DrawShape (CArtist& artist, const TPoint* p, int count, const CItemContext& ctx)
{
    const int s = ctx.GetSpaceSize();
    const float lw = PageToDrawing (*this, 12.0f, ctx);
    const TPoint a = p[0], e = p[count - 1];
    auto line = [&artist, lw] (float x1, float y1, float x2, float y2) { artist.DrawLine (x1, y1, x2, y2, lw); };
    if (bendKind == kBracket)
    {
        line ((float) a.x, (float) (a.y - s), (float) a.x, (float) a.y);
        line ((float) (a.x + 1), (float) a.y, (float) e.x + lw / 2.0f, (float) e.y);
        line ((float) e.x, (float) e.y + lw / 2.0f, (float) e.x, (float) (e.y - s));
        return;
    }
    int d = std::max (s, 2);
    if (!AboveBit())
        d = -d;
    const int n = 3 * d / 4;
    const int w = std::abs (n) / 2;
    TPoint from = a;
    if (bendKind == kWithSign)
    {
        artist.PushFont();
        artist.SetMusicFont();
        artist.DrawGlyph ((float) a.x, (float) a.y, kPedalSign);
        from.x += artist.GetGlyphWidth (kPedalSign) + s / 2;
        artist.PopFont();
    }
    else
        line ((float) a.x, (float) (a.y - d), (float) a.x, (float) a.y);
    for (int i = 1; i + 1 < count; ++i)
    {
        const TPoint q = p[i];
        line ((float) from.x, (float) from.y, (float) (q.x - w), (float) q.y);
        line ((float) (q.x - w), (float) q.y, (float) q.x, (float) (q.y - n));
        line ((float) q.x, (float) (q.y - n), (float) (q.x + w), (float) q.y);
        from = {q.x + w, q.y};
    }
    line ((float) from.x, (float) from.y, (float) e.x + lw, (float) e.y);
    line ((float) e.x, (float) e.y, (float) e.x, (float) (e.y - n));
}

void CPedal::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const int s = ctx.GetSpaceSize();
    TPoint p[kMaxShapePoints]{};
    const int count = GetLineEnds (p, ctx);
    const TPoint a = p[0], e = p[count - 1];
    out =
        TRect::leftTopRightBottom (std::min (a.x, e.x), std::min (a.y, e.y), std::max (a.x, e.x), std::max (a.y, e.y));
    out = TRect (out.getX(), out.getY() - s, out.getWidth(), out.getHeight() + 2 * s);
}

THit CPedal::HitBounds (TPoint pt, const CItemContext& ctx) const
{
    const int s = ctx.GetSpaceSize();
    TPoint p[kMaxShapePoints]{};
    const int count = GetLineEnds (p, ctx);
    const int t = std::min ((int) ScaleSize (2.0f, ctx), 6);
    const auto hit = [] (int part) { return THit::Part (part); };
    if (IsPointNear (pt, p[0], t))
        return hit (0);
    if (bendKind == kWithSign && TRect (p[0].x, p[0].y - 2 * s, 3 * s, 2 * s).contains (pt))
        return hit (kWholeItem);
    if (IsPointNear (pt, p[count - 1], t))
        return hit (kEndHandle);
    for (int i = 1; i + 1 < count; ++i)
        if (IsPointNear (pt, p[i], t))
            return hit (i);
    int top = p[0].y, bottom = p[0].y;
    for (int i = 1; i < count; ++i)
    {
        top = std::min (top, p[i].y);
        bottom = std::max (bottom, p[i].y);
    }
    if (pt.x > p[0].x && pt.x < p[count - 1].x && pt.y >= top - 3 && pt.y <= bottom + 3)
        return hit (kLinePart);
    return {};
}

void CPedal::Drag (TDragContext& c, const CItemContext& ctx)
{
    // The pointer moves in drawing units, the offsets count hundredths of a space.
    const int dx = ctx.FromUnits (c.dx), dy = ctx.FromUnits (c.dy);
    const auto& state = DragState();
    const int part = c.hit.part;
    const bool whole = part == kWholeItem;
    if (ctx.IsShowingPart())
    {
        // A part view moves the part offsets of the ends; the change points, the amount
        // and the place in time stay the full score's.
        const bool linked = bendKind != kBracket;
        if (whole || part == 0)
        {
            partOffsets[0] = Clamp16 (partOffsets[0] + dx);
            partOffsets[1] = Clamp16 (partOffsets[1] + dy);
        }
        if (whole || part == kEndHandle)
        {
            partOffsets[2] = Clamp16 (partOffsets[2] + dx);
            partOffsets[3] = Clamp16 (partOffsets[3] + dy);
        }
        if ((part == 0 && linked) || part == kLinePart)
            partOffsets[3] = Clamp16 (partOffsets[3] + dy);
        if ((part == kEndHandle && linked) || part == kLinePart)
            partOffsets[1] = Clamp16 (partOffsets[1] + dy);
        return;
    }
    if (state.alt && !whole)
    {
        StepAmount (part, c.dy);
        return;
    }
    if (whole)
    {
        if (c.horizontalOnly || c.slotDelta != 0)
        {
            slot = Clamp16 (slot + c.slotDelta);
            for (int i = 0; i < PointCount(); ++i)
                GetPoint (i)->slot = Clamp16 (std::max (200 + 50 * i, GetPoint (i)->slot - c.slotDelta));
        }
        if (!c.horizontalOnly)
        {
            startVOffset = Clamp16 (startVOffset + dy);
            endVOffset = Clamp16 (endVOffset + dy);
        }
    }
    else if (part == 0)
    {
        startHOffset = Clamp16 (startHOffset + dx);
        startVOffset = Clamp16 (startVOffset + dy);
        if (bendKind != kBracket)
            endVOffset = Clamp16 (endVOffset + dy);
    }
    else if (part == kEndHandle)
    {
        endHOffset = Clamp16 (endHOffset + dx);
        endVOffset = Clamp16 (endVOffset + dy);
        if (bendKind != kBracket)
            startVOffset = Clamp16 (startVOffset + dy);
    }
    else if (part >= 1 && part <= PointCount())
        GetPoint (part - 1)->slot = Clamp16 (GetPoint (part - 1)->slot + c.slotDelta);
    else if (part == kLinePart)
    {
        startVOffset = Clamp16 (startVOffset + dy);
        endVOffset = Clamp16 (endVOffset + dy);
    }
    // The start handle, or any handle with Ctrl, makes the drop move the whole pedal.
    if (part == 0 || state.ctrl)
        c.hit.part = kWholeItem;
}

void CPedal::DropAt (TDragContext& c, const CItemContext& ctx)
{
    CBend::DropAt (c, ctx);
    SortPoints();
}

void CPedal::InitAtCursor (const TScorePos& p)
{
    InitAtCursorAs (p, kCode);
    endSlot = Clamp16 (slot + 256);
    endVOffset = -300;
    SetAboveBit (true);
    if (bendKind == kNotched)
    {
        numMidPoints = 1;
        size = (int16_t) (kFixedSize + kPointSize);
        *GetPoint (0) = {0, 0, 128, 0, 0, 0};
        startVOffset = 0;
        endVOffset = 0;
    }
}
} // namespace kantorel
