/*
 * Draws, hit-tests, moves and stores a rest. The stored staff position stays as entered, and Draw
 * works from an even position derived from it. WriteXml and ReadXmlInto share attribute names, so
 * a change to one needs the same change in the other.
 */
#include "items/Rest.h"

#include "util/Xml.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"

namespace kantorel
{
uint16_t CRest::Glyph (int index)
{
    // An index out of range gives the first or last rest glyph instead of an unrelated symbol.
    return (uint16_t) (Glyph::restDoubleWhole + juce::jlimit (0, kMaxIndex, index));
}

int CRest::GetDrawnSPos() const
{
    int p = sPos;
    // Odd positions round away from the middle line, so 3 becomes 4 and -3 becomes -4; with index
    // 1, -3 ends at -2.
    if ((p & 1) != 0)
        p += p > 0 ? 1 : -1;
    if (GetIndex() == 1)
        p += 2;
    return p;
}

void CRest::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& f = ctx;
    float size = f.GetMusicSize();
    // Zero keeps the context's size; 75 turns a size of 40 into 30.
    if (scalePct != 0)
        size = size * scalePct / 100.0f;
    artist.SetMusicFont ((int) size);
    const int drawn = GetDrawnSPos();
    const int x = f.SlotToX (slot);
    const int y = f.StaffPosToY (drawn, GetStaff());
    const uint16_t glyph = Glyph (GetIndex());
    artist.DrawGlyph ((float) x, (float) y, glyph);
    const int width = artist.GetGlyphWidth (glyph);

    // Whole and half rests outside the staff sit on a ledger line.
    const int linePos = GetIndex() == 1 ? drawn : drawn;
    // The drawn position is even, so the first ones to pass are 6 and -6.
    if ((GetIndex() == 1 || GetIndex() == 2) && (linePos < -5 || linePos > 5) && f.ShowsRestLedgerLines())
    {
        const int ledgerY = GetIndex() == 1 ? y : y;
        artist.DrawHLine ((float) (x - 2), (float) ledgerY, (float) (x + width + 2), f.GetLedgerThickness(), 0);
    }

    float dotX = (float) (x + width + (f.GetSpaceSize() + 1) / 4);
    const float dotY = (float) y - f.GetSpaceSize() / 4.0f;
    const int dotWidth = artist.GetGlyphWidth (Glyph::articStaccatoAbove);
    for (int d = 0; d < GetNumDots(); ++d)
    {
        artist.DrawGlyph (dotX, dotY, Glyph::articStaccatoAbove);
        dotX += (float) dotWidth + f.GetSpaceSize() / 2.0f;
    }
    DrawMarks (artist, ctx);
}

void CRest::Nudge (int dx, int dy, const CItemContext& ctx)
{
    // SetSPos clamps, so a rest at 127 stays there instead of wrapping to a negative position.
    SetSPos (sPos + dy);
    if (dx != 0)
        CBarItem::Nudge (dx, 0, ctx);
}

void CRest::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& f = ctx;
    const int unit = f.GetSpaceSize();
    out = TRect (f.SlotToX (slot), f.StaffPosToY (sPos, GetStaff()), unit * (1 + GetNumDots()), unit);
}

bool CRest::HitTest (TPoint p, const CItemContext& ctx) const
{
    TRect bounds;
    GetBounds (bounds, ctx);
    // A selected rest goes on past its bounds, since its marks may lie outside them.
    if (!bounds.contains (p) && !IsSelected())
        return false;
    ctx.ReportHit ({});
    if (bounds.contains (p))
        return true;
    return const_cast<CRest*> (this)->HitTestMarks (p, ctx);
}

void CRest::WriteXml (XmlOut& e) const
{
    WriteRhythmXml (e);
    e.setAttribute ("sPos", sPos);
    // Clear flags are left out; the reader takes a missing attribute as false.
    if (HasLine (kSlurIn))
        e.setAttribute ("slurIn", 1);
    if (HasLine (kSlurOut))
        e.setAttribute ("slurOut", 1);
    if (HasLine (kBendIn))
        e.setAttribute ("bendIn", 1);
    if (HasLine (kBendOut))
        e.setAttribute ("bendOut", 1);
    WriteMarkListXml (e);
}

void CRest::ReadXmlInto (const XmlNode& e, int room)
{
    ReadRhythmXml (e);
    sPos = (int8_t) XmlGetInt (e, "sPos", 0, -128, 127);
    // SetLine changes one bit only, so the unnamed bits would otherwise keep old contents.
    lineFlags = 0;
    SetLine (kSlurIn, XmlGetBool (e, "slurIn", false));
    SetLine (kSlurOut, XmlGetBool (e, "slurOut", false));
    SetLine (kBendIn, XmlGetBool (e, "bendIn", false));
    SetLine (kBendOut, XmlGetBool (e, "bendOut", false));
    ReadMarkListXml (e, room);
    // Computed last, once the marks have been read.
    size = (int16_t) ComputeSize();
}
} // namespace kantorel
