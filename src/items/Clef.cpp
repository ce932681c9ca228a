#include "items/Clef.h"

#include "items/Pitch.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"
#include "items/ItemOps.h"
#include "render/Artist.h"
#include "render/Units.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kantorel
{
namespace
{
TClefDrag clefDrag;

bool IsBeingDragged (const CClef& clef)
{
    return ClefDrag().clef == &clef;
}

// Where the right edge of a change within the measure stands (its laid-out place is
// right) so that it keeps clear of the notes at and before its slot.
int ClearOfNotes (const CClef& clef, int right, int width, const CItemContext& ctx)
{
    // A change within the measure stands three quarters of a space before the ink of the
    // notes at its place (their accidentals, a stem down), or in the middle of the room
    // between them and the notes before it where that is short.
    if (clef.slot >= kSlotsPerMeasure)
        return right;
    const int space = ctx.GetSpaceSize();
    constexpr int kMost = 64;
    CBarItem* found[kMost];
    int next = INT_MAX, before = INT_MIN;
    for (int voice = 0; voice < 8; ++voice)
    {
        const int n = ctx.NotesInSpan (clef.GetStaff(), voice, -128, clef.slot, found, kMost);
        for (int i = 0; i < n; ++i)
        {
            TRect b;
            found[i]->Ops().GetBounds (*found[i], b, ctx);
            if (found[i]->Ops().GetSlot (*found[i]) == clef.slot)
                next = std::min (next, b.getX());
            else
                before = std::max (before, b.getRight());
        }
    }
    if (next == INT_MAX)
        return right;
    int at = next - space * 3 / 4;
    if (before != INT_MIN && at - width < before + space / 2)
        at = std::max (at, (before + next + width) / 2);
    return at;
}
} // namespace

TClefDrag& ClefDrag()
{
    return clefDrag;
}

bool CClef::IsCClef (int k)
{
    return std::find (std::begin (kCClefOrder), std::end (kCClefOrder), k) != std::end (kCClefOrder);
}

int CClef::CClefOfStaffPos (int pos)
{
    // Integer division truncates toward zero, as the placement rule reads.
    return kCClefOrder[std::clamp ((pos + 4) / 2, 0, 4)];
}

void CClef::InitClef (int k, int clockValue, int slotValue)
{
    std::memset (Bytes() + kRecordHeaderSize, 0, kSize - kRecordHeaderSize);
    Init (kType, kSize);
    clock = (int16_t) clockValue;
    slot = (int16_t) slotValue;
    kind = (uint8_t) std::clamp (k, 0, kNumClefs - 1);
}

int CClef::Kind() const
{
    return kind < kNumClefs ? kind : 0;
}

void CClef::SetValue (int v)
{
    kind = (uint8_t) std::clamp (v, 0, kNumClefs - 1);
}

int ClefRoom (CArtist& artist, int kind)
{
    // A staff draws its music font at 16/6 of its space (16 points over spaces of 6 units at
    // its default size, CStaff::ScaleToView and GetSpaceSize) and a clef at 1.1 times that
    // font (CArtist::DrawClef); the tablature clef at 0.42 of a six-line staff's five spaces,
    // half a space in (CStaff::DrawClef). Measured where a space is 600 units: how far the
    // clef's ink (an F clef's dots) or its advance reaches.
    kind = std::clamp (kind, 0, kNumClefs - 1);
    const bool tab = kind == 13;
    const auto glyph = (uint16_t) GetClefGlyph (kind);
    artist.PushFont();
    artist.SetMusicFont (tab ? 1386 : 1760, -1);
    const float right = std::max (artist.GetGlyphInkBox (glyph).getRight(), artist.GetGlyphWidthF (glyph));
    artist.PopFont();
    if (right <= 0.0f) // no music font: the widths of its usual clefs
        return kind == 11 || kind == 12 ? 100 : 275;
    return (int) std::ceil (right / 6.0f) + (tab ? 50 : 0);
}

int CClef::GlyphX (CArtist& artist, const CItemContext& ctx) const
{
    const auto& s = ctx;
    const int drag = IsBeingDragged (*this) ? ClefDrag().runningDx : 0;
    // A change at the measure's start stands after the barline, before the key signature.
    if (clock == 0 && slot < kSlotsPerMeasure)
        if (const int start = s.GetStartClefX(); start >= 0)
            return start + s.ToUnits (hOffset) + drag;
    const int width = artist.GetGlyphWidth ((uint16_t) GetClefGlyph (Kind()));
    // The notes' bounds set fonts of their own on the shared artist.
    artist.PushFont();
    const int right = ClearOfNotes (*this, s.SlotToX (slot) + s.ToUnits (hOffset), width, ctx);
    artist.PopFont();
    return right + drag - width;
}

void CClef::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& s = ctx;
    if (clock == 0 && slot < kSlotsPerMeasure && s.HeaderShowsStartClef() && !IsBeingDragged (*this))
        return;
    const bool selected = IsSelected() && !ctx.GetDrawing().printing;
    if (selected)
        artist.SetColour (ctx.GetDrawing().selectionColour);
    artist.SetMusicFont();
    const int x = GlyphX (artist, ctx);
    const int pos = IsBeingDragged (*this) && ClefDrag().vertical ? GetSPos() : GetClefGlyphSPos (Kind());
    const int y = s.StaffPosToY (pos, GetStaff());
    artist.DrawGlyph ((float) x, (float) y, (uint16_t) GetClefGlyph (Kind()));
    artist.drawPosition = {(float) x, (float) y};
}

