// The audio callback of a document's graph at full load: both GM players with 128
// sounding voices between them, 64 track units with their sends, 4 effect buses and the
// master, at 48 kHz in blocks of 256 samples. Prints the mean and the 99.9th percentile
// of the callback's time as a share of the block's duration (aim: below 30 %).
// Also the set-up of a document's graph as an open makes it: the graph with its players,
// one routing unit per track, then played (prepared once) on a device, for 0, 24 and 64
// tracks; and a track unit added to a graph that plays.

#include "audio/AudioEngine.h"
#include "audio/GMProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace kantorel;

namespace
{
void Callback (benchmark::State& state)
{
    TAudioEngineOptions options;
    options.settingsFile = juce::File::createTempFile ("Audio.settings");
    options.openDevice = false;
    options.openSystemMidi = false;
    options.loadDefinitions = false;
    CAudioDeviceEngine engine (options);
    engine.CreateGraph();
    for (int i = 0; i < 64; ++i)
        engine.AddTrackUnit();
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    CRenderDevice device (kRate, kBlock, 0, 2);
    engine.SetSampleRate ((float) kRate);
    engine.GetPlayer().audioDeviceAboutToStart (&device);
    // 64 notes on each player, held, over the 16 channels (programs spread).
    for (int port = 0; port < 2; ++port)
        for (int n = 0; n < 64; ++n)
        {
            const int channel = n % 16 + 1;
            if (n < 16)
                engine.SendToPort (port, 0, juce::MidiMessage::programChange (channel, (n * 7) % 128));
            engine.SendToPort (port, 0, juce::MidiMessage::noteOn (channel, 36 + n % 48, (juce::uint8) 90));
        }
    std::vector<float> left (kBlock), right (kBlock);
    float* outs[2] = { left.data(), right.data() };
    std::vector<double> times;
    times.reserve (100000);
    for (auto _ : state)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        engine.GetPlayer().audioDeviceIOCallbackWithContext (nullptr, 0, outs, 2, kBlock, {});
        times.push_back (juce::Time::getMillisecondCounterHiRes() - start);
    }
    const double blockMs = kBlock * 1000.0 / kRate;
    std::sort (times.begin(), times.end());
    double sum = 0.0;
    for (double t : times)
        sum += t;
    const double mean = times.empty() ? 0.0 : sum / (double) times.size() / blockMs;
    const double p999 = times.empty() ? 0.0 : times[std::min (times.size() - 1, (size_t) ((double) times.size() * 0.999))] / blockMs;
    auto* gm0 = engine.GetCurrentGraph()->Get<CGMProcessor> (engine.GetGmPlayerNode (0));
    auto* gm1 = engine.GetCurrentGraph()->Get<CGMProcessor> (engine.GetGmPlayerNode (1));
    const int voices = gm0->GetCore().ActiveCount() + gm1->GetCore().ActiveCount();
    state.counters["mean_share"] = mean;
    state.counters["p999_share"] = p999;
    state.counters["voices"] = voices;
    std::printf ("callback at %d voices, %zu nodes: mean %.1f %% of the block, 99.9th percentile %.1f %%\n", voices,
                 (size_t) engine.GetCurrentGraph()->getNodes().size(), mean * 100.0, p999 * 100.0);
    options.settingsFile.deleteFile();
}
TAudioEngineOptions Headless()
{
    TAudioEngineOptions options;
    options.settingsFile = juce::File::createTempFile ("Audio.settings");
    options.openDevice = false;
    options.openSystemMidi = false;
    options.loadDefinitions = false;
    return options;
}

void GraphSetUp (benchmark::State& state)
{
    const int tracks = (int) state.range (0);
    auto options = Headless();
    CAudioDeviceEngine engine (options);
    CRenderDevice device (48000.0, 256, 0, 2);
    engine.SetSampleRate (48000.0f);
    engine.GetPlayer().audioDeviceAboutToStart (&device);
    for (auto _ : state)
    {
        const int slot = engine.CreateGraph (false);
        for (int i = 0; i < tracks; ++i)
            engine.AddTrackUnit();
        engine.SelectGraph (slot);
        state.PauseTiming();
        engine.DeleteGraph (slot);
        state.ResumeTiming();
    }
    engine.GetPlayer().audioDeviceStopped();
    options.settingsFile.deleteFile();
}

void TrackUnitOnPlayingGraph (benchmark::State& state)
{
    auto options = Headless();
    CAudioDeviceEngine engine (options);
    CRenderDevice device (48000.0, 256, 0, 2);
    engine.SetSampleRate (48000.0f);
    engine.GetPlayer().audioDeviceAboutToStart (&device);
    engine.CreateGraph();
    for (int i = 0; i < 64; ++i)
        engine.AddTrackUnit();
    for (auto _ : state)
    {
        engine.AddTrackUnit();
        // The one rebuild the change asked for, as the message loop would run it.
        engine.GetCurrentGraph()->RebuildNow();
    }
    engine.GetPlayer().audioDeviceStopped();
    options.settingsFile.deleteFile();
}
} // namespace

BENCHMARK (GraphSetUp)->Arg (0)->Arg (24)->Arg (64)->Unit (benchmark::kMillisecond);
BENCHMARK (TrackUnitOnPlayingGraph)->Iterations (32)->Unit (benchmark::kMillisecond);
BENCHMARK (Callback)->Iterations (20000)->Unit (benchmark::kMillisecond);
