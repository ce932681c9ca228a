#pragma once
// The score view: the component the page viewport scrolls, holding one page pane per page
// of the shown score, placed side by side or one under the other at the current zoom,
// with the scrolling operations (to a page, a measure, a position), the pinch zoom and pan
// gestures and the drops from the file browser.

#include "widgets/Pane.h"

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
struct TShownScore;
class CPagePane;
class CScoreView;
class CScoreViewPort;
class CRuler;

// The process-wide pointers of the score view and the main-view state it reads, with the
// hooks through which it tells the main view. Message thread only.
struct ScoreViewState
{
    CScoreView* scoreView = nullptr;
    CScoreViewPort* viewport = nullptr;
    juce::Component* mainView = nullptr;   // coordinates of TrackRulerMarkers
    CRuler* horizontalRuler = nullptr;
    CRuler* verticalRuler = nullptr;
    TShownScore* score = nullptr;          // the score the views show (not owned)
    bool fullScreen = false;               // full-screen mode removes margins
    bool previewMode = false;              // a template is previewed
    bool clockRunning = false;             // the playback clock runs
    bool playbackFollow = false;           // a press on a page only picks the position
    CPagePane* currentPagePane = nullptr;  // set by ShowPosition

    // Tells the main view of a newly attached score.
    std::function<void (TShownScore*)> onScoreSet;
    // After a page layout: whether the bar slider and the scroll-view strips show.
    std::function<void (bool barSliderVisible, bool scrollViewStrips)> onLayout;
    // Sets the zoom (25 to 800), keeping the current position in view.
    std::function<void (int zoom)> setZoom;
    // The zoom tool's release: the band it drew, in the score view's pixels (empty for a
    // click); the main view zooms so that the band fills the view.
    std::function<void (juce::Rectangle<int> band)> zoomToRect;
    // Draws a page's contents inside its pane (CPagePane::PageDrawer).
    std::function<void (juce::Graphics&, const TShownScore&, int pageIndex, juce::Rectangle<int> page)> pageDrawer;
    void Reset();
};
ScoreViewState& ScoreViews();

class CScoreView : public CPane, public juce::DragAndDropTarget
{
public:
    CScoreView();
    ~CScoreView() override;

    // Attaches a score and makes one pane per page (false when a pane cannot be made).
    bool SetScore (TShownScore* score);
    void LayoutPages();
    void ShowPosition (int track, int measure, int clock, int slot);
    // Scrolls so that a band (score-view coordinates) is in view, as ShowPosition does.
    void ScrollToBand (juce::Rectangle<int> band, bool scrolledAlready);
    // While playing: turns to the page whose first measure was reached; whether it scrolled.
    bool TurnPage (const CPagePane& pane, int page, int measure, juce::Rectangle<int> band);
    // While playing: shows the whole page of a band that left the view sideways, when the
    // page fits the view's width.
    void BringPageIn (const CPagePane& pane, juce::Rectangle<int> band);
    CPagePane* FindPageAt (juce::Point<int> point) const;
    void ClearPanes();

    // The play line: a red bar over the page panes at the playback position, placed by
    // the play cursor's follow while the transport runs. rect is in the page's pixels.
    void ShowPlayLine (int page, juce::Rectangle<int> rect);
    void HidePlayLine();
    bool IsPlayLineShown() const;
    // Its bounds in score-view coordinates (empty while hidden).
    juce::Rectangle<int> GetPlayLineBounds() const;

    int GetPaneCount() const { return (int) panes.size(); }
    CPagePane* GetPane (int index) const;
    TShownScore* GetScore() const { return score; }

    // Pinch zoom: the new zoom is the current one times scale, truncated; outside 25..800
    // nothing happens. Returns the zoom asked for, or -1.
    int PinchZoom (float scale);
    // Pan: scrolls by -dx when |dx| > |dy|, else by -dy, on that axis only.
    void Pan (float dx, float dy);

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override { repaint(); }
    void itemDropped (const SourceDetails& details) override;

private:
    std::unique_ptr<CPagePane> makePane (int index, bool blank);
    std::vector<std::unique_ptr<CPagePane>> panes;
    std::unique_ptr<juce::Component> playLine;
    TShownScore* score = nullptr;
};

CPagePane* GetPagePane (int index);      // visible panes only
CPagePane* GetPageComponent (int index); // visible or not
void ScrollViewToPage (int index);
void ScrollViewToPageCorner (int index);
void ScrollViewToBar (int measure);

// Registers the model's score viewer (model/ScoreViewer.h): the score view of
// ScoreViews() shows the position, when there is one; and the repaint request of item
// contexts, which draws the asked page's pane again. Called at start-up.
void InstallScoreViewer();
} // namespace kantorel
