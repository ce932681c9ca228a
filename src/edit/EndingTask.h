#pragma once
// "Set Ending": the passes of a repeat that an ending (volta bracket) is taken on, the text
// in its bracket and the text's font, edited on a copy of the ending's record and written
// back over it as one undo step. The ending edited is the live ending the document's
// current position holds (a double click on an ending makes it current); any other item
// gives no dialog and no task.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"
#include "items/Ending.h"

#include <functional>

namespace kantorel
{
struct TEndingHooks
{
    // Shown the copy of the ending, edits it; false cancels. Start-up fills it with the
    // "Set Ending" dialog.
    std::function<bool (CEnding& ending)> runDialog;
    void Reset() { *this = TEndingHooks {}; }
};
TEndingHooks& EndingHooks();

// The text of a pass mask as the dialog's boxes write it: "1,3." for passes 1 and 3,
// empty for none.
juce::String EndingTextOfMask (int mask);

class CEndingTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override;
    const CEnding& GetCopy() const { return copy; }

private:
    CEnding copy {};
    int editedBar = -1;
    int64_t offset = -1; // of the ending in its measure's buffer
};

// Makes the ending current (its measure, the first track, the item) and runs the edit
// command; false when the item is no live ending of a measure of the score.
bool OpenEndingEditor (CScore& score, CBarItem& item, const std::function<void (int id, int param)>& execute);

void InstallEndingTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
