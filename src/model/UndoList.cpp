// The document's list of undoable tasks.

#include "edit/ScoreTask.h"
#include "model/Score.h"

namespace kantorel
{
namespace
{
// Undo and redo steps are kept in one list, the full score's. A view whose fullScore is set is
// sent there; a score without one is its own full score.
CScore& FullScoreOf (CScore& score)
{
    return score.fullScore != nullptr ? *score.fullScore : score;
}

const CScore& FullScoreOf (const CScore& score)
{
    return score.fullScore != nullptr ? *score.fullScore : score;
}
} // namespace

void CScore::DoTask (std::unique_ptr<CScoreTask> task)
{
    if (task == nullptr)
        return;
    try
    {
        // A dialog that returns false ends the call before Execute, so the task is freed with
        // nothing changed and the list untouched.
        if (! task->RunDialog())
            return;
        task->Execute();
        task->Refresh();
        // Only a listed task reaches AddTask. One that changed nothing is freed here instead, so
        // it does not cost the user the steps still waiting for redo.
        if (task->IsOk() && task->IsUndoable() && task->IsChanged())
            AddTask (std::move (task));
    }
    catch (...)
    {
        // Roll back whatever the task changed; the list stays as it was.
        if (task != nullptr)
            task->Exchange();
        task.reset();
        if (auto& views = CScoreTask::GetViews(); views.repaintAll)
            views.repaintAll();
    }
    // A listed task has been moved away, so task is null here. Otherwise it is freed on return,
    // and currentTask must not keep pointing at it.
    if (task != nullptr && currentTask == task.get())
        currentTask = nullptr;
}

void CScore::AddTask (std::unique_ptr<CScoreTask> task)
{
    if (task == nullptr)
        return;
    // A new step discards the undone ones: with five entries and undoIndex 3, the last two go
    // before the new one is added.
    while ((int) undoList.size() > undoIndex)
        undoList.pop_back();
    if (undoIndex >= kUndoLimit)
    {
        // At the limit the kUndoDrop oldest entries go in one block, so the vector is not shifted
        // at each further step. The index follows the shorter list.
        undoList.erase (undoList.begin(), undoList.begin() + kUndoDrop);
        undoIndex = (int) undoList.size();
    }
    currentTask = task.get();
    undoList.push_back (std::move (task));
    undoIndex = (int) undoList.size();
    modified = modifiedSinceSave = true;
}

void CScore::Undo()
{
    auto& full = FullScoreOf (*this);
    if (full.undoIndex <= 0 || full.undoIndex > (int) full.undoList.size())
        return;
    // The index counts the steps in force, so with undoIndex 3 the step to undo is entry 2.
    // Exchange swaps states, which is why Redo makes the same call.
    --full.undoIndex;
    auto& task = *full.undoList[(size_t) full.undoIndex];
    task.Exchange();
    task.Refresh();
}

void CScore::Redo()
{
    auto& full = FullScoreOf (*this);
    if (full.undoIndex < 0 || full.undoIndex >= (int) full.undoList.size())
        return;
    auto& task = *full.undoList[(size_t) full.undoIndex];
    ++full.undoIndex;
    task.Exchange();
    task.Refresh();
}

juce::String CScore::GetUndoText() const
{
    const auto& full = FullScoreOf (*this);
    if (full.undoIndex > 0 && full.undoIndex <= (int) full.undoList.size())
        return "Undo " + full.undoList[(size_t) full.undoIndex - 1]->GetName();
    return "Undo";
}

juce::String CScore::GetRedoText() const
{
    const auto& full = FullScoreOf (*this);
    if (full.undoIndex >= 0 && full.undoIndex < (int) full.undoList.size())
        return "Redo " + full.undoList[(size_t) full.undoIndex]->GetName();
    return "Redo";
}

void CScore::RemoveLastTask()
{
    if (! undoList.empty())
    {
        if (currentTask == undoList.back().get())
            currentTask = nullptr;
        // The entry goes without an Exchange, so its change stays in the score.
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

CScoreTask* CScore::GetTaskAt (int i) const
{
    return i >= 0 && i < (int) undoList.size() ? undoList[(size_t) i].get() : nullptr;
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
