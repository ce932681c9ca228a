/*
 * Keeps the three pages of the layout panel under one tab strip and in step with the score that
 * the views show. The constructor registers the panel in a process-wide state, through which the
 * free functions at the end reach it. An edit on a page comes back through that page's changed
 * callback and ends in repaintViews, while changes made elsewhere arrive through Refresh, which
 * makes the pages read the model again.
 */
#include "panels/LayoutPanel.h"

#include "exchange/PartExtraction.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"

namespace kantorel
{
namespace
{
LayoutPanelState layoutPanelState;
}

LayoutPanelState& LayoutPanels() { return layoutPanelState; }
CLayoutPanel* LayoutPanel() { return layoutPanelState.panel; }

CLayoutPanel::CLayoutPanel()
{
    setName ("Layout Panel");
    layoutPanelState.panel = this;
    addAndMakeVisible (scorePage);
    addChildComponent (partsPage);
    addChildComponent (engraverPage);
    partsPage.changed = []
    {
        // The hook is looked up at each call, so it may be filled after the panel is built; while
        // it is empty the callback does nothing.
        if (auto& repaint = LayoutPanels().repaintViews)
            repaint();
    };
    engraverPage.changed = []
    {
        if (auto& repaint = LayoutPanels().repaintViews)
            repaint();
    };
    // A music font, font or display change on the score page: the engraver page follows.
    scorePage.changed = [this]
    {
        engraverPage.Refresh();
        if (auto& repaint = LayoutPanels().repaintViews)
            repaint();
    };
}

CLayoutPanel::~CLayoutPanel()
{
    // A panel made later has taken over the slot, and its pointer must survive the end of this
    // one.
    if (layoutPanelState.panel == this)
        layoutPanelState.panel = nullptr;
}

juce::String CLayoutPanel::GetTabName (int index)
{
    switch (index)
    {
        case 0: return "Score";
        case 1: return "Active Parts";
        case 2: return "Engraver";
        default: return {};
    }
}

CPane* CLayoutPanel::GetPage (int index)
{
    switch (index)
    {
        case 0: return &scorePage;
        case 1: return &partsPage;
        case 2: return &engraverPage;
        default: return nullptr;
    }
}

void CLayoutPanel::ShowPage (int index)
{
    auto* page = GetPage (index);
    // Exactly one page is visible, the one currentPage names; an unknown index or the current one
    // changes nothing.
    if (page == nullptr || index == currentPage)
        return;
    if (auto* old = GetPage (currentPage))
        old->setVisible (false);
    currentPage = index;
    page->setVisible (true);
    repaint();
}

void CLayoutPanel::ShowPane (bool show)
{
    setVisible (show);
    if (show)
        Refresh();
}

void CLayoutPanel::SetActive (bool active)
{
    if (active)
        Refresh();
}

void CLayoutPanel::Refresh()
{
    refreshedFor = Model().shownScore;
    scorePage.Refresh();
    partsPage.Refresh();
    engraverPage.Refresh();
}

void CLayoutPanel::paint (juce::Graphics& g)
{
    g.fillAll (Prefs().colour (0).withAlpha (1.0f).darker (0.2f));
    const float w = (float) getWidth() / kPageCount;
    for (int i = 0; i < kPageCount; ++i)
    {
        const juce::Rectangle<float> tab (w * (float) i, 0.0f, w, (float) kTabHeight);
        g.setColour (i == currentPage ? juce::Colours::white.withAlpha (0.35f) : juce::Colours::white.withAlpha (0.12f));
        g.fillRect (tab.reduced (0.5f));
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (12.0f, i == currentPage ? juce::Font::bold : juce::Font::plain));
        g.drawText (GetTabName (i), tab, juce::Justification::centred, true);
    }
}

void CLayoutPanel::resized()
{
    for (int i = 0; i < kPageCount; ++i)
        GetPage (i)->setBounds (0, kTabHeight, getWidth(), juce::jmax (0, getHeight() - 4));
}

void CLayoutPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.y >= kTabHeight || getWidth() <= 0)
        return;
    // Whole pixels: at width 301 a tab counts as 100 pixels, so x 250 gives tab 2, while x 300
    // gives 3 and is ignored by the check below.
    const int tab = e.x / juce::jmax (1, getWidth() / kPageCount);
    if (tab >= 0 && tab < kPageCount)
        ShowPage (tab);
}

std::unique_ptr<CPane> MakeLayoutPanel() { return std::make_unique<CLayoutPanel>(); }

void RefreshLayoutPanels()
{
    if (auto* panel = LayoutPanel())
        panel->Refresh();
}

void LayoutPanelsFollowShownScore()
{
    if (auto* panel = LayoutPanel(); panel != nullptr && panel->refreshedFor != Model().shownScore)
        panel->Refresh();
}

void PartsChanged()
{
    auto* shown = Model().shownScore;
    auto& state = LayoutPanels();
    if (shown != nullptr && shown->GetFullScorePointer() != nullptr && state.showPart && state.partDocuments)
    {
        auto& full = *shown->GetFullScorePointer();
        const int part = full.GetShownPart();
        auto* documents = state.partDocuments (full);
        // The shown document must be the one stored under the index that the full score names. If
        // index 1 is named but the views show another document, both calls below run.
        if (part < 0 || documents == nullptr || documents->Get (part) != shown)
        {
            // Going to the full score first drops the part documents, so the second call makes the
            // part's document anew. The pointer in shown must not be used after this.
            state.showPart (full, -1, false);
            if (part >= 0)
                state.showPart (full, part, false);
            if (auto* panel = LayoutPanel())
                panel->partsPage.selectedRow = full.GetShownPart() < 0 ? 0 : panel->partsPage.EntryToRow (full.GetShownPart(), 0);
        }
    }
    RefreshLayoutPanels();
}
} // namespace kantorel
