/*
 * Holds one process-wide options record, built on the first call.
 */
#include "edit/NoteTaskOptions.h"

namespace kantorel
{
NoteTaskOptionsData& NoteTaskOptions()
{
    static NoteTaskOptionsData options;
    return options;
}
} // namespace kantorel
