// The document's own queries of its undo list: the list holds its entries through their
// model base, so none of these needs the tasks.

#include "model/Score.h"

#include <algorithm>

namespace kantorel
{

int64_t CScore::GetUndoBytes() const
{
    int64_t total = 0;
    for (const auto& entry : undoList)
        total += entry->SavedBytes();
    return total;
}

void CScore::RemoveLastTask()
{
    if (! undoList.empty())
    {
        if (currentTask == undoList.back().get())
            currentTask = nullptr;
        undoList.pop_back();
    }
    // Entries from undoIndex on stay undone: the index only comes down to the length.
    undoIndex = std::min (undoIndex, (int) undoList.size());
}

void CScore::ClearUndoList()
{
    undoList.clear();
    undoList.shrink_to_fit();
    undoIndex = 0;
    currentTask = nullptr;
}

CUndoEntry* CScore::GetRunningEntry() const
{
    if (currentTask == nullptr)
        return nullptr;
    for (const auto& entry : undoList)
        if (entry.get() == currentTask)
            return nullptr;
    return currentTask;
}
} // namespace kantorel
