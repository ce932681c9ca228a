/*
 * Turns a slot name into a started rewrite task, and renotates measures on behalf of a task that
 * is already running. Start-up hands the kMakers table to the dispatcher, while MakeRewriteTask
 * looks up the same table directly, plus two names of its own. Both routes end in Started, which
 * gives back a task only when its Start succeeds. RenotateBars works differently: it runs a nested
 * task at once, borrows the score's selection for it and sends its saves to the outer task.
 */
#include "edit/RewriteTasks.h"

#include "edit/NotateAsTask.h"
#include "edit/QuantizeTask.h"
#include "edit/RhythmTasks.h"
#include "edit/StaffChangeTask.h"
#include "edit/TranscribeTask.h"
#include "edit/TransposeTask.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/Selection.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <vector>

namespace kantorel
{
namespace
{
// A selection counts only when both its track range and its measure range are set.
bool HasSelection (const CScore& score)
{
    const auto& s = score.GetSelection();
    return s.firstTrack != CSelection::kNone && s.lastTrack >= 0 && s.firstBar != CSelection::kNone && s.lastBar >= 0;
}

// Null means either that a needed selection is absent or that Start refused; callers cannot tell
// the two apart. The selection is checked before the task is built.
template <class Task, bool needsSelection = false>
std::unique_ptr<CScoreTask> Started (CScore& score, const juce::String& name, int cmd, int param)
{
    if (needsSelection && !HasSelection (score))
        return nullptr;
    auto task = std::make_unique<Task>();
    if (!task->Start (&score, name, cmd, param))
        return nullptr;
    return task;
}

// The caller's name is dropped: the undo name follows from the command, since one slot serves
// several Notate As variants.
std::unique_ptr<CScoreTask> NotateAs (CScore& score, const juce::String&, int cmd, int param)
{
    return Started<CNotateAsTask, true> (score, CNotateAsTask::UndoName (cmd), cmd, param);
}

// The notation redone inside another task: every save goes to that task.
class CRenotateTask : public CNotateTask
{
public:
    // Holds only a reference, so the running task must outlive this one.
    explicit CRenotateTask (CScoreTask& r) : running (r) {}
    bool SaveTrackBar (int t, int b) override { return running.SaveTrackBar (t, b); }
    bool SaveBars (int a, int b) override { return running.SaveBars (a, b); }

private:
    CScoreTask& running;
};

using TMake = std::unique_ptr<CScoreTask> (*) (CScore& score, const juce::String& name, int cmd, int param);

// Slot names need not match the class made: "CTranscribeTask" makes a CNotateTask and
// "CChangeStaffTask" a CNewStaffTask. The slot name is the lookup key, so renaming a class must
// not change it.
const std::pair<const char*, TMake> kMakers[] = {
    {"CTransposeTask", Started<CTransposeTask>},
    {"CQuantizeTask", Started<CQuantizeTask>},
    {"CEnharmonicTask", Started<CEnharmonicTask, true>},
    {"CChangeStaffTask", Started<CNewStaffTask, true>},
    {"CNotateAsTask", NotateAs},
    {"CTranscribeTask", Started<CNotateTask>},
    {"CNotesToRawTask", Started<CNoteToRawTask>},
    {"CDrumTask", Started<CDrumTask>},
    {"CNoteValueTask", Started<CDurationTask>},
};
} // namespace

std::unique_ptr<CScoreTask> MakeRewriteTask (const juce::String& taskName, CScore& score, const juce::String& name,
                                             int cmd, int param)
{
    // These two names are answered here only; they are not in kMakers, so InstallRewriteTasks does
    // not register them.
    if (taskName == "CMeter4ToMeter8Task")
        return Started<CMeter4ToMeter8Task> (score, name, cmd, param);
    if (taskName == "CDurationTask")
        return Started<CDurationTask> (score, name, cmd, param);
    for (const auto& [slot, make] : kMakers)
        if (taskName == slot)
            return make (score, name, cmd, param);
    return nullptr;
}

void RenotateBars (CScoreTask& running, int track, int firstBar, int lastBar)
{
    auto* score = running.GetScore();
    if (score == nullptr || score->GetTrack (track) == nullptr)
        return;
    // Measures outside the score are cut off: with 10 measures, -2..12 becomes 0..9. An empty
    // score gives a last measure of -1 and ends at the next test.
    firstBar = std::max (0, firstBar);
    lastBar = std::min (lastBar, score->GetBars().Count() - 1);
    if (firstBar > lastBar)
        return;
    // The walk takes the selection: the notes and rests of the measures stand in for it,
    // and the document's own selection comes back afterwards.
    auto& sel = score->GetSelection();
    // Only the four bounds are remembered. The selected state of single notes is not, and the
    // notes of these measures end up deselected.
    const int bounds[] = {sel.firstTrack, sel.lastTrack, sel.firstBar, sel.lastBar};
    for (int b = firstBar; b <= lastBar; ++b)
        if (auto* c = score->GetTrkBar (track, b); c != nullptr && c->HasBuffer())
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                if (i->type == ItemType::kNote || i->type == ItemType::kRest)
                    i->Ops().SelectAll (*i);
    sel.firstTrack = sel.lastTrack = track;
    sel.firstBar = firstBar;
    sel.lastBar = lastBar;
    // The bounds must already cover the measures when Start runs. If Start refuses, the steps
    // below still clear the marks and put the bounds back. They fetch cells and items afresh
    // instead of keeping pointers across Execute, which rewrites the notation.
    CRenotateTask task (running);
    if (task.Start (score, "Drag Note Time", cmd::Transcribe, 0))
        task.Execute();
    // The notes of the measures end unselected, as the new notation does.
    for (int b = firstBar; b <= lastBar; ++b)
        if (auto* c = score->GetTrkBar (track, b); c != nullptr && c->HasBuffer())
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                if (i->type == ItemType::kNote || i->type == ItemType::kRest)
                    i->Ops().DeselectAll (*i);
    sel.firstTrack = bounds[0];
    sel.lastTrack = bounds[1];
    sel.firstBar = bounds[2];
    sel.lastBar = bounds[3];
    // CRenotateTask forwards only the saves, so the outer task is told of the change here.
    running.SetChanged();
}

// Does nothing when the callback is empty. The makers are plain functions, so what is registered
// depends on no object's lifetime.
void InstallRewriteTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (!setTaskMaker)
        return;
    for (const auto& [slot, make] : kMakers)
        setTaskMaker (slot, make);
}
} // namespace kantorel
