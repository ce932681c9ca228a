/*
 * Counts, places, draws and stores the key signature item of a measure. The key, the key before it
 * and the cancel type decide how many symbols there are; that count positions a courtesy key from
 * the right barline, while other keys start at the left. Draw hands the same values to the item
 * context, one call for each staff part. Codes pass through ClampKey before they are counted or
 * drawn, so a damaged one acts as the custom key.
 */
#include "items/KeySig.h"

#include "items/ItemBuffer.h"
#include "items/Pitch.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"
#include "render/Artist.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kantorel
{
namespace
{
bool IsFlatKey (int k)
{
    return k >= 1 && k <= 7;
}
bool IsSharpKey (int k)
{
    return k >= 8 && k <= 14;
}

// Whether every accidental of `from` is kept by `to` (same side, at least as many).
bool Contains (int to, int from)
{
    if (from == 0)
        return true;
    if (to == kMixedKey || from == kMixedKey)
        return to == from;
    // Going from two flats (2) to four (4) keeps both; from two sharps (9) to one (8) does not,
    // nor does a change of side.
    const bool sameSide = (IsFlatKey (to) && IsFlatKey (from)) || (IsSharpKey (to) && IsSharpKey (from));
    return sameSide && CKeySig::AccidentalCount (to) >= CKeySig::AccidentalCount (from);
}

// Page units to drawing units at the zoom of the pass.
int PageToDrawing (int v, const CItemContext& ctx)
{
    // Integer division truncates: at zoom 75 the factor is 100/1600, so 160 page units become 10.
    return v * (ctx.GetDrawing().zoom + 25) / 1600;
}
} // namespace

int CKeySig::ClampKey (int code)
{
    return std::clamp (code, 0, kNumKeys - 1);
}

int CKeySig::AccidentalCount (int code)
{
    code = ClampKey (code);
    if (code == kMixedKey)
        return KeyTable[kMixedKey].count;
    return code <= 7 ? code : code - 7;
}

void CKeySig::InitKeySig (int k, int clockValue, int slotValue)
{
    std::memset (Bytes() + kRecordHeaderSize, 0, kSize - kRecordHeaderSize);
    Init (kType, kSize);
    clock = (int16_t) clockValue;
    slot = (int16_t) slotValue;
    key = concertKey = (uint8_t) ClampKey (k);
}

int CKeySig::GetSymbolCount() const
{
    const int k = Key();
    const int cancel = CancelType();
    // No cancelling, or an unchanged key, is treated as coming from code 0, which has nothing to
    // cancel.
    const int previous = (cancel == kCancelNone || PrevKey() == k) ? 0 : PrevKey();
    if (cancel == kCancelAll)
    {
        const int c = AccidentalCount (previous);
        const int n = AccidentalCount (k);
        // Naturals are counted only if an old accidental goes away: four flats to two gives 4 + 2
        // = 6 symbols, two flats to four just 4.
        return Contains (k, previous) ? n : c + n;
    }
    return CountKeySigAccidentals (previous, k);
}

int CKeySig::GetCancelCount() const
{
    const int k = Key();
    const int previous = PrevKey();
    const int cancel = CancelType();
    if (previous == 0 || previous == k || cancel == kCancelNone)
        return 0;
    if (cancel == kCancelAll)
        return AccidentalCount (previous);
    return CountKeySigAccidentals (previous, k) - CountKeySigAccidentals (0, k);
}

int CKeySig::DrawX (const CItemContext& ctx) const
{
    const auto& s = ctx;
    if (Has (kCourtesy))
    {
        // Backs up from the right barline by the symbols and a margin, wider at barline types 3
        // and 10: three symbols with a space of 10 start 40 units before it, or 60 there.
        const int extra = (s.GetRightBarlineType() == 3 || s.GetRightBarlineType() == 10) ? 3 : 1;
        return s.GetBarRightX() - (GetSymbolCount() + extra) * s.GetSpaceSize();
    }
    return s.GetBarLeftX() + s.GetSignatureGap() + PageToDrawing (hOffset, ctx);
}

void CKeySig::LayOut (const CItemContext& ctx)
{
    if (Has (kCourtesy))
        SetFlag (kBeforeBar, false);
}

void CKeySig::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& s = ctx;
    if (!s.ShowsKeySig() || Has (kDontShow))
        return;
    // A courtesy key stands after the barline.
    const bool beforeBar = Has (kBeforeBar) && !Has (kCourtesy);
    const int x = DrawX (ctx);
    if (Has (kOpaque) && Key() != 0)
    {
        const int width = numSpaces * s.GetSpaceSize();
        const int top = s.GetStaffTopY() - 2 * s.GetSpaceSize();
        artist.EraseRect (TRect (x, top, width, s.GetStaffBottomY() - s.GetStaffTopY()));
        artist.DrawStaffLines ((float) x, (float) (s.GetStaffTopY() + s.GetStaffBottomY()) / 2.0f, (float) width,
                               (float) s.GetSpaceSize(), 0x1f, 1.0f);
    }
    // A part count outside 1 to 3 is drawn as a single part.
    const int parts = (s.GetStaffParts() >= 1 && s.GetStaffParts() <= 3) ? s.GetStaffParts() : 1;
    for (int part = 0; part < parts; ++part)
    {
        TKeySigDrawCall call;
        call.barLeftX = s.GetBarLeftX();
        call.x = x;
        call.key = Key();
        call.prevKey = PrevKey();
        const int inEffect = s.ClefAtSlot (slot, part);
        // A negative answer from ClefAtSlot falls back to the stored clef; the clamp keeps either
        // within the clef codes.
        call.clef = std::clamp (inEffect >= 0 ? inEffect : (int) clef, 0, kNumClefs - 1);
        call.cancelType = CancelType();
        call.placement = beforeBar ? 1 : 2;
        call.beforeBar = beforeBar;
        call.part = part;
        call.artist = &artist;
        s.DrawKeySignature (call);
    }
}

