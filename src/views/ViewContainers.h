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
class CTrackViewContainer : public juce::Component, private juce::Timer
{
public:
    CTrackViewContainer();
    ~CTrackViewContainer() override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    // Brings every part up to date with the shown score.
    void Refresh();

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

class CLowerContainer : public juce::Component
{
public:
    CLowerContainer();
    ~CLowerContainer() override;
    void resized() override;
    // Shows the mixer in the container (the graphic editor gives way) and rebuilds it.
    void ShowMixer (bool show);

    juce::Viewport mixerViewport;
    CMixerView mixer;
    CMixerInfo info;
};

struct ViewContainersState
{
    CTrackViewContainer* trackView = nullptr;
    CLowerContainer* lower = nullptr;
    void Reset() { *this = ViewContainersState(); }
};
ViewContainersState& ViewContainers();

// The containers for the main view's placeholders.
std::unique_ptr<juce::Component> MakeTrackViewContainer();
std::unique_ptr<juce::Component> MakeLowerContainer();
} // namespace kantorel
