// End to end under a JACK server (scripts/test runs one on the dummy driver): the
// device's callback ticks the playback clock once per millisecond of audio, and a score
// plays in its time, each note-on with its note-off.

#include "PlaybackFixture.h"
#include "playback/DeviceClock.h"
#include "support/WaitFor.h"

#include <mutex>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Keeps each send with the audio sample of the millisecond that sent it.
class StampingEngine : public IPlaybackEngine
{
public:
    explicit StampingEngine (const CDeviceClock& c) : clock (c) {}
    bool SendToPort (int port, int, const juce::MidiMessage& m) override
    {
        const std::lock_guard<std::mutex> hold (mutex);
        if (port == 5 && m.getRawDataSize() == 3 && (m.getRawData()[0] & 0xe0) == 0x80)
            notes.push_back ({clock.GetTickSample(), clock.GetTickIndex(), TheMidi().GetTickCount(),
                              ThePlayer().GetCurrentClock(), m.isNoteOn(), m.getNoteNumber()});
        return true;
    }
    struct TNote
    {
        int64_t sample, deviceMs;
        int clockMs; // milliseconds the playback clock has been ticked
        int clock;
        bool on;
        int key;
    };
    const CDeviceClock& clock;
    std::vector<TNote> notes;
    std::mutex mutex;
};

class JackPlayback : public PlaybackTest
{
};
} // namespace

TEST_F (JackPlayback, AOneMinuteScorePlaysInOneMinuteEachNoteWithItsNoteOff)
{
    juce::AudioDeviceManager manager;
    const auto error = OpenJackOutput (manager);
    if (error.isNotEmpty())
        GTEST_SKIP() << "JACK is not reachable here (" << error << "); scripts/test runs the dummy server";
    CDeviceClock deviceClock;
    StampingEngine stamps (deviceClock);
    SetPlaybackEngine (&stamps);

    // Sixty bars of 4/4 at 240 beats a minute: one minute, a note on every beat.
    constexpr int kBars = 60;
    Build (1, kBars);
    for (auto& bar : score.GetBars())
        bar.tempo = 24000;
    for (int b = 0; b < kBars; ++b)
        for (int beat = 0; beat < 4; ++beat)
            AddNote (0, b, beat * 480, 48 + (b * 4 + beat) % 36, 240);
    manager.addAudioCallback (&deviceClock);
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    const double rate = device->getCurrentSampleRate();
    const int block = std::max (1, device->getCurrentBufferSizeSamples());
    ASSERT_GT (rate, 0.0);

    ThePlayer().Start (&score, {}, 0, 0, false, true);
    TheMidi().StartClock();
    // The message loop runs the fill-ahead timer until the score has played.
    PumpUntil ([] { return ThePlayer().IsEnded(); }, kBars * 1000 + kHungRunMs);
    TheMidi().StopClock();
    manager.removeAudioCallback (&deviceClock);
    manager.closeAudioDevice();
    SetPlaybackEngine (&engine);

    ASSERT_TRUE (ThePlayer().IsEnded()) << "the score did not end in time";
    const std::lock_guard<std::mutex> hold (stamps.mutex);
    ASSERT_FALSE (stamps.notes.empty());
    // Every millisecond of audio ticked the clock once: the device's millisecond less the
    // clock's own count is the same for every send.
    const int64_t startMs = stamps.notes.front().deviceMs - (stamps.notes.front().clockMs - 1);
    const double perMs = rate / 1000.0;
    const double startSample = std::ceil ((double) startMs * perMs);
    int ons = 0, offs = 0;
    std::vector<int> sounding (128, 0);
    for (const auto& n : stamps.notes)
    {
        EXPECT_EQ (n.deviceMs - (n.clockMs - 1), startMs) << "a millisecond of audio lost or ticked twice";
        // The clock steps 1.92 clocks a millisecond at 240 beats a minute.
        const double ms = (double) (n.deviceMs - startMs);
        EXPECT_LE (std::abs (ms * 1.92 - n.clock), 2.0) << "key " << n.key << " at clock " << n.clock;
        // The send leaves in the block that holds its time.
        const double ideal = startSample + n.clock / 1.92 * perMs;
        EXPECT_LE (std::abs ((double) n.sample - ideal), (double) block) << "key " << n.key;
        if (n.on)
        {
            ++ons;
            EXPECT_EQ (sounding[(size_t) n.key]++, 0) << n.key;
            EXPECT_EQ (n.clock % 480, 0) << "a note-on on the beat";
        }
        else
        {
            ++offs;
            EXPECT_EQ (sounding[(size_t) n.key]--, 1) << "a note-off without its note-on: " << n.key;
            EXPECT_EQ (n.clock % 480, 240);
        }
    }
    EXPECT_EQ (ons, kBars * 4);
    EXPECT_EQ (offs, kBars * 4);
    // The last note-off falls an eighth of a second before the minute's end, in the
    // audio's time: the score took its minute, within a block.
    const double lastOff = kBars - 0.125;
    const auto& last = stamps.notes.back();
    EXPECT_FALSE (last.on);
    EXPECT_LE (std::abs ((double) last.sample - startSample - lastOff * rate), (double) block);
    EXPECT_GE (deviceClock.GetSamples() - (int64_t) startSample, (int64_t) (lastOff * rate));
}
