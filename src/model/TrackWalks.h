#pragma once
// Walks over a track's staves and note heads, shared by the track operations.

#include <juce_core/juce_core.h>

#include <functional>

namespace kantorel
{
class CScore;
class CStaff;
class CTrack;
class CTrkBar;
struct CRawNote;

// The track's staff in every system (the scroll view's one system when it is shown).
void ForEachTrackStaff (CScore* score, int track, const std::function<void (CStaff&)>& f);
// Every head of every live note and raw note of every cell of the track.
void ForEachTrackHead (CTrack& track, const std::function<void (CTrkBar&, CRawNote&, int head)>& f);
// The strings of a line map from the top (at most eight): their count, and their staff
// positions into positions when given.
int CountLineMapStrings (int lineMap, int* positions);
// Removes head h of a note of the buffer, closing the room it held (a note's last head
// deletes the note); the note afterwards (moved, or null when the buffer refused).
CRawNote* RemoveNoteHead (class CItemBuffer& buffer, CRawNote* note, int h);
// Transposes the heads of the cell's notes by semitones (a head that would leave 0..127
// stays), spelled by the clef and key in effect; ties follow their heads, stems of voices
// the track leaves automatic turn, beams and tuplets over the notes are fitted again.
void TransposeCellNotes (CTrkBar& cell, int delta);
// Moves the cell by semitones: its key signatures, its notes (TransposeCellNotes) and the
// chord symbols and other items that carry pitches, then rebuilds its changed items.
void TransposeCell (CTrkBar& cell, int delta);
// Cuts a definition path at backslashes; the text from the first "[" to the next "]" is
// taken out first and cut the same way into subParts (an unclosed "[" stays in the path).
void SplitInstrumentPath (const juce::String& path, juce::StringArray& parts, juce::StringArray& subParts);
} // namespace kantorel
