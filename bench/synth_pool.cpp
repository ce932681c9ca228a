// The 128-voice pool under full load: looped samples (an organ), the sustain pedal held
// on every channel, and a new note that steals a voice in every 512-sample block, for a
// minute of audio: multiples of real time, beside fluidsynth rendering the same MIDI.

#include "SynthBench.h"

#include <benchmark/benchmark.h>

using namespace kantorel;
using namespace kantorel::bench;

namespace
{
juce::MidiMessageSequence FullLoad()
{
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    for (int ch = 1; ch <= 16; ++ch)
    {
        seq.addEvent (juce::MidiMessage::programChange (ch, 19), 0);
        seq.addEvent (juce::MidiMessage::controllerEvent (ch, 64, 127), 0);
    }
    // 960 ticks per second at 120 bpm and 480 ppq; one block is 512/44100 s.
    const double ticksPerBlock = 960.0 * kBlock / kRate;
    const int blocks = (int) (60.0 * kRate / kBlock);
    for (int b = 0; b < blocks + 128; ++b)
    {
        const int ch = 1 + b % 16 == 10 ? 11 : 1 + b % 16;
        const int key = 24 + (b * 7) % 80;
        const double t = b < 128 ? 0.0 : (b - 128) * ticksPerBlock;
        seq.addEvent (juce::MidiMessage::noteOn (ch, key, (juce::uint8) 100), t);
    }
    // The pedal lifts and every note ends, so that both renders end with the file.
    const double end = blocks * ticksPerBlock;
    for (int ch = 1; ch <= 16; ++ch)
    {
        seq.addEvent (juce::MidiMessage::controllerEvent (ch, 64, 0), end);
        seq.addEvent (juce::MidiMessage::allSoundOff (ch), end + 1);
    }
    seq.updateMatchedPairs();
    return seq;
}

void FullPool (benchmark::State& state, const juce::File& font)
{
    if (! font.existsAsFile())
    {
        state.SkipWithError ("SoundFont missing");
        return;
    }
    const juce::File midi = WriteMidi (FullLoad(), "kantorel-bench-full-pool.mid");
    const auto events = InSeconds (midi);
    double audio = 0, wall = 0;
    int voices = 0;
    for (auto _ : state)
    {
        auto synth = MakeSynth (font);
        const double start = juce::Time::getMillisecondCounterHiRes();
        audio = RenderSequence (*synth, events);
        wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        voices = synth->ActiveCount() + synth->ReleasedCount();
        state.SetIterationTime (wall);
    }
    const double fluid = FluidsynthSeconds (font, midi);
    state.counters["x_realtime"] = audio / wall;
    state.counters["voices_at_end"] = voices;
    if (fluid > 0)
        state.counters["ratio_to_fluidsynth"] = fluid / wall;
    std::printf ("%s full pool: %.0f s in %.2f s = %.1f x real time (%d voices sounding); fluidsynth %.2f s; ratio %.2f\n",
                 font.getFileName().toRawUTF8(), audio, wall, audio / wall, voices, fluid, fluid > 0 ? fluid / wall : 0.0);
    midi.deleteFile();
}
} // namespace

BENCHMARK_CAPTURE (FullPool, TimGM6mb, TimGm6mb())->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (FullPool, FluidR3, FluidR3())->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
