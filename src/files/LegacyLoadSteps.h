#pragma once
// Load steps of the older binary score files that work on the whole document once its
// arrays and cells are read: the lyric lines of "LYRC" attached to the lyric items, the
// old note marks brought to the present glyphs and offsets, pairs of tracks that stood
// for one two-staff track merged, the engraver settings of "ENGR", the font map of
// "FMAP", the plug-in set-up of "VSTD" and the repair pass at the end.
//
// Every chunk reader checks counts, lengths and offsets against the bytes present; what
// does not fit is TError 3 (ChunkReader.h).

#include "items/LyricLine.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace kantorel
{
class CChunkReader;
class CScore;
class CTrack;
class CTrkBar;
struct CRawHead;
struct TLegacyFontMap;

// "LYRC": a big-endian int32 byte length, an int16 record count and that many verse
// records (items/LyricLine.h). A negative count, a record that does not fit the body, or
// more records than the body can hold is TError 3.
void ReadLegacyLyricLines (CChunkReader& reader, std::vector<CLyricLine>& lines);

// Older lyric items without their own text name a syllable of a line of the "LYRC"
// list: the line by their verse number, the syllable by their end-measure field. Each
// such item takes the syllable's text (Latin-1, converted to UTF-8) and the font of its
// style; a "_" without the extender flag or a "-" with the hyphen flag is dropped, and a
// "-" after it sets its hyphen flag. A line or syllable outside the list leaves the item
// without text: it takes the empty text the score file reads back for such an item.
void AttachLegacyLyrics (CScore& score, const std::vector<CLyricLine>& lines);

// The texts of expressions read from an older file are Latin-1: each becomes UTF-8 and
// its record grows to what the converted text needs (at most the 255 bytes a text has).
// An expression whose text flag is set over an empty text becomes one without text; an
// end slot or measure outside the score's range is held to it.
void ConvertLegacyExpressionTexts (CScore& score);

// The fingering and string marks of older notes and rests (kinds 100 to 116) take the
// present glyphs and their offsets from the note's stem direction and chord span.
void ConvertLegacyMarks (CRawHead& note);
// ConvertLegacyMarks for every live note and rest of every cell.
void ConvertLegacyMarksOfScore (CScore& score);

// Older files keep a piano part as two tracks: the upper staff carries a brace over the
// next staff (or a barline joined to it) in the first system and the lower one the
// brace's placeholder. Each such pair becomes one track of two staves: the lower track's
// items move to the upper track's cells on staff 1, the upper track becomes a grand
// staff with the lower track's clef on its second staff, and the lower track goes. The
// items of every other track are put on staff 0.
void MergeTwoStaffTracks (CScore& score);

// "ENGR": the engraver settings of the file, old coordinates converted.
void ReadLegacyEngraver (CScore& score, CChunkReader& reader, int fileVersion);

// The fixed font map of "FMAP": each symbol whose entry is in use becomes an entry of the
// score's font map, its family resolved through the file's stored fonts.
void BuildFontMapFromLegacy (CScore& score, const TLegacyFontMap& map);

// One plug-in of a "VSTD" chunk: its name, slot (device 2000 + slot), whether it is an
// effect, and its saved state.
struct TStoredPlugin
{
    juce::String name;
    int slot = 0;
    bool effect = false;
    bool hasState = false;
    juce::MemoryBlock state;
};
// Parses the tag text of a "VSTD" body (up to a zero byte or its end). Never reads past
// the text: a "Length" beyond it takes what is left, an unclosed tag ends the text.
std::vector<TStoredPlugin> ParsePluginSetup (const uint8_t* text, size_t length);
// Reads "VSTD" and gives each named instrument plug-in to the tracks on its slot, as far
// as the plug-ins of this computer have it; tracks whose plug-in is missing play on
// device 0. Nothing happens in a batch run. No library is loaded by a name the file
// gives: plug-ins are looked up among the scanned ones only.
void ReadPluginSetup (CScore& score, CChunkReader& reader);

// The repair pass after a "KRSC" file: measure lengths, tempi of files before 4.0, staff
// defaults, items whose size or heads do not fit, hairpin ends outside the score, lyric
// extenders over the following empty syllables, and the document's version numbers.
void RepairLegacyScore (CScore& score, int fileVersion);
// The old Mac and version-2 files name font families by number and keep no font list:
// a family the font table lacks in a jump, ending or text becomes the default family.
void ResolveUnknownFontFamilies (CScore& score);

// The old Mac and version-2 track records' drum map: staff positions, old head codes
// (brought to the present heads), pitches and voices of the 16 entries.
void SetOldDrumMap (CTrack& track, const int8_t drum[4][16]);

// Gives the track its measure count of empty cells, each ready to take items, and hands
// each to fill (when given) as it is made, so a reader can read its items in file order.
void MakeLegacyTrackCells (CScore& score, int track, int bars, const std::function<void (CTrkBar& cell)>& fill = {});

} // namespace kantorel
