#pragma once
// Notation of raw notes: recorded notes of a range of measures become notated notes with
// values, dots and ties across beats and bar lines, rests in the gaps, and beams. Works on
// the cells of one staff and voice, measure by measure, with process-wide settings.

#include "items/Meter.h"
#include "items/ItemContext.h"

namespace kantorel
{
class CItemBuffer;
struct CNote;

// One measure of the range: its cell and its meter (barClocks below the meter's length
// marks a pickup).
struct TNotateBar
{
    CItemBuffer* cell = nullptr;
    TMeter meter;
    // Set by the notation: how many voices have notes sounding past the measure's end.
    int voicesPastEnd = 0;
    // The item context of the cell (null: the context of no place).
    const CItemContext* items = nullptr;

    const CItemContext& Items() const { return items != nullptr ? *items : kUnplacedContext; }
};

// Writes rests over the gap from..to of a staff and voice of the measure: one whole rest
// for an empty measure, else rests cut at the beats. False when the cell has no room.
bool WriteRestsInGap (CItemBuffer& cell, const TNotateBar& bar, int from, int to, int staff, int voice);

struct TNotationSettings
{
    int grid = 120;          // one of 3840, 1920 ... 30
    bool allRawNotes = true; // false: only selected raw notes
    bool autoBeam = true;
    bool allVoices = false;
    // From the engraver settings and the recording options: triplets found in recorded
    // rhythm, and short gaps between notes played legato closed.
    bool detectTriplets = false;
    bool fillGaps = false;

    void Reset() { *this = TNotationSettings{}; }
};
TNotationSettings& NotationSettings();

void NotateSetup (int grid, bool allRawNotes, bool autoBeam, bool singleVoice);
// ((x + r - 1) div g) x g with r = g / 2 - 1.
int RoundToGrid (int x);
// Makes the record a notated note of the length: value, dots, clock. The stem follows
// the heads when fewer than two voices sound in the cell, else voices 0 and 4 stem up
// and the others down.
void InitNoteFromLength (CNote& note, int clock, int length, int voicesInCell = 1);

constexpr int kNotateOk = 0;
constexpr int kNotateFailed = 2;
// Notates the raw notes of one staff and voice over the measures; 0 on success, 2 when a
// cell cannot take more items (measures done so far stay notated). With allVoices the
// raw notes of every voice of the staff are taken and overlapping ones are parted into
// the voice and the next one; afterwards an untied note of a quarter or longer takes into
// its chord the tied note of the other voice that starts with it and has its value.
// Pieces of one note are tied with tie items; with
// detectTriplets three notes evenly in a beat become a triplet with its tuplet item.
int NotateRange (TNotateBar* bars, int count, int staff, int voice);
} // namespace kantorel
