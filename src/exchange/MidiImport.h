#pragma once
// MIDI import: a Standard MIDI File (format 0 or 1) becomes a new score. After the scan
// (MidiFile.h) the options are asked for, then the score gets one track per selected
// record and the measures the file needs; the conductor track gives tempo marks, meters,
// key changes, markers, title and copyright; every selected track gives raw notes (then
// notated on the record's grid), controller and data items, lyrics, texts and keys.
//
// Result codes: 0 done, 1 cancelled, 2 the score could not be built, 3 not a usable
// MIDI file. The importer shows nothing; the open dispatcher reports the code.

#include "exchange/MidiFile.h"
#include "model/PlaybackLink.h"

#include <functional>

namespace kantorel
{
class CScore;
class CTrkBar;

// The note values of the quantize indices, in clocks.
constexpr int kMidiNoteValues[8] = {3840, 1920, 960, 480, 240, 120, 60, 30};

// Process-wide state of the MIDI import: the seams that higher floors fill.
struct MidiImportState
{
    // The import options dialog: edits the records and options of the scan; false when
    // the user cancelled. Empty: the scan's records are imported as they are.
    std::function<bool (TMidiImport& state, const juce::String& fileName)> optionsDialog;
    // Lets a note directly followed by a rest of its voice absorb the rest where the
    // result is a valid note value (drum tracks after notation). Empty: left as is.
    std::function<void (CTrkBar& cell, int voice)> mergeNoteWithRest;
    // The instrument definition's entry for a General MIDI program (0 to 127) and a track
    // name; false when there is none. Empty: no track takes an entry.
    std::function<bool (int program, const juce::String& trackName, TInstrumentInfo& entry)> findInstrumentEntry;
    // Told when a phase of the import ends ("scan", "tracks", "layout"), for timings.
    std::function<void (const char* phase)> phaseDone;
    void Reset();
};
MidiImportState& MidiImport();

// The import entry: header, scan, options, then the conversion under the progress
// window. With showOptions false it stops after the scan and gives its result.
int ConvertMidiFile (TMidiImport& state, CMidiFileData& reader, const juce::String& fileName, bool showOptions);
// The conversion of the records marked for import into state.score.
int ImportMidiScore (TMidiImport& state);

// Imports the file into the freshly constructed score (the open dispatcher's entry).
int ImportMidiFile (CScore& score, const juce::File& file);
// The same from bytes in memory.
int ImportMidiBytes (CScore& score, const void* data, size_t size, const juce::String& docName);
// Registers ImportMidiFile with the open dispatcher of the native files.
void InstallMidiFileImport();

// The options the import options dialog opens with: the clef of each record from its
// main channel's program and register (percussion on channel 10, bass for low tracks and
// basses), and for keyboards and harps a grand staff split at middle C with pedal marks.
void GuessImportOptions (TMidiImport& state);
// The output device of a track whose file names its instrument: the first built-in
// player, whatever the name.
int DeviceIdForInstrumentName (const juce::String& name);

// The instrument family of a General MIDI program, as the import's brackets group tracks:
// 0 woodwinds, 1 brass, 2 strings, 3 percussion (drum tracks too), 4 chromatic
// percussion, 5 keyboards and organs, 6 guitars and basses, 7 choir, 8 ethnic, 9 synths,
// 10 sound effects; -1 outside 0 to 127.
int MidiProgramFamily (int program);

// Whether the raw notes of a track call for several voices: in two measures two notes
// start in one quantize step with durations more than a factor of two apart.
bool NeedsVoices (CScore& score, int track, int quantizeClocks);

// Splits a sequence name or copyright text into at most four lines: at ";" (else CR,
// else LF) within 64 characters, then long rests cut at a blank within 32 characters.
juce::StringArray SplitTitleText (const juce::String& text);
} // namespace kantorel
