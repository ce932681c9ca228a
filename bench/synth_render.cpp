// Offline render of a generated five-minute MIDI file on all 16 channels (polyphony near
// 128) at 44.1 kHz in 512-sample blocks, with TimGM6mb and FluidR3: multiples of real
// time, beside fluidsynth's fast render of the same file and SoundFont (polyphony 128)
// and the ratio of the two: with reverb and chorus off, and with both on on both sides.

#include "SynthBench.h"

#include <benchmark/benchmark.h>

using namespace kantorel;
using namespace kantorel::bench;

namespace
{
void Render (benchmark::State& state, const juce::File& font, bool effects)
{
    if (! font.existsAsFile())
    {
        state.SkipWithError ("SoundFont missing");
        return;
    }
    const juce::File midi = WriteMidi (FiveMinutes(), "kantorel-bench-five-minutes.mid");
    const auto events = InSeconds (midi);
    double audio = 0, wall = 0;
    for (auto _ : state)
    {
        auto synth = MakeSynth (font, effects);
        const double start = juce::Time::getMillisecondCounterHiRes();
        audio = RenderSequence (*synth, events);
        wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        state.SetIterationTime (wall);
    }
    const double fluid = FluidsynthSeconds (font, midi, effects);
    state.counters["x_realtime"] = audio / wall;
    if (fluid > 0)
    {
        state.counters["fluidsynth_x_realtime"] = audio / fluid;
        state.counters["ratio_to_fluidsynth"] = fluid / wall;
    }
    std::printf ("%s%s: %.0f s of audio in %.2f s = %.1f x real time; fluidsynth %.2f s = %.1f x; ratio %.2f\n",
                 font.getFileName().toRawUTF8(), effects ? " with reverb and chorus" : "", audio, wall, audio / wall, fluid, fluid > 0 ? audio / fluid : 0.0,
                 fluid > 0 ? fluid / wall : 0.0);
    midi.deleteFile();
}
} // namespace

BENCHMARK_CAPTURE (Render, TimGM6mb, TimGm6mb(), false)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (Render, FluidR3, FluidR3(), false)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (Render, TimGM6mbEffects, TimGm6mb(), true)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (Render, FluidR3Effects, FluidR3(), true)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
