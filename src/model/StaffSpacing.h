#pragma once
// Spacing of staves and systems by the items between them.

namespace kantorel
{
class CScore;
class CLine;

// On staves that carry syllables, slurs that run through the syllables go to the other
// side of their notes where they are clear of them there; then the staves move apart
// from their neighbours (the staves of their own part, the next system) where their
// items meet, as the page's automatic spacing does; the systems keep their pages and
// distances, the room is added to them.
void SpaceStavesByItems (CScore& score);
// Staves that carry texts or syllables move apart from their neighbours and from the page's
// title block where their items meet them (texts a file stacks above a staff, as a MIDI
// file's lyric and marker events are).
void SpaceStavesWithTexts (CScore& score);
// The reach of the notes of a track's staves (a mask of staff rows) in one system, heads,
// stems and the marks below and above them included, in hundredths of a space from the
// middle line: lowest below it, highest above it. Both are INT_MIN, and the result false,
// when those staves hold no note there.
bool NoteReach (CScore& score, const CLine& line, int track, unsigned staves, int& lowest, int& highest);
// The verse lines of a track's staff in one system that carry syllables move down until
// the first of them stands clear of the lowest note of the staves the syllables belong to
// (heads, stems and the marks below the notes) and each of the others a line of the font
// below the one before, in the largest of the syllables' fonts; lines already clear stay
// where they are. Then the staff moves apart from its neighbours where the syllables meet
// them. True when anything moved.
bool LowerVersesBelowNotes (CScore& score, CLine& line, int track);
} // namespace kantorel
