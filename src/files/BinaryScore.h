#pragma once
// The older binary score file: a big-endian chunk stream that starts with the header
// chunk "KRSC" and holds the arrays of tracks, pages, systems and measures, one "COND"
// chunk per measure, one "BDAT" chunk per cell and optional chunks up to an end marker.
// Nothing writes this format; it is read into a fresh document and saved as XML.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
class CChunkReader;
class CScore;

// One output device an older file names: its number there and its name.
struct TStoredDevice
{
    int32_t number = 0;
    juce::String name;
};

// Reads the file into the score. Returns 0; a damaged file throws TError 3, one that
// needs a later version TError 5 (the open dispatcher turns them into its messages). The
// process-wide legacy read state is cleared on every exit.
int LoadBinaryScore (CScore& score, CChunkReader& reader);
// The header chunk "KRSC"; TError 3 when the first chunk is not it, 5 for a later
// minimum version.
int ReadBinaryHeader (CScore& score, CChunkReader& reader);
// The arrays, the measure and cell chunks, the load steps and the optional chunks.
int ReadBinaryBody (CScore& score, CChunkReader& reader);

// The "ODEV" chunk: the file's output devices by number and name (the name's form
// follows the version). A missing chunk leaves the list empty.
void ReadOutputDevices (CChunkReader& reader, std::vector<TStoredDevice>& devices, int fileVersion, int release);
// Moves every track from a stored device number to the MIDI output of this computer
// that has the stored name (output 0 when none has it); a track on no listed device, on
// a port this computer lacks, or on a plug-in plays on device 0.
void RemapStoredDevices (CScore& score, std::vector<TStoredDevice>& devices);

// Load steps shared by the older readers.
// An ottava stored once per measure becomes one ottava over the run of measures.
void MergeOttavaRuns (CScore& score);
// The fonts of the items name the file's stored family numbers: they become families of
// the font table, and sizes of files before 5.0 are scaled to the present point sizes.
// Items with fonts of their own are converted: expressions and tempo marks.
void ConvertLegacyFonts (CScore& score, int fileVersion);
// Staff and system positions stored from the top become distances.
void ConvertLegacyDistances (CScore& score);
} // namespace kantorel
