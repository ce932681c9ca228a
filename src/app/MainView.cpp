/*
 * Builds the main window's component tree, attaches and detaches the shown score, runs the
 * periodic tick and computes where the panes go. The constructor fills hooks in ScoreViews() with
 * lambdas, so zoom steps, score changes and page layouts reach CMainView through shared state, and
 * the destructor empties them again. Layout follows visibility: components are shown or hidden
 * first, then resized() divides the width, lets LayoutMiddle() place the upper and lower panes and
 * positions what sits inside the score pane. AttachScore() brings a document in or takes it away.
 */
#include "app/MainView.h"
#include "app/AutoSave.h"
#include "app/LinearStrips.h"
#include "app/ViewGlue.h"
#include "playback/Transport.h"

#include "platform/AppFolders.h"
#include "widgets/AppShell.h"
#include "widgets/Resources.h"
#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/StartupServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/SidePanels.h"
#include "commands/ViewServices.h"
#include "views/ViewContainers.h"
#include "model/Score.h"
#include "widgets/ProgressBar.h"
#include "widgets/ToolState.h"
#include "util/CommandIds.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "panels/LayoutPanel.h"
#include "panels/MixerTools.h"
#include "app/BarSlider.h"
#include "panels/ToolPanel.h"
#include "settings/AppearancePrefs.h"
#include "items/ExpressionLibrary.h"
#include "settings/TrackImageLibrary.h"
#include "settings/ThemeColours.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kantorel
{
void MainViewState::Reset()
{
    mainView = nullptr;
    sidePanelWidth = 280;
    narrowWindow = wideWindow = false;
    sliderThumb = {};
    background = {};
    std::memset (crescText, 0, sizeof (crescText));
    std::memset (decrescText, 0, sizeof (decrescText));
}

// Built on the first call and alive until the process ends, so longer than the main view; the
// view's destructor therefore releases the two images itself.
MainViewState& MainViews()
{
    static MainViewState state;
    return state;
}

void CMiddleContainer::paint (juce::Graphics& g)
{
    const auto& bg = MainViews().background;
    if (bg.isValid())
        g.setTiledImageFill (bg, 0, 0, 1.0f);
    else
        g.setColour (juce::Colour (0xff3a3d42));
    g.fillRect (getLocalBounds());
}

void CMiddleContainer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto& views = ScoreViews();
    if (! e.mods.isCtrlDown() || views.score == nullptr || views.scoreView == nullptr || ! views.scoreView->isVisible())
        return;
    // A step that would leave 25 to 800 is dropped, not clamped: from 798 a step up gives 803 and
    // the zoom stays at 798. The setZoom hook is null once the main view is gone, hence the test.
    const int zoom = views.score->Zoom() + (wheel.deltaY > 0 ? 5 : -5);
    if (zoom >= 25 && zoom <= 800 && views.setZoom)
        views.setZoom (zoom);
}

void CMiddleContainer::handleCommandMessage (int id)
{
    if (id == 1000)
        if (auto* view = MainViews().mainView)
            view->ToggleSplit();
}

CInsDelBox::CInsDelBox (bool p) : juce::Button (p ? "Insert Track" : "Delete Track"), plus (p) {}

// Works on the press itself and skips the base class's press handling. The toggle state is on only
// around the dispatch, and changing it notifies no listener.
void CInsDelBox::mouseDown (const juce::MouseEvent&)
{
    setToggleState (true, juce::dontSendNotification);
    if (Commands().dispatch)
        Commands().dispatch (plus ? cmd::InsertTrack : cmd::DeleteTrack, -1);
    setToggleState (false, juce::dontSendNotification);
}

