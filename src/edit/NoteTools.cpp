#include "edit/NoteTools.h"

#include "edit/EndingTask.h"
#include "edit/ModifyTasks.h"
#include "edit/NewPitchTask.h"

namespace kantorel
{
void ResetNoteTools()
{
    EndingHooks().Reset();
    ModifyHooks().Reset();
    RedoPitch().Reset();
}
} // namespace kantorel
