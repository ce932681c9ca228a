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

void CScore::RecountUndoEntry (CUndoEntry& entry)
{
    const int64_t now = entry.SavedBytes();
    countedUndoBytes += now - entry.countedBytes;
    entry.countedBytes = now;
}

void CScore::RecountUndoEntries()
{
    countedUndoBytes = 0;
    for (const auto& entry : undoList)
    {
        entry->countedBytes = entry->SavedBytes();
        countedUndoBytes += entry->countedBytes;
    }
}

void CScore::AppendUndoEntry (std::unique_ptr<CUndoEntry> entry)
{
    if (entry == nullptr)
        return;
    entry->countedBytes = 0;
    RecountUndoEntry (*entry);
    entry->listedIn = this;
    undoList.push_back (std::move (entry));
}

// An erased entry that was the current task leaves it empty: nothing names a freed entry.
void CScore::EraseUndoEntries (size_t from, size_t to)
{
    to = std::min (to, undoList.size());
    if (from >= to)
        return;
    for (size_t i = from; i < to; ++i)
    {
        countedUndoBytes -= undoList[i]->countedBytes;
        if (currentTask == undoList[i].get())
            currentTask = nullptr;
    }
    undoList.erase (undoList.begin() + (std::ptrdiff_t) from, undoList.begin() + (std::ptrdiff_t) to);
}

void CScore::RemoveLastTask()
{
    if (! undoList.empty())
        EraseUndoEntries (undoList.size() - 1, undoList.size());
    // Entries from undoIndex on stay undone: the index only comes down to the length.
    undoIndex = std::min (undoIndex, (int) undoList.size());
}

void CScore::ClearUndoList()
{
    undoList.clear();
    undoList.shrink_to_fit();
    countedUndoBytes = 0;
    undoIndex = 0;
    currentTask = nullptr;
}

CUndoEntry* CScore::GetRunningEntry() const
{
    // An entry knows the list it was pushed on: no walk of the list.
    return currentTask != nullptr && currentTask->listedIn != this ? currentTask : nullptr;
}
} // namespace kantorel
