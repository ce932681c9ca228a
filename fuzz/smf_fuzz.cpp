// The Standard MIDI File reader and scan: every track the locator finds is read event by
// event (each event moves the cursor forward and stays inside its chunk), then the scan
// runs and its counts must stay in range. Nothing may leave them but a result code.

#include "FuzzSupport.h"

#include "exchange/MidiFile.h"
#include "files/OpenResult.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Files().batchMode = true;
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
    TMidiImport state;
    state.reader = &reader;
    state.header = header;
    const int result = ParseMidiFile (state);
    if (result != kMidiOk && result != kMidiUnreadable)
        fuzz::Fail ("the scan gave a result outside its codes");
    if (result == kMidiOk && (state.count < 1 || state.count > kMaxMidiRecords || state.measures > kMaxMidiBars))
        fuzz::Fail ("the scan's counts are out of range");
    return 0;
}
