/*
 * Calls Reset on five process-wide records in turn; for the offset hooks that restores default
 * options and empties the dialog hook.
 */
#include "edit/NoteTools.h"

#include "edit/ComposerTasks.h"
#include "edit/EndingTask.h"
#include "edit/ModifyTasks.h"
#include "edit/NewPitchTask.h"
#include "edit/OffsetTimeTask.h"

namespace kantorel
{
void ResetNoteTools()
{
    EndingHooks().Reset();
    ModifyHooks().Reset();
    RedoPitch().Reset();
    OffsetHooks().Reset();
    ComposerHooks().Reset();
}
} // namespace kantorel
