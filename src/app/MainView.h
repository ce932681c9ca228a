#pragma once
// The main view: the one component filling the main window's content area. It owns the
// transport bar along the top, the side panels at the left and right and, between them,
// the middle container with the score pane (bar slider, rulers, page viewport with the
// score view) or the data view, and lays them out.

#include "app/TransportBar.h"
#include "edit/Ruler.h"
#include "widgets/ColorListener.h"
#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
struct TShownScore;
class CScoreView;
class CScoreViewPort;
class CProgressBar;
class CPaletteColumn;
class CMainView;

// The frame of the middle area; draws the background image behind the views and turns
// ctrl+wheel over the score view into zoom steps of 5.
class CMiddleContainer : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};

// The insert-track (plus) and delete-track (minus) boxes of the score pane.
class CInsDelBox : public juce::Button
{
public:
    explicit CInsDelBox (bool plus);
    void paintButton (juce::Graphics& g, bool over, bool down) override;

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

    void resized() override;
    void buttonClicked (juce::Button*) override {}
    void timerCallback() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray&, int, int) override {}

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

    TShownScore* attachedScore = nullptr;
    int viewZoom = 75;
    int middleWidth = 0;
    int toolbarHeight = 50;
    bool scoreViewOpen = false, dataViewOpen = false;
    bool toolPanelWasVisible = false, layoutPanelWasVisible = false;
    bool firstTickPending = true;
    float splitPercent = 50.0f;

    std::unique_ptr<juce::Component> scorePane;
    std::unique_ptr<CTransport> transport;
    std::unique_ptr<CPane> browserPanel;
    std::unique_ptr<CScoreViewPort> pageViewport;
    std::unique_ptr<CScoreView> scoreView;
    std::unique_ptr<juce::Component> lowerContainer;
    std::unique_ptr<juce::Component> trackViewContainer;
    CRuler horizontalRuler { true }, verticalRuler { false };
    std::unique_ptr<CMiddleContainer> middle;
    std::unique_ptr<CPane> layoutPanel, toolPanel, inspector, libraryPanel;
    // The palettes in one column: the tool panel's content until its symbol page exists.
    std::unique_ptr<CPaletteColumn> paletteColumn;
    std::unique_ptr<juce::Slider> barSlider;
    CInsDelBox insertBox { true }, deleteBox { false };
    juce::TextButton closeBox { "x" };

private:
    void ThemeChanged() override;
};
} // namespace kantorel
