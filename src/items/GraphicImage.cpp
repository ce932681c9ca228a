/*
 * Places, draws, hit-tests, drags and stores a picture item. The rectangle from GetBounds is the
 * common ground: Draw and HitBounds both fetch it through Ops(), so what the user sees and what
 * the mouse finds agree. pageNumber decides how the offsets are read, with -1 meaning bar and
 * staff and other values meaning a page. Drag changes the offsets or the size in the record, and
 * the next GetBounds picks them up. The pixels stay in the image store and are looked up at each
 * draw.
 */
#include "items/GraphicImage.h"

#include "items/DragState.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemContext.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "items/ScorePos.h"
#include "render/Artist.h"

namespace kantorel
{
// The result points into the store's entry and is not owned by the caller, so use it at once and
// do not keep it. Testing for a positive size here lets Draw use the image dimensions unchecked.
const juce::Image* CGraphicImage::FindValidImage (const CItemContext& ctx) const
{
    const auto* entry = ctx.FindImage (uniqueID);
    if (entry == nullptr || !entry->image.isValid() || entry->image.getWidth() <= 0 || entry->image.getHeight() <= 0)
        return nullptr;
    return &entry->image;
}

void CGraphicImage::GetBounds (TRect& out, const CItemContext& ctx) const
{
    // A picture whose image is missing or unreadable keeps its rectangle, so that it can
    // still be seen (as a placeholder frame), selected, moved and deleted.
    const auto& ops = Ops();
    const int w = (int) ops.ScaleSize (*this, (float) width, ctx);
    const int h = (int) ops.ScaleSize (*this, (float) height, ctx);
    int x = 0, y = 0;
    if (pageNumber == -1)
    {
        x = ctx.SlotToX (slot) + ctx.ToUnits (hOffset);
        y = ctx.OffsetToY (vOffset);
    }
    else
    {
        x = ops.ToPixels (*this, (float) hOffset, ctx);
        y = ctx.GetTopMarginUnits() + ops.ToPixels (*this, (float) vOffset, ctx);
    }
    // ReadXml accepts negative sizes, so they are raised to 0 here; such a picture becomes an
    // empty rectangle at its anchor.
    out = TRect (x, y, std::max (0, w), std::max (0, h));
    // A side effect to keep in mind: asking for the bounds also moves the current artist's draw
    // position to the top left corner.
    CurrentArtist().drawPosition = {(float) x, (float) y};
}

void CGraphicImage::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& ops = Ops();
    // Printed output never shows the selection.
    const bool highlight = IsSelected() && !ctx.GetDrawing().printing;
    ops.SetDrawColour (*this, artist, highlight, -1);
    TRect r;
    ops.GetBounds (*this, r, ctx);
    const juce::Image* image = FindValidImage (ctx);
    if (image == nullptr)
    {
        // Placeholder: the frame of the rectangle with its diagonals.
        artist.StrokeRect (r, 1.0f);
        artist.DrawLine ((float) r.getX(), (float) r.getY(), (float) r.getRight(), (float) r.getBottom(), 1.0f);
        artist.DrawLine ((float) r.getX(), (float) r.getBottom(), (float) r.getRight(), (float) r.getY(), 1.0f);
        ops.ResetDrawColour (*this, artist);
        return;
    }
    // Erasing has to come before the image, or it would wipe out the picture itself.
    if (opaque != 0)
        artist.EraseRect (r);
    artist.DrawImage (*image, r, Rect (0, 0, image->getWidth(), image->getHeight()));
    if (borderWidth != 0)
    {
        const float t = ops.ToPixelsF (*this, (float) borderWidth, ctx);
        // The border frame lies outside the picture by its own thickness, cut to whole units: a
        // thickness of 2.7 moves each edge out by 2, making the frame 4 wider and 4 higher than r.
        const int grow = (int) t;
        TRect b (r.getX() - grow, r.getY() - grow, r.getWidth() + 2 * grow, r.getHeight() + 2 * grow);
        if (b.getWidth() < 1)
            b.setWidth (0);
        if (b.getHeight() < 1)
            b.setHeight (0);
        artist.SetPaletteColour (0);
        artist.StrokeRect (b, t);
    }
    else if (highlight)
        artist.StrokeRect (r, 1.0f);
    ops.ResetDrawColour (*this, artist);
}

