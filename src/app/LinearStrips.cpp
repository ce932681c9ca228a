/*
 * Lays the measure header and the system edge over the page viewport and paints them from the
 * shown score's cell rectangles. Both a layout (Place) and a scroll bar move end in PlaceAt, which
 * works out the page position, the edge's width and the bounds and stores them in the strips;
 * painting and the hit test read those fields. The score is held by plain pointer between
 * placements, so Place has to run with another score or null before the placed one is destroyed.
 */
#include "app/LinearStrips.h"

#include "app/DocumentServices.h"
#include "edit/PagePane.h"
#include "edit/ScoreView.h"
#include "model/Score.h"
#include "render/ShownScore.h"

namespace kantorel
{
namespace
{
// A cell's rectangle on its page in pixels, or nothing.
bool CellRect (const TShownScore& s, int track, int bar, juce::Rectangle<int>& rect)
{
    // The page index is a required out argument and is dropped; a score without a cellRect
    // callback counts as having no rectangle.
    int page = 0;
    return s.cellRect && s.cellRect (track, bar, page, rect);
}
} // namespace

CLinearHeader::CLinearHeader()
{
    setName ("Linear Header");
    setInterceptsMouseClicks (false, false);
}

void CLinearHeader::paint (juce::Graphics& g)
{
    if (score == nullptr)
        return;
    const int h = getHeight();
    g.setColour (juce::Colour (0xffc0c0c0));
    g.setFont (juce::Font (11.0f));
    // The measures scrolled under the edge strip are out of sight: their numbers and
    // lines are left out, and a measure partly under it is numbered over its visible part.
    const int left = juce::jmax (0, edgeWidth);
    g.reduceClipRegion (left, 0, juce::jmax (0, getWidth() - left), h);
    // -1 stands for no measure found; left is at least 0, so no closing line is drawn then.
    int lastRight = -1;
    for (int i = 0; i < score->numBars; ++i)
    {
        juce::Rectangle<int> cell;
        if (! CellRect (*score, 0, i, cell))
            break;
        const int x = cell.getX() + offsetX + pageX, w = cell.getWidth();
        if (x > getWidth())
            break;
        lastRight = x + w;
        if (x + w <= left)
            continue;
        g.fillRect (x, 0, 1, h);
        // With left at 280, a measure from 151 to 351 is numbered at (280 + 351) / 2 = 315, the
        // middle of what remains in sight.
        const int from = juce::jmax (x, left);
        g.drawSingleLineText (juce::String (i + 1), (from + x + w) / 2, h - 4, juce::Justification::horizontallyCentred);
    }
    if (lastRight >= left)
        g.fillRect (lastRight, 0, 1, h);
}

CLinearEdge::CLinearEdge()
{
    setName ("Linear Edge");
}

void CLinearEdge::paint (juce::Graphics& g)
{
    // With b at 500 the paper fills rows 0 to 490, the page is clipped to rows 0 to 489 so that it
    // ends above the two bottom lines at 490 and 491, and the right border stops at row 488.
    const int w = getWidth(), b = contentBottom;
    if (w <= 0 || score == nullptr)
        return;
    g.setColour (juce::Colours::white); // the paper, as the page panes show it
    g.fillRect (0, 0, w, b - 9);
    g.setColour (juce::Colour (0xffd3d3d3).withAlpha (0.1f));
    g.fillRect (0, 0, w, b - 9);
    // The beginning of the system, as it stands on the page.
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, 0, w, juce::jmax (0, b - 10));
        DrawShownPage (g, *score, 0, page);
    }
    g.setColour (juce::Colour (0xff555555).withAlpha (0.5f));
    g.fillRect (-4, b - 9, w + 4, 1);
    g.setColour (juce::Colour (0xff555555));
    g.fillRect (-4, b - 10, w + 4, 1);
    if (b - 10 > 1)
    {
        g.setColour (juce::Colour (0xffe0e0e0));
        g.fillRect (w - 1, 1, 1, b - 12);
    }
}

