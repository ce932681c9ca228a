#pragma once
// Resets every process-wide state of the playback folder: the instrument definitions and
// the port directory, the MIDI object and its clock, the scheduler, the input queue, the
// metronome and the transport.

namespace kantorel
{
void ResetPlayback();
} // namespace kantorel