void CKeySig::Edit (const CItemContext& ctx)
{
    const auto& s = ctx;
    s.ExecuteCommand (kSetKeyCommand, -1);
}

void CKeySig::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& s = ctx;
    out = TRect (DrawX (ctx), s.GetStaffTopY(), numSpaces * s.GetSpaceSize(), s.GetStaffBottomY() - s.GetStaffTopY());
}

// Converts the record in place, so it must run just once on a loaded item. Bit 0 trades places
// with bit 7 and so on, turning 0x06 into 0x60, and offset bytes 0x00 0x18 are read as 24 and
// become 100.
void CKeySig::UpgradeLegacy()
{
    uint8_t reversed = 0;
    for (int i = 0; i < 8; ++i)
        if ((flags & (1 << i)) != 0)
            reversed = (uint8_t) (reversed | (1 << (7 - i)));
    flags = reversed;
    auto fromBigEndian = [] (int16_t& v)
    {
        const auto* b = reinterpret_cast<const uint8_t*> (&v);
        const int old = (int16_t) ((b[0] << 8) | b[1]);
        v = (int16_t) (old * 5 * 100 / 120);
    };
    fromBigEndian (hOffset);
    fromBigEndian (secondOffset);
}

void CKeySig::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("key", key);
    e.setAttribute ("prevKey", prevKey);
    e.setAttribute ("concertKey", concertKey);
    e.setAttribute ("clef", clef);
    e.setAttribute ("numSpaces", numSpaces);
    // Flags are written only when set, which works because ReadXml takes a missing one as off.
    if (Has (kDontShow))
        e.setAttribute ("dontShow", 1);
    if (Has (kWarning))
        e.setAttribute ("warning", 1);
    if (Has (kBeforeBar))
        e.setAttribute ("beforeBar", 1);
    if (CancelType() != 0)
        e.setAttribute ("cancelType", CancelType());
    if (Has (kOpaque))
        e.setAttribute ("opaque", 1);
    if (Has (kCourtesy))
        e.setAttribute ("courtesy", 1);
    if (Has (kMinor))
        e.setAttribute ("minor", 1);
    if (hOffset != 0)
        e.setAttribute ("hOffset", hOffset);
}

void CKeySig::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    key = (uint8_t) XmlGetInt (e, "key", 0, 0, kNumKeys - 1);
    prevKey = (uint8_t) XmlGetInt (e, "prevKey", 0, 0, kNumKeys - 1);
    concertKey = (uint8_t) XmlGetInt (e, "concertKey", 0, 0, kNumKeys - 1);
    clef = (uint8_t) XmlGetInt (e, "clef", 0, 0, kNumClefs - 1);
    numSpaces = (uint8_t) XmlGetInt (e, "numSpaces", 0, 0, 255);
    hOffset = (int16_t) XmlGetInt (e, "hOffset", 0, -32768, 32767);
    // Zeroed first because each call below changes only its own bits. The cancel type is cut to
    // two bits, so 6 is read as 2.
    flags = 0;
    SetCancelType (XmlGetInt (e, "cancelType", 0, INT_MIN, INT_MAX) & 3);
    SetFlag (kDontShow, XmlGetBool (e, "dontShow", false));
    SetFlag (kWarning, XmlGetBool (e, "warning", false));
    SetFlag (kBeforeBar, XmlGetBool (e, "beforeBar", false));
    SetFlag (kOpaque, XmlGetBool (e, "opaque", false));
    SetFlag (kCourtesy, XmlGetBool (e, "courtesy", false));
    SetFlag (kMinor, XmlGetBool (e, "minor", false));
}

void CKeySig::Delete (const CItemContext& ctx)
{
    // The mark is set before the context is told, so KeySigDeleted receives an item already
    // flagged.
    flags2 = (uint8_t) (flags2 | kDeletedBit);
    const auto& s = ctx;
    s.KeySigDeleted (*this);
}

int CKeySig::GetBarSpan (const CItemContext& ctx) const
{
    const auto& s = ctx;
    const int next = s.NextOfSameTypeBar (*this);
    // Bar 4 with the next key at bar 9 spans 5; a next bar that is not later gives 0.
    return next > s.GetBarIndex() ? next - s.GetBarIndex() : 0;
}

// Unlike CKeySig::Delete, this does not call KeySigDeleted, so a caller that needs that step must
// take it itself.
int DeleteKeySigsAtSlot (CItemBuffer& cell, int slot)
{
    int n = 0;
    cell.ForEachLive (
        [&] (CBarItem& item)
        {
            if (item.type == CKeySig::kType && item.slot == slot)
            {
                item.MarkDeleted();
                ++n;
            }
        });
    return n;
}
} // namespace kantorel
