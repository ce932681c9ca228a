#pragma once
// Start-up registration of the ending, modify, composer, playback-time and redo-pitch
// tasks with the dialogs that answer them.

#include "edit/EditTasks.h"

namespace kantorel
{
// While Redo Pitches is on: takes one complete chord out of the MIDI input queue and runs
// the Redo Pitches command with it; the number of its notes (0: none waiting or off).
int PollRedoPitchChord();

void InstallNoteToolTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
