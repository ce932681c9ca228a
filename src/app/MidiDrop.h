#pragma once
// A Standard MIDI File dropped on a page of the shown score: its notes replace the cells
// of the drum track under the drop point from the measure under it on, as one undo step
// "Import Midi", and are notated.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
class CScore;
struct TScorePos;

struct TDroppedNote
{
    int64_t clock = 0; // from the start of the file, 480 a quarter
    int32_t duration = 0;
    uint8_t key = 60, velocity = 64;
};

// The notes of every track of a file, in clock order; a note-on without its note-off
// lasts to the end of its track. kMidiOk or the reader's code.
int ReadDroppedNotes (const void* data, size_t size, std::vector<TDroppedNote>& notes);

// Writes the notes into the track and measure of at. Returns 0 when notes were written,
// the reader's code for a file it cannot read (kept as the pending open result), -1 when
// nothing was done (no notes, no such track or measure, not a drum track, no undo step).
int ImportMidiIntoTrack (CScore& score, const TScorePos& at, const juce::File& file);
int ImportMidiNotes (CScore& score, const TScorePos& at, const std::vector<TDroppedNote>& notes);
} // namespace kantorel
