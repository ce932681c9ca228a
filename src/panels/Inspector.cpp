// The inspector side panel (see Inspector.h).

#include "panels/Inspector.h"

#include "model/ModelState.h"
#include "model/Score.h"

namespace kantorel
{
CInfoPanel::CInfoPanel()
{
    setName ("Inspector");
    InspectorState().infoPanel = this;
    juce::Component* pages[3] = { &trackPage, &articulationPage, &expressionPage };
    const char* const names[3] = { "Track", "Articulations", "Expressions" };
    for (int i = 0; i < 3; ++i)
    {
        auto& port = ports[(size_t) i];
        port.setViewedComponent (pages[i], false);
        port.setScrollBarsShown (true, false);
        port.setScrollBarThickness (10);
        tabs.addTab (juce::translate (names[i]), juce::Colour (0xFF808080), &port, false);
    }
    tabs.setTabBarDepth (24);
    tabs.setComponentID ("In Panel");
    addAndMakeVisible (tabs);
    setSize (300, 700);
    startTimer (100);
}

CInfoPanel::~CInfoPanel()
{
    stopTimer();
    if (InspectorState().infoPanel == this)
        InspectorState().infoPanel = nullptr;
    tabs.clearTabs();
}

void CInfoPanel::resized()
{
    tabs.setBounds (getLocalBounds());
}

void CInfoPanel::ShowPage (int page)
{
    tabs.setCurrentTabIndex (juce::jlimit (0, 2, page));
}

void CInfoPanel::Refresh()
{
    trackPage.Refresh();
    articulationPage.Refresh();
    expressionPage.Refresh();
    seen = Now();
    repaint();
}

void CInfoPanel::visibilityChanged()
{
    if (isShowing())
        Refresh();
}

CInfoPanel::TSeen CInfoPanel::Now() const
{
    TSeen now;
    auto* score = Model().shownScore;
    now.score = score;
    if (score == nullptr)
        return now;
    auto& full = score->GetFullScore();
    now.track = score->current.track;
    now.undoIndex = full.GetUndoIndex();
    now.undoCount = full.GetUndoCount();
    now.trackCount = score->tracks.Count();
    return now;
}

void CInfoPanel::timerCallback()
{
    if (!isShowing())
        return;
    // Nothing is reloaded while a field of the pages is being typed into.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && isParentOf (focused)
        && dynamic_cast<juce::TextEditor*> (focused) != nullptr)
        return;
    if (Now() != seen)
        Refresh();
}

void RefreshInspector()
{
    if (auto* panel = InspectorState().infoPanel)
        panel->Refresh();
}

void SelectInspectorDrumPitch (int pitch)
{
    if (auto* page = InspectorState().trackPanel)
        page->SelectDrumPartByPitch (pitch);
}

std::unique_ptr<CInfoPanel> MakeInspectorPages()
{
    return std::make_unique<CInfoPanel>();
}

void InstallInspector (const InspectorServices& services)
{
    InspectorState().services = services;
}
} // namespace kantorel
