#pragma once
// The smaller parts of the main view's surface: the toolbar toggles it answers, the
// splitter, the data view and lower containers (frames whose content the linear-view and
// mixer floors make), the main key handler and the key state it keeps.

#include "widgets/Gestures.h"
#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
// The toolbar toggles whose clicks the main view answers.
enum class TViewToggle
{
    scoreView,
    dataView,
    mixer,
    tools,
    library,
    layout,
    inspector,
    browser,
    pageLinear,
    scoreParts,
    count
};

// The toggle buttons, registered by the transport bar that creates them (it adds the main
// view as their listener). A toggle not registered is left alone; its work still runs from
// the menu commands.
struct TViewToggles
{
    juce::Button* buttons[(int) TViewToggle::count] = {};
    juce::Button* editTools[3] = {};
    juce::Button*& operator[] (TViewToggle t) { return buttons[(int) t]; }
    juce::Button* operator[] (TViewToggle t) const { return buttons[(int) t]; }
    TViewToggle Find (const juce::Button* b, bool& found) const;
};

// The tooltip of a toggle: the text, with " (key)" when a key is mapped to its command.
juce::String ToggleTooltip (const juce::String& text, const juce::String& key);

// The View-menu commands click the matching toggle (see ClickViewToggle in the .cpp).
void ClickViewToggle (int commandId);

// The horizontal bar between the upper and the lower view; a double click posts command
// message 1000 to its parent, a move lays the parent out again.
class CSplitter : public juce::StretchableLayoutResizerBar
{
public:
    CSplitter (juce::StretchableLayoutManager* layout, bool drawEdgeLines);
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void hasBeenMoved() override;
    bool drawEdges;
};

// A frame for views of another floor: holds the content component its maker gave (or
// none) and passes mouse gestures to the tracker.
class CViewContainer : public CPane, public CGestureTarget
{
public:
    CViewContainer (const juce::String& name, std::unique_ptr<juce::Component> content);
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    // The total width of the bars of the linear views, given at every main-view layout.
    void LayoutViews (int linearWidth);
    juce::Component* Content() const { return content.get(); }
    int linearWidth = 0;

protected:
    std::unique_ptr<juce::Component> content;
};

class CTrackViewContainer : public CViewContainer
{
public:
    CTrackViewContainer();
    void mouseDown (const juce::MouseEvent& e) override;
};

// The lower container: the graphic editor or, in its place, the mixer.
class CGraphicViewContainer : public CViewContainer
{
public:
    CGraphicViewContainer();
    void ShowMixer (bool show);
    void resized() override;
    juce::Component* Mixer() const { return mixer.get(); }
    // A pinch zooms the graphic editor, a pan scrolls it.
    bool PinchGesture (juce::Point<int> centre, float scale, bool horizontal) override;
    bool PanGesture (float dx, float dy) override;

private:
    std::unique_ptr<juce::Component> mixer;
};

// Key state of the main window.
struct MainKeyState
{
    bool shift = false, alt = false, ctrl = false; // of the last key that reached HandleMainKey
    bool swallowKeyRelease = false;
};
MainKeyState& MainKeys();

// The keys of the main window as a whole, then the graphic editor, step input and the
// score's own keys. True when handled.
bool HandleMainKey (const juce::KeyPress& key);

// What HandleMainKey reaches in the other floors; empty hooks take nothing.
struct MainKeyHooks
{
    std::function<void()> record;                              // keypad Enter
    std::function<void (const juce::KeyPress&)> pageKeys;      // page up/down, home, end
    std::function<bool (const juce::KeyPress&)> isEditMidiKey; // Tab mapped to "Edit MIDI Data"
    std::function<void (int command)> execute;
    std::function<void (bool articulations)> paletteKeyDialog; // 'x' / 'X'
    std::function<void()> toggleEventList;                    // F11
    std::function<bool (const juce::KeyPress&)> graphicEditorKey;
    std::function<bool (const juce::KeyPress&)> stepInputKey;
    std::function<bool (const juce::KeyPress&)> scoreKey;
    std::function<bool()> scoreViewOpen;
};
MainKeyHooks& MainKeyRoutes();

// Page up and down, home and end over the page view: with ctrl they jump to a page, the
// first or the last measure; without, the viewport scrolls.
void PageKeys (const juce::KeyPress& key);

// Fills the hooks the main view answers (gestures, the new-score dialog's panels, the
// panel commands, the main key handler). Called by WireStartup.
void InstallMainViewHooks();
// Back to the start-up state: key state, key routes, gesture tracker, panel makers.
void ResetMainViewParts();
} // namespace kantorel
