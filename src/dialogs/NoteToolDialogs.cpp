/*
 * Connects the note tools' tasks to their dialogs and feeds played chords to Redo Pitches.
 * InstallNoteToolTasks registers the tasks, sets the dialog hooks and lets the Redo Pitches switch
 * start or stop a timer. While it runs, the timer calls PollRedoPitchChord, which passes a chord
 * through the shared redo-pitch state to the command.
 */
#include "dialogs/NoteToolDialogs.h"

#include "dialogs/ComposerDlg.h"
#include "dialogs/EndingDlg.h"
#include "dialogs/ModifyDlg.h"
#include "dialogs/OffsetDlg.h"
#include "edit/ComposerTasks.h"
#include "edit/EditState.h"
#include "edit/EndingTask.h"
#include "edit/NewPitchTask.h"
#include "edit/OffsetTimeTask.h"
#include "playback/MidiQueue.h"
#include "util/CommandIds.h"

#include <juce_events/juce_events.h>

namespace kantorel
{
namespace
{
// While Redo Pitches is on: each complete chord of the MIDI input queue becomes one Redo
// Pitch step on the selected notes.
class CRedoPitchPoll : public juce::Timer
{
public:
    void timerCallback() override { PollRedoPitchChord(); }
};

CRedoPitchPoll& RedoPitchPoll()
{
    // Created at the first call and then shared, so starting and stopping reach the same timer.
    static CRedoPitchPoll poll;
    return poll;
}
} // namespace

int PollRedoPitchChord()
{
    auto& state = RedoPitch();
    if (! state.on)
        return 0;
    TStepChordEntry entries[kStepChordEntries];
    const int n = std::clamp (CaptureStepChord (entries), 0, (int) TRedoPitchState::kMaxPitches);
    if (n <= 0)
        return 0;
    for (int k = 0; k < n; ++k)
        state.pitches[(size_t) k] = entries[k].key & 0x7F;
    state.count = n;
    // The flag is up just while the command runs, so pitches and count must be filled in before
    // it. With no executeCommand set, the chord is still used up and counted.
    state.chordWaiting = true;
    if (auto& execute = EditState().executeCommand)
        execute (cmd::RedoPitches, n);
    state.chordWaiting = false;
    return n;
}

void InstallNoteToolTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    InstallEndingTask (setTaskMaker);
    EndingHooks().runDialog = RunEndingDialog;
    InstallModifyTasks (setTaskMaker);
    ModifyHooks().runNotesDialog = RunModifyDialog;
    ModifyHooks().runControllerDialog = RunModifyCtrlDialog;
    InstallComposerTasks (setTaskMaker);
    ComposerHooks().runDialog = RunComposerDialog;
    InstallOffsetTimeTask (setTaskMaker);
    OffsetHooks().runDialog = RunOffsetDialog;
    InstallNewPitchTask (setTaskMaker);
    RedoPitch().switched = [] (bool on)
    {
        if (on)
            RedoPitchPoll().startTimer (30);
        else
            RedoPitchPoll().stopTimer();
    };
}
} // namespace kantorel
