#pragma once
// A plain-text summary of a score model (tracks; measures with meter, key, barlines and
// breaks; items with type, clock, staff, voice, duration and pitches; title blocks), and
// the counts of its notes that tests and the score-dump tool compare.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
class CScore;

struct TScoreCounts
{
    int tracks = 0, measures = 0;
    int notes = 0;      // note heads with a pitch, chord and grace heads included
    int chordNotes = 0; // heads after the first of a chord
    int grace = 0;      // heads of grace notes
    int rests = 0;
    int64_t pitchSum = 0; // written MIDI pitches of the heads, middle C 60
};

TScoreCounts CountScore (const CScore& score);
// {"tracks": .., "measures": .., "notes": .., "chordNotes": .., "grace": .., "rests": .., "pitchSum": ..}
juce::String CountsJson (const TScoreCounts& counts);
juce::String ErrorJson (int code);
juce::String DumpScore (const CScore& score);
} // namespace kantorel