void CInsDelBox::paintButton (juce::Graphics& g, bool over, bool down)
{
    g.setColour (down ? juce::Colour (0xff909090) : over ? juce::Colour (0xffe0e0e0) : juce::Colour (0xffc0c0c0));
    const auto b = getLocalBounds();
    // In a 14 by 14 box the minus is 8 wide and 2 high at (3, 6); the plus adds a stroke 2 wide
    // and 8 high at (6, 3).
    g.fillRect (b.getX() + 3, b.getCentreY() - 1, b.getWidth() - 6, 2);
    if (plus)
        g.fillRect (b.getCentreX() - 1, b.getY() + 3, 2, b.getHeight() - 6);
}

namespace
{
std::unique_ptr<CPanelShell> MakePanel (const char* name, const std::function<std::unique_ptr<juce::Component>()>& maker)
{
    // An unset maker still gives a shell, only without content, so the layout and toggle code can
    // use the panel pointers without testing them.
    auto panel = std::make_unique<CPanelShell> (name);
    if (maker)
        panel->SetContent (maker());
    return panel;
}
} // namespace

CMainView::CMainView()
{
    // Name and the process-wide pointers to the view and its rulers.
    setName ("Main View");
    auto& state = MainViews();
    state.mainView = this;
    AppShell().mainView = this;
    ScoreViews().mainView = this;
    ScoreViews().horizontalRuler = &horizontalRuler;
    ScoreViews().verticalRuler = &verticalRuler;

    // Images and the default hairpin texts.
    state.sliderThumb = LoadResourceImage ("Thumb_png");
    const auto backgroundFile = GetScoreBackgroundPath();
    if (backgroundFile != juce::File() && backgroundFile.existsAsFile())
        state.background = juce::ImageFileFormat::loadFrom (backgroundFile);
    // Also reached when the user's file exists but does not decode. If the built-in picture fails
    // as well, the middle container paints plain grey.
    if (! state.background.isValid())
        state.background = LoadResourceImage ("KR5Background_png");
    // The sizes count the terminating zero: 6 characters and 1 for "cresc.", 8 and 1 for
    // "decresc.". Both buffers are then exactly full, so a longer default needs a larger array in
    // MainViewState.
    std::memcpy (state.crescText, "cresc.", 7);
    std::memcpy (state.decrescText, "decresc.", 9);

    // The middle container.
    middle = std::make_unique<CMiddleContainer>();
    addAndMakeVisible (*middle);

    // The transport bar and the transport timer object.
    transport = std::make_unique<CTransport>();
    transport->Setup();
    // The bar's view and panel toggles and edit tools are the ones the view's states show.
    {
        // The toggles are plain pointers to members of the transport bar, so they are valid only
        // as long as that bar lives.
        auto& bar = *transport;
        toggles[TViewToggle::scoreView] = &bar.scoreViewToggle;
        toggles[TViewToggle::dataView] = &bar.dataViewToggle;
        toggles[TViewToggle::mixer] = &bar.mixerToggle;
        toggles[TViewToggle::tools] = &bar.toolsToggle;
        toggles[TViewToggle::library] = &bar.libraryToggle;
        toggles[TViewToggle::layout] = &bar.layoutToggle;
        toggles[TViewToggle::inspector] = &bar.inspectorToggle;
        toggles[TViewToggle::browser] = &bar.browserToggle;
        toggles[TViewToggle::pageLinear] = &bar.scrollViewToggle;
        toggles[TViewToggle::scoreParts] = &bar.partsToggle;
        toggles.editTools[0] = &bar.selectButton;
        toggles.editTools[1] = &bar.insertButton;
        toggles.editTools[2] = &bar.eraserButton;
    }
    StartupServices().tapeDeckCreated = true;
    addAndMakeVisible (*transport);

    // Page viewport, score view, bar slider, score pane and what it holds.
    pageViewport = std::make_unique<CScoreViewPort>();
    ScoreViews().viewport = pageViewport.get();
    scoreView = std::make_unique<CScoreView>();
    ScoreViews().scoreView = scoreView.get();
    // AttachScore() assigns attachedScore itself only for null; a new score's pointer arrives
    // through this hook.
    ScoreViews().onScoreSet = [this] (TShownScore* s) { attachedScore = s; };
    // The bar slider is used here without a test, so no layout may run before it is created below.
    // The strips are tested because they come later still and are dropped first in the destructor.
    ScoreViews().onLayout = [this] (bool sliderVisible, bool)
    {
        barSlider->setVisible (sliderVisible);
        if (linearStrips != nullptr)
            linearStrips->Place (attachedScore, viewZoom, ScoreViews().fullScreen);
    };
    ScoreViews().setZoom = [this] (int z) { SetZoom (z); };
    ScoreViews().pageDrawer = DrawShownPage;
    barSlider = MakeMainBarSlider();
    barSlider->setPopupDisplayEnabled (true, false, this);
    scorePane = std::make_unique<juce::Component>();
    scorePane->setName ("Score Pane");
    scorePane->setAlwaysOnTop (true);
    middle->addAndMakeVisible (*scorePane);
    middle->addAndMakeVisible (closeBox);
    closeBox.setAlwaysOnTop (true);
    scorePane->addAndMakeVisible (*barSlider);
    scorePane->addAndMakeVisible (*pageViewport);
    linearStrips = std::make_unique<CLinearStrips> (*scorePane, *pageViewport);
    scorePane->addAndMakeVisible (insertBox);
    scorePane->addAndMakeVisible (deleteBox);
    scorePane->addAndMakeVisible (horizontalRuler);
    scorePane->addAndMakeVisible (verticalRuler);
    // The two boxes end at x 33, just left of the bar slider, which resized() starts at 36.
    deleteBox.setBounds (2, 3, 14, 14);
    insertBox.setBounds (19, 3, 14, 14);
    // The false keeps ownership here: scoreView belongs to a unique_ptr, and a viewport that
    // deleted it too would free it twice.
    pageViewport->setViewedComponent (scoreView.get(), false);
    scoreView->setVisible (true);

    // The data view and the lower container.
    trackViewContainer = std::make_unique<CTrackViewContainer>();
    middle->addChildComponent (*trackViewContainer);
    lowerContainer = std::make_unique<CGraphicViewContainer>();
    middle->addChildComponent (*lowerContainer);

    // The side panels, hidden until shown; their content comes from the panel floors.
    const auto& content = PanelContent();
    toolPanel = MakePanel ("Tool Panel", content.toolPanel);
    libraryPanel = MakePanel ("Library Panel", content.libraryPanel);
    layoutPanel = MakePanel ("Layout Panel", content.layoutPanel);
    inspector = std::make_unique<CInfoPanel>();
    browserPanel = std::make_unique<CBrowserView> (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
    for (CPane* p : { (CPane*) toolPanel.get(), (CPane*) libraryPanel.get(), (CPane*) layoutPanel.get(), (CPane*) inspector.get(),
                      (CPane*) browserPanel.get() })
        addChildComponent (*p);
    // A rightward swipe closes the browser, the inspector and the tool panel through their toggles.
    browserPanel->onSwipeClose = [this] { ToggleClicked (TViewToggle::browser); };
    inspector->onSwipeClose = [this] { ToggleClicked (TViewToggle::inspector); };
    toolPanel->onSwipeClose = [this] { ToggleClicked (TViewToggle::tools); };
    toolPanel->onHidden = content.toolPanelHidden;

    // The split between the upper view and the lower container.
    splitLayout.setItemLayout (0, 1.0, -1.0, -0.5);
    splitLayout.setItemLayout (1, 8.0, 8.0, 8.0);
    // Negative values are shares of the total height and positive ones pixels, in the order
    // minimum, maximum, preferred. The lower view may shrink to 1 pixel or take 95 percent and
    // would like 444; the splitter above is fixed at 8.
    splitLayout.setItemLayout (2, 1.0, -0.95, 444.0);
    splitter = std::make_unique<CSplitter> (&splitLayout, false);
    middle->addChildComponent (*splitter);

    // The expressions library and the instrument pictures.
    LoadExpressions();
    BuildSoundKeyRecords();

    // No score yet, the first tick, focus and colours.
    attachedScore = nullptr;
    // Needs all components in place. The score pane is visible at this point, so this runs
    // ShowView (-1), which disables the document toggles and does the first layout.
    AttachScore (nullptr);
    UpdateToggleTooltips();
    firstTickPending = true;
    startTimer (10);
    setWantsKeyboardFocus (true);
    // A theme change repaints the view; its controls take the colours themselves.
    Settings().listeners.add (this);
}

// The order matters: the timer stops first so that no tick meets a half-dismantled view, and
// AttachScore (nullptr) runs while the score view and transport still exist. The hooks capture
// this and must be emptied, and the viewport lets go of the score view before the members are
// destroyed.
CMainView::~CMainView()
{
    stopTimer();
    linearStrips.reset();
    Settings().listeners.remove (this);
    auto& state = MainViews();
    state.sliderThumb = {};
    state.background = {};
    AttachScore (nullptr);
    StartupServices().tapeDeckCreated = false;
    DeleteAudioEngine();
    auto& views = ScoreViews();
    views.onScoreSet = nullptr;
    views.onLayout = nullptr;
    views.setZoom = nullptr;
    views.pageDrawer = nullptr;
    views.horizontalRuler = views.verticalRuler = nullptr;
    views.mainView = nullptr;
    views.score = nullptr;
    pageViewport->setViewedComponent (nullptr, false);
    // Cleared only if it still points here, so a view registered since then keeps its entry.
    if (state.mainView == this)
        state.mainView = nullptr;
    if (AppShell().mainView == this)
        AppShell().mainView = nullptr;
}

// Null empties the views and clears the pointers before ShowView (-1), whose layout must already
// see that no score is attached. Otherwise the zoom is taken over before SetScore(), because the
// onLayout hook passes viewZoom on to the strips.
void CMainView::AttachScore (TShownScore* score)
{
    if (score == nullptr)
    {
        scoreView->ClearPanes();
        attachedScore = nullptr;
        ScoreViews().score = nullptr;
        pageViewport->score = nullptr;
        scoreViewOpen = false;
        scoreView->setBounds (0, 0, 0, 0);
        barSlider->setVisible (false);
        if (transport != nullptr)
            transport->ClearPartNameButton();
        if (linearStrips != nullptr)
            linearStrips->Place (nullptr, viewZoom, false);
        // ShowView (-1) hides the score pane and clears dataViewOpen, so a second null attach in a
        // row skips this.
        if (scoreViewOpen || dataViewOpen || scorePane->isVisible())
            ShowView (-1);
    }
    else
    {
        viewZoom = score->Zoom();
        pageViewport->setScrollBarsShown (true, true);
        scoreView->SetScore (score);
        UpdateBarSlider();
        // The parts menu button names the shown part, or "Master Score".
        if (transport != nullptr)
            transport->UpdatePartNameButton();
        // An open data view stays open for the new document; in any other state, including no
        // document before, the score view is shown.
        ShowView (dataViewOpen ? 1 : 0);
        // Another document or part: the layout panel's pages show its settings.
        LayoutPanelsFollowShownScore();
    }
    resized();
    repaint();
}

void CMainView::SetZoom (int zoom)
{
    zoom = juce::jlimit (25, 800, zoom);
    viewZoom = zoom;
    if (attachedScore == nullptr)
        return;
    // Linear and page view keep separate zooms, so switching between them brings back each one's
    // own value. The limit of 800 set above fits the 16 bits.
    if (attachedScore->scrollView)
        attachedScore->scrollZoom = (int16_t) zoom;
    else
        attachedScore->pageZoom = (int16_t) zoom;
    if (auto* document = attachedScore->document.get())
        document->SetZoom (zoom);
    scoreView->LayoutPages();
    scoreView->repaint();
    RepaintRulers();
}

void CMainView::ShowToolPanel (bool show)
{
    if (toolPanel->isVisible() == show)
        return;
    if (show)
        OpenToolPanel(); // at once, without a slide; the library panel gives way
    else
    {
        // With the flag cleared, ShowView (0) does not bring the panel back on a later return from
        // the data view.
        toolPanelWasVisible = false;
        toolPanel->setVisible (false);
        if (auto* b = toggles[TViewToggle::tools])
            b->setToggleState (false, juce::dontSendNotification);
        resized();
    }
    repaint();
}

void CMainView::RefreshToolPanel()
{
    if (auto* pages = ToolPanel())
    {
        pages->symbols.RefreshMixerPalette();
        pages->repaint();
    }
}

void CMainView::ThemeChanged() { repaint(); }

// Ticks come every 100 ms, or every 10 ms while a panel slides: SlidePanel() shortens the period
// and SlideTick() restores it at the last step. The first tick does nothing but change from 10 to
// 100 ms.
void CMainView::timerCallback()
{
    // While a score opens or prints (or a modal dialog runs), the timer waits.
    if (ToolsBusy())
        return;
    if (firstTickPending)
    {
        firstTickPending = false;
        startTimer (100);
        return;
    }
    AttachedScoreTick();
    AutoSaveTick();
    FollowCurrentTrack();
    if (slideSteps != 0)
        SlideTick();
    FollowPlayCursor();
}

bool CMainView::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only the first file counts, as in filesDropped(). Lower case lets ".MID" through, and an
    // empty list has no extension and is refused.
    const auto ext = juce::File (files.isEmpty() ? juce::String() : files[0]).getFileExtension().toLowerCase();
    return ext == ".mid" || ext == ".kntx";
}

