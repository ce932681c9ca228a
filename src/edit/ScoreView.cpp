/*
 * Shows a score's pages as child panes of one view and scrolls the viewport so that a given
 * measure can be seen. SetScore matches the panes to the page count, then LayoutPages places them,
 * sizes the view and ends in ShowPosition, which turns a measure into a band in view coordinates
 * and moves the viewport to it. The viewport, the shown score, the current pane and the hooks are
 * shared through ScoreViews(), where the free functions and the installed viewer also find the
 * view. The view owns its panes while currentPagePane only borrows one, so that pointer is cleared
 * before its pane is destroyed.
 */
#include "edit/ScoreView.h"

#include "model/Score.h"
#include "model/ScoreViewer.h"

#include "render/ShownScore.h"
#include "edit/PagePane.h"
#include "edit/Ruler.h"
#include "edit/ScoreViewPort.h"
#include "settings/ThemeColours.h"

#include <cmath>

namespace kantorel
{
// Overwrites the whole state at once, so the registered view, viewport, score and hooks go back to
// their defaults and have to be set again before use.
void ScoreViewState::Reset() { *this = ScoreViewState {}; }

ScoreViewState& ScoreViews()
{
    // Built on the first call, so code running during static initialisation can already use it.
    static ScoreViewState state;
    return state;
}

CScoreView::CScoreView() { setName ("Score View"); }

CScoreView::~CScoreView()
{
    ClearPanes();
    // Another view may have registered itself meanwhile; its registration must survive this one's
    // end.
    if (ScoreViews().scoreView == this)
        ScoreViews().scoreView = nullptr;
}

// Blank pages have their own pane class, so a pane cannot change kind later; SetScore replaces it
// instead. The pane comes back with its page set but without parent or bounds.
std::unique_ptr<CPagePane> CScoreView::makePane (int index, bool blank)
{
    std::unique_ptr<CPagePane> pane;
    if (blank)
        pane = std::make_unique<CBlankPagePane>();
    else
        pane = std::make_unique<CPagePane>();
    pane->SetPage (index, blank);
    return pane;
}

// Null is accepted and leaves the score shown so far in place. Existing panes are reused where
// their kind still fits, so setting the same score again after an edit is the normal way to
// refresh. A missing viewport is allowed; the panes are still built and laid out.
bool CScoreView::SetScore (TShownScore* newScore)
{
    if (newScore == nullptr)
        return true;
    auto* viewport = ScoreViews().viewport;
    const auto position = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    // The view and the shared state both hold the new score before the hook runs, so a hook that
    // looks either up finds the new one.
    score = newScore;
    ScoreViews().score = newScore;
    if (ScoreViews().onScoreSet)
        ScoreViews().onScoreSet (newScore);
    if (viewport != nullptr)
        viewport->score = newScore;

    const int n = newScore->PageCount();
    // The scroll view has no blank pages, and an index past the page list counts as not blank.
    auto blankOf = [&] (int j) {
        return ! newScore->scrollView && j < (int) newScore->pages.size() && newScore->pages[(size_t) j].blank;
    };
    // Surplus panes go from the back, so the index of each remaining pane still equals its page
    // index.
    while ((int) panes.size() > n)
    {
        if (ScoreViews().currentPagePane == panes.back().get())
            ScoreViews().currentPagePane = nullptr;
        panes.pop_back();
    }
    for (int j = (int) panes.size(); j < n; ++j)
    {
        auto pane = makePane (j, blankOf (j));
        if (pane == nullptr)
            return false;
        pane->setVisible (true);
        addAndMakeVisible (*pane);
        panes.push_back (std::move (pane));
    }
    // A pane of the right kind only gets its page set again. One of the wrong kind is swapped for
    // a new pane that takes over its bounds.
    for (int j = 0; j < n; ++j)
    {
        if (panes[(size_t) j]->IsBlankPane() == blankOf (j))
        {
            panes[(size_t) j]->SetPage (j, blankOf (j));
            continue;
        }
        if (ScoreViews().currentPagePane == panes[(size_t) j].get())
            ScoreViews().currentPagePane = nullptr;
        auto bounds = panes[(size_t) j]->getBounds();
        removeChildComponent (panes[(size_t) j].get());
        panes[(size_t) j] = makePane (j, blankOf (j));
        panes[(size_t) j]->setBounds (bounds);
        addAndMakeVisible (*panes[(size_t) j]);
    }
    if (ScoreViews().score != nullptr)
        LayoutPages();
    // LayoutPages ends in ShowPosition, which may scroll to the current measure; putting the old
    // position back keeps the view still when a score is set.
    if (viewport != nullptr)
        viewport->setViewPosition (position);
    return true;
}

void CScoreView::LayoutPages()
{
    if (score == nullptr)
        return;
    auto& state = ScoreViews();
    int pw = score->PageWidthPixels();
    int ph = score->PageHeightPixels();
    if (score->scrollView)
        pw += 300;
    // Full screen leaves three pixels free at the left and top.
    const int x0 = state.fullScreen ? 3 : 0, y0 = state.fullScreen ? 3 : 0;
    if (! state.fullScreen && state.previewMode)
        ph += 2;

    // Pages run left to right only for this pair of settings; otherwise they are stacked
    // downwards.
    const bool sideBySide = score->arrangement == 0 && score->arrangement2 != 1;
    int x = x0, y = y0;
    const int count = (int) panes.size();
    for (int i = 0; i < count; ++i)
    {
        if (sideBySide)
        {
            // The two extra pixels are the pane's frame, one on each side.
            panes[(size_t) i]->setBounds (x, y0, pw + 2, ph + 2);
            // With facing pages, an odd index joins the next page and the first page stands alone.
            // With pw 600, pane 0 is at 0, pane 1 at 610 and pane 2 at 1211, which is also the
            // last column of pane 1, so the two share one frame line. The last pane takes the wide
            // gap, as x becomes the width of the view.
            if (score->facingPages && (i % 2) == 1 && i != count - 1)
                x += pw + 1;
            else
                x += pw + 10;
        }
        else
        {
            panes[(size_t) i]->setBounds (x0, y, pw + 2, ph + 2);
            y += ph + 10;
        }
    }

    auto* viewport = state.viewport;
    // Read before the hook and the resizing below, either of which can move the viewport.
    const auto position = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    if (state.onLayout)
        state.onLayout (! score->scrollView && ! state.fullScreen, score->scrollView);

    const int vw = viewport != nullptr ? viewport->getWidth() : 0;
    const int vh = viewport != nullptr ? viewport->getHeight() : 0;
    if (score->scrollView)
    {
        setBounds (0, 0, score->PageWidthPixels() + 290, ph + 10);
        // The sideways step is most of the view less 280 pixels: a width of 1000 gives 520. A
        // width of 300 would give a negative step, hence the lower limit of 1.
        if (viewport != nullptr)
            viewport->setSingleStepSizes (juce::jmax (1, (int) (0.8 * vw - 280)), 16);
    }
    else if (sideBySide)
    {
        setBounds (0, 0, x, ph + 10);
        // A step is 80 percent of a page with its gap, or of the view when that is narrower: pw
        // 600 in a view of 1000 gives 488.
        if (viewport != nullptr)
            viewport->setSingleStepSizes (juce::jmax (1, (int) (0.8 * juce::jmin (vw, pw + 10))), 16);
    }
    else
    {
        setBounds (0, 0, pw + 10, y);
        if (viewport != nullptr)
            viewport->setSingleStepSizes (16, juce::jmax (1, (int) (0.8 * juce::jmin (vh, ph + 10))));
    }
    if (viewport != nullptr)
        viewport->setViewPosition (position);
    if (score->numBars > 0)
        ShowPosition (score->currentTrack, score->currentBar, score->currentClock, -1);
}

// Scrolls to a measure of a track and makes its pane the current one. The measure is clamped to
// the score, the track is not; when cellRect refuses the pair, nothing moves.
void CScoreView::ShowPosition (int track, int measure, int clock, int slot)
{
    if (score == nullptr || score->numBars <= 0 || score->numTracks <= 0 || ! score->cellRect)
        return;
    measure = juce::jlimit (0, score->numBars - 1, measure);
    int page = 0;
    juce::Rectangle<int> cell;
    if (! score->cellRect (track, measure, page, cell))
        return;
    // The scroll view has a single pane, whatever page cellRect reports.
    auto* pane = GetPane (score->scrollView ? 0 : page);
    if (pane == nullptr)
        return;
    ScoreViews().currentPagePane = pane;
    // Page coordinates start inside the pane's one-pixel frame.
    auto t = cell + pane->getPosition() + juce::Point<int> (1, 1);
    // The band is the cell with one cell height added above and below, so the neighbouring staves
    // come into view too: a cell at y 400 with height 60 gives 340 to 520.
    juce::Rectangle<int> band (t.getX(), t.getY() - t.getHeight(), juce::jmax (t.getWidth(), 0),
                               juce::jmax (3 * t.getHeight(), 0));
    const bool running = ScoreViews().clockRunning;
    // A page turn is tried first, and only without one is the page brought in sideways.
    // ScrollToBand then reads the view area afresh and corrects what is still outside.
    const bool turned = running && TurnPage (*pane, page, measure, band);
    if (running && ! turned)
        BringPageIn (*pane, band);
    ScrollToBand (band, turned);
}

void CScoreView::BringPageIn (const CPagePane& pane, juce::Rectangle<int> band)
{
    // While playing, a measure that leaves the view sideways brings its whole page in when
    // the page fits the view's width: the systems stay seen from their clefs to their ends
    // instead of creeping past their left part.
    auto* viewport = ScoreViews().viewport;
    if (viewport == nullptr || score->scrollView)
        return;
    const auto v = viewport->getViewArea();
    const auto p = pane.getBounds();
    if (p.getWidth() > v.getWidth() || (band.getX() >= v.getX() && band.getRight() <= v.getRight()))
        return;
    // A page sticking out on the right is aligned to the view's right edge, otherwise to its left.
    // With a view from 0 to 1000 and a page from 610 to 1212, x becomes 212; the page fits the
    // width, so its left edge shows as well.
    const int x = p.getRight() > v.getRight() ? p.getRight() - v.getWidth() : p.getX() < v.getX() ? p.getX() : v.getX();
    viewport->setViewPosition (x, v.getY());
}

// Answers true only when it has set the view position; ShowPosition then skips BringPageIn, and
// ScrollToBand leaves out its left margin.
bool CScoreView::TurnPage (const CPagePane& pane, int page, int measure, juce::Rectangle<int> band)
{
    // While playing, reaching the first measure of a page turns to that page: it is shown
    // from its left edge and top, as a player turns a page, instead of being crept into.
    auto* viewport = ScoreViews().viewport;
    if (viewport == nullptr || score->scrollView || page < 0 || page >= (int) score->pages.size()
        || score->pages[(size_t) page].firstBar != measure)
        return false;
    const auto v = viewport->getViewArea();
    const auto p = pane.getBounds();
    // The page's first system: from its first to its last staff in that measure.
    juce::Rectangle<int> system;
    // The first and last track span the system. A cell reported on another page is ignored, so the
    // system can stay empty.
    for (int track : { 0, score->numTracks - 1 })
    {
        int onPage = 0;
        juce::Rectangle<int> r;
        if (score->cellRect (track, measure, onPage, r) && onPage == page)
            system = system.isEmpty() ? r : system.getUnion (r);
    }
    system += pane.getPosition() + juce::Point<int> (1, 1);
    int x = v.getX(), y = v.getY();
    if (p.getRight() > v.getRight())
    {
        x = p.getX();
        if (p.getWidth() > v.getWidth())
        {
            const int margin = score->document != nullptr ? score->document->GetRightMargin() : 0;
            x = juce::jmax (p.getX(), p.getRight() + 2 * margin - v.getWidth());
            x = juce::jmin (x, p.getX());
        }
        // A system taller than the view cannot be shown whole, so the height stays as it is;
        // otherwise the view goes to the top of the page.
        y = system.getHeight() > v.getHeight() ? v.getY() : p.getY();
        viewport->setViewPosition (x, y);
        return true;
    }
    bool scrolled = false;
    // From here on the page's right edge is already in view, so each axis moves only if something
    // is cut off.
    if (! v.contains (band) && band.getWidth() <= v.getWidth())
    {
        x = p.getX();
        scrolled = true;
    }
    // The system is moved only if one band height also fits above it: a system at y 900 with a
    // band of 180 puts the view at 720.
    if (! system.isEmpty() && ! v.contains (system) && system.getHeight() + band.getHeight() <= v.getHeight())
    {
        y = system.getY() - band.getHeight();
        scrolled = true;
    }
    if (scrolled)
        viewport->setViewPosition (x, y);
    return scrolled;
}

// Moves the view only as far as the band needs, first sideways and then vertically; a band already
// inside changes nothing. The flag says that a page turn has just moved the view.
void CScoreView::ScrollToBand (juce::Rectangle<int> band, bool scrolled)
{
    auto* viewport = ScoreViews().viewport;
    if (viewport == nullptr || score == nullptr)
        return;
    const auto v = viewport->getViewArea();
    if (v.contains (band))
        return;
    const bool running = ScoreViews().clockRunning;
    // Scales a margin with the zoom in whole pixels: s (2) is 2 at zoom 100 and 16 at zoom 800.
    const auto s = [&] (int n) { return n * (score->Zoom() + 25) / 100; };
    int x = v.getX(), y = v.getY();
    const int h = band.getX(), d = band.getRight();
    if (score->scrollView)
    {
        // The left 280 pixels count as not showing the band, so a band starting there is handled
        // like one left of the view.
        const int e = v.getX() + 280, f = v.getWidth() > 280 ? v.getWidth() - 280 : 0;
        if (h <= e)
            x = h;
        else if (d >= e + f)
            x = running ? h - 420 : h - f + 280;
    }
    else if ((h < v.getX() || d > v.getRight())
             && ! (band.getWidth() >= v.getWidth() && h >= v.getX() && h < v.getRight()))
    {
        // A band wider than the view whose start is already shown stays where it is: moving
        // its start to the left edge would only hide the clefs and names before it.
        const int g = band.getWidth() < v.getWidth()
                          ? juce::jmin ((v.getWidth() - band.getWidth()) / 4, band.getWidth() / 4)
                          : s (2);
        if (v.getX() >= h)
            x = h - g;
        else if (d >= v.getRight())
            x = scrolled ? h : h - g;
    }
    viewport->setViewPosition (x, y);
    // The viewport may limit the position it was given, so the vertical step works from the area
    // really shown.
    const auto n = viewport->getViewArea();
    int newY = n.getY();
    if (n.intersects (band) && ! n.contains (band))
    {
        // A band cut off at the top ends up one band height below the view's top edge. Cut off at
        // the bottom, it keeps one band height below it: a view of 600 at y 0 and a band from 500
        // to 680 give 260, so the view ends at 860.
        if (band.getY() < n.getY())
            newY -= n.getY() - band.getY() + band.getHeight();
        else if (band.getBottom() > n.getBottom())
            newY += band.getY() + 2 * band.getHeight() - n.getY() - n.getHeight();
    }
    else if (! n.intersects (band))
    {
        // A band fully out of view lands near the top during playback, leaving room for what
        // follows. When stopped it gets up to its own height above it: 180 in a view of 600 gives
        // 180.
        const int l = (running || band.getHeight() > n.getHeight())
                          ? s (2)
                          : juce::jmin ((n.getHeight() - band.getHeight()) / 2, band.getHeight());
        newY = band.getY() - l;
    }
    if (newY != n.getY())
        viewport->setViewPosition (n.getX(), newY);
}

namespace
{
constexpr int kPlayLineSlot = 92; // the theme's play-line colour

// The play line, in the theme's play-line colour; it takes no mouse clicks, which belong to the page.
class CPlayLine final : public juce::Component
{
public:
    CPlayLine()
    {
        setName ("Play Line");
        setInterceptsMouseClicks (false, false);
    }
    // A thin bar down the middle of the bounds, which centre on the playback's x.
    void paint (juce::Graphics& g) override
    {
        // A quarter of the bounds, at least two pixels: a width of 12 draws 3 pixels starting at
        // 4.
        const int w = juce::jmax (2, getWidth() / 4);
        g.setColour (ThemeColour (kPlayLineSlot));
        g.fillRect ((getWidth() - w) / 2, 0, w, getHeight());
    }
};
} // namespace

// An unknown page or an empty rectangle hides the line, so a caller need not call HidePlayLine for
// them.
void CScoreView::ShowPlayLine (int page, juce::Rectangle<int> rect)
{
    auto* pane = GetPane (score != nullptr && score->scrollView ? 0 : page);
    if (pane == nullptr || rect.isEmpty())
    {
        HidePlayLine();
        return;
    }
    if (playLine == nullptr)
    {
        playLine = std::make_unique<CPlayLine>();
        // Added hidden, so it does not appear before it has its bounds.
        addChildComponent (*playLine);
    }
    // Page coordinates start inside the pane's one-pixel frame.
    const auto bounds = rect + pane->getPosition() + juce::Point<int> (1, 1);
    if (playLine->getBounds() != bounds)
        playLine->setBounds (bounds);
    // Panes added by a later SetScore lie above the line, so it is raised on each call; false
    // leaves the keyboard focus alone.
    playLine->toFront (false);
    playLine->setVisible (true);
}

void CScoreView::HidePlayLine()
{
    if (playLine != nullptr)
        playLine->setVisible (false);
}

bool CScoreView::IsPlayLineShown() const { return playLine != nullptr && playLine->isVisible(); }

juce::Rectangle<int> CScoreView::GetPlayLineBounds() const
{
    return IsPlayLineShown() ? playLine->getBounds() : juce::Rectangle<int>();
}

// The point is in this view's coordinates. The gaps between pages give null, and on the column
// shared by facing pages the lower index wins.
CPagePane* CScoreView::FindPageAt (juce::Point<int> point) const
{
    for (const auto& pane : panes)
        if (pane->getBounds().contains (point))
            return pane.get();
    return nullptr;
}

void CScoreView::ClearPanes()
{
    ScoreViews().currentPagePane = nullptr;
    for (auto& pane : panes)
        removeChildComponent (pane.get());
    panes.clear();
}

// The pane stays owned by the view, and a later SetScore or ClearPanes may destroy it, so callers
// should fetch it again rather than keep it.
CPagePane* CScoreView::GetPane (int index) const
{
    if (index < 0 || index >= (int) panes.size())
        return nullptr;
    return panes[(size_t) index].get();
}

// Returns the new zoom, or -1 when it would leave 25 to 800; the zoom is then left unchanged, not
// clamped. Fractions are dropped: 33 times 1.5 gives 49.
int CScoreView::PinchZoom (float scale)
{
    if (score == nullptr)
        return -1;
    const int zoom = (int) ((float) score->Zoom() * scale);
    if (zoom < 25 || zoom > 800)
        return -1;
    if (ScoreViews().setZoom)
        ScoreViews().setZoom (zoom);
    return zoom;
}

void CScoreView::Pan (float dx, float dy)
{
    auto* viewport = ScoreViews().viewport;
    if (viewport == nullptr)
        return;
    auto p = viewport->getViewPosition();
    // Only the stronger direction moves the view, so a slightly slanted gesture does not drift; a
    // tie moves it vertically. Subtracting makes the pages follow the gesture.
    if (std::abs (dx) > std::abs (dy))
        p.x -= (int) dx;
    else
        p.y -= (int) dy;
    viewport->setViewPosition (p);
}

namespace
{
// The whole selection counts: a single folder in it refuses the drag. A source that is no file
// tree, or no longer exists, fails the cast.
bool FileTreeDragWithoutFolders (const juce::DragAndDropTarget::SourceDetails& details)
{
    auto* tree = dynamic_cast<juce::FileTreeComponent*> (details.sourceComponent.get());
    if (tree == nullptr || tree->getNumSelectedFiles() == 0)
        return false;
    for (int i = 0; i < tree->getNumSelectedFiles(); ++i)
        if (tree->getSelectedFile (i).isDirectory())
            return false;
    return true;
}
} // namespace

bool CScoreView::isInterestedInDragSource (const SourceDetails& details) { return FileTreeDragWithoutFolders (details); }

void CScoreView::itemDragEnter (const SourceDetails& details)
{
    if (FileTreeDragWithoutFolders (details))
        repaint();
}

void CScoreView::itemDropped (const SourceDetails& details)
{
    if (auto* tree = dynamic_cast<juce::FileTreeComponent*> (details.sourceComponent.get()))
        tree->clearSelectedItems();
    repaint();
}

// Gives null for a hidden pane too; GetPageComponent returns it regardless.
CPagePane* GetPagePane (int index)
{
    auto* pane = GetPageComponent (index);
    return pane != nullptr && pane->isVisible() ? pane : nullptr;
}

CPagePane* GetPageComponent (int index)
{
    auto* view = ScoreViews().scoreView;
    return view != nullptr ? view->GetPane (index) : nullptr;
}

namespace
{
// The pane of the page to scroll to, the index clamped to the pages there are; null when
// there is no view, no viewport or no page.
CPagePane* PaneToScrollTo (int index)
{
    auto* view = ScoreViews().scoreView;
    if (view == nullptr || ScoreViews().viewport == nullptr || view->GetPaneCount() == 0)
        return nullptr;
    return view->GetPane (juce::jlimit (0, view->GetPaneCount() - 1, index));
}
} // namespace

void ScrollViewToPage (int index)
{
    if (auto* pane = PaneToScrollTo (index))
    {
        auto* viewport = ScoreViews().viewport;
        viewport->setViewPosition (pane->getX(), viewport->getViewPositionY());
    }
}

void ScrollViewToPageCorner (int index)
{
    // A pane found here also means there is a viewport, so it is used unchecked. The view starts
    // ten pixels outside the page's corner.
    if (auto* pane = PaneToScrollTo (index))
        ScoreViews().viewport->setViewPosition (pane->getX() - 10, pane->getY() - 10);
}

// A negative measure means the score's current one. Measure 0 goes to the far left without asking
// for its edge, and the vertical position is kept.
void ScrollViewToBar (int measure)
{
    auto* viewport = ScoreViews().viewport;
    auto* score = ScoreViews().score;
    if (viewport == nullptr || score == nullptr)
        return;
    if (measure < 0)
        measure = score->currentBar;
    // The inner limit keeps the range valid for a score without measures.
    measure = juce::jlimit (0, juce::jmax (0, score->numBars - 1), measure);
    int x = 0;
    if (measure > 0 && score->barLeftX)
    {
        // The measure's edge is on its page: in the page view add where that page's
        // pane stands (and its frame).
        int pageX = 0;
        int page = 0;
        juce::Rectangle<int> cell;
        if (! score->scrollView && score->cellRect && score->cellRect (score->currentTrack, measure, page, cell))
            if (auto* pane = GetPageComponent (page))
                pageX = pane->getX() + 1;
        // In the page view, a pane at 610 and an edge at 200 give 611 + 200 - 10 = 801; in the
        // scroll view an edge at 900 gives 621.
        x = pageX + score->barLeftX (measure) - (score->scrollView ? 279 : 10);
    }
    viewport->setViewPosition (x, viewport->getViewPositionY());
}

namespace
{
// Holds no view of its own but looks it up on each call, so views can come and go while it stays
// installed.
class CShownScoreViewer final : public IScoreViewer
{
public:
    void ShowPosition (int track, int measure, int clock, int slot) override
    {
        if (auto* view = ScoreViews().scoreView)
            view->ShowPosition (track, measure, clock, slot);
    }
    // The pane of that page is drawn again whole (a page draws in one pass).
    void RepaintPage (int pageIndex, juce::Rectangle<int>) override
    {
        if (auto* pane = GetPagePane (pageIndex))
            pane->repaint();
    }
};

// Lives as long as the program, so the pointer handed over by InstallScoreViewer stays valid.
CShownScoreViewer shownScoreViewer;
} // namespace

void InstallScoreViewer()
{
    SetScoreViewer (&shownScoreViewer);
}
} // namespace kantorel
