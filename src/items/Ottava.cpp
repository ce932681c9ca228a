#include "items/Ottava.h"

#include "items/DragState.h"
#include "settings/FontXml.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemContext.h"
#include "items/ItemDrag.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"

namespace kantorel
{
namespace
{
constexpr int kEditCommand = 13069;
constexpr int kMinEndDistance = 150;
constexpr uint16_t kParenLeft = Glyph::octaveParensLeft, kParenRight = Glyph::octaveParensRight;

int PieceIndex (int piece)
{
    return juce::jlimit (0, 15, piece);
}
} // namespace

int COttava::PitchOffsetOfType (int t)
{
    static constexpr int kOffsets[4] = {12, -12, 24, -24};
    return kOffsets[t & 3];
}

void COttava::SetOttavaType (int t)
{
    ottFlags = (uint8_t) ((ottFlags & 0x3f) | ((t & 3) << 6));
    pitchOffset = (int16_t) PitchOffsetOfType (t);
}

uint16_t COttava::Glyph() const
{
    const bool va = HasFlag (kShowVA);
    switch (OttavaType())
    {
        case 0:
            return va ? Glyph::ottavaAlta : Glyph::ottava;
        case 1:
            return va ? Glyph::ottavaBassa : Glyph::ottava;
        case 2:
            return va ? Glyph::quindicesimaAlta : Glyph::quindicesima;
        default:
            return va ? Glyph::quindicesimaBassa : Glyph::quindicesima; // two octaves down: "15mb"
    }
}

int COttava::GetSegmentVOffset (int piece) const
{
    return piece <= 0 ? vOffset : lineVOffsets[PieceIndex (piece)];
}

void COttava::SetSegmentVOffset (int piece, int value)
{
    if (piece <= 0)
        vOffset = Clamp16 (value);
    else
        lineVOffsets[PieceIndex (piece)] = Clamp16 (value);
}

void COttava::SetAllSegmentVOffsets (int value)
{
    for (auto& v : lineVOffsets)
        v = Clamp16 (value);
}

void COttava::SetEndPos (int barDelta, int slotValue)
{
    endBar = Clamp16 (barDelta);
    endSlot = Clamp16 (slotValue);
}

bool COttava::IsDragged() const
{
    return ItemDrag().Drags (this);
}

void COttava::Positions (int piece, int& startX, int& endX, int& y, const CItemContext& ctx, bool* endsHere) const
{
    const auto& s = ctx;
    const bool dragged = IsDragged();
    if (piece <= 0)
    {
        startX = s.SlotToX (slot) + (dragged ? ItemDrag().dx : 0);
        y = s.OffsetToY (vOffset);
    }
    else
    {
        const int k = PieceIndex (piece);
        startX = s.GetSystemFirstBarX() + s.ToUnits (lineXOffsets[k]);
        y = s.OffsetToY (lineVOffsets[k]);
    }
    // An end beyond the score's last bar counts as the end of the last bar.
    int bars = endBar, lastSlot = endSlot;
    s.ClampSpanEnd (bars, lastSlot);
    endX = s.GetSpanEndX (bars, lastSlot, 0) + (dragged ? ItemDrag().endDx : 0);
    const bool here = endX <= s.GetSystemRightX();
    if (!here)
        endX = s.GetSystemRightX();
    if (endsHere != nullptr)
        *endsHere = here;
}

void COttava::GetPartBounds (TRect& out, int part, const CItemContext& ctx) const
{
    PieceBounds (out, part, ctx.GetSystemPiece(), ctx);
}

void COttava::PullBackEnd (const CItemContext& ctx)
{
    // Only an end past the last measure moves; a negative span keeps its stored value.
    int bars = endBar, slot = endSlot;
    ctx.ClampSpanEnd (bars, slot);
    if (bars < endBar)
    {
        endBar = (int16_t) bars;
        endSlot = (int16_t) slot;
    }
}

void COttava::PieceBounds (TRect& out, int part, int piece, const CItemContext& ctx) const
{
    const int space = ctx.GetSpaceSize();
    int startX = 0, endX = 0, y = 0;
    Positions (piece, startX, endX, y, ctx);
    const int left = std::min (startX, endX);
    auto& artist = CurrentArtist();
    artist.PushFont();
    artist.SetMusicFont();
    const int numberWidth = artist.GetGlyphWidth (OttavaType() == 2 ? Glyph::quindicesima : Glyph::ottavaAlta);
    artist.PopFont();
    switch (part)
    {
        case kNumber:
            out = TRect (left, y, numberWidth, space);
            break;
        case kEndHook:
            out = TRect (endX - space, y, space, space);
            break;
        default:
            out = TRect (left, y, std::max (0, endX - left), space);
            break;
    }
}

bool COttava::IntersectsRect (const TRect& r, const CItemContext& ctx) const
{
    TRect whole, number;
    GetPartBounds (whole, 0, ctx);
    GetPartBounds (number, kNumber, ctx);
    return whole.intersects (r) || number.intersects (r);
}

void COttava::Draw (CArtist& artist, const CItemContext& ctx)
{
    DrawPiece (artist, ctx.GetSystemPiece(), ctx);
}

void COttava::DrawPiece (CArtist& artist, int piece, const CItemContext& ctx)
{
    const auto& ops = Ops();
    const auto& s = ctx;
    const bool highlight = IsSelected() && !ctx.GetDrawing().printing;
    ops.SetDrawColour (*this, artist, highlight, -1);
    const int space = s.GetSpaceSize();
    int startX = 0, endX = 0, y = 0;
    bool endsHere = true;
    Positions (piece, startX, endX, y, ctx, &endsHere);
    artist.PushFont();
    artist.SetMusicFont();
    const uint16_t glyph = Glyph();
    int lineStart = 0;
    if (piece <= 0)
    {
        artist.DrawGlyph ((float) startX, (float) y, glyph);
        lineStart = startX + artist.GetGlyphWidth (glyph) + space / 2;
    }
    else
    {
        int x = startX;
        artist.DrawGlyph ((float) x, (float) y, kParenLeft);
        x += artist.GetGlyphWidth (kParenLeft);
        artist.DrawGlyph ((float) x, (float) y, glyph);
        x += artist.GetGlyphWidth (glyph);
        artist.DrawGlyph ((float) x, (float) y, kParenRight);
        lineStart = x + artist.GetGlyphWidth (kParenRight);
    }
    artist.PopFont();
    if (HasFlag (kShowBrackets))
    {
        const float thickness = ops.ToPixelsF (*this, 9.0f, ctx);
        const float lineY = (float) (y - space / 2);
        if (HasFlag (kDashed))
        {
            juce::Path path;
            path.startNewSubPath ((float) lineStart, lineY);
            path.lineTo ((float) endX, lineY);
            artist.StrokePath (path, 1, thickness, (float) space, (float) space / 2.0f);
        }
        else
            artist.DrawStyledLine ((float) lineStart, lineY, (float) endX, lineY, 2, thickness);
        // The end hook and its handle stand where the passage ends, on the last piece.
        if (endsHere)
        {
            const bool down = OttavaType() == 0 || vOffset < 1;
            const float hookEnd = lineY + (float) (down ? space : -space);
            if (HasFlag (kDashed))
                artist.DrawLine ((float) endX, lineY, (float) endX, hookEnd, thickness);
            else
                artist.DrawStyledLine ((float) endX, lineY, (float) endX, hookEnd, 2, thickness);
        }
        if (highlight && endsHere && !Render().dragging)
            artist.DrawHandle (endX, (int) lineY, std::min ((int) ops.ScaleSize (*this, 3.0f, ctx), 6), true);
    }
    ops.ResetDrawColour (*this, artist);
}

void COttava::Edit (const CItemContext& ctx)
{
    ctx.ExecuteCommand (kEditCommand, -1);
}

THit COttava::HitPiece (TPoint p, int piece, const CItemContext& ctx) const
{
    const int space = ctx.GetSpaceSize();
    TRect number, hook, whole;
    PieceBounds (number, kNumber, piece, ctx);
    PieceBounds (hook, kEndHook, piece, ctx);
    PieceBounds (whole, 0, piece, ctx);
    if (number.translated (0, -space).contains (p))
        return THit::Part (kNumber);
    if (hook.translated (0, -space).contains (p))
        return THit::Part (kEndHook);
    if (whole.translated (0, -space).contains (p))
        return THit::Part (piece <= 0 ? kWholeItem : kFirstPiece + piece);
    return {};
}

THit COttava::HitBounds (TPoint p, const CItemContext& ctx) const
{
    return HitPiece (p, ctx.GetSystemPiece(), ctx);
}

void COttava::BeginDrag (TDragContext&)
{
    ItemDrag().item = this;
    ItemDrag().dx = 0;
    ItemDrag().endDx = 0;
}

void COttava::Drag (TDragContext& c, const CItemContext& ctx)
{
    const int part = c.hit.part;
    if (part >= kFirstPiece)
    {
        const int k = PieceIndex (part - kFirstPiece);
        lineXOffsets[k] = Clamp16 (lineXOffsets[k] + c.dx);
        lineVOffsets[k] = Clamp16 (lineVOffsets[k] + c.dy);
        return;
    }
    switch (part)
    {
        case kWholeItem:
            vOffset = Clamp16 (vOffset + c.dy);
            break;
        case kNumber:
            ItemDrag().dx += c.dx;
            vOffset = Clamp16 (vOffset + c.dy);
            break;
        case kEndHook:
            if (c.slotDelta != 0 || c.dx != 0)
            {
                // Carry the end across measures; it never goes before the start measure and
                // stays 150 slots after the start inside the start measure.
                int bars = endBar;
                int slotValue = endSlot + c.slotDelta;
                while (slotValue > 1023)
                {
                    slotValue -= 1024;
                    ++bars;
                }
                while (slotValue < 0 && bars > 0)
                {
                    slotValue += 1024;
                    --bars;
                }
                if (bars <= 0)
                {
                    bars = 0;
                    slotValue = std::max (slotValue, slot + kMinEndDistance);
                }
                endBar = Clamp16 (bars);
                endSlot = Clamp16 (slotValue);
            }
            if (!c.horizontalOnly)
                vOffset = Clamp16 (vOffset + c.dy);
            break;
        default:
            break;
    }
}

void COttava::DropAt (TDragContext& c, const CItemContext& ctx)
{
    CBarItem::DropAt (c, ctx);
    ItemDrag().item = nullptr;
    ItemDrag().dx = 0;
    ItemDrag().endDx = 0;
}

void COttava::UpgradeLegacy()
{
    const uint8_t old = ottFlags;
    uint8_t f = 0;
    for (int i = 0; i < 6; ++i)
        if (old & (0x80 >> i))
            f |= (uint8_t) (1 << i);
    f = (uint8_t) (f | ((old & 0x01) << 6) | ((old & 0x02) << 6));
    ottFlags = f;
    vOffset = Clamp16 (Swap16 (vOffset) * 500 / 120);
    lineVOffset = Clamp16 (Swap16 (lineVOffset) * 500 / 120);
    endSlot = Swap16 (endSlot);
    endClock = Swap16 (endClock);
    pitchOffset = (int16_t) PitchOffsetOfType (OttavaType());
}

void COttava::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    if (HasFlag (kDashed))
        e.setAttribute ("dashed", 1);
    if (HasFlag (kShowVA))
        e.setAttribute ("showVA", 1);
    if (HasFlag (kShowBrackets))
        e.setAttribute ("showBrackets", 1);
    if (HasFlag (kCourtesy))
        e.setAttribute ("courtesy", 1);
    e.setAttribute ("type", OttavaType());
    e.setAttribute ("vOffset", vOffset);
    e.setAttribute ("lineVOffset", lineVOffset);
    e.setAttribute ("pitchOffset", pitchOffset);
    e.setAttribute ("endSlot", endSlot);
    e.setAttribute ("endClock", endClock);
    if (endBar != 0)
        e.setAttribute ("endBar", endBar);
    XmlSetShortList (e, "lineXOffsets", lineXOffsets, 16);
    XmlSetShortList (e, "lineVOffsets", lineVOffsets, 16);
}

void COttava::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    ottFlags = 0;
    SetFlag (kDashed, XmlGetBool (e, "dashed", false));
    SetFlag (kShowVA, XmlGetBool (e, "showVA", false));
    SetFlag (kShowBrackets, XmlGetBool (e, "showBrackets", false));
    SetFlag (kCourtesy, XmlGetBool (e, "courtesy", false));
    ottFlags = (uint8_t) ((ottFlags & 0x3f) | ((XmlGetInt (e, "type", 0, 0, 3) & 3) << 6));
    auto read = [&e] (const char* name) { return (int16_t) XmlGetInt (e, name, 0, -32768, 32767); };
    vOffset = read ("vOffset");
    lineVOffset = read ("lineVOffset");
    pitchOffset = read ("pitchOffset");
    endSlot = read ("endSlot");
    endClock = read ("endClock");
    endBar = (int16_t) XmlGetInt (e, "endBar", 0, 0, 1024);
    XmlGetShortList (e, "lineXOffsets", lineXOffsets, 16);
    XmlGetShortList (e, "lineVOffsets", lineVOffsets, 16);
}
} // namespace kantorel
