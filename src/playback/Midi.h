#pragma once
// The MIDI object: the playback clock, advanced once per millisecond of rendered audio
// by PlaybackTick, which steps the scheduler at 480 clocks per quarter note at the
// current tempo and tempo scale; the send operations that put MIDI messages on output
// ports; and the entry of incoming MIDI. One instance, reached through TheMidi().
//
// Threads: PlaybackTick runs on the audio thread. It only tries the object's spin lock,
// which the message thread holds to reset or walk the scheduler's list; while it is
// held the tick is owed and runs with the next one, so the audio thread never waits.
// StopClock waits for a tick in progress, so that nothing after a stop meets one.
// The tick reads no score: the play time a start re-anchors to is worked out by
// StartClock. The values both threads touch are atomics.

#include "playback/PlaybackEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace kantorel
{
class CScore;

// The process-wide clock values beside the MIDI object.
struct PlaybackClockState
{
    std::atomic<bool> clockOn {false};
    std::atomic<int32_t> tempo {12000};     // hundredths of a quarter-note beat per minute
    std::atomic<int32_t> tempoScale {100};  // percent
    std::atomic<int32_t> accumulator {0};   // 12500 units make one clock
    std::atomic<double> playTime {0.0};     // ms of score time at the clock last stepped
    std::atomic<int32_t> videoOffset {0};
    std::atomic<int32_t> videoStart {0};
    std::atomic<int32_t> videoTime {0};
    std::atomic<double> videoSeekRequest {-1.0};
    std::atomic<bool> videoStarted {false};
    std::atomic<bool> videoStartRequest {false};
    std::atomic<bool> videoStopRequest {false};
    std::atomic<double> chaseTarget {-1.0};
    // The transport state: 0 stopped, 1 playing, 2 recording.
    std::atomic<int> transportState {0};
    // The MIDI Machine Control command byte last received; -1 none (the main window's
    // timer takes it with TakeMachineControlCommand).
    std::atomic<int> machineControl {-1};

    void Reset();
};
PlaybackClockState& PlaybackClock();

// One clock at tempo T lasts 12500 / T ms.
constexpr int kClockUnits = 12500;

class CPackTimer : public juce::Timer
{
public:
    void timerCallback() override;
};

class CMidi
{
public:
    CMidi();
    virtual ~CMidi();
    CMidi (const CMidi&) = delete;
    CMidi& operator= (const CMidi&) = delete;

    virtual int Open();
    virtual bool Close();
    virtual void MuteInput() { inputMuted = true; }
    virtual void UnmuteInput() { inputMuted = false; }
    virtual void HandleInput (juce::MidiInput* source, const juce::MidiMessage& message);
    virtual bool SendShortMessage (int port, int routing, int status, int data1, int data2);
    virtual bool SendMessage (int port, int routing, const juce::MidiMessage& message);
    virtual bool ResetChannel (int port, int routing, int instrument, int channel);
    virtual bool SendClock (int port, int routing);
    virtual bool SendSongPosition (int port, int routing, int sixteenths);
    virtual bool SendRealtime (int port, int routing, int status);
    virtual bool SendCurrentProgram();
    virtual bool SendRawMessage (int port, int routing, const uint8_t* bytes, int length);
    virtual bool SendBankProgram (int port, int routing, int channel, const uint8_t bytes[4]);
    virtual bool SendPackedProgram (int port, int routing, int channel, int32_t packed);
    virtual bool SendLyric (int /*lyric*/, bool /*joined*/, bool /*endOfLine*/) { return true; }
    virtual bool SendKeySignature (int /*port*/, int /*routing*/, int /*key*/) { return true; }
    virtual bool SetTempo (int tempo, int numerator, int denominator);
    virtual bool SetTempoOnly (int tempo);
    virtual bool StartRecordClock();
    virtual void StopPlayback();
    virtual void Tick (int tickCount);
    virtual void SetCountIn (int clocks);
    virtual void StartClock();
    virtual void StopClock();

    juce::SpinLock& GetLock() { return lock; }
    int GetTickCount() const { return tickCount.load(); }
    // Ticks that found the lock held and were left for the next one, since the start.
    int GetDeferredTicks() const { return deferredTicks.load(); }
    int GetCountInRemaining() const { return countInRemaining.load(); }
    bool IsClickOn() const { return clickOn.load(); }
    bool IsOpen() const { return open; }
    int GetInputDevice() const { return inputDevice.load(); }
    void NoteInputDevice (int index)
    {
        inputSeen = true;
        inputDevice = index;
    }
    void SetInputEnabled (bool on) { inputEnabled = on; }
    int GetSongPositionCounter() const { return songPosition.load(); }

private:
    friend void PlaybackTick();
    bool ClickSetting() const;

    juce::SpinLock lock;
    std::atomic<double> restart {0.0};
    // The score time the clock re-anchors to at the first tick after StartClock.
    std::atomic<double> restartTime {0.0};
    std::atomic<int32_t> owedTicks {0};
    std::atomic<int32_t> deferredTicks {0};
    std::atomic<bool> inputSeen {false};
    bool open = true;
    std::atomic<bool> inputMuted {false};
    std::atomic<bool> inputEnabled {true};
    std::atomic<bool> clickOn {false};
    std::atomic<int32_t> countInRemaining {0};
    int32_t startBar = 0;
    int32_t startTick = 0;
    double messageTime = 0.0;
    std::atomic<int32_t> inputDevice {-1};
    std::atomic<int32_t> tickCount {0};
    std::atomic<int32_t> songPosition {0};
    // The last thru target, for the note-off of a note-on sent through (velocity 0).
    std::atomic<int64_t> thruRemembered {-1};
    std::unique_ptr<CPackTimer> timer;
};

// The MIDI object of the process (created on first use, replaced with SetMidi).
CMidi& TheMidi();
// Puts another object in place (a file export's redirect); null restores the own one.
// Gives the one that was in place.
CMidi* SetMidi (CMidi* midi);

// The audio callback's tick: once per millisecond of audio while the clock is on.
void PlaybackTick();

// Video glue.
void SetVideoSeek (int milliseconds);
void RequestVideoStart();
void RequestVideoStop();
// The MIDI Machine Control command byte received since the last call; -1 none.
int TakeMachineControlCommand();

// The settings the clock reads: the click per transport state, MIDI clock output and
// modulation reset. Message-thread writes, audio-thread reads.
struct PlaybackSettingsState
{
    std::atomic<bool> clickInPlay {false};
    std::atomic<bool> clickInRecord {false};
    std::atomic<bool> sendMidiClock {false};
    std::atomic<int32_t> midiClockPort {-1};
    std::atomic<bool> resetModulation {false};
    std::atomic<int32_t> modulationValue {0};
    void Reset();
};
PlaybackSettingsState& PlaybackSettings();

void ResetMidi();
} // namespace kantorel
