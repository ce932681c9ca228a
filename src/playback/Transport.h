#pragma once
// The transport: the play, record, stop and rewind commands start and stop the playback
// clock and the scheduler; while recording, the notes played in (the note pairs of the
// MIDI input queue) become raw notes merged into the recorded voice of the current
// track, as one undoable "Record" task on the document's undo list. MIDI Machine Control
// bytes arrive as transport commands. Message thread only.

#include "items/ScorePos.h"
#include "model/TrkBar.h"
#include "playback/ScorePlayer.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;
class CScoreTask;

namespace TransportCommand
{
constexpr int kRewind = 0x3000;
constexpr int kPlayFromStart = 0x3001;
constexpr int kPlay = 0x3002;
constexpr int kStop = 0x3003;
constexpr int kRecord = 0x3004;
} // namespace TransportCommand

// The bars a recording takes notes in (punch in and out); inactive: everywhere.
struct TRecordRange
{
    bool active = false;
    int startBar = 0, startClock = 0, endBar = 0, endClock = 0;
};

// The transport's timer: every 100 ms while the transport runs.
class CTapeDeck : public juce::Timer
{
public:
    void timerCallback() override;
};

struct TapeDeckState
{
    int stateAtStart = 0;
    TScorePos positionAtStart;
    int startBar = 0, startClock = 0;
    int recordTrack = -1, recordVoice = 0;
    TRecordRange recordRange, cleanupRange;
    // The recording's quantise unit (3840 ... 30) and half of it less 1.
    int quantise = 120, quantiseHalf = 59;
    int tickCounter = 0;
    uint32_t nextBlink = 0;
    bool recordLit = true;
    // Keys held down while recording: the clock of the note-on (-1 none) and its velocity.
    struct THeld
    {
        int32_t clock = -1;
        uint8_t velocity = 0;
    };
    std::array<THeld, 128> held {};
    // The notes moved into the score since the recording started.
    std::vector<TRecordedNote> recorded;
    std::unique_ptr<CScoreTask> recordTask;
    CScore* score = nullptr; // the document the transport runs on; not owned
    std::unique_ptr<CTapeDeck> timer;

    // What the higher floors give: the play range of the selection (false: none), the
    // views brought to the current position and repainted, and the record button's light.
    std::function<bool (CScore& score, TPlayRange& range)> selectionRange;
    std::function<void (CScore& score)> showPosition;
    std::function<void (bool lit)> recordButton;

    TapeDeckState();
    ~TapeDeckState();
    TapeDeckState& operator= (TapeDeckState&&);
    void Reset();
};
TapeDeckState& TapeDeck();

// 0 stopped, 1 playing, 2 recording.
int GetTransportState();

// The commands 0x3000 to 0x3004 on the shown document: while the transport runs, any of
// them stops it.
void DoTransportCommand (int command);
// One entry per command, for the menu, the transport bar and the keys.
void TransportRewind();
void TransportPlayFromStart();
void TransportPlay();
void TransportStop();
void TransportRecord();

void StartTransport();
void StopTransport();
// The document (or a part view of it) is about to be deleted: a transport running on it
// stops without storing what it recorded, and neither the transport nor the scheduler
// keeps a pointer to it.
void ForgetTransportDocument (const CScore& document);
bool IsInRecordRange (int bar);
// The timer's pass: while recording, once the count-in has run, the notes received so
// far are moved into the score up to the bar before the current one; the record button
// blinks while the play position is outside an active record range.
void TransportTimerTick();

// MIDI Machine Control: the transport command a command byte asks for in the present
// state (-1 none): Stop and Pause stop, Play and Deferred Play play, Rewind rewinds,
// Record Strobe records, Record Exit stops a recording.
int MachineControlToCommand (int mmc, int transportState);
void HandleMachineControl (int mmc);
// Carries out the command byte the MIDI input stored since the last call (the main
// window's timer calls it).
void PollMachineControl();
} // namespace kantorel
