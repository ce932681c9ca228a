#pragma once
// The built-in table of 27 fretted-instrument tunings: a name, a string count and the
// open-string pitches (MIDI note numbers, string 1 first; string 1 is the top line of a
// tablature staff). A track keeps its own strings; the table offers ready-made sets and
// names the set a track uses.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
constexpr int kFrettedTuningCount = 27;
constexpr int kMaxTuningStrings = 8; // a track stores at most eight string pitches

struct TFrettedTuning
{
    const char* name;
    int32_t stringCount; // 3 to 7
    uint8_t pitches[7];
};

extern const TFrettedTuning FrettedTuningTable[kFrettedTuningCount];

// The row's name; empty outside 0-26.
juce::String GetTuningName (int row);
// Writes the row's stringCount pitches into the first slots (string 1 first) and leaves
// the others; row must be 0-26 (nothing is written otherwise).
void GetTuningPitches (int32_t (&slots)[kMaxTuningStrings], int row);
// The first row with numStrings strings whose pitches equal pitches[0 .. numStrings-1],
// else -1. Pitches beyond the eighth count as 0.
int FindTuning (int numStrings, const uint8_t (&pitches)[kMaxTuningStrings]);
} // namespace kantorel
