#include "app/MainView.h"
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
#include "panels/MixerTools.h"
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

MainViewState& MainViews()
{
    static MainViewState state;
    return state;
}

CViewMenuPane::CViewMenuPane() : juce::Button ("View Menu")
{
    setTooltip ("Choose Current View");
    setButtonText (GetViewLabel());
}

void CViewMenuPane::paintButton (juce::Graphics& g, bool over, bool down)
{
    auto r = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colours::black.withAlpha (down ? 0.45f : over ? 0.3f : 0.2f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Liberation Sans", 13.0f, juce::Font::plain));
    g.drawText (GetViewLabel(), getLocalBounds().reduced (6, 0).withTrimmedRight (10),
                juce::Justification::centredLeft, true);
    // The menu arrow.
    juce::Path arrow;
    const float x = (float) getWidth() - 12.0f, y = (float) getHeight() * 0.5f - 2.0f;
    arrow.addTriangle (x, y, x + 7.0f, y, x + 3.5f, y + 4.0f);
    g.fillPath (arrow);
}

juce::PopupMenu CViewMenuPane::BuildViewMenu (juce::ApplicationCommandManager* commands)
{
    juce::PopupMenu menu;
    const auto* shown = ShownScore();
    const bool scroll = shown != nullptr && shown->document != nullptr && shown->document->scrollView;
    const auto add = [&] (int id, const juce::String& text)
    {
        if (commands != nullptr)
            menu.addCommandItem (commands, id, text);
        else
            menu.addItem (id, text);
    };
    if (scroll)
        add (cmd::PageView, "Page View");
    else
    {
        add (cmd::LinearView, "Linear View");
        add (cmd::HorizontalPages, "Horizontal Pages");
        add (cmd::VerticalPages, "Vertical Pages");
    }
    menu.addSeparator();
    add (cmd::ZoomIn, "Zoom In");
    add (cmd::ZoomOut, "Zoom Out");
    if (! scroll)
    {
        add (cmd::FitPageWidth, "Fit Page Width");
        add (cmd::FitPageHeight, "Fit Page Height");
        add (cmd::FitView, "Fit in View");
    }
    menu.addSeparator();
    static constexpr int kZooms[] = {25, 50, 65, 75, 85, 100, 125, 150, 200, 250, 300, 400, 500, 800};
    for (int i = 0; i <= cmd::LastZoom - cmd::FirstZoom && i < (int) std::size (kZooms); ++i)
        add (cmd::FirstZoom + i, juce::String (kZooms[i]) + "%");
    menu.addSeparator();
    add (cmd::AllVoices, "All Voices");
    for (int v = 0; v < 8; ++v)
        add (cmd::FirstViewVoice + v, "Voice " + juce::String (v + 1));
    return menu;
}

void CViewMenuPane::clicked()
{
    // Without a document there is no view to choose.
    if (ShownScore() == nullptr)
        return;
    auto* window = App().mainWindow.get();
    auto menu = BuildViewMenu (window != nullptr ? &window->commandManager : nullptr);
    juce::Component::SafePointer<CViewMenuPane> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [self] (int)
                        {
                            if (self != nullptr)
                                self->repaint();
                        });
}

CTempoPane::CTempoPane()
{
    setName ("Tempo");
    setInterceptsMouseClicks (false, false);
}

void CTempoPane::Refresh()
{
    const int now = GetCurrentTempo();
    if (now != shown)
    {
        shown = now;
        repaint();
    }
}

void CTempoPane::paint (juce::Graphics& g)
{
    if (shown < 0)
        shown = GetCurrentTempo();
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (juce::Font ("Liberation Sans", 12.0f, juce::Font::plain));
    const int half = getWidth() / 2;
    g.drawText ("Tempo:", 0, 0, half, getHeight(), juce::Justification::centredRight);
    g.drawText (juce::String (shown / 100), half + 2, 0, getWidth() - half - 2, getHeight(),
                juce::Justification::centredLeft);
}

CTransport::CTransport() : progress (std::make_unique<CProgressBar>())
{
    setName ("Transport");
    addAndMakeVisible (*progress);
    addAndMakeVisible (viewMenu);
    addAndMakeVisible (tempo);
    Progress().stepProgress = [this] (double f) { StepProgress (f); };
}

CTransport::~CTransport() { Progress().stepProgress = nullptr; }

void CTransport::paint (juce::Graphics& g)
{
    auto top = ThemeColour (1), bottom = ThemeColour (2);
    if (top.isTransparent())
        top = juce::Colour (0xff4f4f4f);
    if (bottom.isTransparent())
        bottom = juce::Colour (0xff657082);
    g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, (float) getHeight(), false));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (juce::Font ("Liberation Sans", 18.0f, juce::Font::bold));
    g.drawText (AppIdentity().applicationName, 14, 0, 200, getHeight(), juce::Justification::centredLeft);
}

void CTransport::resized()
{
    progress->setBounds (4, getHeight() - 4, getWidth() - 8, 3);
    const int h = std::min (24, getHeight() - 8);
    viewMenu.setBounds (getWidth() - 178, (getHeight() - h) / 2, 170, h);
    tempo.setBounds (viewMenu.getX() - 110, (getHeight() - h) / 2, 100, h);
}

void CTransport::Refresh()
{
    tempo.Refresh();
    // The view text follows zoom, fit and voice changes from keys and menus alike.
    if (const auto label = GetViewLabel(); viewMenu.getButtonText() != label)
        viewMenu.setButtonText (label);
}

