#pragma once
// The floating windows beside the main window: the on-screen keyboard (mouse notes go to
// the MIDI input handler; notes of MIDI inputs light its keys while it shows) and the
// video window (time code, the video, its transport). Both stay on top, never keep the
// keyboard focus (keys go on to the main window) and only hide when closed.

#include "platform/VideoSource.h"
#include "widgets/Button.h"
#include "widgets/Slider.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace kantorel
{
// The floating windows' title bar: a white-to-silver gradient, a black line along its
// bottom and the title in black, centred and fitted.
class CVWLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
};

// A floating window: the close button hides it; keys go to the main window; after a move
// or a resize the main window comes back to the front.
class CFloatingWindow : public juce::DocumentWindow
{
public:
    explicit CFloatingWindow (const juce::String& title);
    ~CFloatingWindow() override;
    void closeButtonPressed() override { setVisible (false); }
    void activeWindowStatusChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void moved() override;
    // When the content's size changes the window's (the video's zoom, the keys' width), the
    // window stays where it stands as far as the work area allows: it moves up or left only
    // as far as needed to stay inside, frame included, and gets no larger than the area.
    // A resize of the window itself (its border) keeps its place.
    void childBoundsChanged (juce::Component* child) override;
    // The work area the window is kept inside; empty: that of the display holding it.
    std::function<juce::Rectangle<int>()> workArea;

protected:
    CVWLookAndFeel look;
};

class CMidiKeyboardComponent : public juce::MidiKeyboardComponent
{
public:
    explicit CMidiKeyboardComponent (juce::MidiKeyboardState& state);
    // The key-width menu (right button); empty: the menu itself. Gives the chosen item id.
    std::function<int (juce::PopupMenu& menu)> runMenu;

protected:
    bool mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent& e) override;
    bool mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent& e) override;
    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
};

class CMIDIkeyboard : public CFloatingWindow, public juce::MidiKeyboardStateListener
{
public:
    CMIDIkeyboard();
    ~CMIDIkeyboard() override;

    juce::MidiKeyboardState state;
    std::unique_ptr<CMidiKeyboardComponent> keyboard;

    void SetMiddleCOctave (int value);
    // Applies a key width of the menu: the key width and the window's height limits.
    void SetKeyWidth (int width);
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void visibilityChanged() override;
};

class TransportControl;

// The time code of the video's current time.
class CVideoTimePane : public juce::Component
{
public:
    double time = 0.0; // seconds
    void paint (juce::Graphics& g) override;
};

// The video picture: the source's current frame scaled into the component; a right
// click hides or shows the controls.
class CShowComponent : public juce::Component, private juce::Timer
{
public:
    CShowComponent();
    ~CShowComponent() override;
    std::unique_ptr<platform::IVideoSource> source;
    std::function<int (juce::PopupMenu& menu)> runMenu; // empty: the menu itself
    bool IsLoaded() const { return source != nullptr && source->IsLoaded(); }
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    const void* painted = nullptr; // the frame last drawn, to repaint when another is due
};

class CVideoView : public juce::Component
{
public:
    CVideoView();
    ~CVideoView() override;
    CShowComponent display;
    CVideoTimePane timePane;
    bool controlsShown = true;
    std::unique_ptr<TransportControl> transport;
    void ShowControls (bool show);
    void resized() override;
};

class CVideoWindow : public CFloatingWindow
{
public:
    CVideoWindow();
    CVideoView* view = nullptr; // owned as the content
};

struct FloatingWindowsState
{
    std::unique_ptr<CVideoWindow> video;
    std::unique_ptr<CMIDIkeyboard> keyboard;
    // Read by the MIDI input threads: whether incoming notes go through the keyboard.
    std::atomic<bool> keyboardShown {false};
    void Reset();
    ~FloatingWindowsState();
};
FloatingWindowsState& FloatingWindows();

// Start-up creates both hidden (the video window first); the application's tear-down
// destroys them.
void CreateFloatingWindows();
void DestroyFloatingWindows();
void ShowVideoWindow();
void HideVideoWindow();
bool IsVideoWindowVisible();
bool IsKeyboardWindowVisible();
// The Window menu's toggles: a visible window hides; a hidden one shows (the video
// window with its frame refreshed).
void ToggleVideoWindow();
void ToggleKeyboardWindow();
// A note into the keyboard's state, as a MIDI input gives it (channel 1-16, velocity 0-127).
void KeyboardNoteOn (int channel, int note, int velocity);
void KeyboardNoteOff (int channel, int note);
// The video view's transport; null before start-up.
TransportControl* VideoTransport();

// Start-up: the handler slots "video window" and "keyboard window", the keyboard's part
// of the MIDI input and the video services of the score files.
void InstallFloatingWindows();
} // namespace kantorel
