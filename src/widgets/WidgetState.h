#pragma once
// Process-wide state of the widget layer, and the services of other subsystems that the
// controls call (pitch names, the key-modifier snapshot, closing the current score). Those
// subsystems install their functions here; until then the defaults below apply.

#include "settings/SettingsListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kantorel
{
class CDialog;
class CLookAndFeel;
class CTextInputBox;

struct KeyModifierSnapshot
{
    bool shift = false, alt = false, control = false;
};

struct WidgetState
{
    std::unique_ptr<CLookAndFeel> sharedLookAndFeel; // the application's look-and-feel
    juce::Array<CDialog*> openDialogs;               // in order of construction
    juce::Component* currentDialogFrame = nullptr;   // frame of the dialog run last
    CTextInputBox* currentTextInput = nullptr;       // the one in-place text box, if any
    juce::Component* appFocusComponent = nullptr;    // takes the focus back after a call-out box
    KeyModifierSnapshot keyModifiers;                // of the last numeric-field mouse event

    // Services of other subsystems, which they install at start-up; empty, the defaults
    // below apply.
    std::function<juce::String (int pitch)> pitchName;           // MIDI pitch -> "C4"
    std::function<int (const juce::String& text)> parsePitchName; // "C#4" -> 61
    std::function<juce::String (int voice)> voiceName;            // the current track's voice names, voices 1-8

    // The widget layer's settings listeners: the message box, and the shared
    // look-and-feel's combo-box text colour (theme slot 48) that follows the theme.
    struct MessageBoxListener : SettingsListener
    {
        bool ShowMessage (const juce::String& title, const juce::String& message) override;
    };
    struct LookAndFeelFollower : SettingsListener
    {
        void ThemeChanged() override;
    };
    MessageBoxListener messageBox;
    LookAndFeelFollower lookAndFeelFollower;

    std::function<bool()> isScoreOpen;
    std::function<void (juce::Component*, int)> closeScore;

    void Reset();
    ~WidgetState();
};
WidgetState& Widgets();

// The shared look-and-feel, created on first use (the main window creates it at start-up);
// its combo-box text colour follows the theme.
CLookAndFeel& SharedLookAndFeel();

// The system's message box: a warning with the title, the message and "OK", run modally
// (written to the log instead when there is no display or it is not the message thread).
void ShowMessageBox (const juce::String& title, const juce::String& message);
// Start-up: the settings code reports its read and write failures in that box (the widget
// layer's message-box listener joins the settings listeners).
void InstallSettingsMessageBox();

// Pitch names in the octave numbering of middle C as "C4" (the defaults of the services).
juce::String DefaultPitchName (int pitch);
int DefaultParsePitchName (const juce::String& text);
} // namespace kantorel
