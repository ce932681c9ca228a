#pragma once
// Commands on the score at its current position: the chord library's Change Chord, which
// gives the selected chord frame of the current cell a frame of the library.

namespace kantorel
{
class CScore;

// Copies library frame n into the first selected chord frame of the current cell, with
// exactly one cell selected, as the step "Change Chord". False, nothing changed, for an
// index outside the library (the frame view sends -1 for an empty cell), without exactly
// one selected cell or without a selected frame there.
bool ApplyChordToScore (CScore& score, int n);
} // namespace kantorel
