// MIDI import: the scan of the largest file of the public MIDI test files
// (test-all-gs-sounds.mid, 86 KB, 5,044 notes, 1,734 measures), and its whole import with
// the time of each phase (scan, tracks with notation, layout), raw and notated.

#include "exchange/MidiFile.h"
#include "exchange/MidiImport.h"
#include "files/OpenResult.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

using namespace kantorel;

namespace
{
// Finds a MIDI file in the test corpus, loads it into memory and times first the scan alone, then
// the whole import. Load reads the file before the loops, so disk access isn't measured, and a
// file that can't be read skips the benchmark with an error. The import is steered through the
// global MidiImport() hooks: one answers the options dialog, the other collects the time of each
// phase.
juce::File CorpusFile (const char* name)
{
    const auto env = juce::SystemStats::getEnvironmentVariable ("KANTOREL_CORPUS_DIR", {});
    if (env.isNotEmpty())
        return juce::File (env).getChildFile ("midi-testfiles").getChildFile (name);
    // With fixtures in /w/app/tests/fixtures the root is /w/app, and the corpus is looked for
    // under /w/shared, then /shared. If neither has it, the empty File makes the load fail.
    const auto root = juce::File (KANTOREL_FIXTURE_DIR).getParentDirectory().getParentDirectory();
    for (const auto& shared : {root.getSiblingFile ("shared"), root.getParentDirectory().getSiblingFile ("shared")})
        if (shared.getChildFile ("corpus").isDirectory())
            return shared.getChildFile ("corpus").getChildFile ("midi-testfiles").getChildFile (name);
    return {};
}

bool Load (juce::MemoryBlock& bytes, benchmark::State& state)
{
    if (CorpusFile ("test-all-gs-sounds.mid").loadFileAsData (bytes))
        return true;
    state.SkipWithError ("the MIDI corpus is not beside the project");
    return false;
}

void BM_ScanAllGsSounds (benchmark::State& state)
{
    juce::MemoryBlock bytes;
    if (! Load (bytes, state))
        return;
    CMidiFileData reader;
    reader.SetBytes (bytes.getData(), bytes.getSize());
    int notes = 0, measures = 0;
    for (auto _ : state)
    {
        // A new scan for each round, so notes and measures don't add up; the header is read before
        // the tracks are parsed, and a bad header stops there.
        TMidiImport scan;
        scan.reader = &reader;
        if (ReadMidiHeader (reader, scan.header) != kMidiOk || ParseMidiFile (scan) != kMidiOk)
            state.SkipWithError ("the scan failed");
        notes = (int) scan.noteOns.size();
        measures = scan.measures;
        benchmark::DoNotOptimize (scan.count);
    }
    state.counters["notes"] = notes;
    state.counters["measures"] = measures;
}
BENCHMARK (BM_ScanAllGsSounds)->Unit (benchmark::kMicrosecond);

void BM_ImportAllGsSounds (benchmark::State& state)
{
    juce::MemoryBlock bytes;
    if (! Load (bytes, state))
        return;
    Files().batchMode = true;
    const bool transcribe = state.range (0) != 0;
    // Gives all tracks the same choice, so a run is wholly raw or wholly notated.
    MidiImport().optionsDialog = [transcribe] (TMidiImport& s, const juce::String&)
    {
        for (auto& r : s.tracks)
            r.transcribe = transcribe;
        return true;
    };
    std::map<std::string, double> phases;
    auto mark = std::chrono::steady_clock::now();
    MidiImport().phaseDone = [&] (const char* phase)
    {
        const auto now = std::chrono::steady_clock::now();
        // Lap times: phases ending at 2, 9 and 12 ms after the mark add 2, 7 and 3 ms under their
        // names.
        phases[phase] += std::chrono::duration<double> (now - mark).count();
        mark = now;
    };
    for (auto _ : state)
    {
        CScore score;
        // Set again after the score is made, so that neither its construction nor the end of the
        // last round counts towards the first phase.
        mark = std::chrono::steady_clock::now();
        if (ImportMidiBytes (score, bytes.getData(), bytes.getSize(), "gs") != kMidiOk)
            state.SkipWithError ("the import failed");
        benchmark::DoNotOptimize (score.GetBars().Count());
    }
    // At least 1, so that the averages never divide by zero.
    const double n = (double) std::max<int64_t> (1, state.iterations());
    for (const auto& [phase, seconds] : phases)
        state.counters["ms_" + phase] = 1000.0 * seconds / n;
    // The phase hook refers to locals of this function and must be gone before they are.
    MidiImport().Reset();
}
BENCHMARK (BM_ImportAllGsSounds)->Arg (0)->Arg (1)->ArgName ("transcribe")->Unit (benchmark::kMillisecond);
} // namespace
