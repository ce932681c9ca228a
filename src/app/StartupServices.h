#pragma once
// The start-up values of the playback, audio engine, panel, linear-view and feature-dialog
// state that start-up and the main view set, and the flags of the objects they create.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
struct StartupServicesState
{
    int32_t tempoScale = 100;        // percent by which the playback clock scales the tempo
    uint8_t transportBytes[2] = {};  // two bytes read by the transport and playback (0, 1)
    bool audioEngineCreated = false; // the audio engine exists
    bool tapeDeckCreated = false;    // the transport timer object exists
    int32_t syncPortIndex = -1;      // the MIDI sync output, -1 none
    bool holdNoteValues = true;
    bool editMidiData = false;
    bool quitting = false;
    bool transcribeOption = true;    // read by the notation of recorded notes
    bool chordSymbolFlag = true;
    bool taskDocumentFlag = false;
    double displayDpi = 96.0;
    int displayWidth = 0;
    // Tool-state start-up defaults.
    int32_t stepDurationPct = 90, stepVelocity = 80;
    bool stepVelocityAsPlayed = false, stepTranspose = true;
    int32_t lineStyle = 16, jazzVariant = 6, guitarVariant = 0, graceKind = 1;
    bool floatingWindowsCreated = false;
    void Reset() { *this = StartupServicesState {}; }
};
StartupServicesState& StartupServices();

// The audio engine: created once at start-up, deleted with the main view.
void CreateAudioEngine();
void DeleteAudioEngine();
// The commands carried out by the audio engine: Local Control and All Notes Off.
void InstallAudioCommands();
} // namespace kantorel
