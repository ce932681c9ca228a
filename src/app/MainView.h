#pragma once
// The main view: the one component filling the main window's content area. It owns the
// transport bar along the top, the side panels at the left and right and, between them,
// the middle container with the score pane (bar slider, rulers, page viewport with the
// score view) or the data view, and lays them out.

#include "app/MainViewParts.h"
#include "app/SidePanels.h"
#include "app/TransportBar.h"
#include "edit/Ruler.h"
#include "widgets/Button.h"
#include "widgets/ColorListener.h"
#include "widgets/PanelContainer.h"
#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
struct TShownScore;
class CScoreView;
class CScoreViewPort;
class CProgressBar;
class CToolPanel;
class CMainView;
class CInfoPanel;
class CBrowserView;
class CLinearStrips;

// The frame of the middle area; draws the background image behind the views and turns
// ctrl+wheel over the score view into zoom steps of 5.
class CMiddleContainer : public juce::Component, public TGestureForwarder
{
public:
    void paint (juce::Graphics& g) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // Message 1000 from the splitter's double click collapses or restores the lower view.
    void handleCommandMessage (int id) override;
};

// The insert-track (plus) and delete-track (minus) boxes of the score pane.
class CInsDelBox : public juce::Button
{
public:
    explicit CInsDelBox (bool plus);
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    // A press inserts a track (plus) or deletes the current one (minus).
    void mouseDown (const juce::MouseEvent& e) override;

private:
    bool plus;
};

// Process-wide values of the main view.
struct MainViewState
{
    CMainView* mainView = nullptr;
    int sidePanelWidth = 280;
    bool narrowWindow = false;
    bool wideWindow = false;
    juce::Image sliderThumb;
    juce::Image background;
    char crescText[7] = {};
    char decrescText[9] = {};
    void Reset();
};
MainViewState& MainViews();

class CMainView : public juce::Component,
                  public juce::Button::Listener,
                  public juce::Timer,
                  public juce::FileDragAndDropTarget,
                  private SettingsListener
{
public:
    CMainView();
    ~CMainView() override;

    bool keyStateChanged (bool isKeyDown) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void LayoutMiddle();
    void LayoutScoreView();
    void LayoutDataView();

    // Shows a document in the score view (null: the no-document state).
    void AttachScore (TShownScore* score);
    // Sets the zoom of the shown score (25 to 800) and lays the pages out again.
    void SetZoom (int zoom);
    // Shows the tool panel (the palettes) beside the score and lays the view out again.
    void ShowToolPanel (bool show);
    // Reloads the palettes from the shown score: the mixer palette from its current track
    // and voice; the others repaint from the tool state.
    void RefreshToolPanel();

    // Views, side panels and toggles (MainViewPanels.cpp).
    void ShowView (int kind);       // 0 score view, 1 data view, -1 none
    void ShowPanel (int kind, bool open); // 2 tools, 3 library, 4 layout, 5 browser, 6 inspector
    void ShowMixer (bool show);
    void HidePanels (bool enter);   // full-screen playback; the caller sets the flag first
    void StashPanels (bool restore);
    void OpenToolPanel();
    void SlidePanel (CPane* panel);
    // One step of a running slide (the timer's; tests call it directly).
    void SlideTick();
    bool IsSliding() const { return slideSteps != 0; }
    void UpdateToggleTooltips();
    void UpdateViewButtons();
    void ToggleSplit();
    // The browser opened a file with a double click: the browser slides out.
    void BrowserOpenedFile();
    // The work of a toolbar toggle, with or without its button.
    void ToggleClicked (TViewToggle kind);
    // The score/parts toggle: the full score and the part of the current track in turn.
    void ToggleScoreParts();
    CPane* PanelOfKind (int kind) const;
    void FitZoom (int mode);
    void ZoomToRect (juce::Rectangle<int> area);
    void UpdateBarSlider();
    // The timer's periodic step while a score is attached (MainViewTimer.cpp): the
    // cursor redrawn where the current position moved, the zoom slider, the transpose
    // button, the insert and delete boxes and the score/parts toggle follow the score.
    void AttachedScoreTick();
    void UpdateCursor();

    TViewToggles toggles;
    bool mixerShown = false;
    bool fullScreenSaved[6] = {};
    bool stashed[5] = {};
    CPane* slidingPanel = nullptr;
    int slideSteps = 0, slideStep = 0;

    TShownScore* attachedScore = nullptr;
    int viewZoom = 75;
    int middleWidth = 0;
    int toolbarHeight = 50;
    bool scoreViewOpen = false, dataViewOpen = false;
    bool toolPanelWasVisible = false, layoutPanelWasVisible = false;
    bool firstTickPending = true;
    float splitPercent = 50.0f;
    // Where the last tick saw the current position (the cursor drawn there).
    struct TCursorMark
    {
        const void* score = nullptr;
        const void* item = nullptr;
        int track = -1, bar = -1, clock = -1, slot = -1, row = -1, page = -1;
        bool operator== (const TCursorMark&) const = default;
    } shownCursor;

    std::unique_ptr<juce::Component> scorePane;
    std::unique_ptr<CTransport> transport;
    std::unique_ptr<CBrowserView> browserPanel;
    std::unique_ptr<CScoreViewPort> pageViewport;
    std::unique_ptr<CScoreView> scoreView;
    std::unique_ptr<CGraphicViewContainer> lowerContainer;
    std::unique_ptr<CSplitter> splitter;
    juce::StretchableLayoutManager splitLayout;
    std::unique_ptr<CTrackViewContainer> trackViewContainer;
    CRuler horizontalRuler { true }, verticalRuler { false };
    std::unique_ptr<CMiddleContainer> middle;
    std::unique_ptr<CPanelShell> layoutPanel, toolPanel, libraryPanel;
    std::unique_ptr<CInfoPanel> inspector;
    std::unique_ptr<juce::Slider> barSlider;
    CInsDelBox insertBox { true }, deleteBox { false };
    CCloseBox closeBox;
    // The scroll view's measure-number header and left edge (over the page viewport).
    std::unique_ptr<CLinearStrips> linearStrips;

private:
    void ThemeChanged() override;
};
} // namespace kantorel
