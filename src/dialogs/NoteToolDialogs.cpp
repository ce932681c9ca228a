#include "dialogs/NoteToolDialogs.h"

#include "dialogs/EndingDlg.h"
#include "edit/EndingTask.h"

namespace kantorel
{
void InstallNoteToolTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    InstallEndingTask (setTaskMaker);
    EndingHooks().runDialog = RunEndingDialog;
}
} // namespace kantorel
