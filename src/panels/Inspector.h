#pragma once
// The inspector's pages: the track, articulation and expression pages of the current
// track, each in a scrolling host that the inspector's frame shows under its tab, one
// refresh for all of them, and the makers start-up gives the frame.

#include "panels/InspectorMarks.h"
#include "panels/InspectorTrackPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
// One page (0 track, 1 articulations, 2 expressions) in a viewport. It reloads from the
// current track when it comes into view and, while shown, when the shown document, its
// current track or its undo state changed.
class CInspectorPage : public juce::Viewport, private juce::Timer
{
public:
    explicit CInspectorPage (int index);
    ~CInspectorPage() override;

    void Refresh();
    void visibilityChanged() override;
    juce::Component& GetPage() { return *page; }

    const int index;

private:
    void timerCallback() override;
    struct TSeen
    {
        const void* score = nullptr;
        int track = -2, undoIndex = -1, undoCount = -1, trackCount = -1;
        bool operator== (const TSeen&) const = default;
    };
    static TSeen Now();
    TSeen seen;
    std::unique_ptr<juce::Component> page;
};

// The page of that index, for the inspector's frame (null for other indices).
std::unique_ptr<juce::Component> MakeInspectorPage (int index);
// Reloads a page the frame holds (made by MakeInspectorPage).
void RefreshInspectorPage (int index, juce::Component& content);
// Reloads every inspector page that exists (after a change of a track's instrument,
// device or the track rows).
void RefreshInspector();
// Selects the drum-map entry of a pitch on the track page (a clicked note of a percussive track).
void SelectInspectorDrumPitch (int pitch);
// Fills the inspector's services from the command floor's track commands (start-up).
void InstallInspector (const InspectorServices& services);
} // namespace kantorel
