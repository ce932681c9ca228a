#pragma once
// Spelling of chord-symbol roots and basses: the table of the three spellings of each
// pitch class, conversions between spellings and (letter, alteration), respelling of a
// whole chord name, and the accidental-code map of the pitch arithmetic.

#include <juce_core/juce_core.h>

namespace kantorel
{
// 12 rows (pitch classes) of 3 spellings; the column is an item's spelling choice.
extern const char* const PitchSpellingTable[12][3];

struct TLetterAlter
{
    int letter = 0; // 0..6 of "CDEFGAB"
    int alter = 0;  // -2..2
};
struct TSpellingCell
{
    int pitchClass = 0;
    int column = 0;
};

// The letter and alteration of a table cell; column and pitch class are taken in range.
TLetterAlter SpellingToLetter (int pitchClass, int column);
// The first cell equal to the spelling of (letter, alteration); (0, 0) when none is.
TSpellingCell LetterToSpelling (int letter, int alter);
// Respells the root and bass of a chord name by column (0..2).
juce::String RespellChordName (const juce::String& name, int column);
// The same with the German step chosen by the caller.
juce::String RespellChordName (const juce::String& name, int column, bool german);
// Root and bass of an English chord name in German letters: "Bb" becomes "B", "B" "H".
juce::String GermanChordName (const juce::String& name);
// The respelling split: the first character and every following "b", "#" or "x" form the
// root, then the suffix, and after a "/" the bass; true when a "/" was found.
bool SplitNameParts (const juce::String& name, juce::String& root, juce::String& suffix, juce::String& bass);
// Alteration -2..2 to the accidental code of the pitch arithmetic and back (codes outside
// the map read as alteration 0).
int AlterToAccidentalCode (int alter);
int AccidentalCodeToAlter (int code);
// The next spelling column of a pitch class: black keys alternate 0, 1; white keys run
// 0, 1, 2.
int NextSpellingColumn (int pitchClass, int column);
bool IsBlackKey (int pitchClass);
} // namespace kantorel
