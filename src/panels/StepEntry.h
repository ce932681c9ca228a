#pragma once
// The step-entry operation on a score: a step (a note, a chord of up to 16 notes or a
// rest) entered at the current position's insertion point as one undoable task, the
// insertion point then standing after it; the insertion point's moves by the current note
// value; and the start-up wiring that lets the running program take steps from the
// computer keyboard and the MIDI input.

#include "panels/StepInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kantorel
{
class CScore;
class CScoreTask;
struct CBarItem;
struct CRawNote;
struct TScorePos;

// The undo name of a step.
// The undo names of a step.
inline constexpr const char* kStepNoteName = "Insert Note";
inline constexpr const char* kStepRestName = "Insert Rest";

inline constexpr const char* kTieNoteName = "Tie Note";

// The clocks of the tool state's note value (3840 for a breve down to the shortest),
// without dots or tuplet.
int StepValueClocks();

// Enters the step at the score's insertion point (current track, measure, clock, staff
// and voice) with the tool state's note value, dots, tuplet and stem direction, each note
// at its pitch with its velocities. With replace a note standing at the insertion point
// is replaced; without it the step's pitches join that note as a chord. A rest step
// replaces what stands there. The insertion point then moves past the step, into the
// next measure when it reaches the end of this one. False, with the score as it was,
// when the score has no cell there or an entry is refused.
bool EnterStep (CScore& score, const TStep& step);

// Moves the insertion point back (-1) or forward (1) by the current note value, across
// measures; back stops at the score's start, forward at the end of its last measure.
void StepInsertionPoint (CScore& score, int direction);
// Moves the insertion point on by a number of clocks, over the measure's end into the
// measures after it; at the score's end it stops at the last measure's end.
void AdvanceInsertionPoint (CScore& score, int clocks);

// Ties the note of cell (track, bar) to the next note of its staff and voice, in this
// measure or the next, head by head where the pitches match, as one undo step "Tie Note".
// The selection is left empty. False when nothing was tied.
bool TieNote (CScore& score, int track, int bar, CBarItem& note);

// The step-input tie key: the note before the insertion point in the current staff and
// voice (this measure or the one before) is tied to the note after it; with no note after
// it yet, the next note step ties from it. False when there is no such note.
bool TieStepNote (CScore& score);
// Whether a tie waits for the next note step.
bool StepTiePending();

// The graphic editor's note entry: a note of the tool state's value, dots and tuplet at
// the position's cell, staff, voice and pitch, at `clock` or, with -1, at the position's
// slot rounded down to the value. Its new head gets velocity 64 and sounds the tool
// state's percentage of the value ((percent x value + 49) / 100). With joinHeld (and step
// entry not active) a clock in the last quarter of a note's span, past its first quarter,
// goes to that note's clock, so that the new head joins it. The task saves the cell and
// marks the cell and its system for refresh. Returns the note with the new head selected,
// or null (the cell as the task saved it).
struct TEnteredNote
{
    CRawNote* note = nullptr;
    int head = -1;
};
TEnteredNote InsertNoteAtPosition (CScore& score, const TScorePos& at, int clock, CScoreTask& task, bool joinHeld);

// The tool panel's part of the main window's key handling: Escape leaves insert mode, the
// step-input keys while step entry is active, then the notes palette's shortcut keys.
// True when the key was used.
bool HandleToolPanelKey (const juce::KeyPress& key);

// What start-up hands in: the command floor's handler slots and the refresh after a
// change of the shown score.
class CScoreTask;

struct TStepInputInstall
{
    std::function<bool (const juce::String& slot, std::function<void (int id, int param)> handler)> setHandler;
    std::function<void()> refresh;
    // The named undo step over cells of the shown score (StepServices::beginUndoStep).
    std::function<CScoreTask* (const juce::String& name, int track0, int bar0, int track1, int bar1)> beginUndoStep;
};
// Fills the step-input services (the step entry and insertion-point moves on the shown
// score, the MIDI input's busy flag), the panels' refresh of the page, the "tool panels" commands (the tabs, step input
// and add articulation), and starts the tool panel's timer: the MIDI poll, and the tool
// panel's keys on the main window (keys without Ctrl or Alt, before its key mappings).
void InstallStepInput (TStepInputInstall install);
} // namespace kantorel
