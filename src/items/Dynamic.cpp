/*
 * Draws a dynamic mark as one music-font glyph, finds its bounds, and reads and writes its record.
 * GetOffsets adds up the mark's own, repel and part offsets; GlyphOrigin turns the sum into a
 * drawing position, which both GetBounds and Draw use, so that the box follows the glyph. During a
 * drag the sideways move lies in the shared ItemDrag() state, which GlyphOrigin adds until DropAt
 * clears it. The remaining methods fit the mark to a new track or to its partner in another part
 * or score.
 */
#include "items/Dynamic.h"

#include "items/ItemContext.h"
#include "items/ItemDrag.h"
#include "items/OffsetDrag.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "render/Artist.h"
#include "settings/FontXml.h"
#include "render/MusicGlyphs.h"
#include "util/Xml.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
// The row number is the mark kind, which index stores and WriteXml saves, so the rows must keep
// their order. Kind() falls back on row 3, "p", and Draw picks the parenthesis gap by row.
const TDynamicMark DynamicMarks[CDynamic::kKinds] = {
    {"pppp", Glyph::dynamicPPPP, 9, 5},      {"ppp", Glyph::dynamicPPP, 9, 5},
    {"pp", Glyph::dynamicPP, 9, 5},          {"p", Glyph::dynamicPiano, 9, 5},
    {"mp", Glyph::dynamicMP, 9, 5},          {"mf", Glyph::dynamicMF, 13, 5},
    {"f", Glyph::dynamicForte, 13, 5},       {"ff", Glyph::dynamicFF, 13, 5},
    {"fff", Glyph::dynamicFFF, 13, 5},       {"ffff", Glyph::dynamicFFFF, 13, 5},
    {"sf", Glyph::dynamicSforzando1, 13, 5}, {"fz", Glyph::dynamicForzando, 13, 5},
    {"sfz", Glyph::dynamicSforzato, 13, 5},  {"sffz", Glyph::dynamicSforzatoFF, 13, 5},
    {"fp", Glyph::dynamicFortePiano, 13, 5}, {"sfp", Glyph::dynamicSforzandoPiano, 13, 5},
};

uint16_t DynamicGlyph (int kind)
{
    return (kind >= 0 && kind < CDynamic::kKinds) ? DynamicMarks[kind].glyph : 0;
}

void CDynamic::InitDefaults()
{
    ctrl = 7;
    value = 64;
    index = 3;
}

// With hOffset 20, repelHOffset -5 and a part offset of 30, x is 15 in the score and 45 in a part,
// so the part offset never shifts the mark in the score.
TPoint CDynamic::GetOffsets (const CItemContext& ctx) const
{
    const auto& services = ctx;
    TPoint p (hOffset + repelHOffset, services.GetDynamicsLine() + vOffset + repelVOffset);
    if (services.IsShowingPart())
    {
        p.x += childOffset[0];
        p.y += childOffset[1];
    }
    return p;
}

TPoint CDynamic::GlyphOrigin (CArtist& artist, int& advance, const CItemContext& ctx) const
{
    const auto& services = ctx;
    const TPoint offsets = GetOffsets (ctx);
    int hundredths = offsets.x;
    // The drag's move is in hundredths of a space too, so it is added before the conversion to
    // units.
    if (ItemDrag().Drags (this))
        hundredths += ItemDrag().dx;
    int x = services.SlotToX (slot) + services.ToUnits (hundredths);
    // Half a space, with an exact half unit rounded down: a space of 9 gives 499 / 100 = 4.
    if (unshifted == 0)
        x += (services.GetSpaceSize() * 50 + 49) / 100;
    // The dynamics line of the staff part the mark belongs to (the lower staff of a piano).
    const int baseline = services.OffsetToY (offsets.y, std::clamp (GetStaff(), 0, 2));
    artist.PushFont();
    artist.SetFont (services.GetDynamicsFont().family, (float) services.GetDynamicsFont().size,
                    services.GetDynamicsFont().style);
    advance = artist.GetGlyphWidth (DynamicGlyph (Kind()));
    artist.PopFont();
    return {x - advance / 2, baseline};
}

