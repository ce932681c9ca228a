#pragma once
// Ottava over the selection: one octave sign for each staff of each selected track, from
// the first selected note to the last, as one undo step. The parameter gives the kind (0
// "8va", 1 "8vb", 2 "15ma", 3 "15mb"); without one (the Notes menu) the kind is asked
// through the hook below. The same slot edits the kind of a double-clicked ottava.

#include "edit/EditTasks.h"
#include "edit/ItemDialogs.h"

#include <functional>

namespace kantorel
{
struct TOttavaHooks
{
    // Asks for an ottava kind (0 to 3), shown with the given one; false when cancelled.
    // Filled at start-up by the dialogs floor; empty: nothing is asked and nothing done.
    std::function<bool (int& kind)> chooseKind;
    void Reset() { *this = TOttavaHooks {}; }
};
TOttavaHooks& OttavaHooks();

// Where a new sign of the kind starts, before it is moved clear of the notes it covers.
// Offsets grow downward from the staff: a sign below starts seven spaces down, one above
// at the top line.
int OttavaStartOffset (int kind);

class COttavaTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    bool RunDialog() override;
    void Execute() override;

    int Kind() const { return kind; }
    // The ottavas made by the last run.
    int MadeCount() const { return made; }

private:
    // The first and last selected note of a staff of a track over the selection's measures.
    void AddOverStaff (int track, int staff);
    int kind = -1;
    int made = 0;
};

// The kind of a double-clicked ottava (the current item), edited on a copy.
class COttavaEditTask : public CItemEditTask
{
public:
    COttavaEditTask();
    void Execute() override;

protected:
    bool RunKindDialog (juce::Rectangle<int> beside) override;
    int KindOf (const CBarItem& record) const override;
    void CopyFields (const CBarItem& from, CBarItem& into, bool values) const override;
};

// Registers the task's maker under its slot name (the Notes menu's "Ottava...", the
// groups palette's Ottava Up and Down, and an ottava's double click).
void InstallOttavaTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
