#pragma once
// The undoable tasks that track operations of the model start: the drum part's voice
// change and the notation of the selection. InstallTrackTasks registers them with the
// model at start-up.

namespace kantorel
{
void InstallTrackTasks();
} // namespace kantorel
