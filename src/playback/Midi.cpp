/*
 * Turns the audio callback's millisecond ticks into score clocks and puts outgoing MIDI on the
 * engine's ports. StartClock works out where play begins and raises restart; PlaybackTick then
 * takes the spin lock, adds owed ticks and calls Tick, which converts the tempo into clocks and
 * steps the player. StopClock turns the clock off and waits for the lock, so it has to come before
 * work on the scheduler's state. MIDI messages end in the virtual SendMessage, where an object put
 * in place with SetMidi can catch them. The clock and settings values are process-wide and outlast
 * such a swap.
 */
#include "playback/Midi.h"

#include "model/Score.h"
#include "playback/Metronome.h"
#include "playback/MidiQueue.h"
#include "playback/PortDefinitions.h"
#include "playback/ScorePlayer.h"

namespace kantorel
{
namespace
{
// own is the lasting object; current is what TheMidi hands out and owns nothing, so a swapped-in
// object stays its caller's to destroy.
struct MidiObjectState
{
    std::unique_ptr<CMidi> own;
    // Swapped by a file export while the audio thread may read it.
    std::atomic<CMidi*> current {nullptr};
    IPlaybackEngine* engine = nullptr;
};
MidiObjectState& MidiObject()
{
    static MidiObjectState state;
    return state;
}

// Gives the length of the whole message, status byte included: 0x90 gives 3, 0xc0 gives 2, 0xf2
// gives 3 and 0xf8 gives 1.
int ShortLength (int status)
{
    if (status >= 0x80 && status <= 0xbf)
        return 3;
    if (status >= 0xe0 && status <= 0xef)
        return 3;
    if (status >= 0xc0 && status <= 0xdf)
        return 2;
    if (status == 0xf1 || status == 0xf3)
        return 2;
    if (status == 0xf2)
        return 3;
    return 1;
}
} // namespace

void SetPlaybackEngine (IPlaybackEngine* engine) { MidiObject().engine = engine; }
IPlaybackEngine* GetPlaybackEngine() { return MidiObject().engine; }

// Repeats the member initializers of the header, so a changed default has to be changed in both
// places.
void PlaybackClockState::Reset()
{
    clockOn = false;
    tempo = 12000;
    tempoScale = 100;
    accumulator = 0;
    playTime = 0.0;
    videoOffset = 0;
    videoStart = 0;
    videoTime = 0;
    videoSeekRequest = -1.0;
    videoStarted = false;
    videoStartRequest = false;
    videoStopRequest = false;
    chaseTarget = -1.0;
    transportState = 0;
    machineControl = -1;
}

PlaybackClockState& PlaybackClock()
{
    static PlaybackClockState state;
    return state;
}

void PlaybackSettingsState::Reset()
{
    clickInPlay = false;
    clickInRecord = false;
    sendMidiClock = false;
    midiClockPort = -1;
    resetModulation = false;
    modulationValue = 0;
}

PlaybackSettingsState& PlaybackSettings()
{
    static PlaybackSettingsState state;
    return state;
}

CMidi& TheMidi()
{
    auto& s = MidiObject();
    if (s.current == nullptr)
    {
        if (s.own == nullptr)
            s.own = std::make_unique<CMidi>();
        s.current = s.own.get();
    }
    return *s.current.load();
}

// Null works both ways: passed in, it makes the next TheMidi call fall back to the own object;
// given back, it means none was in place. A caller can therefore restore with the result as it is.
CMidi* SetMidi (CMidi* midi)
{
    auto& s = MidiObject();
    return s.current.exchange (midi);
}

// The clock stops before the object is destroyed, and current is cleared because it may point to
// that object. The engine pointer goes too and has to be set again.
void ResetMidi()
{
    auto& s = MidiObject();
    if (s.own != nullptr)
        s.own->StopClock();
    s.own.reset();
    s.current = nullptr;
    s.engine = nullptr;
    PlaybackClock().Reset();
    PlaybackSettings().Reset();
}

// Runs on the message thread and schedules 480 clocks, one quarter note, ahead of the audio tick.
void CPackTimer::timerCallback() { ThePlayer().FillAhead (480); }

CMidi::CMidi()
{
    TheQueue().AllocateBuffer();
}

CMidi::~CMidi()
{
    inputMuted = false;
    inputEnabled = false;
    open = false;
    StopClock();
}

int CMidi::Open()
{
    inputSeen = false;
    open = true;
    return 0;
}

bool CMidi::Close()
{
    open = false;
    StopClock();
    return true;
}

// A negative port or a missing engine counts as sent, so sequences that stop at the first false
// run to their end without output. False comes only from the engine.
bool CMidi::SendMessage (int port, int routing, const juce::MidiMessage& message)
{
    if (port < 0)
        return true;
    auto* engine = GetPlaybackEngine();
    return engine == nullptr || engine->SendToPort (port, routing, message);
}

// The status is cut to a byte and the data to 7 bits, so a data value of 200 goes out as 72.
bool CMidi::SendShortMessage (int port, int routing, int status, int data1, int data2)
{
    status &= 0xff;
    // System exclusive has no fixed length and cannot be built from two data bytes; SendRawMessage
    // takes such messages whole.
    if (status == 0xf0)
        return true;
    const int length = ShortLength (status);
    juce::MidiMessage m;
    if (length == 1)
        m = juce::MidiMessage ((uint8_t) status, messageTime);
    else if (length == 2)
        m = juce::MidiMessage ((uint8_t) status, (uint8_t) (data1 & 0x7f), messageTime);
    else
        m = juce::MidiMessage ((uint8_t) status, (uint8_t) (data1 & 0x7f), (uint8_t) (data2 & 0x7f), messageTime);
    return SendMessage (port, routing, m);
}

// Sends all notes off, all sound off, pitch wheel centre (0 and 64 make 8192), sustain pedal up
// and, last, channel pressure 0. The first failed send leaves the rest unsent.
bool CMidi::ResetChannel (int port, int routing, int instrument, int channel)
{
    const int c = channel & 0x0f;
    if (! SendShortMessage (port, routing, 0xb0 | c, 123, 0))
        return false;
    if (! SendShortMessage (port, routing, 0xb0 | c, 120, 0))
        return false;
    if (! SendShortMessage (port, routing, 0xe0 | c, 0, 64))
        return false;
    if (! SendShortMessage (port, routing, 0xb0 | c, 64, 0))
        return false;
    const auto& settings = PlaybackSettings();
    if (port >= 0 && settings.resetModulation.load())
    {
        juce::ignoreUnused (instrument);
        const int controller = GetVolumeController (port, (port >> 16) & 0xffff, {}, {});
        if (controller == 1 && ! SendShortMessage (port, routing, 0xb0 | c, 1, settings.modulationValue.load()))
            return false;
    }
    return SendShortMessage (port, routing, 0xd0 | c, 0, 0);
}

bool CMidi::SendClock (int port, int routing)
{
    if (! PlaybackSettings().sendMidiClock.load() || port < 0)
        return true;
    // Counted only when a clock goes out, so the counter stands still while clock output is off or
    // has no port.
    ++songPosition;
    return SendShortMessage (port, routing, 0xf8, 0, 0);
}

bool CMidi::SendSongPosition (int port, int routing, int sixteenths)
{
    if (! PlaybackSettings().sendMidiClock.load() || port < 0)
        return true;
    // A sixteenth is 6 MIDI clocks, so 200 sixteenths set the counter to 1200. The message carries
    // 14 bits, low seven first: 200 goes out as 72 and 1.
    songPosition = 6 * sixteenths;
    return SendShortMessage (port, routing, 0xf2, sixteenths & 0x7f, (sixteenths >> 7) & 0x7f);
}

bool CMidi::SendRealtime (int port, int routing, int status)
{
    if (! PlaybackSettings().sendMidiClock.load() || port < 0)
        return true;
    return SendShortMessage (port, routing, status, 0, 0);
}

bool CMidi::SendCurrentProgram()
{
    auto* score = ThePlayer().GetScore();
    if (score == nullptr)
        return true;
    auto* track = score->GetTrack (-1);
    if (track == nullptr)
        return true;
    const auto& v = track->voices[(size_t) std::clamp (score->GetCurrentPos().voice, 0, 7)];
    // The voice's deviceId serves as the port here, and its port as the routing.
    return SendPackedProgram (v.deviceId, v.port, v.channel, v.patchId);
}

bool CMidi::SendRawMessage (int port, int routing, const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return true;
    SendMessage (port, routing, juce::MidiMessage (bytes, length, messageTime));
    return true;
}

// A byte of 255 is left out. The bank bytes (controllers 0 and 32) go first because a receiver
// applies a bank only with the next program change.
bool CMidi::SendBankProgram (int port, int routing, int channel, const uint8_t bytes[4])
{
    const int c = channel & 0x0f;
    if (bytes[0] != 255 && ! SendShortMessage (port, routing, 0xb0 | c, 0, bytes[0]))
        return false;
    if (bytes[1] != 255 && ! SendShortMessage (port, routing, 0xb0 | c, 32, bytes[1]))
        return false;
    if (bytes[2] != 255 && ! SendShortMessage (port, routing, 0xc0 | c, bytes[2], 0))
        return false;
    if (bytes[3] != 255 && ! SendShortMessage (port, routing, 0xc0 | c, bytes[3], 0))
        return false;
    return true;
}

// Unpacks from the highest byte: 0x00050cff sends bank bytes 0 and 5, then program 12, and skips
// the last. -1 would be four times 255, so there is nothing to send.
bool CMidi::SendPackedProgram (int port, int routing, int channel, int32_t packed)
{
    if (packed == -1)
        return true;
    const auto u = (uint32_t) packed;
    const uint8_t bytes[4] = {(uint8_t) (u >> 24), (uint8_t) (u >> 16), (uint8_t) (u >> 8), (uint8_t) u};
    return SendBankProgram (port, routing, channel, bytes);
}

// Tick reads the tempo once per run, so a change made while the player steps takes effect with the
// next tick.
bool CMidi::SetTempo (int tempo, int numerator, int denominator)
{
    PlaybackClock().tempo = tempo;
    if (auto* engine = GetPlaybackEngine())
        engine->SetPlayHeadTempo (tempo, numerator, denominator);
    return true;
}

bool CMidi::SetTempoOnly (int tempo)
{
    PlaybackClock().tempo = tempo;
    return true;
}

bool CMidi::StartRecordClock()
{
    TheQueue().Clear();
    StartClock();
    return true;
}

bool CMidi::ClickSetting() const
{
    const int state = PlaybackClock().transportState.load();
    const auto& s = PlaybackSettings();
    return state == 1 ? s.clickInPlay.load() : (state == 2 ? s.clickInRecord.load() : false);
}

// A count-in clicks whatever the settings say; with no clocks to count, the click follows the
// transport state's setting at once.
void CMidi::SetCountIn (int clocks)
{
    countInRemaining = std::max (0, clocks);
    clickOn = clocks > 0 ? true : ClickSetting();
}

void CMidi::StartClock()
{
    auto& clockState = PlaybackClock();
    tickCount = 0;
    messageTime = 0.0;
    clockState.chaseTarget = -1.0;
    auto& player = ThePlayer();
    startBar = player.GetCurrentBar();
    startTick = player.GetClockInBar();
    double at = 0.0;
    if (auto* score = player.GetScore())
        at = score->ClockToTime (startBar, startTick);
    restartTime = at;
    deferredTicks = 0;
    // Raised after restartTime is written and before clockOn, so that the first tick to see the
    // clock on finds both the flag and the time ready.
    restart = 1.0;
    clockState.clockOn = true;
    // Covers the time before the timer's first call: 120 clocks last 125 ms at tempo 12000.
    player.FillAhead (120);
    timer = std::make_unique<CPackTimer>();
    auto* engine = GetPlaybackEngine();
    timer->startTimer (engine != nullptr && engine->IsAudioExportRunning() ? 50 : 100);
}

void CMidi::StopClock()
{
    if (timer != nullptr)
    {
        timer->stopTimer();
        timer.reset();
    }
    // Cleared before the lock is taken: PlaybackTick looks at the flag again once it holds the
    // lock, so no tick starts work after the wait.
    PlaybackClock().clockOn = false;
    // A tick that came in before the clock went off is waited for (taking the lock once),
    // so that what follows a stop (the stop's note-offs and click end, a new start's reset
    // of the tracks' state) never meets the audio thread inside the scheduler.
    const juce::SpinLock::ScopedLockType wait (lock);
}

void CMidi::StopPlayback()
{
    StopClock();
    auto& clockState = PlaybackClock();
    clockState.videoStopRequest = true;
    auto& player = ThePlayer();
    player.SetRunning (false);
    player.StopSounding();
    if (auto* score = player.GetScore())
        ResetRepeatCounters (*score);
    const auto& settings = PlaybackSettings();
    SendRealtime (settings.midiClockPort.load(), 0, 0xfc);
    EndClick();
    // Whole milliseconds become seconds, never below 0: a play time of 1234.6 asks for a seek to
    // 1.234.
    const double played = std::floor (clockState.playTime.load());
    clockState.videoSeekRequest = std::max (played, 0.0) / 1000.0;
    if (auto* engine = GetPlaybackEngine(); engine != nullptr && engine->IsAudioExportRunning())
        engine->EndAudioExport();
}

void CMidi::Tick (int)
{
    auto& c = PlaybackClock();
    auto& player = ThePlayer();
    if (restart.load() != 0.0)
    {
        restart = 0.0;
        c.videoStarted = false;
        c.clockOn = true;
        c.accumulator = 0;
        const double playTime = restartTime.load();
        c.playTime = playTime;
        int offset = c.videoOffset.load();
        const int start = c.videoStart.load();
        int videoTime = start;
        // Beyond a positive offset the video is already under way: play time 5000, offset 2000 and
        // start 300 give video time 3300.
        if (playTime > offset)
        {
            if (offset >= 0)
                videoTime = (int) (playTime - offset + start);
            else
            {
                // A negative offset is the video's lead over the score. With -500 and play time
                // 2000 the video is 1500 ms past its start, and the offset becomes 2000 so that it
                // starts at once. With play time 200, a lead of -300 is still to be waited out.
                offset = (int) (offset + playTime);
                if (offset >= 1)
                {
                    videoTime = start + offset;
                    offset = (int) playTime;
                }
                c.videoOffset = offset;
            }
        }
        c.videoTime = videoTime;
        c.videoSeekRequest = std::max (videoTime, 0) / 1000.0;
    }
    // Each tick uses up one millisecond of the lead and returns without stepping, so at -300 the
    // score holds still for 300 ticks.
    if (c.videoOffset.load() < 0)
    {
        c.videoOffset = c.videoOffset.load() + 1;
        c.videoStarted = true;
        c.videoStartRequest = true;
        return;
    }
    const int tempo = c.tempo.load();
    // Chase the video: step at once up to its time. A tempo below 1 cannot advance the
    // play time, so the chase is skipped rather than divided by it.
    const double target = c.chaseTarget.load();
    if (target != -1.0 && tempo >= 1 && player.IsRunning())
    {
        // The target is in seconds of video: 12.0 with a videoStart of 2000 chases to play time
        // 10000. These steps pass by the click, the count-in and the accumulator.
        const double until = target * 1000.0 - c.videoStart.load();
        int guard = 0;
        while (c.playTime.load() < until && guard++ < 10000000)
        {
            player.Step();
            c.playTime = c.playTime.load() + (double) kClockUnits / tempo;
        }
    }
    int64_t acc = c.accumulator.load();
    // At tempo 12000 and scale 100 a tick adds 12000 units, a little under one clock of 12500; at
    // scale 200 it adds 24000, which gives one clock and carries 11500 over.
    acc += ((int64_t) c.tempoScale.load() * tempo + 49) / 100;
    while (acc >= kClockUnits)
    {
        acc -= kClockUnits;
        if (clickOn.load())
            MetronomeClick();
        // Count-in clocks are spent without stepping the player or moving the play time; the last
        // one hands the click back to the settings.
        if (countInRemaining.load() > 0)
        {
            if (--countInRemaining == 0)
                clickOn = ClickSetting();
            continue;
        }
        clickOn = ClickSetting();
        if (! c.videoStarted.load() && c.playTime.load() >= c.videoOffset.load())
        {
            c.videoStarted = true;
            c.videoStartRequest = true;
        }
        player.Step();
        // Play time is score time and ignores tempoScale: a clock at tempo 12000 adds about 1.04
        // ms at any scale.
        if (tempo >= 1)
            c.playTime = c.playTime.load() + (double) kClockUnits / tempo;
    }
    c.accumulator = (int32_t) std::max<int64_t> (0, acc);
}

void PlaybackTick()
{
    // The most ticks a late one catches up: the message thread holds the lock for a few
    // copies or one walk of the list, far less than this.
    constexpr int32_t kMostOwed = 250;
    auto& midi = TheMidi();
    if (! PlaybackClock().clockOn.load())
        return;
    const juce::SpinLock::ScopedTryLockType hold (midi.lock);
    if (! hold.isLocked())
    {
        midi.owedTicks.fetch_add (1);
        midi.deferredTicks.fetch_add (1);
        return;
    }
    // Stopped while this tick came in: the file export, once it has waited for a tick in
    // progress, steps the scheduler itself without the lock.
    if (! PlaybackClock().clockOn.load())
        return;
    int32_t owed = midi.owedTicks.load (std::memory_order_relaxed);
    if (owed != 0)
    {
        // The exchange clears the whole debt, so ticks above the cap are dropped rather than
        // carried on.
        owed = std::min (midi.owedTicks.exchange (0), kMostOwed);
        // A start re-anchors the clock: what an earlier run owed is not played into it.
        if (midi.restart.load() != 0.0)
            owed = 0;
    }
    // After three ticks that missed the lock, the fourth runs four in a row while holding it once.
    for (int32_t n = 1 + owed; n > 0; --n)
    {
        const int count = midi.tickCount.fetch_add (1);
        midi.Tick (count);
    }
}

// Held at 0 or above, so that a request cannot be mistaken for -1.0, which means none.
void SetVideoSeek (int milliseconds) { PlaybackClock().videoSeekRequest = std::max (milliseconds, 0) / 1000.0; }
void RequestVideoStart() { PlaybackClock().videoStartRequest = true; }
void RequestVideoStop() { PlaybackClock().videoStopRequest = true; }
// Reads and clears in one step, so a command arriving at the same moment is not wiped out unread.
int TakeMachineControlCommand() { return PlaybackClock().machineControl.exchange (-1); }
} // namespace kantorel
