/*
 * Supplies the basic behaviour of an item in a measure: drawing, hit testing, moving,
 * initialising, deleting, and reading and writing its attributes. Many methods don't act on the
 * fields themselves but pass the item to the object that Ops() returns, which decides how the step
 * is done for that item. The state lives in the item's header fields, such as the flag bytes,
 * clock, slot, colour and scale. The item context passed in supplies the current measure, the
 * drawing settings and the service that moves items between cells.
 */
#include "items/BarItem.h"

#include "items/DragState.h"
#include "items/ItemContext.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "items/ScorePos.h"

#include <cstring>

namespace kantorel
{
namespace
{
bool StrictOverlap (const TRect& a, const TRect& b)
{
    // Strict comparisons: rectangles that merely share an edge do not overlap, so x ranges 0 to 10
    // and 10 to 20 fail on 10 < 10. An empty rectangle overlaps nothing.
    return a.getWidth() > 0 && a.getHeight() > 0 && b.getWidth() > 0 && b.getHeight() > 0 && a.getX() < b.getRight() &&
           b.getX() < a.getRight() && a.getY() < b.getBottom() && b.getY() < a.getBottom();
}
} // namespace

// The caller provides at least kBarItemHeaderSize writable bytes at the address. They are zeroed
// first, so header fields not set here read as 0, and the clock is narrowed to 16 bits.
CBarItem* WriteEndMarker (void* at, int clock)
{
    std::memset (at, 0, kBarItemHeaderSize);
    auto* marker = static_cast<CBarItem*> (at);
    marker->size = kBarItemHeaderSize;
    marker->type = kEndMarkerType;
    marker->clock = (int16_t) clock;
    return marker;
}

void CBarItem::DrawAll (CArtist& artist, const CItemContext& ctx)
{
    ForEachSystem (
        [&artist, &ctx] (CBarItem& item)
        {
            item.Ops().Draw (item, artist, ctx);
            return false;
        });
}

void CBarItem::Deselect (int)
{
    SetSelectedBit (false);
    SetTransient (false);
}

int CBarItem::GetColour() const
{
    // The stored colour is one above the colour index, because 0 means none was chosen: 3 gives
    // index 2, while 0 falls back to the voice number.
    return colour != 0 ? colour - 1 : GetVoice();
}

THit CBarItem::HitTest (TPoint p, const CItemContext& ctx) const
{
    const auto& ops = Ops();
    // A selected item can still be hit when it is not visible.
    if (!ops.IsVisible (*this, ctx) && !ops.IsSelected (*this))
        return {};
    return ops.HitBounds (*this, p, ctx);
}

bool CBarItem::IntersectsRect (const TRect& rect, const CItemContext& ctx) const
{
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    return StrictOverlap (r, rect);
}

bool CBarItem::OverlapsRect (const TRect& rect, const CItemContext& ctx) const
{
    return IntersectsRect (rect, ctx);
}

void CBarItem::Invalidate (const CItemContext& ctx) const
{
    CScoreItem::Invalidate (ctx);
}

int CBarItem::GetEndSlot() const
{
    return Ops().GetSlot (*this);
}

bool CBarItem::ForEachSystem (const std::function<bool (CBarItem&)>& callback)
{
    return callback (*this);
}

// The end measure is both stored in end and returned; the start is the measure the drawing context
// is on, not one kept in the item.
int CBarItem::GetEndBar (int& bar, int& end, const CItemContext& ctx) const
{
    bar = ctx.GetDrawing().barIndex;
    end = bar + Ops().GetBarSpan (*this, ctx);
    return end;
}

void CBarItem::Drag (TDragContext& context, const CItemContext& ctx)
{
    const auto& ops = Ops();
    ops.SetSlot (*this, ops.GetSlot (*this) + context.slotDelta);
}

void CBarItem::DropAt (TDragContext&, const CItemContext& ctx)
{
    SetBits (flags2, kDeletedBit, false);
}

CBarItem* CBarItem::MoveToCell (TScorePos& target, const CItemContext& ctx)
{
    const auto& services = ctx;
    // The target measure is turned into a distance from the context's measure: target 7 with the
    // context at 5 moves by 2. The slot is then set on the returned item, so callers should go on
    // with that pointer, which may be null.
    auto* moved = services.MoveItemToCell (*this, target.bar - services.GetBarIndex(), target.clock);
    if (moved != nullptr)
        moved->Ops().SetSlot (*moved, target.slot);
    return moved;
}

void CBarItem::Nudge (int dx, int dy, const CItemContext& ctx)
{
    if (IsMidiData (type))
        return;
    const auto& ops = Ops();
    if (dx != 0)
    {
        const auto& stepSlot = ctx.GetDrawing().stepSlot;
        const int slotNow = ops.GetSlot (*this);
        // Without a stepSlot function, dx counts slots directly and the result is held within 0 to
        // 1023, so 1020 moved by 8 stops at 1023.
        ops.SetSlot (*this, stepSlot ? stepSlot (slotNow, dx) : juce::jlimit (0, 1023, slotNow + dx));
    }
    if (dy != 0)
        ops.SetOffsetY (*this, ops.GetOffsetY (*this) - dy);
}

bool CBarItem::CanAlign (const CItemContext& ctx) const
{
    if (!Ops().IsVisible (*this, ctx))
        return false;
    switch (type)
    {
        case 12:
        case 19:
        case 20:
        case 22:
        case 28:
        case 29:
        case 31:
        case 40:
            return true;
        case 37:
        {
            constexpr int kFourteenthClassByte = kBarItemHeaderSize + 13;
            // The size is checked before the byte is read, since items vary in length; a shorter
            // item of this type cannot be aligned.
            return size > kFourteenthClassByte && (Bytes()[kFourteenthClassByte] & 0x02) != 0;
        }
        default:
            return false;
    }
}

float CBarItem::ScaleSize (float v, const CItemContext& ctx) const
{
    // A scale of 0 means the item has none of its own. With 75 percent and a staff scale of 0.5, a
    // value of 8 becomes 6 and then 3 before the base class scales it.
    if (scalePct != 0)
        v = v * (float) scalePct / 100.0f;
    return CScoreItem::ScaleSize (v * ctx.GetDrawing().staffScale, ctx);
}

int CBarItem::ComputeSize() const
{
    return std::max (FixedSizeOfType (*this), (int) kBarItemHeaderSize);
}

void CBarItem::InitItem (int voice, int clockValue, int slotValue)
{
    // The flags are cleared before the setters run, so that nothing a setter stores in them is
    // wiped afterwards. The type is not written here.
    flags1 = 0;
    flags2 = 0;
    scalePct = 0;
    const auto& ops = Ops();
    ops.SetVoice (*this, voice);
    ops.SetClock (*this, clockValue);
    ops.SetSlot (*this, slotValue);
    size = (int16_t) ops.ComputeSize (*this);
    colour = 0;
    playOffset = 0;
}

void CBarItem::InitAtCursor (const TScorePos& position)
{
    const auto& ops = Ops();
    ops.InitItem (*this, position.voice, position.clock, position.slot);
    // The staff is set last because InitItem takes no staff and clears both flag bytes.
    ops.SetStaff (*this, position.staff);
}

void CBarItem::Delete (const CItemContext& ctx)
{
    Ops().MarkDeleted (*this, ctx);
}

THit CBarItem::HitBounds (TPoint p, const CItemContext& ctx) const
{
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    return THit (r.contains (p), 0);
}

bool CBarItem::IsVisible (const CItemContext& ctx) const
{
    return !IsHidden() || ctx.GetDrawing().showHidden;
}

void CBarItem::MoveOffsetBy (int dx, int dy)
{
    const auto& ops = Ops();
    ops.SetOffsetX (*this, ops.GetOffsetX (*this) + dx);
    ops.SetOffsetY (*this, ops.GetOffsetY (*this) + dy);
}

void CBarItem::MoveTextBy (int dx, int dy)
{
    Ops().MoveOffsetBy (*this, dx, dy);
}

void CBarItem::SetCue (bool on)
{
    // Only switching on has an effect; passing false leaves the size and the mute state as they
    // are.
    if (!on)
        return;
    scalePct = 75;
    Ops().SetMuted (*this, true);
}

void CBarItem::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    CScoreItem::GetAnchorPoints (start, end, ctx);
}

