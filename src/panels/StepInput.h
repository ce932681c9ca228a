#pragma once
// Step input: notes entered one step at a time at the insertion point, typed on the
// computer keyboard (a pitch held in the tool state) or played as a chord into the MIDI
// input queue. The notes palette's shortcut keys choose its tools. The tool panel's key
// handler and its timer call in here; the step itself is entered by the command floor's
// step-entry operation.

#include "widgets/ToolState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kantorel
{
struct TStepNote
{
    int pitch = 60;
    int onVelocity = 80;
    int offVelocity = 80;
    int staffOffset = 0;
};

struct TStep
{
    static constexpr int kMaxNotes = 16;
    int count = 0;
    TStepNote notes[kMaxNotes];
    bool isNote = true; // false: a rest
    bool replace = true;
};

// The services step input calls on higher floors, installed at start-up; an empty
// enterStep or moveInsertionPoint is a step not taken.
class CScoreTask;

struct StepServices
{
    std::function<void (const TStep& step)> enterStep;         // the step-entry operation
    std::function<void (int direction)> moveInsertionPoint;    // by the current value, -1 or 1
    std::function<void()> tieNote;                             // the step tie key; empty: command Tie
    std::function<void (int commandId, int param)> dispatch;   // empty: the tool state's dispatcher
    std::function<void (int pitch, int velocity)> audition;    // empty: the current voice's PlayNote
    std::function<bool()> enterTypedPitch;                     // "StepEnterTypedPitch"; empty: the preference
    std::function<bool()> midiBusy;                            // the MIDI input's busy flag
    // The command floor's named undo step on the shown score, pushed with the cells saved;
    // empty: step entry makes its own step.
    std::function<CScoreTask* (const juce::String& name, int track0, int bar0, int track1, int bar1)> beginUndoStep;
};
StepServices& StepInputServices();

// The pitch of a letter's class (C 0, D 2 ... B 11) nearest to a pitch, a tie going up,
// kept within 0 to 127: when the nearer one lies outside, the other is taken.
int NearestPitchOfClass (int pitch, int pitchClass);

// What a step-input key does, decided from the key, its modifiers and the tool state.
enum class EStepKey
{
    NotConsumed,
    Consumed,   // the tool state changed (pitch, mark)
    Tie,
    MoveBack,
    MoveForward,
    EnterNote,  // replace flag in the result
    EnterRest,
};
struct TStepKeyResult
{
    EStepKey action = EStepKey::NotConsumed;
    bool replace = true;
    bool advanceFirst = false; // the current item moves on before the step
};
// Changes the step pitch and mark of the tool state as the key asks.
TStepKeyResult DecideStepKey (const juce::KeyPress& key, TToolState& state, bool enterTypedPitch);

// The notes palette's shortcut key: the button it chooses, or -1 when it is none.
int NoteShortcutButton (const juce::KeyPress& key, const TToolState& state);

// Whether step entry is active: insert mode, symbols tab, notes palette, step input on
// and the MIDI input not busy.
bool StepEntryActive();
// Whether the MIDI poll runs: symbols tab, insert mode, notes palette, a tool below 10.
bool StepPollActive();

// Switches step input on or off: switching on empties the MIDI input queue and makes
// insert mode current.
void SetStepInputEnabled (bool on);

// The keys of the chord held on the MIDI input queue, once every note pressed has been
// released (the queue emptied); none while a note is still held.
std::vector<int> TakeQueuedMidiChord();
// Empties the MIDI input queue.
void ClearMidiInputQueue();

// The notes palette's step-input keys (every key first deselects); true when used.
bool HandleStepInputKey (const juce::KeyPress& key);
// The notes palette's shortcut keys; true when used (the tool is chosen).
bool HandleNoteShortcutKey (const juce::KeyPress& key);
// Enters the typed note: Shift or the number-pad Enter first moves the current item on.
void EnterTypedNote (bool advanceFirst);
// The tool panel timer's poll: a captured chord is entered as one step (Shift held:
// moved on first); with step input off the queue is emptied. Does nothing while busy.
void PollStepInput (bool shiftHeld);
} // namespace kantorel
