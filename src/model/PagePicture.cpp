#include "model/PagePicture.h"

#include "items/ChordSuffixTable.h"
#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "render/Artist.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
namespace
{
// Marks a pass as drawing for output while it lives.
struct TOutputScope
{
    explicit TOutputScope (bool on) : saved (ScoreDrawing().exporting) { ScoreDrawing().exporting = saved || on; }
    ~TOutputScope() { ScoreDrawing().exporting = saved; }
    TOutputScope (const TOutputScope&) = delete;
    TOutputScope& operator= (const TOutputScope&) = delete;
    bool saved;
};

// Keeps what activating a document changes for drawing: the chord naming and the
// renderer's font map and font type.
struct TActivationScope
{
    TActivationScope() = default;
    ~TActivationScope()
    {
        ChordNaming() = naming;
        Render().fonts.fontMap = fontMap;
        Render().fontType1 = fontType1;
        Render().fontType2 = fontType2;
    }
    TActivationScope (const TActivationScope&) = delete;
    TActivationScope& operator= (const TActivationScope&) = delete;
    const ChordNamingState naming = ChordNaming();
    std::vector<TFontMapEntry>* const fontMap = Render().fonts.fontMap;
    const bool fontType1 = Render().fontType1;
    const bool fontType2 = Render().fontType2;
};
} // namespace

TScoreZoomScope::TScoreZoomScope (CScore& s, int zoom) : score (s), saved (s.GetZoom()) { score.SetZoom (zoom); }
TScoreZoomScope::~TScoreZoomScope() { score.SetZoom (saved); }

bool DrawScorePage (CScore& score, int pageIndex, juce::Graphics& g, bool forOutput)
{
    return DrawScorePageWith (score, pageIndex, Render().screen, &g, forOutput);
}

bool DrawScorePageWith (CScore& score, int pageIndex, CArtist& artist, juce::Graphics* g, bool forOutput,
                        bool printing)
{
    CPage* page = score.IsScrollView() ? &score.GetScrollPage() : score.GetPage (pageIndex);
    if (page == nullptr || page->isBlank)
        return false;
    // The page draws with its own document's chord spelling, fonts and zoom; the shown
    // document stays the shown one, and what the page's activation changed comes back.
    const TActivationScope activation;
    score.Activate();

    const TOutputScope output (forOutput);
    auto& render = Render();
    auto* previousGraphics = artist.graphics;
    auto* previousArtist = render.current;
    render.current = &artist;
    artist.SetGraphics (g);
    artist.SetColour (juce::Colours::black);

    // The view of a page drawn here: the screen's options, or paper's.
    TDrawContext view;
    view.printing = printing;
    // The screen shows hidden items when the document asks for them; paper never does.
    view.showHidden = score.GetShowInvisibles() && !forOutput && !printing;
    page->Draw (artist, view);

    artist.SetGraphics (previousGraphics);
    render.current = previousArtist;
    return true;
}

int ZoomForDpi (int dpi)
{
    const int zoom = (int) std::lround ((double) dpi * 1600.0 / 1200.0) - 25;
    return std::clamp (zoom, (int) CScore::kMinZoom, (int) CScore::kMaxZoom);
}

juce::Image PagePicture (CScore& score, int pageIndex, int dpi)
{
    const CPage* page = score.IsScrollView() ? &score.GetScrollPage() : score.GetPage (pageIndex);
    if (page == nullptr)
        return {};
    const TScoreZoomScope zoom (score, ZoomForDpi (dpi));
    return PaintImage (score.GetPageWidthView(), score.GetPageHeightView(),
                       [&] (juce::Graphics& g) { DrawScorePage (score, pageIndex, g, true); });
}

std::vector<TDrawBox> RecordPageBoxes (CScore& score, int pageIndex)
{
    auto& artist = Render().screen;
    CBoxRecorder recorder (artist);
    {
        juce::Graphics g (recorder);
        const int savedItems = artist.drawnItems;
        artist.drawnItems = 0;
        DrawScorePage (score, pageIndex, g, true);
        artist.drawnItems = savedItems;
    }
    return std::move (recorder.boxes);
}
} // namespace kantorel
