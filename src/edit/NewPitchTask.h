#pragma once
// Redo Pitches: while it is on, each chord played on the MIDI input gives the selected
// notes its pitches. Every selected note takes as many heads as the chord has notes, each
// a copy of its first head at the chord's k-th pitch, spelled in the key at the note (on
// a drum track placed and shaped by the drum map). Each chord is one undo step.

#include "edit/AddIntervalTask.h"
#include "edit/EditTasks.h"

#include <array>
#include <functional>

namespace kantorel
{
struct CRawNote;

// The state of Redo Pitches: on or off, and the chord the input poll took last.
struct TRedoPitchState
{
    static constexpr int kMaxPitches = 16;
    bool on = false;
    bool chordWaiting = false; // set by the poll for the task it runs
    int count = 0;
    std::array<int, kMaxPitches> pitches {};
    // Told when Redo Pitches is switched (start-up starts or stops the input poll there).
    std::function<void (bool on)> switched;
    void Reset() { *this = TRedoPitchState {}; }
};
TRedoPitchState& RedoPitch();

class CNewPitchTask : public CAddIntervalTask
{
public:
    // The parameter is the number of pitches of the chord of RedoPitch(); 0 or none
    // starts no task, more than 16 take the first 16.
    bool Start (CScore* score, const juce::String& name, int commandId, int parameter) override;
    void OnVoiceDone() override;

protected:
    void OnNote (CRawNote& note) override;

private:
    std::array<int, TRedoPitchState::kMaxPitches> pitches {};
    int count = 0;
    bool changedInCell = false;
};

// The Redo Pitches command: switched on and off from the menu; a chord waiting from the
// input poll makes its task.
void InstallNewPitchTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
