#include "edit/RecalcLayoutTask.h"

#include "model/Score.h"

#include <new>

namespace kantorel
{
bool CRecalcLayoutTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    return Begin (document, taskName);
}

void CRecalcLayoutTask::Execute()
{
    if (score == nullptr || score->IsEmpty())
        return;
    // Nothing is changed unless the whole structure could be kept for undo.
    if (! SaveAll())
        throw std::bad_alloc();
    SetChanged();
    SetRepaintAll();
    // Breaking the systems breaks the pages after them.
    score->BreakSystems (true);
}
} // namespace kantorel
