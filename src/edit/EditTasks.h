#pragma once
// Start-up registration of the edit framework's tasks: the application hands in the
// dispatcher's registration functions and the services of higher floors (this floor may
// not include them), and the tasks of Cut, Clear, Copy, Paste and its modes, Quick Copy,
// the remove commands, the erase commands and Delete Track fill their slots.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace kantorel
{
class CScore;
class CScoreTask;

using TEditTaskMaker =
    std::function<std::unique_ptr<CScoreTask> (CScore& score, const juce::String& name, int cmd, int param)>;

// The maker of a task class: the task started on the score, or none when it does not start
// (the class includes the task base).
template <class Task>
std::unique_ptr<CScoreTask> StartedTask (CScore& score, const juce::String& name, int cmd, int param)
{
    auto task = std::make_unique<Task>();
    if (! task->Start (&score, name, cmd, param))
        return nullptr;
    return task;
}

struct TEditServices
{
    std::function<void (const juce::String& taskName, TEditTaskMaker maker)> setTaskMaker;
    std::function<bool (const juce::String& slotName, std::function<void (int id, int param)> handler)> setHandler;
    std::function<void (int id, int param)> executeCommand;
    std::function<int()> askTooManyBeats;
};

void InstallEditTasks (const TEditServices& services);

// The task of a slot, started on the score (for the installer and the tests); null for
// names this floor does not make.
std::unique_ptr<CScoreTask> MakeEditTask (const juce::String& taskName, CScore& score, const juce::String& name,
                                          int cmd, int param);
} // namespace kantorel
