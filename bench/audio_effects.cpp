// The built-in equaliser and reverb on a stereo block of 256 samples at 48 kHz, with
// their bands and room moved away from neutral. Each reports its time as a fraction of the
// block's duration, "share_of_block" (aim: below 0.02 each; Google Benchmark prints the
// inverted counter with a seconds suffix).

#include "audio/EffectProcessors.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace kantorel;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

void Run (benchmark::State& state, juce::AudioProcessor& effect)
{
    effect.prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    int64_t phase = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample (c, i, 0.5f * (float) std::sin (0.03 * (double) (phase + i)));
        phase += kBlock;
        effect.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double blockSeconds = kBlock / kRate;
    // Time per block over the block's duration.
    state.counters["share_of_block"] =
        benchmark::Counter (blockSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Equalizer (benchmark::State& state)
{
    CEQProcessor eq;
    for (int i = 0; i < CEQProcessor::kParameters; ++i)
        eq.SetParameter (i, 0.3f + 0.03f * (float) i);
    Run (state, eq);
}

void ReverbEffect (benchmark::State& state)
{
    CReverbProcessor reverb;
    reverb.SetParameter (0, 0.8f);
    reverb.SetParameter (2, 0.6f);
    Run (state, reverb);
}
} // namespace

BENCHMARK (Equalizer);
BENCHMARK (ReverbEffect);
