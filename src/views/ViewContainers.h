#pragma once
// The containers the main view holds for the linear views: the track view container (the
// track list with its header, the data header and the viewport with the track grid) and
// the lower container (the mixer view with its info panel, where the graphic editor also
// takes its turn).

#include "views/Mixer.h"
#include "views/TrackData.h"
#include "views/TrackDataHeader.h"
#include "views/TrackList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
class CTrackView : public juce::Component, private juce::Timer
{
public:
    CTrackView();
    ~CTrackView() override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    // Brings every part up to date with the shown score.
    void Refresh();
    void visibilityChanged() override;

    CTrackListHeader listHeader;
    CTrackDataHeader dataHeader;
    CTrackList list;
    CTrackViewPort viewport;
    CTrackData data;

private:
    void timerCallback() override;
    const void* shownScore = nullptr;
    int shownTracks = -1, shownBars = -1, shownUndo = -1, shownLanes = -1;
    bool wasPlaying = false;
};

class CMixerPane : public juce::Component
{
public:
    CMixerPane();
    ~CMixerPane() override;
    void resized() override;
    // Shows the mixer in the container (the graphic editor gives way) and rebuilds it.
    void ShowMixer (bool show);
    // The main view's lower container shows and hides the pane.
    void visibilityChanged() override;

    // The strips' viewport; it scrolls up and down too when the pane is lower than a strip.
    class CStripsViewport : public juce::Viewport
    {
    public:
        std::function<void (int y)> onScroll;
        void visibleAreaChanged (const juce::Rectangle<int>& area) override
        {
            if (onScroll)
                onScroll (area.getY());
        }
    };
    CStripsViewport mixerViewport;
    CMixerView mixer;
    CMixerInfo info;
};

struct ViewContainersState
{
    CTrackView* trackView = nullptr;
    CMixerPane* lower = nullptr;
    void Reset() { *this = ViewContainersState(); }
};
ViewContainersState& ViewContainers();

// The containers for the main view's placeholders.
std::unique_ptr<juce::Component> MakeTrackView();
std::unique_ptr<juce::Component> MakeMixerPane();
} // namespace kantorel
