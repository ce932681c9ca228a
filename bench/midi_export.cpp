// MIDI export: the scheduler run clock by clock into the capture, for one track of 1,734
// measures and for 32 tracks of 200 measures, four quarter notes a measure.

#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "playback/MidiFileWriter.h"
#include "files/PlaybackServices.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace kantorel;

namespace
{
// Builds a score of plain quarter notes and times BuildMidiFile turning it into bytes in memory.
// Fill makes the same notes for given sizes, so runs can be compared; the benchmark fills the
// score once, untimed, and exports it anew in each round. The port name comes from a global hook,
// set before the export and reset at the end.
void Fill (CScore& score, int tracks, int bars)
{
    score.BuildEmpty (tracks, bars, 4, 4);
    for (auto& bar : score.GetBars())
    {
        bar.tempo = 12000;
        bar.tempoNoteHead = 3;
    }
    for (int t = 0; t < tracks; ++t)
    {
        for (auto& v : score.GetTracks()[t].voices)
        {
            v.deviceId = 0;
            // Channels wrap after 16: track 17 gets channel 1 again.
            v.channel = (uint8_t) (t % 16);
        }
        for (int b = 0; b < bars; ++b)
            for (int q = 0; q < 4; ++q)
            {
                alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
                auto* r = reinterpret_cast<CBarItem*> (bytes.data());
                // The zeroed buffer first becomes a bare item with only a header, then a note is
                // constructed over it; the cast to CNote is right only after that.
                r->Init (kEndMarkerType, kBarItemHeaderSize);
                ConstructItemByType (ItemType::kNote, r, kMaxItemSize);
                r->InitItem (0, q * 480, 0);
                auto& n = *static_cast<CNote*> (r);
                n.headCount = 1;
                n.SetIndex (3);
                // Pitches stay within 48 to 71: measure 23, beat 2 gives 25 % 24 = 1, so 49.
                n.Head (0).pitch = (uint8_t) (48 + (b + q) % 24);
                // 40 clocks short of the 480 between beats, so a note ends before the next one
                // starts.
                n.Head (0).clocks = 440;
                n.Head (0).onVelocity = 90;
                // Set once the head is filled in and before the cell is given the note.
                n.SetSize (n.ComputeSize());
                score.GetTracks()[t].Cells()[b].AddItem (n);
            }
    }
}

void BM_ExportMidi (benchmark::State& state)
{
    const int tracks = (int) state.range (0), bars = (int) state.range (1);
    PlaybackServices().portName = [] (int) { return juce::String ("Port"); };
    CScore score;
    Fill (score, tracks, bars);
    size_t size = 0;
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes;
        if (BuildMidiFile (score, bytes) != kMidiWriteOk)
            state.SkipWithError ("the export failed");
        size = bytes.size();
    }
    state.counters["KB"] = (double) size / 1024.0;
    PlaybackServices().Reset();
}
BENCHMARK (BM_ExportMidi)->Args ({1, 1734})->Args ({32, 200})->Unit (benchmark::kMillisecond);
} // namespace
