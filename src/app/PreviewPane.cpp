/*
 * Draws a score's first page over the main view, in one pane that is made on first use and kept
 * for the process. ShowPreviewPane works out the zoom, writes it into the document and lays the
 * pane out; paint then draws whatever document the pane points to at that moment. The pane doesn't
 * own that document, so ForgetPreviewedDocument has to run before a previewed document is
 * destroyed, or paint would follow a dead pointer.
 */
#include "app/PreviewPane.h"

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "render/ShownScore.h"

namespace kantorel
{
namespace
{
// A page measure at the document's score size, as the fitting zooms take it.
int Measure (const TShownScore& s, int units)
{
    const int scale = juce::jmax (1, (int) s.pageScale);
    // The product is taken in 64 bits because units * 100 can overflow an int. 1000 units at scale
    // 80 give 100039 / 80 = 1250.
    return (int) (((int64_t) units * 100 + scale / 2 - 1) / scale);
}
std::unique_ptr<CPreviewPane>& ThePane()
{
    static std::unique_ptr<CPreviewPane> pane;
    return pane;
}
} // namespace

CPreviewPane::CPreviewPane()
{
    setName ("Preview Pane");
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (false, false);
}

int PreviewZoom (const TShownScore& s, int viewWidth, int viewHeight)
{
    int w = s.landscape ? s.pageHeight : s.pageWidth, h = s.landscape ? s.pageWidth : s.pageHeight;
    if (s.scrollView)
    {
        w = s.scrollPageWidth;
        h = s.scrollSystemHeight + 2400;
    }
    const int wp = Measure (s, w) / 16, hp = Measure (s, h) / 16;
    if (wp <= 0 || hp <= 0)
        return -25;
    // A 1000 x 800 view and a page of hp 1000 give 710 * 100 / 1000 - 25 = 46. A view of 90 pixels
    // or less on the fitted side gives -25 or lower, which ShowPreviewPane doesn't store.
    return viewWidth > viewHeight ? (viewHeight - 90) * 100 / hp - 25 : (viewWidth - 90) * 100 / wp - 25;
}

juce::Rectangle<int> PreviewPaneBounds (int viewWidth, int viewHeight, int toolbarHeight)
{
    // An 800 x 600 view with a toolbar of 40 gives x 19, y 43, 762 x 553, which leaves 4 pixels
    // free at the bottom.
    return {19, toolbarHeight + 3, juce::jmax (0, viewWidth - 38), juce::jmax (0, viewHeight - toolbarHeight - 7)};
}

void CPreviewPane::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto& background = MainViews().background;
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat());
    else
    {
        g.setGradientFill ({juce::Colour (0xff4682b4), 0.0f, 0.0f, juce::Colour (0xff001b4c), 0.0f, (float) h, true});
        g.fillRect (0, 0, w, h);
    }
    if (score == nullptr || score->document == nullptr)
        return;
    const juce::Rectangle<int> page (20, 20, score->PageWidthPixels(), score->PageHeightPixels());
    g.setColour (juce::Colours::white); // the paper, as the page panes show it
    g.fillRect (page);
    DrawShownPage (g, *score, 0, page);
}

void ShowPreviewPane (CMainView& view, TShownScore* score)
{
    auto& pane = ThePane();
    if (score == nullptr)
    {
        if (pane != nullptr)
        {
            if (auto* parent = pane->getParentComponent())
                parent->removeChildComponent (pane.get());
            // The pane itself is kept, so the next preview reuses it.
            pane->score = nullptr;
        }
        return;
    }
    if (pane == nullptr)
        pane = std::make_unique<CPreviewPane>();
    pane->score = score;
    // The zoom goes into the document's own field for its view mode, capped to what an int16_t
    // holds.
    if (const int zoom = PreviewZoom (*score, view.getWidth(), view.getHeight()); zoom > -25)
        (score->scrollView ? score->scrollZoom : score->pageZoom) = (int16_t) juce::jmin (zoom, 32767);
    pane->setBounds (PreviewPaneBounds (view.getWidth(), view.getHeight(), view.toolbarHeight));
    if (pane->getParentComponent() != &view)
        view.addAndMakeVisible (*pane);
    pane->toFront (false);
    pane->repaint();
}

CPreviewPane* ShownPreviewPane()
{
    auto& pane = ThePane();
    return pane != nullptr && pane->score != nullptr && pane->getParentComponent() != nullptr ? pane.get() : nullptr;
}

void ForgetPreviewedDocument (const TShownScore* score)
{
    auto& pane = ThePane();
    if (pane != nullptr && score != nullptr && pane->score == score)
    {
        // The pane stays in the view and paints its background alone.
        pane->score = nullptr;
        pane->repaint();
    }
}

void ResetPreviewPane()
{
    auto& pane = ThePane();
    if (pane != nullptr)
        if (auto* parent = pane->getParentComponent())
            parent->removeChildComponent (pane.get());
    pane.reset();
}
} // namespace kantorel