void CDynamic::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const int space = ctx.GetSpaceSize();
    int advance = 0;
    const TPoint origin = GlyphOrigin (CurrentArtist(), advance, ctx);
    const auto& mark = DynamicMarks[Kind()];
    // The table holds eighths of a space: with a space of 8, "p" reaches 9 above the baseline and
    // 5 below, a box 14 high.
    const int top = origin.y - (mark.top * space + 3) / 8;
    const int bottom = origin.y + (mark.bottom * space + 3) / 8;
    out = TRect (origin.x, std::min (top, bottom), advance, std::abs (bottom - top));
}

void CDynamic::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& services = ctx;
    const int space = services.GetSpaceSize();
    int advance = 0;
    const TPoint origin = GlyphOrigin (artist, advance, ctx);
    // The ground is erased before anything is drawn, since the erased box, grown by at least 1 on
    // each side, would cover the glyph.
    if (opaque != 0)
    {
        TRect bounds;
        GetBounds (bounds, ctx);
        const int grow = std::max (1, (int) ScaleSize (1.0f, ctx));
        artist.EraseRect (bounds.expanded (grow));
    }
    artist.PushFont();
    artist.SaveGraphicsState();
    // Selection wins over the part highlight, and neither colour is used in print.
    if (IsSelected() && !Render().printing)
        artist.SetColour (ctx.GetDrawing().selectionColour);
    else if (services.IsShowingPart() && !Render().printing && (childOffset[0] != 0 || childOffset[1] != 0))
        artist.SetColour (ctx.GetDrawing().highlightColour);
    artist.SetFont (services.GetDynamicsFont().family, (float) services.GetDynamicsFont().size,
                    services.GetDynamicsFont().style);
    const int kind = Kind();
    artist.DrawChar ((float) origin.x, (float) origin.y, DynamicGlyph (kind));
    artist.drawPosition = {(float) origin.x, (float) origin.y};
    if (parenthesised == 1)
    {
        const int q = (space * 25 + 49) / 100;
        const int h = (space * 50 + 49) / 100;
        int gap = 0;
        // The gap before the glyph follows its kind: with a space of 16, q is 4 and h is 8, so
        // "pp" gets 8, "mf" 4 and "ff" 12; kinds not named here get 0. Only the left parenthesis
        // uses it.
        if (kind <= 3)
            gap = h;
        else if (kind == 4 || kind == 5)
            gap = q;
        else if ((kind >= 6 && kind <= 9) || kind == 14 || kind == 11)
            gap = 3 * q;
        const int parenAdvance = artist.GetGlyphWidth (kDynamicParenLeft);
        artist.DrawChar ((float) (origin.x - parenAdvance - gap), (float) (origin.y - h), kDynamicParenLeft);
        artist.DrawChar ((float) (origin.x + advance + (space * 50 + 49) / 300), (float) (origin.y - h),
                         kDynamicParenRight);
    }
    // In a part, a line joins the place given by the mark's own offsets, without repel and part
    // offsets, to where the glyph now stands.
    if (services.IsShowingPart() && (childOffset[0] != 0 || childOffset[1] != 0))
    {
        const int x0 = services.SlotToX (slot) + services.ToUnits (hOffset);
        const int y0 = services.OffsetToY (services.GetDynamicsLine() + vOffset, std::clamp (GetStaff(), 0, 2));
        artist.DrawStyledLine ((float) x0, (float) y0, (float) origin.x, (float) origin.y, 2,
                               (float) ((space * 16 + 49) / 100));
    }
    artist.RestoreGraphicsState();
    artist.PopFont();
}

void CDynamic::BeginDrag (TDragContext&)
{
    BeginOffsetDrag (*this);
}

void CDynamic::Drag (TDragContext& c, const CItemContext& ctx)
{
    DragOffsets (*this, c, ctx);
}