void CBarItem::ReadLegacyFlags (const uint8_t* old, int oldSize)
{
    // Old layout: flag bytes at 12..15, then the clock and slot words (big-endian).
    if (old == nullptr || oldSize < 20)
        return;
    SetMuted ((old[14] & 0x02) != 0);
    SetHidden ((old[15] & 0x10) != 0);
    // The voice is in the top three bits: 0xA5 gives 0xA0 >> 5 = 5, and its clear 0x10 bit leaves
    // the item shown.
    SetVoice ((old[15] & 0xe0) >> 5);
    // The bytes 0x01 and 0xE0 give clock 480; the cast makes values from 0x8000 up negative. Byte
    // 19 is the last one read, hence the minimum of 20.
    clock = (int16_t) ((old[16] << 8) | old[17]);
    slot = (int16_t) ((old[18] << 8) | old[19]);
}

bool CBarItem::IsSameVoiceAndAlteration (const CBarItem& other) const
{
    return GetVoice() == other.GetVoice() && GetAlterId() == other.GetAlterId();
}

// Zero or false values are left out, and ReadBarAttributes restores them through its defaults;
// clock and slot are written even when 0.
void CBarItem::WriteXml (XmlOut& e) const
{
    CScoreItem::WriteXml (e);
    if (GetStaff() != 0)
        e.setAttribute ("staff", GetStaff());
    if (GetAlterId() != 0)
        e.setAttribute ("alterId", GetAlterId());
    if (IsMuted())
        e.setAttribute ("mute", 1);
    if (IsHidden())
        e.setAttribute ("hidden", 1);
    if (GetVoice() != 0)
        e.setAttribute ("voice", GetVoice());
    e.setAttribute ("clock", clock);
    e.setAttribute ("slot", slot);
    if (colour != 0)
        e.setAttribute ("color", colour);
    if (playOffset != 0)
        e.setAttribute ("offsetClock", playOffset);
}

void CBarItem::ReadXml (const XmlNode& e) { ReadBarAttributes (TItemAttributes (e)); }

void CBarItem::ReadBarAttributes (const TItemAttributes& a)
{
    CScoreItem::ReadItemAttributes (a);
    if (size < kBarItemHeaderSize)
        size = kBarItemHeaderSize;
    SetStaff (a.Int ("staff", 0, 0, 7));
    SetAlterId (a.Int ("alterId", 0, 0, 15));
    SetMuted (a.Bool ("mute", false));
    SetHidden (a.Bool ("hidden", false));
    SetVoice (a.Int ("voice", 0, 0, 7));
    // The bounds match the 16-bit fields, and those further down the 8-bit ones, so the casts lose
    // nothing.
    clock = (int16_t) a.Int ("clock", 0, -32768, 32767);
    slot = (int16_t) a.Int ("slot", 0, -32768, 32767);
    colour = (uint8_t) a.Int ("color", 0, 0, 255);
    playOffset = (int8_t) a.Int ("offsetClock", 0, -128, 127);
    // Selection is editing state, so an item that was just read starts out unselected whatever its
    // flags held before.
    SetTransient (false);
    SetSelectedBit (false);
}
} // namespace kantorel
