#pragma once
// Drawing shared by the line kinds that draw from their line ends (bends, pedal lines):
// the shape in the item's colour and, when selected and not printing, a handle at each
// end point.

#include "items/TieType.h"
#include "items/DrawContext.h"
#include "render/Artist.h"

namespace kantorel
{
template <class Item>
void DrawFromLineEnds (Item& item, CArtist& artist, bool selected, const CItemContext& ctx)
{
    TPoint points[CTieType::kMaxShapePoints] {};
    const int count = item.GetLineEnds (points, ctx);
    const bool highlight = selected && !ctx.GetDrawing().printing;
    item.Ops().SetDrawColour (item, artist, highlight, -1);
    item.DrawShape (artist, points, count, ctx);
    if (highlight)
        for (int i = 0; i < count; ++i)
            artist.DrawHandle (points[i].x, points[i].y, 2, true);
    item.Ops().ResetDrawColour (item, artist);
}
} // namespace kantorel
