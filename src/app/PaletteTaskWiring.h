#pragma once
// Start-up wiring of the palette commands' tasks (Add Mark, the drum palette's tasks, Show
// Tracks Transposed), the Tracks menu's Explode Track and Insert Instrument Change, and
// the harp pedal's edit task, with their dialogs.

namespace kantorel
{
void InstallPaletteAndTrackTasks();
} // namespace kantorel
