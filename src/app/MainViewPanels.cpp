// The main view's surface as a state machine: which view the middle shows, the lower
// container, the side panels and their slides, full-screen playback, the toolbar toggles'
// states and tooltips, the fitting zooms and file drops.

#include "app/MainView.h"
#include "commands/Dispatcher.h"

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/SidePanels.h"
#include "app/PartViews.h"
#include "commands/ViewServices.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "model/Score.h"
#include "playback/Transport.h"
#include "render/ShownScore.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

namespace kantorel
{
namespace
{
// Sends no notification, so bringing a button in line with the view's state does not come back as
// a click through buttonClicked(). A toggle without a button is skipped.
void SetToggle (juce::Button* b, bool on)
{
    if (b != nullptr)
        b->setToggleState (on, juce::dontSendNotification);
}

void EnableToggle (juce::Button* b, bool on)
{
    if (b != nullptr)
        b->setEnabled (on);
}

bool PreviewMode() { return Commands().newScorePreview != nullptr; }

// Without a main window the text is empty, and the tooltip is built without a key.
juce::String KeyFor (int command)
{
    auto* window = App().mainWindow.get();
    return window != nullptr ? window->GetKeyText (command) : juce::String();
}
} // namespace

// The numbers are those of ShowPanel(). 0 and 1 mean views in ShowView(), so they give null here
// like any unknown number.
CPane* CMainView::PanelOfKind (int kind) const
{
    switch (kind)
    {
        case 2: return toolPanel.get();
        case 3: return libraryPanel.get();
        case 4: return layoutPanel.get();
        case 5: return browserPanel.get();
        case 6: return inspector.get();
        default: return nullptr;
    }
}

// The two flags exclude each other, and any kind other than 0 or 1 means no document. Each path
// settles visibility first and calls resized() last, because LayoutMiddle() chooses its layout
// from what is visible.
void CMainView::ShowView (int kind)
{
    scoreViewOpen = kind == 0;
    dataViewOpen = kind == 1;
    horizontalRuler.setVisible (scoreViewOpen);
    verticalRuler.setVisible (scoreViewOpen);
    if (! scoreViewOpen && ! dataViewOpen)
    {
        // No document: the panels that need one close; the browser keeps its state.
        toolPanelWasVisible = layoutPanelWasVisible = false;
        // The browser's toggle is left out of this list: it stays usable because a file can be
        // opened from the browser with no document shown.
        for (auto t : { TViewToggle::tools, TViewToggle::library, TViewToggle::layout, TViewToggle::inspector })
        {
            SetToggle (toggles[t], false);
            EnableToggle (toggles[t], false);
        }
        for (auto* p : { (CPane*) toolPanel.get(), (CPane*) libraryPanel.get(), (CPane*) layoutPanel.get(), (CPane*) inspector.get() })
            p->setVisible (false);
        for (auto* b : toggles.editTools)
            EnableToggle (b, false);
        scorePane->setVisible (false);
        // Reset along with its toggle, so the next document opens without the mixer.
        mixerShown = false;
        SetToggle (toggles[TViewToggle::mixer], false);
        EnableToggle (toggles[TViewToggle::mixer], false);
        lowerContainer->setVisible (false);
        splitter->setVisible (false);
        for (auto t : { TViewToggle::pageLinear, TViewToggle::scoreParts, TViewToggle::scoreView, TViewToggle::dataView })
        {
            SetToggle (toggles[t], false);
            EnableToggle (toggles[t], false);
        }
        trackViewContainer->setVisible (false);
        lowerContainer->ShowMixer (false);
        closeBox.setVisible (false);
        insertBox.setVisible (false);
        deleteBox.setVisible (false);
        resized();
        return;
    }
    const bool scroll = attachedScore != nullptr && attachedScore->scrollView;
    const bool linearData = scroll && Prefs().LinearHasData;
    if (scoreViewOpen)
    {
        // A set flag shows the panel, but a cleared one does not hide it; it stays as it is.
        if (toolPanelWasVisible)
            toolPanel->setVisible (true);
        if (layoutPanelWasVisible)
            layoutPanel->setVisible (true);
        if (PreviewMode())
            pageViewport->setScrollBarsShown (false, false);
        else
            pageViewport->setScrollBarsShown (true, true);
        scorePane->setVisible (true);
        trackViewContainer->setVisible (false);
        lowerContainer->setVisible (linearData || mixerShown);
        // The slider belongs to page view only. It also stays hidden while the transport bar is
        // hidden, as in full-screen playback.
        barSlider->setVisible (! scroll && ! PreviewMode() && transport->isVisible());
    }
    else
    {
        toolPanelWasVisible = toolPanel->isVisible();
        layoutPanelWasVisible = layoutPanel->isVisible();
        toolPanel->setVisible (false);
        layoutPanel->setVisible (false);
        scorePane->setVisible (false);
        trackViewContainer->setVisible (true);
        lowerContainer->setVisible (true);
        barSlider->setVisible (false);
    }
    // The lower pane: the mixer or the graphic editor.
    lowerContainer->ShowMixer (mixerShown);
    // The data view always has a lower pane, while the score view has one only for linear view
    // with data or for the mixer. This final value replaces the visibility set in the branches
    // above and applies to the splitter too.
    const bool lower = linearData || dataViewOpen || mixerShown;
    lowerContainer->setVisible (lower);
    splitter->setVisible (lower);
    UpdateViewButtons();
    resized();
}

void CMainView::UpdateViewButtons()
{
    const bool preview = PreviewMode();
    closeBox.setVisible (! preview);
    insertBox.setVisible (scoreViewOpen && ! preview);
    deleteBox.setVisible (scoreViewOpen && ! preview);
    for (auto* b : toggles.editTools)
        EnableToggle (b, true);
    for (auto t : { TViewToggle::inspector, TViewToggle::library, TViewToggle::scoreView, TViewToggle::dataView, TViewToggle::mixer,
                    TViewToggle::pageLinear })
        EnableToggle (toggles[t], true);
    // These three work on the score view, so they are disabled while the data view is open, where
    // ShowView() has also hidden the tool and layout panels.
    for (auto t : { TViewToggle::tools, TViewToggle::layout, TViewToggle::scoreParts })
        EnableToggle (toggles[t], scoreViewOpen);
    const bool scroll = attachedScore != nullptr && attachedScore->scrollView;
    SetToggle (toggles[TViewToggle::pageLinear], scoreViewOpen && scroll);
    SetToggle (toggles[TViewToggle::dataView], dataViewOpen);
    SetToggle (toggles[TViewToggle::scoreView], scoreViewOpen);
    SetToggle (toggles[TViewToggle::mixer], mixerShown);
}

// Expects an open view, since anything but the score view is shown again as the data view. The
// flag must be set before ShowView(), which derives the lower pane and the toggle from it.
void CMainView::ShowMixer (bool show)
{
    mixerShown = show;
    lowerContainer->ShowMixer (show);
    ShowView (scoreViewOpen ? 0 : 1);
}

// Opens or closes one side panel with a slide. Tool and library panel share the left side, and
// layout, browser and inspector the right, so the neighbours are hidden at once and only the
// requested panel moves. An unknown kind changes no panel and just refreshes toggles and tooltips.
void CMainView::ShowPanel (int kind, bool open)
{
    auto* panel = PanelOfKind (kind);
    if (panel != nullptr && panel->isVisible() == open)
        return;
    switch (kind)
    {
        case 2:
            // Read before SlidePanel() changes the visibility. The early return above guarantees
            // that the panel is not yet in the wanted state, so the negation equals open.
            toolPanelWasVisible = ! toolPanel->isVisible();
            libraryPanel->setVisible (false);
            SlidePanel (toolPanel.get());
            break;
        case 3:
            toolPanelWasVisible = false;
            toolPanel->setVisible (false);
            SlidePanel (libraryPanel.get());
            break;
        case 4:
            layoutPanelWasVisible = ! layoutPanel->isVisible();
            browserPanel->setVisible (false);
            inspector->setVisible (false);
            SlidePanel (layoutPanel.get());
            break;
        case 5:
            // Forgets the layout panel, so that ShowView (0) does not show it again in the place
            // the browser now has.
            layoutPanelWasVisible = false;
            layoutPanel->setVisible (false);
            inspector->setVisible (false);
            SlidePanel (browserPanel.get());
            break;
        case 6:
            layoutPanelWasVisible = false;
            layoutPanel->setVisible (false);
            browserPanel->setVisible (false);
            SlidePanel (inspector.get());
            break;
        default: break;
    }
    // A closing panel stays visible through its slide, but its toggle goes off at once.
    const bool a = attachedScore != nullptr;
    // Closing the inspector, for example, gives kind 6 and open false: the panel is still visible,
    // yet its entry is false, while the other panels are judged by visibility alone.
    const auto on = [&] (CPane* p, int k) { return p->isVisible() && (k == kind ? open : true); };
    SetToggle (toggles[TViewToggle::tools], on (toolPanel.get(), 2) && a);
    SetToggle (toggles[TViewToggle::library], on (libraryPanel.get(), 3) && a);
    SetToggle (toggles[TViewToggle::layout], on (layoutPanel.get(), 4) && a);
    // The only toggle here that does not depend on an attached score, since the browser also works
    // without one.
    SetToggle (toggles[TViewToggle::browser], on (browserPanel.get(), 5));
    SetToggle (toggles[TViewToggle::inspector], on (inspector.get(), 6) && a);
    UpdateToggleTooltips();
}

// The score and data view toggles swap the two views, so switching one off opens the other and
// never leaves the middle empty. Page and linear view change through the command dispatcher, not
// directly.
void CMainView::ToggleClicked (TViewToggle kind)
{
    switch (kind)
    {
        case TViewToggle::scoreView: ShowView (scoreViewOpen ? 1 : 0); break;
        case TViewToggle::dataView: ShowView (dataViewOpen ? 0 : 1); break;
        case TViewToggle::mixer: ShowMixer (! mixerShown); break;
        case TViewToggle::tools: ShowPanel (2, ! toolPanel->isVisible()); break;
        case TViewToggle::library: ShowPanel (3, ! libraryPanel->isVisible()); break;
        case TViewToggle::layout: ShowPanel (4, ! layoutPanel->isVisible()); break;
        case TViewToggle::inspector: ShowPanel (6, ! inspector->isVisible()); break;
        case TViewToggle::browser: ShowPanel (5, ! browserPanel->isVisible()); break;
        case TViewToggle::pageLinear:
            DispatchCommand (attachedScore != nullptr && attachedScore->scrollView ? cmd::PageView : cmd::LinearView, -1);
            break;
        case TViewToggle::scoreParts: ToggleScoreParts(); break;
        case TViewToggle::count: break;
    }
    SetToggle (toggles[TViewToggle::mixer], mixerShown);
}

void CMainView::ToggleScoreParts()
{
    // The namespace is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    const bool part = attachedScore != nullptr && kantorel::ToggleScoreParts (*attachedScore);
    SetToggle (toggles[TViewToggle::scoreParts], part);
}

void CMainView::buttonClicked (juce::Button* button)
{
    // The kind is used only if found is set, so clicks from buttons outside the toggle set are
    // ignored.
    bool found = false;
    const auto kind = toggles.Find (button, found);
    if (found)
        ToggleClicked (kind);
}

// Starts a slide in the direction opposite to the panel's current visibility; the timer then
// carries it out through SlideTick(). Bounds and visibility are read only after a running slide
// has been finished, because its last step hides or places a panel and calls resized().
void CMainView::SlidePanel (CPane* panel)
{
    if (panel == nullptr)
        return;
    // A slide under way ends where it was going before the next one starts.
    while (slideSteps != 0)
        SlideTick();
    const auto bounds = panel->getBounds();
    const bool opening = ! panel->isVisible();
    panel->PanelToggled (opening);
    slidingPanel = panel;
    const bool left = panel == toolPanel.get() || panel == libraryPanel.get();
    const int width = MainViews().sidePanelWidth;
    if (! opening)
    {
        // Positive counts close, negative ones open. The panel is hidden for one layout so that
        // the middle takes over its room at once, then shown at its old bounds to slide away on
        // top of it.
        slideSteps = 5;
        panel->setVisible (false);
        resized();
        panel->setVisible (true);
        panel->setBounds (bounds);
        // Five steps cover the whole way: 280 / 5 = 56 pixels of width per step at the left, and 5
        // times 60 = 300 pixels of movement at the right.
        slideStep = left ? width / 5 : 60;
    }
    else
    {
        slideSteps = -5;
        if (left)
            panel->setBounds (bounds.withWidth (0));
        slideStep = left ? width / 5 : 60;
        // While opening, the middle still has its full width, so the panel must lie above it until
        // the last step makes room.
        panel->setAlwaysOnTop (true);
        panel->setVisible (true);
        if (auto* shell = dynamic_cast<CPanelContainer*> (panel))
            shell->toFront (false);
    }
    startTimer (10);
}

// Moves the count one step towards zero, so the loop in SlidePanel() that finishes a slide always
// ends. Left panels change their width in place; right panels move their left edge and keep the
// right edge at r.
void CMainView::SlideTick()
{
    auto* panel = slidingPanel;
    if (panel == nullptr || slideSteps == 0)
    {
        slideSteps = 0;
        return;
    }
    const bool left = panel == toolPanel.get() || panel == libraryPanel.get();
    // 16 is the side margin resized() uses outside full screen. At a width of 1600 the edge is
    // 1584, and an opening panel goes from 1582 in five steps to 1282.
    const int r = getWidth() - 16;
    auto b = panel->getBounds();
    if (slideSteps < 0)
    {
        if (left)
            panel->setBounds (b.withWidth (b.getWidth() + slideStep));
        else
        {
            const int x = b.getX() - slideStep;
            panel->setBounds (x, b.getY(), r - x, b.getHeight());
        }
        if (++slideSteps == 0)
        {
            panel->setAlwaysOnTop (false);
            // The panel is visible, so this layout now takes its width from the middle and
            // replaces the slide's approximate bounds: a left panel that grew to 280 gets its
            // regular 278.
            resized();
            panel->SetActive (true);
            panel->resized();
            slidingPanel = nullptr;
            startTimer (100);
        }
    }
    else
    {
        // The limit is reached in practice: a left panel is 278 wide, and five steps of 56 take
        // off 280.
        if (left)
            panel->setBounds (b.withWidth (juce::jmax (0, b.getWidth() - slideStep)));
        else
        {
            const int x = b.getX() + slideStep;
            panel->setBounds (x, b.getY(), juce::jmax (0, r - x), b.getHeight());
        }
        if (--slideSteps == 0)
        {
            // Hidden before resized() runs, so the layout puts the panel back at its resting
            // bounds, from which the next opening starts.
            panel->setVisible (false);
            panel->setAlwaysOnTop (false);
            panel->SetActive (false);
            repaint();
            resized();
            slidingPanel = nullptr;
            UpdateToggleTooltips(); // the tooltips follow the panel now hidden
            startTimer (100);
        }
    }
}

// Entering saves what is visible and leaving puts it back, so the calls must come in pairs;
// entering twice would save the hidden state. The order of the array fixes the meaning of the
// saved entries and differs from the one in StashPanels(), so the two stores cannot be exchanged.
void CMainView::HidePanels (bool enter)
{
    CPane* panels[] = { toolPanel.get(), inspector.get(), browserPanel.get(), layoutPanel.get(), libraryPanel.get() };
    if (enter)
    {
        for (int i = 0; i < 5; ++i)
            fullScreenSaved[i] = panels[i]->isVisible();
        fullScreenSaved[5] = barSlider->isVisible();
        for (juce::Component* c : { (juce::Component*) &closeBox, (juce::Component*) &insertBox, (juce::Component*) &deleteBox,
                                    (juce::Component*) transport.get(), (juce::Component*) barSlider.get() })
            c->setVisible (false);
        for (auto* p : panels)
            p->setVisible (false);
    }
    else
    {
        // These boxes are not saved; they return whenever a view is open.
        const bool open = scoreViewOpen || dataViewOpen;
        closeBox.setVisible (open);
        insertBox.setVisible (open);
        deleteBox.setVisible (open);
        for (int i = 0; i < 5; ++i)
            panels[i]->setVisible (fullScreenSaved[i]);
        barSlider->setVisible (fullScreenSaved[5]);
        transport->setVisible (true);
    }
    // The window mode follows the shared flag and not the argument, and resized() below reads the
    // same flag.
    if (auto* window = App().mainWindow.get())
        juce::Desktop::getInstance().setKioskModeComponent (ScoreViews().fullScreen ? window : nullptr, false);
    resized();
    if (attachedScore != nullptr)
        scoreView->LayoutPages();
}

// Hides all five side panels and remembers them, or restores them. A restore with nothing stashed
// before hides them all, because the entries start as false.
void CMainView::StashPanels (bool restore)
{
    CPane* panels[] = { toolPanel.get(), libraryPanel.get(), layoutPanel.get(), browserPanel.get(), inspector.get() };
    for (int i = 0; i < 5; ++i)
    {
        if (restore)
            panels[i]->setVisible (stashed[i]);
        else
        {
            stashed[i] = panels[i]->isVisible();
            panels[i]->setVisible (false);
        }
    }
    resized();
}

void CMainView::OpenToolPanel()
{
    toolPanelWasVisible = true;
    // Only provisional: the resized() below sets the final bounds once the panel is visible and
    // counted in the layout.
    toolPanel->setBounds (toolPanel->getX(), toolPanel->getY(), MainViews().sidePanelWidth, getHeight() - toolbarHeight - 6);
    libraryPanel->setVisible (false);
    toolPanel->setVisible (true);
    SetToggle (toggles[TViewToggle::tools], true);
    resized();
}

void CMainView::UpdateToggleTooltips()
{
    // Command 0 stands for a button without a key, for which no key text is looked up.
    const auto set = [] (juce::Button* b, const juce::String& text, int command)
    {
        if (b != nullptr)
            b->setTooltip (ToggleTooltip (text, command != 0 ? KeyFor (command) : juce::String()));
    };
    const bool scroll = attachedScore != nullptr && attachedScore->scrollView;
    set (toggles[TViewToggle::pageLinear], scroll ? "Switch to Page View" : "Switch to Linear View", cmd::LinearViewWindow);
    set (&closeBox, "Close Score", cmd::Close);
    set (&insertBox, "Insert Track", 0);
    set (&deleteBox, "Delete Track", 0);
    set (toggles[TViewToggle::inspector], inspector->isVisible() ? "Close Inspector" : "Open Inspector", cmd::InspectorPanel);
    set (toggles[TViewToggle::library], libraryPanel->isVisible() ? "Close Library Panel" : "Open Library Panel", cmd::LibraryView);
    set (toggles[TViewToggle::browser], browserPanel->isVisible() ? "Close Browser" : "Open Browser", 0);
    set (toggles[TViewToggle::layout], layoutPanel->isVisible() ? "Close Score Layout" : "Open Score Layout", 0);
    set (toggles[TViewToggle::mixer], mixerShown ? "Close Mixer" : "Open Mixer", cmd::MixerView);
    set (toggles[TViewToggle::scoreParts], "Switch between Score and Parts", cmd::PartsView);
    const bool data = trackViewContainer->isVisible();
    set (toggles[TViewToggle::scoreView], data ? "Open Score View" : "Close Score View", 0);
    set (toggles[TViewToggle::dataView], data ? "Close Data View" : "Open Data View", cmd::DataView);
    auto* tools = toggles[TViewToggle::tools];
    // Goes by the toggle and not by the panel's visibility, so the text is already right while a
    // closing panel is still sliding out.
    set (tools, tools != nullptr && tools->getToggleState() ? "Close Tools Panel" : "Open Tools Panel", cmd::ToolPanel);
}

// Collapses the lower view or restores it. With heights of 600 and 243, t is 843: the first call
// stores about 71.2 percent and pushes the splitter to the end, and the next one puts it back near
// 600. Without an earlier collapse the initial 50 percent applies.
void CMainView::ToggleSplit()
{
    auto* upper = scoreViewOpen ? (juce::Component*) scorePane.get() : (juce::Component*) trackViewContainer.get();
    const int u = upper->getHeight();
    const int t = u + lowerContainer->getHeight();
    // Nothing to split while the area has no height.
    if (t <= 0)
        return;
    // The lower view never gets smaller than 1 pixel, so the upper one counts as full from t - 2
    // on.
    if (u < t - 2)
    {
        splitPercent = (float) u * 100.0f / (float) t;
        splitLayout.setItemPosition (1, t);
    }
    else
        splitLayout.setItemPosition (1, (int) ((float) t * splitPercent / 100.0f));
    resized();
}

void CMainView::BrowserOpenedFile()
{
    layoutPanelWasVisible = false;
    layoutPanel->ShowPane (false);
    inspector->ShowPane (false);
    // SlidePanel() reverses the current state, so without this test a hidden browser would slide
    // open. Its toggle goes off below while the slide is still running.
    if (browserPanel->isVisible())
        SlidePanel (browserPanel.get());
    SetToggle (toggles[TViewToggle::tools], toolPanel->isVisible() && scoreViewOpen);
    SetToggle (toggles[TViewToggle::library], libraryPanel->isVisible() && scoreViewOpen);
    SetToggle (toggles[TViewToggle::layout], false);
    SetToggle (toggles[TViewToggle::inspector], false);
    SetToggle (toggles[TViewToggle::browser], false);
    UpdateToggleTooltips();
}

// Mode 1 fits the width and mode 2 the height; mode 3 takes the height in a viewport wider than
// high, otherwise the width. The result is the percentage less 25: with a viewport of 1000 and wp
// of 600, mode 1 gives 100000 / 611 = 163, so zoom 138.
void CMainView::FitZoom (int mode)
{
    if (attachedScore == nullptr || PreviewMode())
        return;
    const auto& s = *attachedScore;
    // Guards the division in measure against a page scale of zero.
    const int scale = juce::jmax (1, (int) s.pageScale);
    const auto measure = [scale] (int m) { return (m * 100 + scale / 2 - 1) / scale; };
    int w = s.landscape ? s.pageHeight : s.pageWidth, h = s.landscape ? s.pageWidth : s.pageHeight;
    if (s.scrollView)
    {
        w = s.scrollPageWidth;
        h = s.scrollSystemHeight + 2400;
    }
    const int wp = measure (w) / 16, hp = measure (h) / 16;
    const int vw = pageViewport->getWidth(), vh = pageViewport->getHeight();
    // Pages too small to measure give no fitting zoom.
    if (wp <= 0 || hp <= 0 || vw <= 0 || vh <= 0)
        return;
    // Any other mode keeps this value, which the limit below raises to 25, the smallest zoom.
    int zoom = -25;
    if (mode == 1)
        zoom = vw * 100 / (wp + 11) - 25;
    else if (mode == 2 || (mode == 3 && vw > vh))
        zoom = vh * 100 / hp - 25;
    else if (mode == 3)
        zoom = vw * 100 / wp - 25;
    zoom = juce::jlimit (25, 800, zoom);
    // An unchanged zoom costs no new page layout, which matters because resized() calls this each
    // time the window changes size.
    if (zoom != attachedScore->Zoom())
        SetZoom (zoom);
}

// Enlarges the score so that the area fills the viewport. For 400 by 200 in a viewport of 832 by
// 632 the ratios are 200 and 300; the smaller one, rounded down to tens and less 5, is 195, which
// turns zoom 100 into 195. An empty area just steps the zoom up.
void CMainView::ZoomToRect (juce::Rectangle<int> area)
{
    if (attachedScore == nullptr)
        return;
    const int vw = pageViewport->getWidth(), vh = pageViewport->getHeight();
    if (area.getWidth() > 0 && area.getHeight() > 0)
    {
        const int h = area.getHeight(), w = area.getWidth();
        const int rv = ((vh - 32) * 100 + h / 2 - 1) / h;
        const int rh = ((vw - 32) * 100 + w / 2 - 1) / w;
        const int r = juce::jmin (rv, rh) / 10 * 10 - 5;
        const int before = attachedScore->Zoom();
        const int zoom = juce::jlimit (25, 800, (before * r + 49) / 100);
        SetZoom (zoom);
        // The band, grown with the pages, is brought into view.
        if (scoreView != nullptr)
        {
            // Pages scale with zoom + 25, matching the 25 taken off in FitZoom(). From 100 to 195
            // the factor is 220 / 125 = 1.76, so a band 400 wide becomes 704.
            const double grow = (zoom + 25.0) / (before + 25.0);
            scoreView->ScrollToBand ({(int) (area.getX() * grow), (int) (area.getY() * grow),
                                      (int) (area.getWidth() * grow), (int) (area.getHeight() * grow)},
                                     false);
        }
    }
    else
    {
        // Ends any fitting mode, or the next resized() would undo the step. The zoom goes to the
        // next multiple of 5 above: 77 becomes 80, and 80 becomes 85.
        attachedScore->zoomMode = 0;
        SetZoom ((attachedScore->Zoom() / 5 + 1) * 5);
    }
}

void CMainView::UpdateBarSlider()
{
    if (attachedScore == nullptr)
        return;
    // Bars count from 0, so 32 bars give 0 to 31. The lower limit of 1 keeps the range from
    // collapsing for a score with one bar or none.
    barSlider->setRange (0, juce::jmax (1, attachedScore->numBars - 1), 1);
    if (auto* doc = attachedScore->document.get())
        barSlider->setValue (juce::jmax (0, doc->GetCurrentPos().bar), juce::sendNotificationAsync);
    barSlider->repaint();
}

// The extension is not tested again here; isInterestedInFileDrag() has already judged the same
// first file. Folders are ignored.
void CMainView::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first file opens, and only while fewer than four documents are open.
    if (files.isEmpty() || OpenDocumentCount() >= kMaxOpenDocuments)
        return;
    const juce::File file (files[0]);
    if (file.isDirectory())
        return;
    OpenScoreFile (file, true);
}

// Swallows one key release after swallowKeyRelease was set and clears the flag at once, so later
// releases pass on as usual. Returning true tells JUCE that the event is used up.
bool CMainView::keyStateChanged (bool isKeyDown)
{
    auto& keys = MainKeys();
    if (! isKeyDown && keys.swallowKeyRelease)
    {
        keys.swallowKeyRelease = false;
        return true;
    }
    return false;
}
} // namespace kantorel
