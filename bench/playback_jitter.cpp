// Timing jitter of playback under a JACK server (scripts/bench runs one on the dummy
// driver): the spread of the device's block callbacks around their nominal period, and
// the spread of the note-ons' send times around the score's time, mean and maximum in
// microseconds. Without a reachable server the benchmark reports that and skips.

#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Score.h"
#include "playback/DeviceClock.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"

#include <benchmark/benchmark.h>

#include <mutex>

using namespace kantorel;

namespace
{
double NowUs() { return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks()) * 1e6; }

// Keeps the wall time of every note-on with the clock it belongs to.
class TimingEngine : public IPlaybackEngine
{
public:
    bool SendToPort (int, int, const juce::MidiMessage& m) override
    {
        if (m.isNoteOn() && count < (int) sends.size())
            sends[(size_t) count++] = {NowUs(), ThePlayer().GetCurrentClock(), TheMidi().GetTickCount()};
        return true;
    }
    struct TSend
    {
        double us;
        int clock, clockMs;
    };
    std::array<TSend, 4096> sends {};
    int count = 0;
};

void AddNote (CScore& score, int bar, int clock, int pitch)
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kNote, r, kMaxItemSize);
    r->InitItem (0, clock, 0);
    auto& n = *static_cast<CNote*> (r);
    n.headCount = 1;
    n.SetIndex (5);
    n.Head (0).pitch = (uint8_t) pitch;
    n.Head (0).clocks = 60;
    n.Head (0).onVelocity = 90;
    n.SetSize (n.ComputeSize());
    score.GetTracks()[0].Cells()[bar].AddItem (n);
}

struct TSpread
{
    double mean = 0, max = 0;
};
TSpread Spread (const std::vector<double>& deviations)
{
    TSpread s;
    for (const double d : deviations)
    {
        s.mean += std::abs (d);
        s.max = std::max (s.max, std::abs (d));
    }
    if (! deviations.empty())
        s.mean /= (double) deviations.size();
    return s;
}

void PlaybackJitter (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    juce::AudioDeviceManager manager;
    const auto error = OpenJackOutput (manager);
    if (error.isNotEmpty())
    {
        state.SkipWithError (("JACK not reachable: " + error).toRawUTF8());
        for (auto _ : state)
        {
        }
        return;
    }
    auto* device = manager.getCurrentAudioDevice();
    const double rate = device->getCurrentSampleRate();
    const int block = device->getCurrentBufferSizeSamples();
    CDeviceClock deviceClock;
    std::vector<double> blockTimes;
    blockTimes.reserve (1 << 16);
    deviceClock.onBlock = [&] (int64_t, int)
    {
        if (blockTimes.size() < blockTimes.capacity())
            blockTimes.push_back (NowUs());
    };
    TimingEngine timing;
    SetPlaybackEngine (&timing);

    // Ten bars of 4/4 at 240 beats a minute (ten seconds), a note on every sixteenth.
    constexpr int kBars = 10;
    CScore score;
    score.BuildEmpty (1, kBars);
    for (auto& bar : score.GetBars())
    {
        bar.tempo = 24000;
        bar.tempoNoteHead = 3;
    }
    for (auto& v : score.GetTracks()[0].voices)
        v.deviceId = 5;
    for (int b = 0; b < kBars; ++b)
        for (int c = 0; c < 1920; c += 120)
            AddNote (score, b, c, 40 + (c / 120) % 40);
    manager.addAudioCallback (&deviceClock);
    for (auto _ : state)
    {
        timing.count = 0;
        ThePlayer().Start (&score, {}, 0, 0, false, true);
        TheMidi().StartClock();
        const auto until = juce::Time::getMillisecondCounter() + 30000;
        while (! ThePlayer().IsEnded() && juce::Time::getMillisecondCounter() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        TheMidi().StopClock();
    }
    manager.removeAudioCallback (&deviceClock);
    manager.closeAudioDevice();
    SetPlaybackEngine (nullptr);

    // Blocks: each interval against the nominal period.
    std::vector<double> blockDev;
    const double period = block / rate * 1e6;
    for (size_t i = 1; i < blockTimes.size(); ++i)
        blockDev.push_back (blockTimes[i] - blockTimes[i - 1] - period);
    // Note-ons: each send against the score's time, less their common latency. The clock
    // starts at the first send's time less the milliseconds it had run then.
    std::vector<double> sendDev;
    if (timing.count > 0)
    {
        const auto& first = timing.sends[0];
        const double start = first.us - (first.clock / 1.92) * 1000.0;
        double sum = 0;
        for (int i = 0; i < timing.count; ++i)
        {
            const auto& s = timing.sends[(size_t) i];
            sendDev.push_back (s.us - (start + s.clock / 1.92 * 1000.0));
            sum += sendDev.back();
        }
        const double mean = sum / (double) sendDev.size();
        for (auto& d : sendDev)
            d -= mean;
    }
    const auto blocks = Spread (blockDev);
    const auto sends = Spread (sendDev);
    state.counters["block_us"] = period;
    state.counters["block_jitter_mean_us"] = blocks.mean;
    state.counters["block_jitter_max_us"] = blocks.max;
    state.counters["note_jitter_mean_us"] = sends.mean;
    state.counters["note_jitter_max_us"] = sends.max;
    state.counters["notes"] = timing.count;
    std::printf ("playback jitter under JACK (%g Hz, %d-sample blocks of %.0f us): blocks mean %.1f us, max %.1f us; "
                 "note-ons mean %.1f us, max %.1f us (%d notes)\n",
                 rate, block, period, blocks.mean, blocks.max, sends.mean, sends.max, timing.count);
}
BENCHMARK (PlaybackJitter)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
