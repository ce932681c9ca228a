#pragma once
// Note values: index 0 to 7 = 3840, 1920, 960, 480, 240, 120, 60, 30 clocks (breve to
// 64th, 480 clocks to the quarter note), the conversions between clocks and an index
// with dots, the note-value pop-up menu and the clef keys of the digit row.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kantorel
{
constexpr int kNoteValueCount = 8;

// The clocks of an index; indices outside 0 to 7 are clamped.
int NoteValueClocks (int index);
// The first index whose value is not above the clocks; 7 when none.
int NoteValueIndexOf (int clocks);
// The index as above and the dots (0 to 2); clocks of 0 or less give index 7, no dot.
void NoteValueAndDots (int clocks, int& index, int& dots);
// The value with its dots, times denominator / numerator when the numerator is not 0.
double DottedClocks (int index, int dots, int numerator, int denominator);
// "0" to "8" give the clef kinds 0, 1, 2, -1, 3, 6, 5, -1, 4; other characters -1.
int ClefOfDigitKey (juce::juce_wchar key);

// The pop-up menu of note values ("Half Note" id 2 to "One Twenty Eighth Note" id 8) at a
// screen point, the current one ticked; true and the chosen id stored when chosen.
bool ChooseNoteValuePopup (juce::Point<int> screenPoint, int& value);
} // namespace kantorel
