#pragma once
// The linear track view: the grid of tracks by bars (CTrackData), each cell a block with
// a miniature of its notes and MIDI data, inside the viewport that adds the two zoom
// sliders (CTrackViewPort).

#include "widgets/Gestures.h"
#include "widgets/Pane.h"
#include "widgets/Slider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kantorel
{
class CScore;
class CTrackViewPort;
class CTrackList;
class CTrackDataHeader;

// The one-pixel play line.
class CPlayLine : public juce::Component
{
public:
    juce::Colour colour = juce::Colours::red;
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
};

// Touch pinches and quick pans on the grid go to the viewport around it.
class CTrackData : public CPane, public TGestureForwarder
{
public:
    CTrackData();
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void SetPlayPosition (int bar, int clock);
    void CollectSelectedCellRects();
    // Paints the grid of the score within the clip (the paint and the benchmarks).
    void PaintGrid (juce::Graphics& g, CScore& score, juce::Rectangle<int> visible);

    juce::Rectangle<int> dragRect;
    bool movingMeasures = false;
    std::vector<juce::Rectangle<int>> selectedCells;
    CPlayLine playLine;
    CTrackViewPort* viewport = nullptr;
    // Whether playback runs (tests set it; empty: the transport's state).
    bool playing = false;

private:
    juce::Point<int> pressPoint;
    juce::Rectangle<int> selectionBounds;
    bool ctrlAtPress = false, shiftAtPress = false;
    int clicks = 1;
    void ReleaseMovedBlock (CScore& score, bool ctrl);
    void ReleaseBand (CScore& score, bool ctrl, bool shift);
    bool IsPlaying() const;
};

class CTrackViewPort : public juce::Viewport, public juce::Slider::Listener, public CGestureTarget
{
public:
    // A pinch zooms by one step: across, the horizontal zoom, else the track height; a
    // pan scrolls along its larger direction.
    bool PinchGesture (juce::Point<int> centre, float scale, bool horizontal) override;
    bool PanGesture (float dx, float dy) override;
    CTrackViewPort();
    ~CTrackViewPort() override;
    void ScrollToBar (int bar);
    void SetZoom (int zoom, int viewX);
    void SetHorizontalZoom (int zoom);
    void SetTrackHeight (int height);
    void ZoomStep (bool horizontal, bool in);
    void sliderValueChanged (juce::Slider* s) override;
    void visibleAreaChanged (const juce::Rectangle<int>& area) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // Sizes the track data to the score's layout and rows.
    void Refresh();

    CTrackList* list = nullptr;
    CTrackDataHeader* header = nullptr;
    CTrackData* data = nullptr;
    juce::Slider zoomSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    CSlider heightSlider;

private:
    void KeepNeighboursInStep();
    void PlaceSliders();
};
} // namespace kantorel
