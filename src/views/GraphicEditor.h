#pragma once
// The graphic editor below the score: the info panel at the left, the bar ruler above,
// and the viewport that scrolls the window holding the piano-roll (or staff) lane, the
// splitter and the data lane. It shows the current track, follows playback and shares its
// horizontal zoom and scroll position with the linear track view.

#include "views/GraphicInfoPanel.h"
#include "views/GraphicLane.h"
#include "views/TrackDataHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kantorel
{
class CGraphicEditor;

// What the editor asks of the higher floors, filled at start-up; each empty one does
// nothing (the editor then falls back to the model's own calls where it can).
struct GraphicEditorServices
{
    // Moves the cursor (track, bar, clock) and refreshes views and panels.
    std::function<void (int track, int bar, int clock)> moveCursorTo;
    std::function<void()> deselectAllAndRefresh;
    // Repaints the main view and the linear track view after an edit.
    std::function<void()> repaintViews;
    // The palette key goes on to the tool keys.
    std::function<bool (const juce::KeyPress&)> toolKey;
    // Whether the mixer fills the editor's frame; whether playback runs.
    std::function<bool()> mixerShown, playing;
    // The linear track view follows zoom and view x.
    std::function<void (int zoom, int viewX)> linearZoomAndScroll;
    // Opens the data item's own editor at a screen point.
    std::function<void (CBarItem& item, juce::Point<int> screen)> editItem;
};

struct GraphicEditorState
{
    CGraphicEditor* editor = nullptr;
    GraphicEditorServices services;
    // Set while an arrow key is held; the main window clears it on release.
    bool keyNudge = false;
    juce::uint32 lastNudge = 0;
    void Reset() { *this = GraphicEditorState(); }
};
GraphicEditorState& GraphicEditors();

class CGraphicDataHeader : public CTrackDataHeader
{
};

// The lanes' window: piano viewport (or staff lane), splitter, data lane.
class CGraphicData : public CPane
{
public:
    explicit CGraphicData (CGraphicEditor& editor);
    ~CGraphicData() override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void handleCommandMessage (int id) override;

    void RepaintAll();
    void SetPlayPosition (int bar, int clock);
    bool NudgeKey (const juce::KeyPress& key);
    void ForwardMouseMove (const juce::MouseEvent& e);
    void ShowPianoRoll (bool piano);
    void SetPianoScroll (int y);
    void AlignSplitter();
    int PitchScrollY (int pitch) const;

    class CPianoViewport : public juce::Viewport
    {
    public:
        explicit CPianoViewport (CGraphicEditor& e) : editor (e) {}
        void visibleAreaChanged (const juce::Rectangle<int>& area) override;
        CGraphicEditor& editor;
    };

    juce::StretchableLayoutManager layout;
    class CLaneSplitter : public juce::StretchableLayoutResizerBar
    {
    public:
        CLaneSplitter (juce::StretchableLayoutManager* m, juce::Component* owner)
            : juce::StretchableLayoutResizerBar (m, 1, false), window (owner)
        {
        }
        void mouseDoubleClick (const juce::MouseEvent&) override { window->postCommandMessage (1000); }
        void hasBeenMoved() override { window->resized(); }
        juce::Component* window;
    };
    std::unique_ptr<CLaneSplitter> splitter;
    int splitPercent = 60;
    int centrePitch = 60;
    CDataLane dataLane;
    CPianoLane pianoLane;
    CStaffLane staffLane;
    CPianoViewport pianoViewport;

private:
    CGraphicEditor& editor;
};

class CGraphicViewPort : public juce::Viewport, public juce::Slider::Listener
{
public:
    explicit CGraphicViewPort (CGraphicEditor& editor);
    ~CGraphicViewPort() override;
    void SetZoom (int zoom);
    void SetVerticalZoom (int value);
    void StepVerticalZoom (bool up);
    void UpdateZoomSliders();
    int GetZoom() const { return zoom; }
    void ScrollToBar (int bar);
    void SetZoomAndScroll (int zoom, int x);
    void LayoutZoomSliders();
    void MagnifyGesture (float scale, bool horizontal);
    // One horizontal zoom step (the ctrl wheel and the horizontal pinch).
    void StepZoom (bool in);
    // Whether the lanes follow the page view (its widths and zoom); its zoom.
    bool PageLinked() const;
    int PageZoom() const;
    void PanGesture (int dx, int dy);

    void sliderValueChanged (juce::Slider* s) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void visibleAreaChanged (const juce::Rectangle<int>& area) override;
    void resized() override;

    juce::Slider horizontalSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Slider verticalSlider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    juce::Component* ruler = nullptr;
    int zoom = 20;

private:
    CGraphicEditor& editor;
    bool following = false; // set while handing zoom and position to the linear view
    void FollowMove();
};

// The content of the main view's lower container.
class CGraphicEditor : public juce::Component, private juce::Timer, private juce::ScrollBar::Listener
{
public:
    CGraphicEditor();
    ~CGraphicEditor() override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    // Brings the editor up to date with the shown score (size, track, view kind).
    void Refresh();
    // Keys of the main window: the arrow nudge and the palette keys.
    bool HandleKey (const juce::KeyPress& key);
    // The palette's note value and the edit tool chosen elsewhere reach the editor.
    void SyncInsertTool();
    bool IsMixerShown() const;
    bool IsPlaying() const;
    // What the timer does while the editor shows: the tool, the score's size, current
    // track and track names, its undo steps and the play position followed.
    void FollowScore();

    // The outer vertical scroll bar: the piano lane's rows in piano-roll view (first, as
    // the lanes' viewport reports to it while it is built).
    juce::ScrollBar pianoBar { true };
    CGraphicInfo info;
    CGraphicDataHeader header;
    CGraphicData window;
    CGraphicViewPort viewport;
    static constexpr int kHeaderHeight = 40;
    // Whether playback runs (tests set it; otherwise the services' answer).
    bool playing = false;

private:
    void timerCallback() override;
    void scrollBarMoved (juce::ScrollBar* bar, double start) override;
    const void* shownScore = nullptr;
    int shownBars = -1, shownTrack = -1, shownUndo = -1;
    juce::String shownNames; // the track names the info panel's track list shows
    bool wasPlaying = false;
    int shownMode = -1;
};

std::unique_ptr<juce::Component> MakeGraphicEditor();
} // namespace kantorel
