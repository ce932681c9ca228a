#pragma once
// Start-up registration of the Notes menu's beam, glissando, humanize and capo tasks.

#include "edit/EditTasks.h"

#include <functional>

namespace kantorel
{
void InstallBeamCommandTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
