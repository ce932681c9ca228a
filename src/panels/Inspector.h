#pragma once
// The inspector side panel: the track, articulation and expression pages of the current
// track, one refresh for all three, and the function that makes it for the main view.

#include "panels/InspectorMarks.h"
#include "panels/InspectorTrackPage.h"
#include "widgets/Pane.h"

#include <memory>

namespace kantorel
{
class CInfoPanel : public CPane, private juce::Timer
{
public:
    CInfoPanel();
    ~CInfoPanel() override;

    // Reloads the three pages from the current track, then repaints.
    void Refresh();
    void resized() override;
    void visibilityChanged() override;
    // Shows page 0 (track), 1 (articulations) or 2 (expressions).
    void ShowPage (int page);

    CTrackInfoPanel trackPage;
    CArticulationPanel articulationPage;
    CExpressionPanel expressionPage;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    std::array<juce::Viewport, 3> ports;

private:
    // Refreshes when the shown document, its current track or its undo state changed.
    void timerCallback() override;
    struct TSeen
    {
        const void* score = nullptr;
        int track = -2, undoIndex = -1, undoCount = -1, trackCount = -1;
        bool operator== (const TSeen&) const = default;
    };
    TSeen Now() const;
    TSeen seen;
};

// Reloads the inspector's pages when it exists (after a change of a track's instrument,
// device or the track rows).
void RefreshInspector();
// Selects the drum-map entry of a pitch on the track page (a clicked note of a percussive track).
void SelectInspectorDrumPitch (int pitch);

// The inspector panel for the main view's inspector column (null parent: the caller adds it).
std::unique_ptr<CInfoPanel> MakeInspectorPages();
// Fills the inspector's services from the command floor's track commands (start-up).
void InstallInspector (const InspectorServices& services);
} // namespace kantorel
