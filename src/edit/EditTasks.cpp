/*
 * Ties task slot names to makers that build and start the matching task. InstallEditTasks puts the
 * services into the edit state and registers the table with the dispatcher, while MakeEditTask
 * searches the same table directly. A maker hands back a started task, or null when it did not
 * start, so the result must be tested.
 */
#include "edit/EditTasks.h"

#include "edit/DeleteTask.h"
#include "edit/EditState.h"
#include "edit/EraseTask.h"
#include "edit/InsertDynamicTask.h"
#include "edit/NoteHeadTask.h"
#include "edit/NudgeTask.h"
#include "edit/TieTask.h"
#include "edit/PasteTask.h"
#include "model/Score.h"
#include "util/CommandIds.h"
#include "widgets/YesNoCancel.h"

namespace kantorel
{
namespace
{
// A command without a mode of its own gives a plain paste.
int PasteMode (int cmd)
{
    switch (cmd)
    {
        case EditCommand::kMerge: return CPasteTask::kMerge;
        case EditCommand::kPasteAsCue: return CPasteTask::kCue;
        case EditCommand::kPasteSpecial: return CPasteTask::kSpecial;
        default: return CPasteTask::kPaste;
    }
}

using TMake = std::unique_ptr<CScoreTask> (*) (CScore& score, const juce::String& name, int cmd, int param);

// Each task slot of this floor with the maker that fills it.
const std::pair<const char*, TMake> kMakers[] = {
    {"CCutTask",
     [] (CScore& score, const juce::String& name, int cmd, int param)
     {
         // Copied before the delete task exists, so the copy sees the items still in place.
         CopySelection (score);
         return StartedTask<CDeleteTask> (score, name, cmd, param);
     }},
    {"CClearTask", StartedTask<CDeleteTask>},
    {"CDeleteNoteMarksTask", StartedTask<CDeleteTask>},
    {"CPasteTask", [] (CScore& score, const juce::String& name, int cmd, int)
     { return StartedTask<CPasteTask> (score, name, cmd, PasteMode (cmd)); }},
    {"CPasteSpecialTask", [] (CScore& score, const juce::String& name, int cmd, int)
     { return StartedTask<CPasteTask> (score, name, cmd, PasteMode (cmd)); }},
    {"CQuickCopyTask",
     [] (CScore& score, const juce::String& name, int, int)
     {
         CopySelection (score);
         // Passes the ordinary paste command in place of its own, so the task starts just as for
         // Paste.
         return StartedTask<CPasteTask> (score, name, EditCommand::kPaste, CPasteTask::kPaste);
     }},
    {"CEraseTask", StartedTask<CEraseTask>},
    {"CEraseBarTask", StartedTask<CEraseBarTask>},
    {"CBreakBarlineTask", StartedTask<CBreakBarlineTask>},
    {"CEraseBracketTask", StartedTask<CEraseBracketTask>},
    {"CDeleteTrackTask", StartedTask<CDeleteTrackTask>},
    {"CMoveTask", StartedTask<CMoveTask>},
    {"CNudgeTask", StartedTask<CNudgeTask>},
    {"CNoteHeadTask", StartedTask<CNoteHeadTask>},
    {"CAddTieTask", StartedTask<CAddTieTask>},
    // The dynamics palette's commands: the dynamic or hairpin of the row at the current
    // position.
    {"CInsertDynamicTask",
     [] (CScore& score, const juce::String& name, int cmd, int) -> std::unique_ptr<CScoreTask>
     {
         // This task begins from a position and a palette row, so it does not go through
         // StartedTask. The row is the distance from LastPalette: LastPalette + 3 gives row 3.
         auto task = std::make_unique<CInsertDynamicTask>();
         if (! task->BeginInsert (&score, name, score.GetCurrentPos(), cmd - cmd::LastPalette))
         {
             // A failed begin is rolled back before the task is destroyed.
             task->Rollback();
             return nullptr;
         }
         return task;
     }},
};
} // namespace

std::unique_ptr<CScoreTask> MakeEditTask (const juce::String& taskName, CScore& score, const juce::String& name,
                                          int cmd, int param)
{
    for (const auto& [slot, make] : kMakers)
        if (taskName == slot)
            return make (score, name, cmd, param);
    return nullptr;
}

void InstallEditTasks (const TEditServices& services)
{
    auto& edit = EditState();
    edit.executeCommand = services.executeCommand;
    edit.askTooManyBeats = services.askTooManyBeats;
    // The tasks' yes/no questions in the program's own question box.
    edit.askYesNo = [] (const juce::String& message, const juce::String& question)
    {
        CYesNoCancel box (message, question, "No", "Yes");
        // Only a result of 1 counts as Yes; every other result is taken as No.
        return box.RunModal() == 1;
    };
    // Calling an empty std::function throws, so each registration is skipped when its service is
    // not given.
    if (services.setTaskMaker)
        for (const auto& [slot, make] : kMakers)
            services.setTaskMaker (slot, make);
    if (services.setHandler)
        services.setHandler ("copy", [] (int, int)
                             {
                                 // Looks up the shown score when the command runs, not at
                                 // installation, and does nothing when there is none.
                                 if (auto* shown = Model().shownScore)
                                     CopySelection (*shown);
                             });
}
} // namespace kantorel
