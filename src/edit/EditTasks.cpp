#include "edit/EditTasks.h"

#include "edit/DeleteTask.h"
#include "edit/EditState.h"
#include "edit/EraseTask.h"
#include "edit/PasteTask.h"
#include "model/Score.h"
#include "widgets/YesNoCancel.h"

namespace kantorel
{
namespace
{
template <class Task> std::unique_ptr<CScoreTask> Started (CScore& score, const juce::String& name, int cmd, int param)
{
    auto task = std::make_unique<Task>();
    if (! task->Start (&score, name, cmd, param))
        return nullptr;
    return task;
}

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

const char* const kTaskNames[] = { "CCutTask",          "CClearTask",        "CDeleteNoteMarksTask", "CPasteTask",
                                   "CPasteSpecialTask", "CQuickCopyTask",    "CEraseTask",           "CEraseBarTask",
                                   "CBreakBarlineTask", "CEraseBracketTask", "CDeleteTrackTask",     "CMoveTask" };
} // namespace

std::unique_ptr<CScoreTask> MakeEditTask (const juce::String& taskName, CScore& score, const juce::String& name,
                                          int cmd, int param)
{
    if (taskName == "CCutTask")
    {
        CopySelection (score);
        return Started<CDeleteTask> (score, name, cmd, param);
    }
    if (taskName == "CClearTask" || taskName == "CDeleteNoteMarksTask")
        return Started<CDeleteTask> (score, name, cmd, param);
    if (taskName == "CPasteTask" || taskName == "CPasteSpecialTask")
        return Started<CPasteTask> (score, name, cmd, PasteMode (cmd));
    if (taskName == "CQuickCopyTask")
    {
        CopySelection (score);
        return Started<CPasteTask> (score, name, EditCommand::kPaste, CPasteTask::kPaste);
    }
    if (taskName == "CMoveTask")
        return Started<CMoveTask> (score, name, cmd, param);
    if (taskName == "CEraseTask")
        return Started<CEraseTask> (score, name, cmd, param);
    if (taskName == "CEraseBarTask")
        return Started<CEraseBarTask> (score, name, cmd, param);
    if (taskName == "CBreakBarlineTask")
        return Started<CBreakBarlineTask> (score, name, cmd, param);
    if (taskName == "CEraseBracketTask")
        return Started<CEraseBracketTask> (score, name, cmd, param);
    if (taskName == "CDeleteTrackTask")
        return Started<CDeleteTrackTask> (score, name, cmd, param);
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
        return box.RunModal() == 1;
    };
    if (services.setTaskMaker)
        for (const char* name : kTaskNames)
            services.setTaskMaker (name, [task = juce::String (name)] (CScore& score, const juce::String& undoName,
                                                                       int cmd, int param)
                                   { return MakeEditTask (task, score, undoName, cmd, param); });
    if (services.setHandler)
        services.setHandler ("copy", [] (int, int)
                             {
                                 if (auto* shown = Model().shownScore)
                                     CopySelection (*shown);
                             });
}
} // namespace kantorel
