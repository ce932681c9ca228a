#pragma once
// The track list left of the linear grid: one row per track (number, picture, name,
// output, channel, volume, pan, mute, solo), with the header above it that holds the
// insert and delete boxes and the lanes menu. Rows reorder by dragging; instruments
// dragged from the library drop on a row or between rows.

#include "panels/MixerTools.h"
#include "widgets/Button.h"
#include "widgets/Pane.h"
#include "widgets/Slider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kantorel
{
class CScore;
class CTrackList;
class CTrackViewPort;

class CTrackListCell : public CPane, public juce::Slider::Listener
{
public:
    explicit CTrackListCell (CTrackList& list);
    void UpdateControls();
    void resized() override;
    void paint (juce::Graphics& g) override;
    void sliderValueChanged (juce::Slider* s) override;
    void buttonClicked (juce::Button* b) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    CSlider volume;
    int row = -1;
    CMuteBtn mute { false }, solo { true };
    CKnob pan;
    CButton output, channel, port;
    juce::Rectangle<int> picture;
    bool dropHighlight = false;

private:
    CTrackList& list;
};

// The yellow outline that follows a dragged row, held to the list.
class CDragTrack : public juce::Component, public juce::ComponentBoundsConstrainer
{
public:
    void paint (juce::Graphics& g) override;
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&, bool,
                      bool, bool, bool) override;
    int allowedX = 0, allowedTop = 0, allowedHeight = 0;
    juce::ComponentDragger dragger;
};

class CTrackList : public CPane, public juce::DragAndDropTarget
{
public:
    static constexpr int kRows = 128;
    CTrackList();
    ~CTrackList() override;
    void Refresh();
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    juce::Rectangle<int> GetRowBounds (int row) const;
    void ScrollToTrack (int row);
    void SetTrackControl (int track, int voice, int controller, int value);

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    // The row under y (laid-out tops, each row its track's height); -1 when none.
    int RowAt (int y) const;
    // The press on a row: the current track; the gesture's start.
    void PressRow (int row, const juce::MouseEvent& e);
    // The reorder of a release with the outline's centre at y (list coordinates): one
    // "Reorder Tracks" step; false when nothing moved.
    bool ReorderTo (int from, int centreY);
    // An instrument dropped at y: on a row's middle third it replaces that track's
    // instrument, elsewhere a track is inserted there (appended below the rows).
    bool DropInstrumentAt (int y);

    juce::Point<int> pressPoint;
    CDragTrack dragOutline;
    int draggedRow = -1;
    bool dragging = false;
    CTrackViewPort* viewport = nullptr;
    std::array<std::unique_ptr<CTrackListCell>, kRows> rows;

private:
    void HighlightAt (int y);
};

class CTrackListHeader : public CPane
{
public:
    CTrackListHeader();
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* b) override;
    // The lanes menu and what its answer does.
    static juce::PopupMenu BuildLanesMenu();
    void ApplyLanesMenu (int id);

    juce::TextButton insertBox { "+" }, deleteBox { "-" };
    CTrackViewPort* viewport = nullptr;
};
} // namespace kantorel
