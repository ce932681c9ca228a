#pragma once
// What playback asks of the audio engine and the main view, through one interface the
// higher floor registers at start-up (SetPlaybackEngine). Without one, messages go
// nowhere and report success, as with no devices. The send may be called from the
// audio thread (the clock step), the message thread and the MIDI input threads.

#include <juce_audio_basics/juce_audio_basics.h>

namespace kantorel
{
class IPlaybackEngine
{
public:
    virtual ~IPlaybackEngine() = default;
    // Delivers one message to an output port (the engine's port numbering); false when
    // the delivery failed.
    virtual bool SendToPort (int port, int routing, const juce::MidiMessage& message) = 0;
    // The audio play head's tempo (hundredths of quarter-note BPM) and meter.
    virtual void SetPlayHeadTempo (int /*tempo*/, int /*numerator*/, int /*denominator*/) {}
    // The current document's time-code kind (0 and 1: 24 frames per second, 2: 25, 3: 29.97
    // drop frame, 4: 30), which the play head's frame rate follows from its next tempo on.
    virtual void SetTimeCodeFormat (int /*format*/) {}
    virtual bool IsAudioExportRunning() const { return false; }
    // The transport is about to start (message thread): what is sent next must sound.
    virtual void PrepareToStart() {}
    virtual void EndAudioExport() {}
    // The main view's activity indicator of a track: a velocity, or 0 for released.
    virtual void ShowTrackActivity (int /*track*/, int /*velocity*/) {}
};

// Registers the engine (null: none). The engine must outlive its registration.
void SetPlaybackEngine (IPlaybackEngine* engine);
IPlaybackEngine* GetPlaybackEngine();
} // namespace kantorel
