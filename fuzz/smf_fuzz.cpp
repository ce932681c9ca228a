// The Standard MIDI File reader and scan: every track the locator finds is read event by
// event (each event moves the cursor forward and stays inside its chunk), then the scan
// runs with its counts in range; when it accepts the file, the conversion (with the
// options the dialog opens with and instrument entries of every kind) builds a score that
// must be consistent.
// Nothing may leave them but a result code; the reason given for a refused file is found
// without faults either.

#include "FuzzSupport.h"

#include "exchange/ImportFailure.h"
#include "exchange/MidiFile.h"
#include "exchange/MidiImport.h"
#include "files/OpenResult.h"
#include "model/Score.h"

using namespace kantorel;

namespace
{
// Entries of every kind a definition can give: with and without a clef (the percussion
// clef among them), on a grand staff, none at all.
bool FuzzEntry (int program, const juce::String&, TInstrumentInfo& out)
{
    if (program % 7 == 6)
        return false;
    out = TInstrumentInfo {};
    out.name = "Entry " + juce::String (program);
    out.program = program;
    static constexpr int kClefs[4] = {0, 1, 3, 11};
    out.clef = program % 5 == 0 ? -1 : kClefs[program % 4];
    out.grandStaff = program % 3 == 0;
    out.channel = program % 16;
    out.pitchOffset = program % 2 == 0 ? 0 : 12;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Files().batchMode = true;
    // The options the dialog opens with (grand staves, pedal marks), and instrument entries.
    MidiImport().optionsDialog = [] (TMidiImport& state, const juce::String&)
    {
        GuessImportOptions (state);
        return true;
    };
    MidiImport().findInstrumentEntry = FuzzEntry;
    if (DescribeMidiFailure (data, size).isEmpty())
        fuzz::Fail ("a refused file was given no reason");
    CMidiFileData reader;
    reader.SetBytes (data, size);
    TMidiHeader header;
    if (ReadMidiHeader (reader, header) != kMidiOk)
        return 0;
    const int tracks = CountMidiTracks (reader);
    for (int t = 0; t < tracks && t < 300; ++t)
    {
        if (! SeekMidiTrack (reader, t))
            fuzz::Fail ("a counted track cannot be located");
        TMIDIEvent e;
        e.ResetForTrack (1920);
        for (;;)
        {
            const size_t before = reader.cursor;
            const auto read = ReadMidiEvent (reader, e);
            if (read == TMidiRead::kEnd)
                break;
            if (reader.cursor <= before || reader.cursor > reader.chunkEnd)
                fuzz::Fail ("an event did not move the cursor forward inside its chunk");
            if (e.data != nullptr && (e.data < reader.Bytes() || e.data + e.length > reader.Bytes() + reader.chunkEnd))
                fuzz::Fail ("an event's data lies outside its chunk");
            if (read == TMidiRead::kEndOfTrack)
                break;
        }
    }
    // The scan alone on every input; the conversion, whose layout's cost grows with the
    // cells (measures times tracks), on files whose cells keep the run inside its second.
    TMidiImport scan;
    scan.reader = &reader;
    scan.header = header;
    const int scanned = ParseMidiFile (scan);
    if (scanned != kMidiOk && scanned != kMidiUnreadable)
        fuzz::Fail ("the scan gave a result outside its codes");
    if (scanned == kMidiOk && (scan.count < 1 || scan.count > kMaxMidiRecords || scan.measures > kMaxMidiBars))
        fuzz::Fail ("the scan's counts are out of range");
    if (scanned != kMidiOk || scan.measures > 2000 || (int64_t) scan.measures * scan.count > 4000)
        return 0;
    CScore score;
    int result = kMidiFailed;
    try
    {
        result = ImportMidiBytes (score, data, size, "fuzz");
    }
    catch (...)
    {
        fuzz::Fail ("an exception left the MIDI import");
    }
    if (result < kMidiOk || result > kMidiUnreadable)
        fuzz::Fail ("the import gave a result outside its codes");
    if (result == kMidiOk && score.CheckStructure().failed())
        fuzz::Fail ("an imported score is not consistent");
    return 0;
}
