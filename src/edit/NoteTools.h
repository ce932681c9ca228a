#pragma once
// The ending, modify, composer, playback-time and redo-pitch tasks keep their dialog
// hooks and the dialogs' remembered values in process-wide records; this clears them all
// (start-up of a test, the application's reset).

namespace kantorel
{
void ResetNoteTools();
} // namespace kantorel