void CClef::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& s = ctx;
    CArtist& artist = CurrentArtist();
    artist.SetMusicFont();
    const int x = GlyphX (artist, ctx);
    const int width = artist.GetGlyphWidth ((uint16_t) GetClefGlyph (Kind()));
    const int bottom = s.StaffPosToY (GetClefGlyphSPos (Kind()), GetStaff()) + s.GetSpaceSize();
    const int k = Kind();
    const int spaces = (k == 0 || k == 7 || k == 9) ? 3 : 2;
    out = TRect (x, bottom - spaces * s.GetSpaceSize(), width, spaces * s.GetSpaceSize());
}

void CClef::BeginDrag (TDragContext&)
{
    auto& d = ClefDrag();
    d.Reset();
    d.clef = this;
    d.startSlot = slot;
    d.startStaffPos = GetClefGlyphSPos (Kind());
    SetSPos (d.startStaffPos);
}

void CClef::Drag (TDragContext& context, const CItemContext& ctx)
{
    auto& d = ClefDrag();
    if (d.clef != this)
        return;
    if (context.slotDelta != 0 || context.dx != 0)
    {
        d.runningDx += context.dx;
        d.slotDelta += context.slotDelta;
    }
    if (!context.horizontalOnly && context.dy != 0 && IsCClef (Kind()))
    {
        // dy in drawing units, down positive; a step is half a staff space.
        const int half = std::max (1, ctx.GetSpaceSize() / 2);
        const int steps = -context.dy / half;
        if (std::abs (steps) <= 4)
        {
            int pos = d.startStaffPos + steps;
            pos -= pos % 2; // the line at or toward the middle
            SetSPos (pos);
            d.vertical = pos != d.startStaffPos;
        }
    }
}

void CClef::DropAt (TDragContext&, const CItemContext& ctx)
{
    auto& d = ClefDrag();
    const auto& s = ctx;
    if (d.clef == this)
    {
        const int previous = Kind();
        if (d.vertical && IsCClef (Kind()))
        {
            kind = (uint8_t) CClefOfStaffPos (GetSPos());
            SetSPos (0);
            d.Reset();
            if (Kind() != previous)
                s.ClefChanged (slot, GetStaff(), previous);
        }
        else if (d.slotDelta != 0)
        {
            // The heads after the old place go back to the clef before it, then those
            // after the new place take this clef.
            const int from = slot;
            const int to = std::clamp (d.startSlot + d.slotDelta, 0, 1023);
            SetSPos (0);
            d.Reset();
            flags2 = (uint8_t) (flags2 | kDeletedBit);
            s.ClefChanged (from, GetStaff(), previous);
            slot = (int16_t) to;
            flags2 = (uint8_t) (flags2 & ~kDeletedBit);
            s.ClefChanged (to, GetStaff(), -1);
        }
        else
        {
            SetSPos (0);
            d.Reset();
        }
    }
    flags2 = (uint8_t) (flags2 & ~kDeletedBit);
}

int CClef::GetEndBar (int& bar, int& end, const CItemContext& ctx) const
{
    const auto& s = ctx;
    bar = s.GetBarIndex();
    const int next = s.NextOfSameTypeBar (*this);
    end = next >= 0 ? next : (s.GetBarCount() - 1);
    return end;
}

void CClef::MarkDeleted (const CItemContext& ctx)
{
    flags2 = (uint8_t) (flags2 | kDeletedBit);
    const auto& s = ctx;
    s.ClefChanged (slot, GetStaff(), Kind());
}

bool CClef::CanDelete (const CItemContext& ctx) const
{
    return ctx.GetCurrentTool() == kClefTool;
}

void CClef::UpgradeLegacy()
{
    // The offset was stored big-endian in 1/120 of a space.
    const auto* b = reinterpret_cast<const uint8_t*> (&hOffset);
    const int old = (int16_t) ((b[0] << 8) | b[1]);
    hOffset = (int16_t) (old * 500 / 120);
}

void CClef::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("index", kind);
    e.setAttribute ("scalePos", GetSPos());
    e.setAttribute ("hOffset", hOffset);
}

void CClef::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    kind = (uint8_t) XmlGetInt (e, "index", 0, 0, kNumClefs - 1);
    SetSPos (XmlGetInt (e, "scalePos", 0, -128, 127));
    hOffset = (int16_t) XmlGetInt (e, "hOffset", 0, -32768, 32767);
    SetVoice (0);
}
} // namespace kantorel
