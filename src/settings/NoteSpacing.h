#pragma once
// How much horizontal space follows a note of each duration, plain, dotted and in a
// triplet: the table, its built-in curves, the "NoteSpacing" element, the older binary
// chunk and the note-spacing library files.

#include "util/Xml.h"
#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
class CChunkReader;

// Entries by duration index: 0 breve, 1 whole .. 7 64th, 8 128th (only the older chunk
// fills it). Values in hundredths of a staff space.
struct TNoteSpacing
{
    enum Variant
    {
        Normal,
        Dotted,
        Triplet,
        Reserved
    };
    static constexpr int kEntries = 9;
    int16_t entry[kEntries][4] = {};

    bool operator== (const TNoteSpacing& o) const;
};
static_assert (sizeof (TNoteSpacing) == 72);

// Rebuilds entries 0 to 7 from curve 0 (standard), 1 ("Fibonacci") or any other value
// (2, "Proportional"), scaled by factor; every value is at least 120.
void SetNoteSpacingPreset (TNoteSpacing& table, float factor, int curve);
// The value for a duration (clamped to 0 to 7): dotted before triplet before normal.
int16_t GetNoteSpacingValue (const TNoteSpacing& table, int durationIndex, bool dotted, bool triplet);

// The 24 attributes "<Duration><Variant>" (Part of the keyword tables).
void WriteNoteSpacingXml (const TNoteSpacing& table, XmlOut& element);
// Attributes present replace their value; missing ones keep it.
void ReadNoteSpacingXml (TNoteSpacing& table, const XmlNode& element);

// Writes a "NoteSpacing" library file through a temporary file; failures are reported.
bool SaveNoteSpacingFile (const TNoteSpacing& table, const juce::File& file);
// The "Save Settings As" command: asks for a file in the "Note Spacing" library folder.
void SaveNoteSpacingAs (const TNoteSpacing& table);
// Reads a library file; one that does not parse or whose root is not "NoteSpacing"
// changes nothing, is reported and returns false.
bool LoadNoteSpacingFile (TNoteSpacing& table, const juce::File& file);

// Reads the older "ALOT" chunk (entries 1 to 8, each value x 5). Without the chunk, or
// when it holds fewer than its 32 values, the table is unchanged and false is returned.
bool ReadNoteSpacingChunk (TNoteSpacing& table, CChunkReader& reader);
} // namespace kantorel