THit CGraphicImage::HitBounds (TPoint p, const CItemContext& ctx) const
{
    // A picture anchored to a page can be hit only while that page is the current one; a
    // bar-anchored one skips this test.
    if (pageNumber != -1 && pageNumber != ctx.GetCurrentPageNumber())
        return {};
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    const int t = std::min ((int) Ops().ScaleSize (*this, 4.0f, ctx), 6);
    // The corners are tested before the interior because their zones reach inside the rectangle
    // and would otherwise be taken for the whole item. They also reach t units outside it.
    if (std::abs (p.x - r.getX()) <= t && std::abs (p.y - r.getY()) <= t)
        return THit::Part (kMoveHandle);
    if (std::abs (p.x - r.getRight()) <= t && std::abs (p.y - r.getBottom()) <= t)
        return THit::Part (kResizeHandle);
    if (r.contains (p))
        return THit::Part (kWholeItem);
    return {};
}

void CGraphicImage::Drag (TDragContext& c, const CItemContext& ctx)
{
    const auto& drag = DragState();
    // Any part other than the resize handle moves the picture, including the move handle at the
    // top left.
    if (c.hit.part != kResizeHandle)
    {
        hOffset = Clamp16 (hOffset + c.dx);
        vOffset = Clamp16 (vOffset + c.dy);
        return;
    }
    const int oldWidth = width;
    const int oldHeight = height;
    // With shift, the height follows the width and dh is ignored: 200 by 100 dragged by dw = 50
    // gives 250 by 125. The minimum is applied to each side afterwards, so very small pictures can
    // lose their proportion.
    const int newWidth = oldWidth + c.dw;
    if (drag.shift && oldWidth != 0)
        height = Clamp16 ((int) ((float) newWidth * ((float) oldHeight / (float) oldWidth)));
    else
        height = Clamp16 (oldHeight + c.dh); // no proportion to keep for a picture 0 wide
    width = Clamp16 (newWidth);
    width = (int16_t) std::max ((int) width, kMinSize);
    height = (int16_t) std::max ((int) height, kMinSize);
}

void CGraphicImage::InitAtCursor (const TScorePos& p)
{
    const auto& ops = Ops();
    ops.InitItem (*this, p.voice, p.clock, p.slot);
    ops.SetStaff (*this, p.staff);
    ops.Clear (*this);
    // Set after Clear so that the new picture ends up anchored to the bar and staff.
    ops.SetReference (*this, -1);
}

void CGraphicImage::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    if (opaque != 0)
        e.setAttribute ("opaque", opaque);
    e.setAttribute ("width", width);
    e.setAttribute ("height", height);
    e.setAttribute ("hOffset", hOffset);
    e.setAttribute ("vOffset", vOffset);
    e.setAttribute ("borderWidth", borderWidth);
    e.setAttribute ("uniqueID", uniqueID);
    e.setAttribute ("pageNumber", pageNumber);
}

void CGraphicImage::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    opaque = XmlGetBool (e, "opaque", false) ? 1 : 0;
    // The limits passed match int16_t, so the cast loses nothing. A missing attribute gives 0,
    // which for pageNumber is a page and not the bar anchor; WriteXml therefore writes these
    // attributes even when they are 0.
    auto read = [&e] (const char* name) { return (int16_t) XmlGetInt (e, name, 0, -32768, 32767); };
    width = read ("width");
    height = read ("height");
    hOffset = read ("hOffset");
    vOffset = read ("vOffset");
    borderWidth = read ("borderWidth");
    uniqueID = read ("uniqueID");
    pageNumber = read ("pageNumber");
}
} // namespace kantorel
