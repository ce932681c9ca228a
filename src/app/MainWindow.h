#pragma once
// The main window: the one top-level document window. It owns the command manager and
// the look-and-feel objects, hosts the content component with the main view, restores the
// saved geometry and asks the application to quit from its close button.

#include "widgets/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
class ContentComp;

// A saved window geometry that is usable on the given display areas: sizes within the
// window's limits and a part of the window large enough to grab on a display. Damaged
// geometry (empty, negative sizes, off-screen, absurd) gives false.
bool IsUsableWindowBounds (juce::Rectangle<int> bounds, const juce::Array<juce::Rectangle<int>>& displayAreas);

// The window's place as stored and restored: the top-left corner of the window manager's
// frame and the size of the window inside it. A window manager puts a window's frame where
// the program asks the window to stand, so the frame's corner is what a start asks for
// again; the window's own corner would move it by the title bar's height each time.
juce::Rectangle<int> StoredWindowPlace (juce::Rectangle<int> windowBounds, juce::BorderSize<int> frame);

// The bounds to give the window for a stored place. knownFrame is the frame size the
// framework knows already (empty before the window manager published one), which the
// framework takes off again when it asks the window system to move the window.
juce::Rectangle<int> RestoredWindowBounds (juce::Rectangle<int> storedPlace, juce::BorderSize<int> knownFrame);

// Stores the window's state in the preferences for the next start: "IsFullScreen" as the
// window system shows it (maximised or full screen; the framework's own flag only without
// a desktop window) and "MainWindowBounds", its place (StoredWindowPlace) with the frame
// the window system shows around it, or with the given frame.
void StoreMainWindowState (const juce::ResizableWindow& window);
void StoreMainWindowState (const juce::ResizableWindow& window, juce::BorderSize<int> frame);

// The key mappings of a start, for the registered commands: their default keys, changed
// by the mappings stored in the preferences; then a command left without a key that has
// default keys gets its first default key back.
void SetUpKeyMappings (juce::ApplicationCommandManager& commands);

// Hands key presses to the command key mappings with a shifted digit or punctuation key
// turned back into its unshifted key, as the default keys name it.
struct CKeyNormaliser : juce::KeyListener
{
    juce::KeyPressMappingSet* mappings = nullptr;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;
};

constexpr int kMainWindowMinWidth = 1280, kMainWindowMinHeight = 720;

class CMainWindow : public juce::DocumentWindow, public juce::DragAndDropContainer, public juce::Timer
{
public:
    CMainWindow();
    ~CMainWindow() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void broughtToFront() override;
    void closeButtonPressed() override;
    void timerCallback() override {}

    juce::String GetKeyText (juce::CommandID command);
    ContentComp* GetContent() const { return content; }

    juce::ApplicationCommandManager commandManager;
    CKeyNormaliser keyNormaliser;
    CLookAndFeel mainLookAndFeel;
    bool closeAllowed = true;

private:
    ContentComp* content = nullptr; // owned by the window as its content
    std::unique_ptr<CLookAndFeel> secondLookAndFeel;
    juce::Image measuringImage { juce::Image::RGB, 1, 1, true };
    std::unique_ptr<juce::Graphics> measuringContext;
};

CMainWindow* GetMainWindow();
} // namespace kantorel