void CDynamic::DropAt (TDragContext& c, const CItemContext& ctx)
{
    const auto& services = ctx;
    if (services.IsShowingPart())
        FindPartner();
    else
    {
        c.dx = ItemDrag().dx;
        CBarItem::DropAt (c, ctx);
    }
    // Cleared only after the drop has read it; a move left here would still shift the mark in
    // GlyphOrigin.
    ItemDrag().item = nullptr;
    ItemDrag().dx = 0;
}

void CDynamic::MoveTextBy (int dx, int dy)
{
    // Goes into the repel offsets, which ResetLayout clears, so the mark's own offsets survive a
    // new layout.
    repelHOffset = (int16_t) (repelHOffset + dx);
    repelVOffset = (int16_t) (repelVOffset + dy);
}

void CDynamic::OnMoved (int track, const CItemContext& ctx)
{
    const int controller = ctx.GetVolumeController (track, GetVoice());
    // A negative number is taken as no controller: the mark then plays as a velocity, and ctrl
    // returns to 7.
    if (controller < 0)
    {
        playType = 0;
        ctrl = 7;
    }
    else
    {
        ctrl = (int16_t) controller;
        playType = 1;
    }
}

void CDynamic::CopyPartOffsets (const CBarItem* source)
{
    // Copying from itself changes nothing, whereas SyncPartner clears the offsets when it is given
    // the item itself.
    if (source == this)
        return;
    if (source != nullptr && source->GetType() == kType)
        std::memcpy (childOffset, static_cast<const CDynamic*> (source)->childOffset, sizeof (childOffset));
    else
        std::memset (childOffset, 0, sizeof (childOffset));
}

void CDynamic::SyncPartner (CBarItem& partner)
{
    if (partner.GetType() == kType && &partner != this)
    {
        const auto& other = static_cast<const CDynamic&> (partner);
        childOffset[0] = other.childOffset[0];
        childOffset[1] = other.childOffset[1];
    }
    else
        childOffset[0] = childOffset[1] = 0;
}

void CDynamic::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    if (hOffset != 0)
        e.setAttribute ("hOffset", hOffset);
    if (vOffset != 0)
        e.setAttribute ("vOffset", vOffset);
    if (repelHOffset != 0)
        e.setAttribute ("repelHOffset", repelHOffset);
    if (repelVOffset != 0)
        e.setAttribute ("repelVOffset", repelVOffset);
    if (allVoices != 0)
        e.setAttribute ("allVoices", 1);
    if (opaque != 0)
        e.setAttribute ("opaque", 1);
    e.setAttribute ("playType", playType);
    e.setAttribute ("index", index);
    e.setAttribute ("value", value);
    e.setAttribute ("ctrl", ctrl);
    e.setAttribute ("voiceNum", voiceNum);
    XmlSetShortList (e, "childOffset", childOffset, 2);
}

void CDynamic::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    auto i16 = [&] (const char* name, int fallback) { return (int16_t) XmlGetInt (e, name, fallback, -32768, 32767); };
    hOffset = i16 ("hOffset", 0);
    vOffset = i16 ("vOffset", 0);
    repelHOffset = i16 ("repelHOffset", 0);
    repelVOffset = i16 ("repelVOffset", 0);
    allVoices = XmlGetBool (e, "allVoices", false) ? 1 : 0;
    opaque = XmlGetBool (e, "opaque", false) ? 1 : 0;
    playType = (int16_t) XmlGetInt (e, "playType", 0, 0, 1);
    // A kind outside the 16 marks has no glyph: it reads as the default kind "p".
    index = i16 ("index", 3);
    if (index < 0 || index >= kKinds)
        index = 3;
    // A missing value reads as 0, not as the 64 of a new mark, while a missing ctrl reads as 7.
    value = (int16_t) XmlGetInt (e, "value", 0, 0, 127);
    ctrl = (int16_t) XmlGetInt (e, "ctrl", 7, 0, 127);
    voiceNum = i16 ("voiceNum", 0);
    XmlGetShortList (e, "childOffset", childOffset, 2);
}
} // namespace kantorel
