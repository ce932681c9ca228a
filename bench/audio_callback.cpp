// The audio callback of a document's graph at full load: both GM players with 128
// sounding voices between them, 64 track units with their sends, 4 effect buses and the
// master, at 48 kHz in blocks of 256 samples. Prints the mean and the 99.9th percentile
// of the callback's time as a share of the block's duration (aim: below 30 %).
// Also the set-up of a document's graph as an open makes it: the graph with its players,
// one routing unit per track, then played (prepared once) on a device, for 0, 24 and 64
// tracks; and a track unit added to a graph that plays.
// And the callback while a score plays: the clock steps the scheduler every millisecond of
// the block and its notes reach the GM players, while another thread walks the score
// ahead as the message thread's fill timer does; with the mean and 99.9th percentile share
// also the ticks the callback left for later because the scheduler's lock was held.

#include "audio/AudioEngine.h"
#include "audio/GMProcessor.h"
#include "items/Data.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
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
// Sixteenths, and a volume change on every beat (each a new value for the channel's
// controller cache).
void AddSixteenths (CScore& score, int track, int bar)
{
    for (int clock = 0; clock < 1920; clock += 480)
    {
        alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
        auto* r = reinterpret_cast<CBarItem*> (bytes.data());
        r->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (ItemType::kController, r, kMaxItemSize);
        r->InitItem (0, clock, 0);
        auto& d = *static_cast<CData*> (r);
        d.SetDataBytes (7, 0);
        d.SetValue (60 + (bar * 4 + clock / 480) % 60);
        score.GetTracks()[track].Cells()[bar].AddItem (d);
    }
    for (int clock = 0; clock < 1920; clock += 120)
    {
        alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
        auto* r = reinterpret_cast<CBarItem*> (bytes.data());
        r->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (ItemType::kNote, r, kMaxItemSize);
        r->InitItem (0, clock, 0);
        auto& n = *static_cast<CNote*> (r);
        n.headCount = 1;
        n.SetIndex (5);
        n.Head (0).pitch = (uint8_t) (36 + (track * 5 + clock / 120) % 48);
        n.Head (0).clocks = 100;
        n.Head (0).onVelocity = 90;
        n.SetSize (n.ComputeSize());
        score.GetTracks()[track].Cells()[bar].AddItem (n);
    }
}

// The callback with a score of `tracks` tracks of sixteenths playing at 120 quarter notes a
// minute, at 48 kHz in blocks of 256 samples.
void PlayingCallback (benchmark::State& state)
{
    const int tracks = (int) state.range (0);
    auto options = Headless();
    CAudioDeviceEngine engine (options);
    engine.CreateGraph();
    for (int i = 0; i < tracks; ++i)
        engine.AddTrackUnit();
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    CRenderDevice device (kRate, kBlock, 0, 2);
    engine.SetSampleRate ((float) kRate);
    engine.GetPlayer().audioDeviceAboutToStart (&device);
    SetPlaybackEngine (&engine);
    constexpr int kBars = 64;
    CScore score;
    score.BuildEmpty (tracks, kBars);
    for (auto& bar : score.GetBars())
    {
        bar.tempo = 12000;
        bar.tempoNoteHead = 3;
    }
    for (int t = 0; t < tracks; ++t)
    {
        for (auto& v : score.GetTracks()[t].voices)
        {
            v.deviceId = t % 2;
            v.port = 0;
            v.channel = (uint8_t) (t % 16);
            v.patchId = -1;
        }
        for (int b = 0; b < kBars; ++b)
            AddSixteenths (score, t, b);
    }
    PlaybackClock().transportState = 1;
    auto& player = ThePlayer();
    player.Start (&score, {}, 0, 0, false, true);
    TheMidi().StartClock();
    // The fill timer's walk, on a thread of its own in place of the message loop.
    std::atomic<bool> stop {false};
    std::thread walker ([&player, &stop] {
        while (! stop.load())
        {
            player.FillAhead (480);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });
    std::vector<float> left (kBlock), right (kBlock);
    float* outs[2] = { left.data(), right.data() };
    std::vector<double> times;
    times.reserve (100000);
    for (auto _ : state)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        engine.GetPlayer().audioDeviceIOCallbackWithContext (nullptr, 0, outs, 2, kBlock, {});
        times.push_back (juce::Time::getMillisecondCounterHiRes() - start);
        // Real time between blocks, so that the walk keeps ahead as it does on a device.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    stop = true;
    walker.join();
    const int deferred = TheMidi().GetDeferredTicks();
    TheMidi().StopPlayback();
    PlaybackClock().transportState = 0;
    SetPlaybackEngine (nullptr);
    const double blockMs = kBlock * 1000.0 / kRate;
    std::sort (times.begin(), times.end());
    double sum = 0.0;
    for (double t : times)
        sum += t;
    const double mean = times.empty() ? 0.0 : sum / (double) times.size() / blockMs;
    const double p999 = times.empty() ? 0.0 : times[std::min (times.size() - 1, (size_t) ((double) times.size() * 0.999))] / blockMs;
    state.counters["mean_share"] = mean;
    state.counters["p999_share"] = p999;
    state.counters["deferred_ticks"] = deferred;
    std::printf ("callback playing %d tracks: mean %.1f %% of the block, 99.9th percentile %.1f %%, %d ticks deferred\n",
                 tracks, mean * 100.0, p999 * 100.0, deferred);
    engine.GetPlayer().audioDeviceStopped();
    options.settingsFile.deleteFile();
}
} // namespace

BENCHMARK (PlayingCallback)->Arg (8)->Arg (64)->Iterations (4000)->Unit (benchmark::kMillisecond);
BENCHMARK (GraphSetUp)->Arg (0)->Arg (24)->Arg (64)->Unit (benchmark::kMillisecond);
BENCHMARK (TrackUnitOnPlayingGraph)->Iterations (32)->Unit (benchmark::kMillisecond);
BENCHMARK (Callback)->Iterations (20000)->Unit (benchmark::kMillisecond);
