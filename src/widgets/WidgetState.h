#pragma once
// Process-wide state of the widget layer, and the services of other subsystems that the
// controls call (pitch names, the key-modifier snapshot, closing the current score). Those
// subsystems install their functions here; until then the defaults below apply.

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
    KeyModifierSnapshot keyModifiers;                // of the last numeric-field mouse event

    // Services of other subsystems.
    std::function<juce::String (int pitch)> pitchName;           // MIDI pitch -> "C4"
    std::function<int (const juce::String& text)> parsePitchName; // "C#4" -> 61
    std::function<juce::String (int voice)> voiceName;            // current voice-name table, voices 1-8
    std::function<juce::String (int port, int instrument, int controller)> controllerName; // definition's

    // Instrument definitions of the output ports (empty functions: no definitions).
    struct Program
    {
        int number = 0;
        juce::String name;
    };
    struct KeySwitch
    {
        int key = 0;
        juce::String name;
    };
    // The index-th distinct program of a port's definition; false when there is none.
    std::function<bool (int port, int bank, int index, Program& out)> definitionProgram;
    // The name a definition gives a key of a program; empty when the key is not named.
    std::function<juce::String (int port, int channel, int bank, int program, int key)> keyName;
    // The definition's name of a program, empty when it has none.
    std::function<juce::String (int port, int bank, int program)> programName;
    // The key switches of an instrument's definition; false when there is no definition.
    std::function<bool (int port, int channel, int instrument, juce::Array<KeySwitch>& out)> keySwitches;
    std::function<bool()> isScoreOpen;
    std::function<void (juce::Component*, int)> closeScore;

    void Reset();
    ~WidgetState();
};
WidgetState& Widgets();

// The shared look-and-feel, created on first use (the main window creates it at start-up).
CLookAndFeel& SharedLookAndFeel();

// The system's message box: a warning with the title, the message and "OK", run modally
// (written to the log instead when there is no display or it is not the message thread).
void ShowMessageBox (const juce::String& title, const juce::String& message);
// Start-up: the settings code reports its read and write failures in that box.
void InstallSettingsMessageBox();

// Pitch names in the octave numbering of middle C as "C4" (the defaults of the services).
juce::String DefaultPitchName (int pitch);
int DefaultParsePitchName (const juce::String& text);
} // namespace kantorel