void CTransport::StepProgress (double fraction)
{
    Progress().fraction = juce::jlimit (0.0, 1.0, fraction);
    progress->repaint();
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
    g.fillRect (b.getX() + 3, b.getCentreY() - 1, b.getWidth() - 6, 2);
    if (plus)
        g.fillRect (b.getCentreX() - 1, b.getY() + 3, 2, b.getHeight() - 6);
}

namespace
{
std::unique_ptr<CPanelShell> MakePanel (const char* name, const std::function<std::unique_ptr<juce::Component>()>& maker)
{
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
    if (! state.background.isValid())
        state.background = LoadResourceImage ("KR5Background_png");
    std::memcpy (state.crescText, "cresc.", 7);
    std::memcpy (state.decrescText, "decresc.", 9);

    // The middle container.
    middle = std::make_unique<CMiddleContainer>();
    addAndMakeVisible (*middle);

    // The transport bar and the transport timer object.
    transport = std::make_unique<CTransport>();
    StartupServices().tapeDeckCreated = true;
    addAndMakeVisible (*transport);

    // Page viewport, score view, bar slider, score pane and what it holds.
    pageViewport = std::make_unique<CScoreViewPort>();
    ScoreViews().viewport = pageViewport.get();
    scoreView = std::make_unique<CScoreView>();
    ScoreViews().scoreView = scoreView.get();
    ScoreViews().onScoreSet = [this] (TShownScore* s) { attachedScore = s; };
    ScoreViews().onLayout = [this] (bool sliderVisible, bool) { barSlider->setVisible (sliderVisible); };
    ScoreViews().setZoom = [this] (int z) { SetZoom (z); };
    ScoreViews().pageDrawer = DrawShownPage;
    barSlider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    barSlider->setPopupDisplayEnabled (true, false, this);
    barSlider->setRange (1, 1, 1);
    scorePane = std::make_unique<juce::Component>();
    scorePane->setName ("Score Pane");
    scorePane->setAlwaysOnTop (true);
    middle->addAndMakeVisible (*scorePane);
    middle->addAndMakeVisible (closeBox);
    closeBox.setAlwaysOnTop (true);
    scorePane->addAndMakeVisible (*barSlider);
    scorePane->addAndMakeVisible (*pageViewport);
    scorePane->addAndMakeVisible (insertBox);
    scorePane->addAndMakeVisible (deleteBox);
    scorePane->addAndMakeVisible (horizontalRuler);
    scorePane->addAndMakeVisible (verticalRuler);
    deleteBox.setBounds (2, 3, 14, 14);
    insertBox.setBounds (19, 3, 14, 14);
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

    // The split between the upper view and the lower container.
    splitLayout.setItemLayout (0, 1.0, -1.0, -0.5);
    splitLayout.setItemLayout (1, 8.0, 8.0, 8.0);
    splitLayout.setItemLayout (2, 1.0, -0.95, 444.0);
    splitter = std::make_unique<CSplitter> (&splitLayout, false);
    middle->addChildComponent (*splitter);

    // The expressions library and the instrument pictures.
    LoadExpressions();
    BuildSoundKeyRecords();

    // No score yet, the first tick, focus and colours.
    attachedScore = nullptr;
    AttachScore (nullptr);
    UpdateToggleTooltips();
    firstTickPending = true;
    startTimer (10);
    setWantsKeyboardFocus (true);
    // A theme change repaints the view; its controls take the colours themselves.
    Settings().listeners.add (this);
}

CMainView::~CMainView()
{
    stopTimer();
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
    if (state.mainView == this)
        state.mainView = nullptr;
    if (AppShell().mainView == this)
        AppShell().mainView = nullptr;
}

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
        if (scoreViewOpen || dataViewOpen || scorePane->isVisible())
            ShowView (-1);
    }
    else
    {
        viewZoom = score->Zoom();
        pageViewport->setScrollBarsShown (true, true);
        scoreView->SetScore (score);
        barSlider->setRange (1, juce::jmax (2, score->numBars), 1);
        ShowView (dataViewOpen ? 1 : 0);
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
    if (slideSteps != 0)
        SlideTick();
    PollMachineControl(); // transport commands that arrived as MIDI machine control
    FollowPlayCursor();
    if (transport != nullptr)
        transport->Refresh();
}

bool CMainView::isInterestedInFileDrag (const juce::StringArray& files)
{
    const auto ext = juce::File (files.isEmpty() ? juce::String() : files[0]).getFileExtension().toLowerCase();
    return ext == ".mid" || ext == ".kntx";
}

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
    if (toolPanel->isVisible() || libraryPanel->isVisible())
    {
        middleWidth -= s;
        l += s;
    }
    const int e = w - m;
    for (CPane* panel : { (CPane*) inspector.get(), (CPane*) browserPanel.get(), (CPane*) layoutPanel.get() })
    {
        panel->setBounds (panel->isVisible() ? e - 302 : e - 2, y, 300, ph);
        if (panel->isVisible())
            middleWidth -= panel == layoutPanel.get() ? 303 : 302;
    }
    middle->setBounds (l, y, middleWidth, ph);
    LayoutMiddle();

    const int paneW = scorePane->getWidth(), paneH = scorePane->getHeight();
    const bool scroll = attachedScore != nullptr && attachedScore->scrollView;
    if (! scroll)
        barSlider->setBounds (36, 2, paneW - 57, 18);
    const int rt = full ? 0 : barSlider->getBottom() + 1;
    horizontalRuler.setBounds (0, rt, paneW, r);
    verticalRuler.setBounds (0, rt, r, scroll ? paneH - 40 : paneH);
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
        if (! attachedScore->scrollView && attachedScore->zoomMode >= 1 && attachedScore->zoomMode <= 3)
            FitZoom (attachedScore->zoomMode);
        scoreView->LayoutPages();
    }
}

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
