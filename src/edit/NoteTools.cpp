#include "edit/NoteTools.h"

#include "edit/EndingTask.h"

namespace kantorel
{
void ResetNoteTools()
{
    EndingHooks().Reset();
}
} // namespace kantorel
