// Loading a SoundFont (FluidR3, about 140 MB) beside a plain read of the same file into
// memory, and the slowest program change over the 128 melodic programs and the kits.

#include "SynthBench.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace kantorel;
using namespace kantorel::bench;

namespace
{
// Measures two costs of a SoundFont: opening it with MWtblReader, set against a raw read of the
// same bytes, and changing programs on a synth made from it. Load runs the raw read twice: first
// with its result dropped, to warm the page cache, and again after the loads, to give the divisor
// of the ratio. A raw read returns -1 when the file cannot be opened, which Load reports as a
// ratio of 0.
double PlainReadSeconds (const juce::File& f)
{
    const double start = juce::Time::getMillisecondCounterHiRes();
    const int fd = ::open (f.getFullPathName().toRawUTF8(), O_RDONLY);
    if (fd < 0)
        return -1;
    // The buffer is allocated and zero-filled after the clock has started, so that cost is part of
    // the plain read.
    std::vector<char> buffer ((size_t) f.getSize());
    size_t done = 0;
    while (done < buffer.size())
    {
        // read may deliver less than asked, so the loop goes on from done; 0 (end of file) or an
        // error ends it early.
        const ssize_t got = ::read (fd, buffer.data() + done, buffer.size() - done);
        if (got <= 0)
            break;
        done += (size_t) got;
    }
    ::close (fd);
    benchmark::DoNotOptimize (buffer.data());
    return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
}

void Load (benchmark::State& state, const juce::File& font)
{
    if (! font.existsAsFile())
    {
        state.SkipWithError ("SoundFont missing");
        return;
    }
    const std::string path = font.getFullPathName().toStdString();
    PlainReadSeconds (font); // both from the page cache
    // Keeps the last round's time: the ratio and the printed line use that one, not a mean.
    double load = 0;
    for (auto _ : state)
    {
        MWtblReader reader; // the only holder: its block is read afresh every time
        const double start = juce::Time::getMillisecondCounterHiRes();
        const int r = reader.Open (path.c_str());
        load = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        if (r != kSynOk)
            state.SkipWithError ("load failed");
        // Manual timing counts just this value, so destroying the reader is left out.
        state.SetIterationTime (load);
    }
    const double plain = PlainReadSeconds (font);
    state.counters["load_over_plain_read"] = plain > 0 ? load / plain : 0.0;
    std::printf ("%s: load %.3f s, plain read %.3f s, ratio %.2f\n", font.getFileName().toRawUTF8(), load, plain,
                 plain > 0 ? load / plain : 0.0);
}

void SlowestProgramChange (benchmark::State& state, const juce::File& font)
{
    if (! font.existsAsFile())
    {
        state.SkipWithError ("SoundFont missing");
        return;
    }
    auto synth = MakeSynth (font);
    double slowest = 0;
    int which = -1;
    for (auto _ : state)
        for (int p = 0; p < 128 + 2; ++p)
        {
            // A local copy, so setting drum here leaves the part's own info as it was.
            MSynVoiceInfo info = synth->GetSynPart (0, 0)->Info();
            info.drum = p >= 128;
            const double start = juce::Time::getMillisecondCounterHiRes();
            // p from 0 to 127 is the program itself; 128 and 129 become kits 0 and 8, as (129 -
            // 128) * 8 = 8.
            synth->ProgramChange (info, 0, 0, p >= 128 ? (p - 128) * 8 : p);
            const double ms = juce::Time::getMillisecondCounterHiRes() - start;
            if (ms > slowest)
            {
                slowest = ms;
                which = p;
            }
        }
    state.counters["slowest_ms"] = slowest;
    std::printf ("%s: slowest program change %.3f ms (%s %d)\n", font.getFileName().toRawUTF8(), slowest,
                 which >= 128 ? "kit" : "program", which >= 128 ? (which - 128) * 8 : which);
}
} // namespace

BENCHMARK_CAPTURE (Load, FluidR3, FluidR3())->Iterations (3)->UseManualTime();
BENCHMARK_CAPTURE (Load, TimGM6mb, TimGm6mb())->Iterations (3)->UseManualTime();
BENCHMARK_CAPTURE (SlowestProgramChange, FluidR3, FluidR3())->Iterations (1);
BENCHMARK_CAPTURE (SlowestProgramChange, TimGM6mb, TimGm6mb())->Iterations (1);
