#pragma once
// The one place start-up fills the hooks and slots of every floor: the lower floors'
// interfaces (drag tasks, the score viewer, the importers, the playback link), the
// dispatcher's task and handler slots and the application's own handlers. The real
// start-up calls it once; the command report and the start-up wiring test call it to see
// what the program fills.

namespace kantorel
{
void WireStartup();
} // namespace kantorel
