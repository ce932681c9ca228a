#pragma once
// The rule by which two neighbouring notated items of a voice (two notes, or a note and
// the rest after it) may be written as one, and the merge of notes with the rests that
// follow them. Notate As and the MIDI import share it.

namespace kantorel
{
class CTrkBar;

// Whether items of the written values first and second, the first at clock, may be
// merged: both undotted, and the sum like a dotted value (one and a half times the longer
// on a 480-clock grid, at most 480, or ending on a multiple of 960), or one of 60 ... 1920
// starting on a multiple of half of it without crossing a beat.
bool CanMergeValues (int clock, int first, int second);
// The written value of a merged sum: the duration index of the longest value not above
// it and its dots. False when the sum is shorter than a 64th.
bool MergedValue (int sum, int& index, int& dots);
// Lets each undotted note of the voice that a rest of its staff and voice directly
// follows absorb the rest where the rule allows; then the clocks follow. The number of
// rests absorbed.
int MergeNotesWithRests (CTrkBar& cell, int voice);
} // namespace kantorel
