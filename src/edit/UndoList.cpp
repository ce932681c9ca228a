// The document's list of undoable tasks.

#include "edit/DragTask.h"
#include "edit/EditState.h"
#include "edit/ScoreTask.h"
#include "model/Score.h"

#include <algorithm>

namespace kantorel
{
namespace
{
CScore& FullScoreOf (CScore& score)
{
    return score.fullScore != nullptr ? *score.fullScore : score;
}

const CScore& FullScoreOf (const CScore& score)
{
    return score.fullScore != nullptr ? *score.fullScore : score;
}

// Every entry of a document's list is a task: the list only ever holds what AddTask
// pushed.
CScoreTask& TaskOf (const std::unique_ptr<CUndoEntry>& entry)
{
    return static_cast<CScoreTask&> (*entry);
}
// Puts back whatever a failed task had saved (its ok flag may be clear by then) and
// drops it; the list stays as it was.
void RollBack (std::unique_ptr<CScoreTask>& task)
{
    if (task != nullptr)
        task->Rollback();
    task.reset();
}
} // namespace

void CScore::DoTask (std::unique_ptr<CScoreTask> task)
{
    if (task == nullptr)
        return;
    try
    {
        if (! task->RunDialog())
            return;
        task->Execute();
        task->Refresh();
        if (task->IsOk() && task->IsUndoable() && task->IsChanged())
            AddTask (std::move (task));
    }
    catch (const std::bad_alloc&)
    {
        RollBack (task);
        if (auto& report = EditState().reportMemoryError)
            report();
    }
    catch (...)
    {
        RollBack (task);
    }
    ForgetItemPointers();
    if (task != nullptr && currentTask == task.get())
        currentTask = nullptr;
}

void CScore::AddTask (std::unique_ptr<CScoreTask> task)
{
    if (task == nullptr)
        return;
    while ((int) undoList.size() > undoIndex)
        undoList.pop_back();
    if (undoIndex >= kUndoLimit)
    {
        undoList.erase (undoList.begin(), undoList.begin() + kUndoDrop);
        undoIndex = (int) undoList.size();
    }
    currentTask = task.get();
    undoList.push_back (std::move (task));
    undoIndex = (int) undoList.size();
    modified = modifiedSinceSave = true;
    // The memory rule drops the oldest entries as the count rule does, never the new one.
    for (int64_t held = GetUndoBytes(); held > undoBudget && undoList.size() > 1;)
    {
        const auto drop = std::min ((size_t) kUndoDrop, undoList.size() - 1);
        for (size_t i = 0; i < drop; ++i)
            held -= undoList[i]->SavedBytes();
        undoList.erase (undoList.begin(), undoList.begin() + (std::ptrdiff_t) drop);
        undoIndex = (int) undoList.size();
    }
}

int64_t CScore::GetUndoBytes() const
{
    int64_t total = 0;
    for (const auto& entry : undoList)
        total += entry->SavedBytes();
    return total;
}

void CScore::Undo()
{
    // A gesture in progress ends first: its step goes below the one undone.
    EndGestureInProgress();
    auto& full = FullScoreOf (*this);
    if (full.undoIndex <= 0 || full.undoIndex > (int) full.undoList.size())
        return;
    --full.undoIndex;
    auto& task = TaskOf (full.undoList[(size_t) full.undoIndex]);
    task.Exchange();
    task.Refresh();
}

void CScore::Redo()
{
    EndGestureInProgress();
    auto& full = FullScoreOf (*this);
    if (full.undoIndex < 0 || full.undoIndex >= (int) full.undoList.size())
        return;
    auto& task = TaskOf (full.undoList[(size_t) full.undoIndex]);
    ++full.undoIndex;
    task.Exchange();
    task.Refresh();
}

juce::String CScore::GetUndoText() const
{
    const auto& full = FullScoreOf (*this);
    if (full.undoIndex > 0 && full.undoIndex <= (int) full.undoList.size())
        return "Undo " + TaskOf (full.undoList[(size_t) full.undoIndex - 1]).GetName();
    return "Undo";
}

juce::String CScore::GetRedoText() const
{
    const auto& full = FullScoreOf (*this);
    if (full.undoIndex >= 0 && full.undoIndex < (int) full.undoList.size())
        return "Redo " + TaskOf (full.undoList[(size_t) full.undoIndex]).GetName();
    return "Redo";
}

void CScore::RemoveLastTask()
{
    if (! undoList.empty())
    {
        if (currentTask == &TaskOf (undoList.back()))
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

CScoreTask* CScore::GetTaskAt (int i) const
{
    return i >= 0 && i < (int) undoList.size() ? &TaskOf (undoList[(size_t) i]) : nullptr;
}

void UndoTask()
{
    if (auto* shown = Model().shownScore)
        shown->Undo();
}

void RedoTask()
{
    if (auto* shown = Model().shownScore)
        shown->Redo();
}

void RemoveLastTask()
{
    if (auto* shown = Model().shownScore)
        shown->RemoveLastTask();
}
} // namespace kantorel
