// The inspector's pages (see Inspector.h).

#include "panels/Inspector.h"

#include "model/ModelState.h"
#include "model/Score.h"

namespace kantorel
{
// Clamps the index to 0..2, makes the matching panel and enters itself in the shared page table,
// through which RefreshInspector finds it.
CInspectorPage::CInspectorPage (int i) : index (juce::jlimit (0, 2, i))
{
    static const char* const names[3] = { "Track", "Articulations", "Expressions" };
    setName (names[index]);
    if (index == 0)
        page = std::make_unique<CTrackInfoPanel>();
    else if (index == 1)
        page = std::make_unique<CArticulationPanel>();
    else
        page = std::make_unique<CExpressionPanel>();
    InspectorState().pages[(size_t) index] = this;
    // False leaves ownership with the page pointer; the viewport must not delete the panel as
    // well.
    setViewedComponent (page.get(), false);
    setScrollBarsShown (true, false);
    setScrollBarThickness (10);
    startTimer (100);
}

CInspectorPage::~CInspectorPage()
{
    stopTimer();
    auto& pages = InspectorState().pages;
    // A newer page of the same index may have taken the slot, and its entry must survive this
    // destructor.
    if (pages[(size_t) index] == this)
        pages[(size_t) index] = nullptr;
    // Detaches the panel while it still exists; the page member is destroyed after this body.
    setViewedComponent (nullptr, false);
}

void CInspectorPage::Refresh()
{
    if (index == 0)
        static_cast<CTrackInfoPanel&> (*page).Refresh();
    else if (index == 1)
        static_cast<CArticulationPanel&> (*page).Refresh();
    else
        static_cast<CExpressionPanel&> (*page).Refresh();
    // Remembers the state just loaded, so the next timer tick finds no difference and does not
    // reload again.
    seen = Now();
    repaint();
}

void CInspectorPage::visibilityChanged()
{
    if (isShowing())
        Refresh();
}

CInspectorPage::TSeen CInspectorPage::Now()
{
    TSeen now;
    auto* score = Model().shownScore;
    now.score = score;
    // Without a score the defaults stand and compare equal, so an empty inspector is not reloaded
    // on each tick.
    if (score == nullptr)
        return now;
    auto& full = score->GetFullScore();
    now.track = score->GetCurrentPos().track;
    // Undo state is read from the full score, the current track from the shown one. An undo moves
    // the index even when the count stays.
    now.undoIndex = full.GetUndoIndex();
    now.undoCount = full.GetUndoCount();
    now.trackCount = score->GetTracks().Count();
    return now;
}

void CInspectorPage::timerCallback()
{
    if (!isShowing())
        return;
    // Nothing is reloaded while a field of the page is being typed into.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && isParentOf (focused)
        && dynamic_cast<juce::TextEditor*> (focused) != nullptr)
        return;
    // A change skipped during typing still differs from seen, so it is picked up on the first tick
    // after the field loses focus.
    if (Now() != seen)
        Refresh();
}

std::unique_ptr<juce::Component> MakeInspectorPage (int index)
{
    if (index < 0 || index > 2)
        return nullptr;
    return std::make_unique<CInspectorPage> (index);
}

void RefreshInspectorPage (int, juce::Component& content)
{
    // The cast alone decides: the index is ignored, and a component of another class is left
    // alone.
    if (auto* page = dynamic_cast<CInspectorPage*> (&content))
        page->Refresh();
}

void RefreshInspector()
{
    for (auto* page : InspectorState().pages)
        if (page != nullptr)
            page->Refresh();
}

void SelectInspectorDrumPitch (int pitch)
{
    if (auto* page = InspectorState().trackPanel)
        page->SelectDrumPartByPitch (pitch);
}

void InstallInspector (const InspectorServices& services)
{
    InspectorState().services = services;
}
} // namespace kantorel
