#pragma once
// The palette commands that act on the selection: "Add Mark" puts the mark of an
// ornament, articulation, jazz or guitar tool on every selected note (and on the rests
// that take it), the drum palette's "Add Expression" and "Change Note Pitch" work on the
// selected drum notes, and "Show Tracks Transposed" switches the score between concert
// and written pitch.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"
#include "items/NoteMark.h"

namespace kantorel
{
class CAddMarkTask : public CCruise
{
public:
    // The mark code and variant a command puts on notes: the row of the ornament,
    // articulation or jazz palette (0x5200 to 0x5400), and for cmd::AddMark the jazz or
    // guitar tool of the tool state. False when the command names no mark.
    static bool MarkOfCommand (int commandId, int& code, int& variant);
    // False, with no task begun, when the command names no mark.
    bool Start (CScore* score, const juce::String& name, int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    int code = -1, variant = 0;
    TMarkPalette choices;
    bool touched = false;
};

// "Change Note Pitch" of a drum track: the selected heads of the selected notes (every
// head of a note none of whose heads is picked) take the pitch of the parameter, with the
// staff position and head of its drum-map entry. Notes of other tracks are left alone.
class CChangeDrumPitchTask : public CCruise
{
public:
    // False, with no task begun, for a parameter that is no MIDI pitch.
    bool Start (CScore* score, const juce::String& name, int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    bool touched = false;
};

// "Show Tracks Transposed": the score shows its transposing tracks at written pitch, or
// back at concert pitch (the transport bar's transpose button mirrors the score's flag).
// One undo step that gives back the flag, the tracks, their staves and their notes.
class CFlipTransposeTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int commandId, int parameter);
    void Execute() override;
    void Exchange() override;
};

// Fills the slots of the tasks above.
void InstallPaletteCommandTasks (const std::function<void (const juce::String&, TEditTaskMaker)>& setTaskMaker);
} // namespace kantorel
