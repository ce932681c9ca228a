/*
 * Hands the caller's registry a maker for each of four edit tasks, keyed by class name, and
 * returns at once when given an empty function, since calling that would throw.
 */
#include "edit/BeamCommandTasks.h"

#include "edit/AddGlissTask.h"
#include "edit/BeamTask.h"
#include "edit/CapoTask.h"
#include "edit/HumanizeTask.h"

namespace kantorel
{
void InstallBeamCommandTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CBeamTask", StartedTask<CBeamTask>);
    setTaskMaker ("CAddGlissTask", StartedTask<CAddGlissTask>);
    setTaskMaker ("CHumanizeTask", StartedTask<CHumanizeTask>);
    setTaskMaker ("CCapoTask", StartedTask<CCapoTask>);
}
} // namespace kantorel
