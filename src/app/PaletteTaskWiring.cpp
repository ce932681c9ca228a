/*
 * Registers the palette, track and harp tasks through the same SetTaskMaker function and fills in
 * the dialog hooks of the track and harp tasks, which connects the editing code with its dialogs.
 */
#include "app/PaletteTaskWiring.h"

#include "commands/Dispatcher.h"
#include "dialogs/HarpDlg.h"
#include "dialogs/TrackCommandDlg.h"
#include "edit/HarpTask.h"
#include "edit/PaletteCommandTasks.h"
#include "edit/TrackCommandTasks.h"

namespace kantorel
{
void InstallPaletteAndTrackTasks()
{
    InstallPaletteCommandTasks (SetTaskMaker);
    InstallTrackCommandTasks (SetTaskMaker);
    auto& hooks = TrackTaskHooks();
    hooks.runExplodeDialog = RunExplodeDialog;
    hooks.runInstrumentDialog = RunInstrumentChangeDialog;
    InstallHarpTask (SetTaskMaker);
    HarpHooks().runDialog = RunHarpDialog;
}
} // namespace kantorel
