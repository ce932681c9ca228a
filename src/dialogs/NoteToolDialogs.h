#pragma once
// Start-up registration of the ending, modify, composer, playback-time and redo-pitch
// tasks with the dialogs that answer them.

#include "edit/EditTasks.h"

namespace kantorel
{
void InstallNoteToolTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
