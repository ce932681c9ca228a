#pragma once
// The playback scheduler: a time-sorted list of pending events from a fixed pool of
// 10000 records, filled ahead of the play position on the message thread by walking the
// score in play order (FillAhead), and consumed one clock at a time on the audio thread
// (Step). The list belongs to the stepping side: the message thread hands each new event
// over through a lock-free single-writer queue, and the step links what was handed over
// into the list before it plays. The message thread takes the MIDI object's spin lock
// only to reset the list (Start) and to walk it for the sounding notes (stop), never
// while the score plays; the clock only tries that lock and leaves its tick for the next
// one when it is held. The step reads no score: a bar marker carries what it needs of its
// bar. The counts and caches both threads change are atomics.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace kantorel
{
class CScore;
class CTrack;
class CBar;
class CTrkBar;
struct CBarItem;

namespace PlayEventKind
{
constexpr uint8_t kNote = 144;
constexpr uint8_t kLyric = 247;
constexpr uint8_t kKeySwitchNote = 248;
constexpr uint8_t kPatch = 249;
constexpr uint8_t kVoiceDoubling = 250;
constexpr uint8_t kHold = 251;
constexpr uint8_t kKeySignature = 252;
constexpr uint8_t kTempo = 253;
constexpr uint8_t kShortMessage = 254;
constexpr uint8_t kBarMarker = 255;
} // namespace PlayEventKind

struct TPlayEvent
{
    int32_t next = -1; // index of the next record in the sorted or free list
    int32_t time = 0;
    // kind 251: the saved tempo; kind 255 (a bar marker, value the bar entered or -1 at
    // the end): the bar's length, the end's bar count
    int32_t port = -1;
    int32_t routing = 0; // kind 255: the clocks a pickup bar lacks
    int32_t aux = 0;     // kind 255: the bar's beat in clocks
    uint8_t sounding = 0;
    uint8_t track = 0;
    uint8_t voice = 0;
    uint8_t channel = 0;
    uint8_t kind = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t data3 = 0;
    int32_t value = 0;
};

// The most tracks playback serves; tracks beyond are silent.
constexpr int kMaxPlayTracks = 128;
constexpr int kEventPoolSize = 10000;
constexpr int kBarMarkCount = 256;

struct TKeySwitchState
{
    int32_t port = -1, routing = 0;
    int16_t channel = -1, key = -1;
    bool latching = false;
};

// The last program and controller values generated for a channel, with the output they
// went to and whether the step has sent them: a program change or controller that only
// repeats the cached value for the same output is left out. Chase fills them at the start.
// The walk writes them and the step marks what it sent done, neither under a lock: the
// fields are atomics, copied relaxed. A step that meets a change half made can leave that
// one flag wrong until the value changes again; the flags only report, nothing plays by
// them.
struct TProgramCache
{
    std::atomic<int32_t> port {-1}, routing {0};
    std::atomic<int16_t> value {-1};
    std::atomic<bool> done {false};

    TProgramCache() = default;
    TProgramCache (const TProgramCache& other) { *this = other; }
    TProgramCache& operator= (const TProgramCache& other);
    bool Holds (int32_t port, int32_t routing, int value) const;
    void Set (int32_t port, int32_t routing, int value);
};
struct TControllerCache
{
    std::atomic<int32_t> port {-1}, routing {0};
    std::array<std::atomic<int16_t>, 128> value;
    std::array<std::atomic<bool>, 128> done;

    TControllerCache();
    TControllerCache (const TControllerCache& other) { *this = other; }
    TControllerCache& operator= (const TControllerCache& other);
    bool Holds (int32_t port, int32_t routing, int controller, int value) const;
};
// The aux key of a program change in the event record; controllers use their number.
constexpr int32_t kProgramCacheKey = 128;

struct TTrackPlayState
{
    bool plays = true;
    std::array<bool, 8> audible {true, true, true, true, true, true, true, true};
    std::array<bool, 8> doubling {};
    std::array<int16_t, 8> altChannel {};
    std::array<int32_t, 8> altPort {};
    std::array<int32_t, 8> altRouting {};
    std::array<TKeySwitchState, 16> activeKeySwitch {};
    // Written by the generators; the step marks what it sent.
    std::array<TProgramCache, 16> programCache {};
    std::array<TControllerCache, 16> controllerCache {};
    // Generation state of the walk (message thread only).
    std::array<int16_t, 8> velocity {}; // 0: from the note heads
    // The key switch last generated for each voice and the key that releases it (-1 none).
    std::array<int16_t, 8> keySwitch {-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int16_t, 8> keySwitchOff {-1, -1, -1, -1, -1, -1, -1, -1};
    // An octave line's span, in clocks of the play, over the notes of one staff.
    struct TOttavaSpan
    {
        int32_t from = 0, to = 0;
        int16_t shift = 0;
        int16_t staff = 0;
    };
    std::array<TOttavaSpan, 16> ottavas {};
    int ottavaCount = 0;
    // A hairpin played as velocities: the notes of its voices that start in its span
    // take their velocity from its seven values, spread evenly over the span.
    struct TVelocityRamp
    {
        int32_t from = 0, to = 0;
        std::array<int16_t, 7> values {};
        uint8_t voices = 0xff;
    };
    std::array<TVelocityRamp, 8> ramps {};
    int rampCount = 0;
    // A slur's playback over the notes of its staff and voice that start in its span: a
    // length percentage of the time to the next attack (never shorter than the note's
    // own length) and a velocity (-1: the note's own).
    struct TSlurSpan
    {
        int32_t from = 0, to = 0;
        int16_t staff = 0;
        uint8_t voice = 0;
        int16_t notePct = 0;
        int16_t velocity = -1;
    };
    std::array<TSlurSpan, 16> slurs {};
    int slurCount = 0;
    // The generated clock of the bar whose cell's octave lines, hairpins and slurs are in
    // the spans and ramps.
    int32_t linesOfBar = std::numeric_limits<int32_t>::min();
};

struct TPlayRange
{
    int startBar = -1, startClock = 0;
    int endBar = -1, endClock = 0; // endBar -1: the whole score
};

struct TPlayPosition
{
    int32_t clock = 0;
    int32_t played = 0;
    int32_t barStart = 0;
    int16_t bar = 0;
    int16_t clockInBar = 0;
    int16_t barLength = 1920;
};

class CScorePlayer
{
public:
    CScorePlayer();

    // Message thread.
    void Start (CScore* score, const TPlayRange& range, int bar, int clock, bool chase, bool fill);
    void FillAhead (int n);
    // The bar after `bar` in play order; -1 ends the score.
    int NextBar (int bar);
    bool WalkTrack();
    // Note-offs for the sounding notes and a reset of every track's channels.
    void StopSounding();
    void ResetWalkFlags() { rangeEndIgnored = false; }

    // The stepping side: the audio thread under the MIDI object's lock, or a thread
    // that runs the scheduler without the clock (the file export) while it is stopped.
    bool Step();
    bool SendEvent (TPlayEvent& event, const juce::MidiMessage& message);
    // Links the events handed over since the last call into the list, each behind the
    // last event whose time is at most its own (Step begins with it).
    void TakeHandedOver();

    // The event list. InsertEvent (message thread) hands a copy of a filled record over
    // to the stepping side; false when the pool cannot take it. InitEventPool empties
    // the list and what was handed over, under the MIDI object's lock.
    bool InsertEvent (const TPlayEvent& event);
    void InitEventPool();
    // A bar marker entering the bar (-1: the end), with what the step needs of it.
    TPlayEvent MakeBarMarker (int barIndex, int time) const;
    bool HasRoomFor (int n) const { return count.load() + n < kEventPoolSize; }
    int CountEvents() const { return count.load(); }
    int PendingMarkers() const { return pendingMarkers.load(); }

    // The play position, read by views and the transport.
    TPlayPosition GetPosition() const;
    int GetCurrentClock() const { return clock.load (std::memory_order_relaxed); }
    int GetCurrentBar() const { return bar.load (std::memory_order_relaxed); }
    int GetClockInBar() const { return clockInBar.load (std::memory_order_relaxed); }
    int GetBarLength() const { return barLength.load (std::memory_order_relaxed); }
    bool IsRunning() const { return running.load(); }
    void SetRunning (bool on) { running = on; }
    bool IsEnded() const { return ended.load(); }
    bool IsFinished() const { return finished; }
    CScore* GetScore() const { return score; }
    // The score is about to be deleted; called with the clock stopped.
    void ForgetScore() { score = nullptr; }
    // The bar marks: {bar, start clock} pairs, written as bars are entered.
    struct TBarMark
    {
        int32_t bar = 0, clock = 0;
    };
    TBarMark GetBarMark (int i) const;
    int GetBarMarkPosition() const { return markPosition.load(); }
    // The bar and clock in it of a clock of the play, from the bars as the step entered
    // them (the newest entry at or before the clock); false before the start.
    bool LocateClock (int clock, int& barIndex, int& clockInBarOut) const;

    // The syllables of lyric events while a capture keeps them (the file export): a lyric
    // event's value is its index here. Filled by the generators, emptied by Start; live
    // playback keeps none.
    bool keepLyrics = false;
    std::vector<juce::String> lyricTexts;
    static constexpr size_t kMaxLyrics = 1u << 16;

    // Program-wide walk flags.
    bool loopOn = false;
    bool rangeEndIgnored = false;
    // Whether a track's voice sounds (mute, solo); replaceable by the tracks' own
    // resolution. The default: the track's mute and solo flags.
    std::function<bool (const CScore& score, int track)> trackPlays;
    std::function<bool (const CScore& score, int track, int voice)> voiceAudible;

    // Per-track state, for the generators.
    TTrackPlayState* TrackState (int track)
    {
        return track >= 0 && track < kMaxPlayTracks ? &tracks[(size_t) track] : nullptr;
    }
    int GeneratedClock() const { return generatedClock; }
    int GeneratedBar() const { return generatedBar; }

private:
    void WriteBarMarks (int bar, int clock, int length);
    void LinkEvent (const TPlayEvent& event);
    void RemoveCurrent (int32_t& link);
    void EnterBar (int value, TPlayEvent& e);
    int RunEvent (TPlayEvent& e);
    void MarkCacheDone (const TPlayEvent& e);
    void GenerateStartPrograms();
    int FollowingBar (int bar) const;
    int Arrival (int candidate);
    int BarCount() const;
    CBar* Bar (int index) const;

    CScore* score = nullptr;
    std::vector<TPlayEvent> pool;
    int32_t freeHead = -1;
    int32_t head = -1;
    int32_t insertHint = -1;
    // Events handed over and not yet played, linked or not; linked counts the list's
    // (stepping side), so that a step with nothing handed over looks no further.
    std::atomic<int> count {0};
    int linked = 0;
    // The hand-over: written only by the message thread, read only by the stepping side.
    std::vector<TPlayEvent> handOver;
    juce::AbstractFifo handOverFifo {kEventPoolSize + 1};
    std::array<TTrackPlayState, kMaxPlayTracks> tracks {};

    // Play position (written on the audio thread).
    std::atomic<int32_t> clock {0}, played {0}, barStart {0};
    std::atomic<int> bar {0}, clockInBar {0}, barLength {1920}, beatUnit {480};
    std::atomic<int> pendingMarkers {0};
    int32_t midiClockCounter = 0;
    std::atomic<int32_t> currentTempo {12000};
    std::atomic<bool> running {false}, ended {false};
    bool holdPhase = false;
    std::array<std::atomic<int64_t>, kBarMarkCount> barMarks {};
    std::atomic<int> markPosition {0};
    // The bars entered by the step: {bar, clock of the bar's clock 0}, written only there
    // (and by Start), so that clocks of the play map back to bars.
    void NoteEntered (int barIndex, int startClock);
    std::array<std::atomic<int64_t>, kBarMarkCount> entered {};
    std::atomic<int> enteredPosition {0};

    // Walk state (message thread).
    TPlayRange range;
    bool finished = false, filling = false;
    int generatedBar = 0;
    int32_t generatedClock = 0, actualTotal = 0, fillTotal = 0;
    int trackIndex = 0;
    std::array<int32_t, kMaxPlayTracks + 1> resume {};
    int32_t codaJumpTaken = 0, fineJumpTaken = 0;
    std::vector<int32_t> barPasses;
};

CScorePlayer& ThePlayer();
// Sets the pass counter of every repeat, jump and ending of the score to 0.
void ResetRepeatCounters (CScore& score);
void ResetScorePlayer();

// The generator of an item kind: inserts the item's events; false when the pool is
// full (the walk then resumes at this item). Replaceable per type code, so that later
// item families can add theirs.
using TEventGenerator = std::function<bool (CScorePlayer& player, CScore& score, int track, CTrkBar& cell,
                                            CBarItem& item)>;
void SetEventGenerator (int typeCode, TEventGenerator generator);
const TEventGenerator* GetEventGenerator (int typeCode);
void InstallDefaultGenerators();
// Re-establishes, from the score's start up to the bar and clock, each track's last
// program, controllers, pitch bend, channel pressure and dynamic velocity: the programs
// and messages are inserted to go out at the first clock and fill the caches.
void ChaseStartState (CScorePlayer& player, CScore& score, int bar, int clock);
// The octave lines and velocity hairpins begun before the start bar that reach into it,
// in each track's state, so that a play started inside one sounds as from the start.
void SeedLineSpans (CScorePlayer& player, CScore& score, int startBar);
// Whether a program change or controller event only repeats what its channel's cache
// holds for the same output; otherwise the cache takes it. Message thread.
bool RepeatsCachedValue (CScorePlayer& player, const TPlayEvent& event);
} // namespace kantorel
