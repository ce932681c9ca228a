/*
 * Keeps the tunings as constant rows and works on them by row number: it gives a row's name,
 * copies its pitches, or finds the row that matches a set of strings. FindTuning's result can go
 * straight to the other two functions, since they reject its -1.
 */
#include "settings/FrettedTuningTable.h"

namespace kantorel
{
// Row order matters because FindTuning stops at the first match: rows 0 and 7 both hold 74, 71,
// 67, 62, so those pitches give row 0.
const TFrettedTuning FrettedTuningTable[kFrettedTuningCount] = {
    { "Banjo 4 String", 4, { 74, 71, 67, 62 } },
    { "Banjo Open G Tuning", 5, { 74, 71, 67, 62, 79 } },
    { "Banjo Open D Tuning", 5, { 74, 69, 66, 62, 79 } },
    { "Banjo Double C Tuning", 5, { 74, 72, 67, 60, 79 } },
    { "Banjo G Modal Tuning", 5, { 76, 71, 67, 62, 57 } },
    { "Banjo D Modal Tuning", 5, { 76, 71, 67, 62, 57 } },
    { "Banjo G Tuning", 5, { 76, 71, 67, 62, 57 } },
    { "Banjo Plectrum", 4, { 74, 71, 67, 62 } },
    { "Banjo Tenor", 4, { 93, 86, 79, 72 } },
    { "Bass 4 String", 4, { 55, 50, 45, 40 } },
    { "Bass 5 String", 5, { 55, 50, 45, 40, 35 } },
    { "Bass 6 String", 6, { 60, 55, 50, 45, 40, 35 } },
    { "Dulcimer DAA", 3, { 62, 69, 81 } },
    { "Dulcimer DAA (Unison A's)", 3, { 62, 69, 69 } },
    { "Dulcimer DAD", 3, { 62, 69, 74 } },
    { "Guitar", 6, { 76, 71, 67, 62, 57, 52 } },
    { "Guitar 7 String", 7, { 76, 71, 67, 62, 57, 52, 47 } },
    { "Guitar Drop D", 6, { 76, 71, 67, 62, 57, 50 } },
    { "Guitar D Tuning", 6, { 74, 69, 66, 62, 57, 50 } },
    { "Guitar DADGAD Tuning", 6, { 74, 69, 67, 62, 57, 50 } },
    { "Guitar Double D", 6, { 74, 71, 67, 62, 57, 50 } },
    { "Guitar G Tuning", 6, { 74, 71, 67, 62, 55, 50 } },
    { "Lute D Tuning French/English", 6, { 86, 81, 76, 72, 67, 62 } },
    { "Lute A Tuning French/English", 6, { 81, 76, 71, 67, 62, 57 } },
    { "Mandolin", 4, { 88, 81, 74, 67 } },
    { "Sitar", 7, { 84, 72, 67, 48, 55, 60, 65 } },
    { "Ukulele", 4, { 79, 76, 72, 79 } },
};

juce::String GetTuningName (int row)
{
    if (row < 0 || row >= kFrettedTuningCount)
        return {};
    return juce::String::fromUTF8 (FrettedTuningTable[row].name);
}

void GetTuningPitches (int32_t (&slots)[kMaxTuningStrings], int row)
{
    if (row < 0 || row >= kFrettedTuningCount)
        return;
    const auto& t = FrettedTuningTable[row];
    // A row has at most 7 strings, so the eight slots always suffice.
    for (int i = 0; i < t.stringCount; ++i)
        slots[i] = t.pitches[i];
}

int FindTuning (int numStrings, const uint8_t (&pitches)[kMaxTuningStrings])
{
    for (int row = 0; row < kFrettedTuningCount; ++row)
    {
        const auto& t = FrettedTuningTable[row];
        // The equal count also bounds the comparison below: stringCount is at most 7, so a
        // numStrings of 8 matches no row and pitches is not read past its end.
        if (t.stringCount != numStrings)
            continue;
        bool same = true;
        for (int j = 0; j < numStrings && same; ++j)
            same = t.pitches[j] == pitches[j];
        if (same)
            return row;
    }
    return -1;
}
} // namespace kantorel