// Example for 1600 by 900, not full screen, with 280 wide panels: the middle starts with 1600 - 32
// - 4 = 1564. An open tool panel takes 280 and moves the left edge from 18 to 298, and an open
// inspector takes 302, leaving 982. The middle then ends at 1280 and the inspector starts at 1282.
void CMainView::resized()
{
    const int w = getWidth(), h = getHeight();
    auto& state = MainViews();
    const bool full = ScoreViews().fullScreen;
    state.narrowWindow = w < 1200;
    state.wideWindow = w >= 3400;
    toolbarHeight = w >= 3400 ? 70 : 50;
    const int t = toolbarHeight;
    const bool rulers = attachedScore != nullptr && attachedScore->showRulers && ! attachedScore->scrollView;
    const int r = rulers ? 16 : 0;
    const int s = Prefs().LargeTools ? 300 : 280;
    state.sidePanelWidth = s;
    const int m = full ? 0 : 16;
    middleWidth = full ? w : w - 2 * m - 4;

    transport->setBounds (m + 2, 1, w - 2 * (m + 2), t);
    transport->setVisible (! full);
    int y = t + 2, ph = h - t - 3;
    if (full)
    {
        y = 0;
        ph = h;
    }
    int l = full ? 0 : 18;
    toolPanel->setBounds (l, y, s - 2, ph);
    libraryPanel->setBounds (l, y, s - 2, ph);
    // The tool and library panels share one place at the left, so the width is taken off once even
    // if both are visible.
    if (toolPanel->isVisible() || libraryPanel->isVisible())
    {
        middleWidth -= s;
        l += s;
    }
    const int e = w - m;
    // A hidden right panel is parked at e - 2. SlidePanel() opens it from there in five steps of
    // 60, which ends exactly at the open position e - 302.
    for (CPane* panel : { (CPane*) inspector.get(), (CPane*) browserPanel.get(), (CPane*) layoutPanel.get() })
    {
        panel->setBounds (panel->isVisible() ? e - 302 : e - 2, y, 300, ph);
        if (panel->isVisible())
            middleWidth -= panel == layoutPanel.get() ? 303 : 302;
    }
    middle->setBounds (l, y, middleWidth, ph);
    // Must come before the score pane's size is read below, since this call sets it.
    LayoutMiddle();

    const int paneW = scorePane->getWidth(), paneH = scorePane->getHeight();
    const bool scroll = attachedScore != nullptr && attachedScore->scrollView;
    if (! scroll)
        barSlider->setBounds (36, 2, paneW - 57, 18);
    const int rt = full ? 0 : barSlider->getBottom() + 1;
    horizontalRuler.setBounds (0, rt, paneW, r);
    verticalRuler.setBounds (0, rt, r, scroll ? paneH - 40 : paneH);
    // Below the slider, whose bottom is 20, rt is 21; with rulers of 16 the page viewport then
    // starts at 21 + 10 + 16 = 47.
    const int vt = rt + 10 + r;
    if (scroll)
        pageViewport->setBounds (full ? r + 4 : r + 6, vt, paneW - r - 14, paneH - vt - 2);
    else
        pageViewport->setBounds (r + 10, vt, paneW - r - 12, paneH - vt - 2);
    trackViewContainer->LayoutViews (trackViewContainer->getWidth());
    lowerContainer->LayoutViews (lowerContainer->getWidth());
    closeBox.setBounds (middle->getWidth() - 19, 4, 16, 16);
    closeBox.setVisible (attachedScore != nullptr && ! full);
    if (attachedScore != nullptr)
    {
        // FitZoom() measures the page viewport, so it can only run after the viewport has its new
        // bounds. Linear view is not refitted here.
        if (! attachedScore->scrollView && attachedScore->zoomMode >= 1 && attachedScore->zoomMode <= 3)
            FitZoom (attachedScore->zoomMode);
        scoreView->LayoutPages();
    }
}

