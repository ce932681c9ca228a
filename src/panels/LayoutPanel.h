#pragma once
// The layout panel: the side panel of score-wide layout, three pages under a tab strip 19
// pixels high ("Score", "Active Parts", "Engraver"). Score changes elsewhere reach the
// pages through RefreshLayoutPanels.

#include "panels/LayoutPanelEngraver.h"
#include "panels/LayoutPanelParts.h"
#include "panels/LayoutPanelScore.h"
#include "widgets/Pane.h"

#include <functional>
#include <memory>

namespace kantorel
{
class CScore;
class CLayoutPanel : public CPane
{
public:
    static constexpr int kTabHeight = 19;
    static constexpr int kPageCount = 3;

    CLayoutPanel();
    ~CLayoutPanel() override;

    CPartsPanel partsPage;
    CScorePanel scorePage;
    CEngraverPanel engraverPage;
    int currentPage = 0;

    static juce::String GetTabName (int index);
    CPane* GetPage (int index);
    void ShowPage (int index);
    void ShowPane (bool show) override;
    // Opening the panel (its slide done) shows the score's current values.
    void SetActive (bool active) override;
    void Refresh();
    // The score the pages last read (the shown score then).
    const CScore* refreshedFor = nullptr;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
};

// Process-wide state of the layout panel: the panel made at start-up, and the repaint of
// the views after a page changed the score (filled at start-up).
class CScore;
class CPartDocuments;
struct LayoutPanelState
{
    CLayoutPanel* panel = nullptr;
    std::function<void()> repaintViews;
    // Shows part `part` of the full score in the views (-1: the full score, and the part
    // documents go); rebuild makes the part's document anew from its record. False when
    // the part could not be shown (the full score is then shown).
    std::function<bool (CScore& full, int part, bool rebuild)> showPart;
    // The documents of the full score's parts; null when it has none.
    std::function<CPartDocuments*(CScore& full)> partDocuments;
    // Runs a command of the command table as its menu item does (the parts page's print
    // and save buttons).
    std::function<void (int commandId)> perform;
    void Reset() { *this = LayoutPanelState(); }
};
LayoutPanelState& LayoutPanels();
// The layout panel made at start-up (one per process), or null before.
CLayoutPanel* LayoutPanel();
std::unique_ptr<CPane> MakeLayoutPanel();
// Refreshes the pages after a score-wide change (the parts records changed, an undo).
void RefreshLayoutPanels();
// Refreshes the pages when the views show another score than the pages last read (another
// document, or a part); nothing for the same score.
void LayoutPanelsFollowShownScore();
// After the full score's part records changed under the views (a part deleted, or that
// undone or redone): the shown part's document is shown again for the record the full
// score names as shown (the documents are stored by index, so they are made anew), the
// full score when it names none, and the pages follow with that part's row selected.
void PartsChanged();
} // namespace kantorel
