#pragma once
// Start-up wiring of the inspector side panel: its services from the track commands, the
// plug-in windows and the main view, and the command that shows it.

namespace kantorel
{
void WireInspector();
} // namespace kantorel