// Tests y alone, against the cells of measure 0. PlaceAt moves the strip up by the scroll
// distance, so y already counts from the content's top and needs no scroll offset. A cell's bottom
// row is excluded, and a y in a gap between cells gives -1.
int CLinearEdge::TrackAt (int y) const
{
    if (score == nullptr)
        return -1;
    for (int t = 0; t < score->numTracks; ++t)
    {
        juce::Rectangle<int> cell;
        if (CellRect (*score, t, 0, cell) && y >= page.getY() + cell.getY() && y < page.getY() + cell.getBottom())
            return t;
    }
    return -1;
}

void CLinearEdge::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* document = score != nullptr ? score->document.get() : nullptr;
    const int track = TrackAt (e.y);
    if (document == nullptr || track < 0)
        return;
    const bool extend = e.mods.isShiftDown();
    if (! extend)
        document->GetSelection().DeselectAll();
    document->GetSelection().SelectTrackRange (track, 0, track, 0, extend);
    if (auto* view = ScoreViews().scoreView)
        view->repaint();
}

int LinearEdgeWidth (int viewX, int systemLeft, int viewZoom)
{
    if (viewX <= systemLeft)
        return 0;
    // Zoom 200 gives 280, zoom 208 gives 280 - 26 = 254 and zoom 400 gives 230.
    return viewZoom > 200 ? 280 - viewZoom / 8 : 280;
}

CLinearStrips::CLinearStrips (juce::Component& scorePane, juce::Viewport& port) : viewport (port)
{
    scorePane.addChildComponent (header);
    viewport.addChildComponent (edge);
    viewport.getHorizontalScrollBar().addListener (this);
    viewport.getVerticalScrollBar().addListener (this);
}

CLinearStrips::~CLinearStrips()
{
    viewport.getHorizontalScrollBar().removeListener (this);
    viewport.getVerticalScrollBar().removeListener (this);
}

void CLinearStrips::scrollBarMoved (juce::ScrollBar* bar, double start)
{
    // The viewport hears of the move after the strips do: its view position is still the
    // old one, the bar's range start already the new one.
    int vx = viewport.getViewPositionX(), vy = viewport.getViewPositionY();
    if (bar == &viewport.getHorizontalScrollBar())
        vx = juce::roundToInt (start);
    else if (bar == &viewport.getVerticalScrollBar())
        vy = juce::roundToInt (start);
    // The last placement's score and flags are reused; a scroll before the first Place passes null
    // and leaves the strips hidden.
    PlaceAt (placed, zoom, full, vx, vy);
}

void CLinearStrips::Place (const TShownScore* score, int viewZoom, bool fullScreen)
{
    PlaceAt (score, viewZoom, fullScreen, viewport.getViewPositionX(), viewport.getViewPositionY());
}

void CLinearStrips::PlaceAt (const TShownScore* score, int viewZoom, bool fullScreen, int vx, int vy)
{
    placed = score;
    zoom = viewZoom;
    full = fullScreen;
    const bool shown = score != nullptr && score->scrollView;
    header.setVisible (shown);
    edge.setVisible (shown);
    header.score = edge.score = shown ? score : nullptr;
    if (! shown)
        return;
    const int vh = viewport.getViewHeight();
    // Where the page lies in the viewport's content (the score view's first pane, inside
    // its frame).
    juce::Rectangle<int> page (1, 1, score->PageWidthPixels(), score->PageHeightPixels());
    if (auto* view = ScoreViews().scoreView)
        if (auto* pane = view->GetPane (0))
            page = pane->getBounds().reduced (1);
    auto* content = viewport.getViewedComponent();

    juce::Rectangle<int> first;
    const int systemLeft = CellRect (*score, 0, 0, first) ? first.getX() + page.getX() : page.getX();
    const int width = LinearEdgeWidth (vx, systemLeft, viewZoom);

    header.offsetX = -vx;
    header.offsetY = vy;
    header.setBounds (viewport.getX(), juce::jmax (0, viewport.getY() - 28), viewport.getWidth(), 26);
    header.pageX = page.getX();
    header.edgeWidth = width;
    header.repaint();
    edge.page = page;
    edge.contentBottom = content != nullptr ? content->getHeight() : vy + vh;
    // The edge is a child of the viewport, not of its content, so it has to be shifted by hand:
    // with vy 300 and a view height of 600 it starts at -300 and is 900 tall, and content row 450
    // appears at 150.
    edge.setBounds (0, fullScreen ? 3 - vy : -vy, width, vy + vh);
    edge.repaint();
}
} // namespace kantorel