// Goes by the track view container's visibility, not by dataViewOpen, so ShowView() must set
// visibility before it calls resized().
void CMainView::LayoutMiddle()
{
    if (trackViewContainer->isVisible())
        LayoutDataView();
    else
        LayoutScoreView();
}

void CMainView::LayoutScoreView()
{
    const int mh = middle->getHeight();
    const bool scroll = attachedScore != nullptr && attachedScore->scrollView;
    const bool lower = (scroll && Prefs().LinearHasData) || mixerShown;
    lowerContainer->setVisible (lower && scoreViewOpen);
    splitter->setVisible (lower && scoreViewOpen);
    if (lower && scoreViewOpen && mh > 4)
    {
        // The order must match the indices given to splitLayout in the constructor: upper view,
        // splitter, lower view. LayoutDataView() shares the same layout object, so a moved
        // splitter keeps its place across both views.
        juce::Component* items[] = { scorePane.get(), splitter.get(), lowerContainer.get() };
        splitLayout.layOutComponents (items, 3, 2, 2, middleWidth - 4, mh - 4, true, true);
    }
    else
    {
        scorePane->setBounds (2, 2, middleWidth - 4, mh - 4);
        if (lower)
            lowerContainer->setBounds (2, 2, middleWidth - 4, 0); // no room for a split
    }
}

// Unlike LayoutScoreView(), this only reads the lower container's visibility and leaves setting it
// to ShowView().
void CMainView::LayoutDataView()
{
    const int mh = middle->getHeight();
    if (lowerContainer->isVisible() && mh > 4)
    {
        juce::Component* items[] = { trackViewContainer.get(), splitter.get(), lowerContainer.get() };
        splitLayout.layOutComponents (items, 3, 2, 2, middleWidth - 4, mh - 4, true, true);
    }
    else
    {
        trackViewContainer->setBounds (2, 2, middleWidth - 4, mh - 4);
        if (lowerContainer->isVisible())
            lowerContainer->setBounds (2, 2, middleWidth - 4, 0); // no room for a split
    }
}
} // namespace kantorel
