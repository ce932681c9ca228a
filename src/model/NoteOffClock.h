#pragma once
// The millisecond counter that an audition's note-offs fall due by (model/PlaybackLink.h):
// juce::Time's, or one a test sets. An empty function puts juce::Time's back, and so does
// ResetPlaybackLink.

#include <cstdint>
#include <functional>

namespace kantorel
{
uint32_t NoteOffClockNow();
void SetNoteOffClock (std::function<uint32_t()> clock);
} // namespace kantorel
