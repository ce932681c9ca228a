// The task operations of a document's undo list.

#include "edit/DragTask.h"
#include "edit/EditState.h"
#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "exchange/PartExtraction.h"
#include "files/PartsXml.h"
#include "model/ModelState.h"
#include "model/PartInfo.h"
#include "model/Score.h"

#include <algorithm>

namespace kantorel
{
namespace
{
CScore& FullScoreOf (CScore& score)
{
    return score.GetFullScorePointer() != nullptr ? *score.GetFullScorePointer() : score;
}

const CScore& FullScoreOf (const CScore& score)
{
    return score.GetFullScorePointer() != nullptr ? *score.GetFullScorePointer() : score;
}

// Every entry of a document's list is a task: the list only ever holds what AddTask
// pushed.
CScoreTask& TaskOf (const std::unique_ptr<CUndoEntry>& entry)
{
    return static_cast<CScoreTask&> (*entry);
}
// A task, its undo and its redo leave items flagged selected as they found, made or
// restored them: the selection's bounds and counters are taken from those flags again,
// so that the next command acts on what is drawn selected.
void ResyncSelections (CScore& a, CScore* b = nullptr, CScore* c = nullptr)
{
    a.GetSelection().SetOwner (&a);
    a.GetSelection().Resync();
    for (auto* other : { b, c })
        if (other != nullptr && other != &a)
        {
            other->GetSelection().SetOwner (other);
            other->GetSelection().Resync();
        }
}

// The full score's step of a task run in one of its part views. It saves what the task
// changes in the full score (the breaks a part keeps there, the part's record with its
// own layout settings) and owns the task itself, so that undo and redo, which read the
// full score's list, put back both documents. The part is known by its record: once the
// part view the task ran in is deleted, the view built again for that record takes the
// breaks the full score then holds for it.
class CPartViewStep final : public CScoreTask
{
public:
    bool BeginFor (CScore& full, const juce::String& taskName)
    {
        if (! Begin (&full, taskName))
            return false;
        partIndex = full.GetShownPart();
        if (const auto* record = full.GetPart (partIndex))
            savedRecord = std::make_unique<TPartInfo> (*record);
        return true;
    }
    // Whether the task it carries still runs (it has not been taken yet).
    bool IsRunning() const { return ! taken; }
    void Take (std::unique_ptr<CScoreTask> task)
    {
        taken = true;
        // A record the task left as it was is not kept: an exchange then leaves alone what
        // other edits give the record.
        if (const auto* record = GetScore() != nullptr ? GetScore()->GetPart (partIndex) : nullptr;
            savedRecord != nullptr && (record == nullptr || RecordText (*record) == RecordText (*savedRecord)))
            savedRecord.reset();
        part = std::move (task);
        if (part != nullptr)
        {
            SetName (part->GetName());
            SetChanged();
        }
    }
    void Exchange() override
    {
        CScoreTask::Exchange();
        auto* full = GetScore();
        if (full == nullptr)
            return;
        if (auto* record = full->GetPart (partIndex); record != nullptr && savedRecord != nullptr)
            std::swap (*record, *savedRecord);
        if (part != nullptr)
        {
            part->Exchange();
            return;
        }
        // The part view the task ran in is gone: the one shown now for the same record
        // takes the part's breaks from the full score again and, when the step changed
        // the record, its layout settings.
        auto* shown = Model().shownScore;
        if (shown == nullptr || shown == full || shown->GetFullScorePointer() != full || full->GetShownPart() != partIndex)
            return;
        for (auto& bar : shown->GetBars())
        {
            bar.lineBreak = bar.makeSystem = 0;
        }
        shown->TakePartBreaks();
        if (const auto* record = full->GetPart (partIndex); record != nullptr && savedRecord != nullptr)
        {
            TakePartLayout (*shown, *record);
            shown->RecalcNameAreas();
            shown->RespaceAllBars();
            shown->RelayoutAll();
        }
        else
            shown->BreakSystems (true);
        SetRepaintAll();
    }
    void Refresh() override
    {
        CScoreTask::Refresh();
        if (part != nullptr)
            part->Refresh();
    }
    int64_t SavedBytes() const override
    {
        return CScoreTask::SavedBytes() + (part != nullptr ? part->SavedBytes() : 0)
               + (savedRecord != nullptr ? (int64_t) sizeof (TPartInfo) : 0);
    }
    void ForgetDocument (const CScore& gone) override
    {
        if (part != nullptr && part->GetScore() == &gone)
            part.reset();
    }

private:
    static juce::String RecordText (const TPartInfo& record)
    {
        XmlTree tree ("Part");
        XmlTreeOut out (*tree.Root());
        CPartsXml::WritePartRecord (record, out);
        return tree.Root()->toString();
    }
    std::unique_ptr<CScoreTask> part;
    bool taken = false;
    int partIndex = -1;
    std::unique_ptr<TPartInfo> savedRecord; // the record before the task, after an undo the record after it
};

bool IsPartView (const CScore* s)
{
    return s != nullptr && s->GetFullScorePointer() != nullptr && s->GetFullScorePointer() != s;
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

void CUndoList::DoTask (std::unique_ptr<CScoreTask> task)
{
    if (task == nullptr)
        return;
    CScore* worked = task->GetScore();
    // A task run in a part view goes on the full score's list, the one undo reads, inside
    // a step that also saves what the task changes there.
    std::unique_ptr<CPartViewStep> step;
    if (IsPartView (worked))
    {
        step = std::make_unique<CPartViewStep>();
        if (! step->BeginFor (*worked->GetFullScorePointer(), task->GetName()))
            step.reset();
        // Beginning the step made it the full score's running entry; the task stays the
        // part's.
        worked->SetCurrentTask (task.get());
    }
    // A failure puts back what the task saved, then what the step saved.
    const auto fail = [&task, &step]
    {
        RollBack (task);
        if (step != nullptr)
            step->Rollback();
        step.reset();
    };
    try
    {
        if (! task->RunDialog())
            return;
        task->Execute();
        task->Refresh();
        if (step != nullptr && ! step->IsOk())
            ThrowTaskMemoryError();
        if (task->IsOk() && task->IsUndoable() && task->IsChanged())
        {
            if (step != nullptr)
            {
                step->Take (std::move (task));
                worked->SetCurrentTask (nullptr);
                CUndoList (*worked->GetFullScorePointer()).AddTask (std::move (step));
            }
            else
                AddTask (std::move (task));
        }
    }
    catch (const std::bad_alloc&)
    {
        fail();
        if (auto& report = EditState().reportMemoryError)
            report();
    }
    catch (...)
    {
        fail();
    }
    ForgetItemPointers();
    if (task != nullptr && score.GetCurrentTask() == task.get())
        score.SetCurrentTask (nullptr);
    ResyncSelections (score, worked, score.GetFullScorePointer());
}

void CUndoList::AddTask (std::unique_ptr<CScoreTask> task)
{
    if (task == nullptr)
        return;
    auto& list = score.undoList;
    auto& index = score.undoIndex;
    score.EraseUndoEntries ((size_t) std::max (index, 0), list.size());
    if (index >= CScore::kUndoLimit)
    {
        score.EraseUndoEntries (0, (size_t) CScore::kUndoDrop);
        index = (int) list.size();
    }
    // The newest entry may have saved more since it was pushed (a step pushed before its
    // change): it is counted again; the older ones keep what they held.
    if (! list.empty())
        score.RecountUndoEntry (*list.back());
    score.SetCurrentTask (task.get());
    score.AppendUndoEntry (std::move (task));
    index = (int) list.size();
    score.SetModifiedAndUnsaved (true);
    // The memory rule drops the oldest entries as the count rule does, never the new one.
    // Over the budget the whole list is counted again before anything goes.
    if (score.GetCountedUndoBytes() > score.GetUndoBudget())
        score.RecountUndoEntries();
    while (score.GetCountedUndoBytes() > score.GetUndoBudget() && list.size() > 1)
    {
        score.EraseUndoEntries (0, std::min ((size_t) CScore::kUndoDrop, list.size() - 1));
        index = (int) list.size();
    }
}

void CUndoList::Undo()
{
    // A gesture in progress ends first: its step goes below the one undone.
    EndGestureInProgress();
    auto& full = FullScoreOf (score);
    if (full.undoIndex <= 0 || full.undoIndex > (int) full.undoList.size())
        return;
    --full.undoIndex;
    auto& task = TaskOf (full.undoList[(size_t) full.undoIndex]);
    task.Exchange();
    MarkChanged (full);
    task.Refresh();
    ResyncSelections (full, &score, task.GetScore());
}

void CUndoList::Redo()
{
    EndGestureInProgress();
    auto& full = FullScoreOf (score);
    if (full.undoIndex < 0 || full.undoIndex >= (int) full.undoList.size())
        return;
    auto& task = TaskOf (full.undoList[(size_t) full.undoIndex]);
    ++full.undoIndex;
    task.Exchange();
    MarkChanged (full);
    task.Refresh();
    ResyncSelections (full, &score, task.GetScore());
}

void CUndoList::MarkChanged (CScore& full)
{
    // The document now differs from what was saved (or opened): closing it asks again.
    full.SetModifiedAndUnsaved (true);
    score.SetModifiedAndUnsaved (true);
}

juce::String CUndoList::GetUndoText() const
{
    const auto& full = FullScoreOf (score);
    if (full.undoIndex > 0 && full.undoIndex <= (int) full.undoList.size())
        return "Undo " + TaskOf (full.undoList[(size_t) full.undoIndex - 1]).GetName();
    return "Undo";
}

juce::String CUndoList::GetRedoText() const
{
    const auto& full = FullScoreOf (score);
    if (full.undoIndex >= 0 && full.undoIndex < (int) full.undoList.size())
        return "Redo " + TaskOf (full.undoList[(size_t) full.undoIndex]).GetName();
    return "Redo";
}

CScoreTask* CUndoList::GetTaskAt (int i) const
{
    const auto& list = score.undoList;
    return i >= 0 && i < (int) list.size() ? &TaskOf (list[(size_t) i]) : nullptr;
}

CScoreTask* CUndoList::GetCurrentTask() const
{
    return static_cast<CScoreTask*> (score.GetCurrentTask());
}

CScoreTask* RunningPartViewStep (CScore& score)
{
    auto* step = dynamic_cast<CPartViewStep*> (FullScoreOf (score).GetCurrentTask());
    return step != nullptr && step->IsRunning() ? step : nullptr;
}

void UndoTask()
{
    if (auto* shown = Model().shownScore)
        CUndoList (*shown).Undo();
}

void RedoTask()
{
    if (auto* shown = Model().shownScore)
        CUndoList (*shown).Redo();
}

void RemoveLastTask()
{
    if (auto* shown = Model().shownScore)
        shown->RemoveLastTask();
}
} // namespace kantorel
