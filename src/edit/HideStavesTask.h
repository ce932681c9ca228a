#pragma once
// Hide/Show Staves: the current system shows the staves the table marks, or from the
// current system to the last every system hides its empty staves (or shows them all).
// The structure is saved whole first; the systems' staff positions are computed again
// and the pages broken again.

#include "edit/LayoutTaskOptions.h"
#include "edit/ScoreTask.h"

namespace kantorel
{
class COptimizeTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    // The choice from the current system's staves, then the dialog hook (empty: the
    // task is cancelled).
    bool RunDialog() override;
    void Execute() override;
    // The dialog's starting choice for the document's current system.
    static THideStavesChoice ChoiceOf (CScore& score);
    THideStavesChoice choice;
};

// Whether the show mark of row `row` may be cleared: not for the last shown staff.
bool CanHideStaffRow (const std::vector<bool>& show, int row);
} // namespace kantorel
