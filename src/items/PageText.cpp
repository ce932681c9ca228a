#include "items/PageText.h"

#include "items/TextAndJumpOps.h"
#include "items/ItemContext.h"
#include "items/DrawContext.h"
#include "render/Artist.h"

namespace kantorel
{
bool CPageText::IsOnPage (int page) const
{
    if (page < 0)
        return page == pageNumber;
    switch (location)
    {
        case 0:
            return page == pageNumber;
        case 1:
            return true;
        case 2:
            return (page & 1) != 0;
        case 3:
            return (page & 1) == 0;
        case 4:
            return page >= pageNumber;
        default:
            return false;
    }
}

juce::Array<int> CPageText::PagesShownOn (int pageCount) const
{
    juce::Array<int> pages;
    for (int p = 0; p < pageCount; ++p)
        if (IsOnPage (p))
            pages.add (p);
    return pages;
}

float CPageText::ScaleSize (float v, const CItemContext& ctx) const
{
    // Page texts scale with the page (zoom and printing), not with a staff.
    if (scalePct != 0)
        v = v * (float) scalePct / 100.0f;
    return v * ctx.GetPageScale();
}

void CPageText::Draw (CArtist& a, const CItemContext& ctx)
{
    if (!IsOnPage (ctx.GetDrawing().pageIndex))
        return;
    const bool highlight = IsSelected() && !ctx.GetDrawing().printing;
    if (highlight)
        a.SetColour (ctx.GetDrawing().selectionColour);
    TRect box;
    const int m = DrawBody (a, box, ctx);
    if (showEnclosure != 0)
    {
        TRect bounds;
        GetBounds (bounds, ctx);
        TRect r{bounds.getX() - m, bounds.getY() - m, juce::jmax (0, bounds.getWidth() + 2 * m),
                juce::jmax (0, bounds.getHeight() + 2 * m)};
        r.setHeight (juce::jmax (0, r.getHeight() - m / 4));
        r = r.getUnion (box);
        ItemOps (type).DrawEnclosure (*this, a, r.getTopLeft(), r.getBottomRight(), enclosure, ctx);
    }
    if (highlight)
        a.SetColour (juce::Colours::black);
}

THit CPageText::HitTest (TPoint p, const CItemContext& ctx) const
{
    const int page = ctx.GetDrawing().pageIndex;
    if (!IsOnPage (pageNumber < 0 ? pageNumber : page))
        return {};
    TRect r;
    GetBounds (r, ctx);
    r = r.expanded (2);
    if (!r.contains (p))
        return {};
    return THit::Part (p.y >= r.getBottom() - 3 ? 100 : 0);
}

void CPageText::Nudge (int dx, int dy, const CItemContext& ctx)
{
    const auto stepUntilMoved = [&] (int16_t& offset, int step)
    {
        if (step == 0)
            return;
        const int start = ctx.PageToDrawing (offset);
        int v = offset;
        for (int i = 0; i < 10000 && ctx.PageToDrawing (v) == start; ++i)
            v += step;
        offset = (int16_t) juce::jlimit (-32768, 32767, v);
    };
    stepUntilMoved (hOffset, dx);
    stepUntilMoved (vOffset, dy);
}
} // namespace kantorel
