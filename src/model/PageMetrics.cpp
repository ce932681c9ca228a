// Page metrics of the document: the score size, the zoom, the page size and the margins,
// and their conversion between page units and drawing units.

#include "model/Score.h"

#include <algorithm>

namespace kantorel
{

// Converts paper measurements into layout units and those into drawing units. Dividing by the
// score size makes the page larger in layout units as the music is set smaller; the zoom is
// applied after that. The score size, the zoom in use, the paper size and the margins are clamped
// as they are read, so a damaged setting stays within bounds in the arithmetic. In scroll view the
// page size getters answer from the scroll system instead of the paper. SetLandscape and
// SetPrintPct run the layout again only on request.
int CScore::GetPrintPct() const
{
    // A score size of 0 (or a damaged value) would divide by zero.
    return std::clamp<int> (printPct, kMinPrintPct, kMaxPrintPct);
}

int CScore::GetZoomInUse() const
{
    // A zoom at or below -25 would divide by zero when unscaling.
    return std::clamp (current.zoom, kMinZoom, kMaxZoom);
}

// Adding 49 rounds to the nearest unit with halves going down: at zoom 100, 10 becomes (125 * 10 +
// 49) / 100 = 12. The product is 64-bit so that large coordinates do not overflow.
int CScore::ScaleByZoom (int v, bool printing) const
{
    if (printing)
        return v * 4;
    return (int) (((int64_t) (GetZoomInUse() + 25) * v + 49) / 100);
}

float CScore::ScaleByZoomF (float v, bool printing) const
{
    return printing ? v * 4.0f : (float) (GetZoomInUse() + 25) * v / 100.0f;
}

// The inverse of ScaleByZoom up to rounding: at zoom 100, 12 becomes (1200 + 61) / 125 = 10.
int CScore::UnscaleByZoom (int v, bool printing) const
{
    if (printing)
        return v / 4;
    const int z = GetZoomInUse() + 25;
    return (int) (((int64_t) v * 100 + z / 2 - 1) / z);
}

float PageToView (const CScore* s, float v, bool printing)
{
    if (s != nullptr)
        return s->PageToDrawF (v, printing);
    // Without a score the view counts as zoom 100, since 100 + 25 = 125.
    return printing ? v * 0.25f : v * 125.0f / 1600.0f;
}

// The result is one sixteenth of what ScaleByZoomF gives, hence 1600 in place of 100.
float CScore::PageToDrawF (float v, bool printing) const
{
    return printing ? v * 4.0f * 0.0625f : (float) (GetZoomInUse() + 25) * v / 1600.0f;
}

// At 80 percent a margin of 600 becomes (60000 + 39) / 80 = 750 layout units.
int CScore::DivideByPrintPct (int v) const
{
    const int z = GetPrintPct();
    return (int) (((int64_t) v * 100 + z / 2 - 1) / z);
}

float CScore::DivideByPrintPctF (float v) const
{
    return v * 100.0f / (float) GetPrintPct();
}

namespace
{
int Margin (int32_t v) { return std::clamp<int> (v, 0, 1000000); }
// The upper limit keeps later results within an int: even at 1 percent, 10000000 grows only to
// about 1000000000.
int Paper (int32_t v) { return std::clamp<int> (v, 0, 10000000); }
} // namespace

int CScore::GetPageTopMargin (bool raw) const { return raw ? Margin (paper.topMargin) : DivideByPrintPct (Margin (paper.topMargin)); }
int CScore::GetPageLeftMargin (bool raw) const { return raw ? Margin (paper.leftMargin) : DivideByPrintPct (Margin (paper.leftMargin)); }
int CScore::GetPageBottomMargin (bool raw) const
{
    return raw ? Margin (paper.bottomMargin) : DivideByPrintPct (Margin (paper.bottomMargin));
}
int CScore::GetPageRightMargin (bool raw) const
{
    return raw ? Margin (paper.rightMargin) : DivideByPrintPct (Margin (paper.rightMargin));
}

namespace
{
// Stays in float until the final cut, so only one fraction is lost: 600 at zoom 100 and 80 percent
// gives 46.875, then 58.59, then 58.
int MarginToDraw (const CScore& s, int32_t m)
{
    return (int) (s.PageToDrawF ((float) Margin (m)) * 100.0f / (float) s.GetPrintPct());
}
} // namespace

int CScore::GetTopMargin() const { return MarginToDraw (*this, paper.topMargin); }
int CScore::GetLeftMargin() const { return MarginToDraw (*this, paper.leftMargin); }
int CScore::GetBottomMargin() const { return MarginToDraw (*this, paper.bottomMargin); }
int CScore::GetRightMargin() const { return MarginToDraw (*this, paper.rightMargin); }

// With marginType 1 the margins swap on odd page indexes, so index 1 starts at the right margin's
// width. GetPageRightEdge must use the same test to stay its mirror image.
int CScore::GetPageLeftEdge (int page) const
{
    return paper.marginType == 1 && (page & 1) != 0 ? GetRightMargin() : GetLeftMargin();
}

int CScore::GetPageRightEdge (int page) const
{
    const int other = paper.marginType == 1 && (page & 1) != 0 ? GetLeftMargin() : GetRightMargin();
    return GetPageWidthView() - other;
}

// Landscape swaps the sides here, on reading; the stored width and height stay as they are. In
// scroll view raw has no effect.
int CScore::GetPageWidth (bool raw) const
{
    if (scrollView)
        return scrollLineWidth;
    const int w = Paper (paper.landScape ? paper.height : paper.width);
    return raw ? w : DivideByPrintPct (w);
}

int CScore::GetPageHeight (bool raw) const
{
    if (scrollView)
        return std::max (0, (int) scrollLine.baseY) + 2400; // the scroll system's extent
    const int h = Paper (paper.landScape ? paper.width : paper.height);
    return raw ? h : DivideByPrintPct (h);
}

// A width of 10200 with margins of 600 at 80 percent gives 12750 - 750 - 750 = 11250, or 9000 when
// raw.
int CScore::GetPrintableWidth (bool raw) const
{
    if (scrollView)
        return std::max<int> (scrollLineWidth, kMinPrintable);
    const int w = GetPageWidth (raw) - GetPageRightMargin (raw) - GetPageLeftMargin (raw);
    return std::max (w, kMinPrintable); // a page smaller than its margins still holds a measure
}

int CScore::GetPrintableHeight (bool raw) const
{
    if (scrollView)
        return GetPageHeight (raw);
    const int h = GetPageHeight (raw) - GetPageBottomMargin (raw) - GetPageTopMargin (raw);
    return std::max (h, kMinPrintable);
}

int CScore::GetPageWidthView() const
{
    if (scrollView)
        return scrollLineWidth;
    return (int) PageToDrawF (DivideByPrintPctF ((float) Paper (paper.landScape ? paper.height : paper.width)));
}

int CScore::GetPageHeightView() const
{
    // The scroll extent is already in layout units, so it is not divided by the score size.
    if (scrollView)
        return (int) PageToDrawF ((float) GetPageHeight (false));
    return (int) PageToDrawF (DivideByPrintPctF ((float) Paper (paper.landScape ? paper.width : paper.height)));
}

int CScore::GetPrintableWidthView() const { return GetPageWidthView() - GetLeftMargin() - GetRightMargin(); }
int CScore::GetPrintableHeightView() const { return GetPageHeightView() - GetTopMargin() - GetBottomMargin(); }

// Agrees with GetPrintableHeight (false), rounding each term on its own: 13200 with margins of 600
// at 80 percent gives 16500 - 750 - 750 = 15000.
int CScore::GetUsableHeight() const
{
    if (scrollView)
        return GetPageHeight (false);
    const int z = GetPrintPct();
    const int g = z / 2 - 1;
    const auto div = [&] (int64_t v) { return (int) ((v * 100 + g) / z); };
    const int h = div (Paper (paper.landScape ? paper.width : paper.height)) - div (Margin (paper.bottomMargin)) - div (Margin (paper.topMargin));
    return std::max (h, kMinPrintable);
}

int CScore::GetZoom() const { return scrollView ? scrollZoom : zoomPct; }

// Page view and scroll view each keep a zoom of their own; current.zoom is the copy the
// conversions read, so both must be written together.
void CScore::SetZoom (int z)
{
    z = std::clamp (z, kMinZoom, kMaxZoom);
    if (scrollView)
        scrollZoom = (int16_t) z;
    else
        zoomPct = (int16_t) z;
    current.zoom = z;
}

void CScore::SetLandscape (bool on, bool relayout)
{
    if (paper.landScape == on)
        return;
    paper.landScape = on;
    if (relayout)
    {
        RelinkLayout();
        BreakPages (false);
    }
}

void CScore::SetPrintPct (int pct, bool relayout)
{
    pct = std::clamp (pct, kMinPrintPct, kMaxPrintPct);
    // The clamped request is compared with the stored value as it is, so a stored value out of
    // range is still replaced.
    if (pct == printPct)
        return;
    printPct = (int16_t) pct;
    if (relayout)
        RelayoutPages();
}

void CScore::RelayoutPages()
{
    const bool wasScroll = scrollView;
    // Scroll view must be off during the layout, or the size getters would give the scroll
    // system's extent and page breaks would not follow the paper.
    scrollView = false;
    RelinkLayout();
    BreakPages (false);
    scrollView = wasScroll;
}

int CScore::GetNoteSpacing (int duration, bool dotted, bool second) const
{
    const int row = std::clamp (duration, 0, 7);
    // Column 1 is for dotted notes and wins over column 2 when both flags are set.
    int v = noteSpacing.entry[row][dotted ? 1 : (second ? 2 : 0)];
    // The widened value is cut, not rounded: 101 becomes 121.
    if (fontType == 1)
        v = (int) ((float) v * 1.2f);
    return v;
}
} // namespace kantorel

namespace kantorel
{
TRect CScore::ZoomRect (const TRect& r, bool printing)
{
    const CScore* s = Model().shownScore;
    if (s == nullptr)
        return r;
    // Position and size are rounded separately, so at zoom 100 an x and width of 10 both give 12.
    return {s->ScaleByZoom (r.getX(), printing), s->ScaleByZoom (r.getY(), printing),
            s->ScaleByZoom (r.getWidth(), printing), s->ScaleByZoom (r.getHeight(), printing)};
}
} // namespace kantorel
