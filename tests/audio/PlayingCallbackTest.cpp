// The audio callback while a score plays, and the scheduler's lock that the message
// thread holds to reset or walk the event list: a callback that comes meanwhile returns
// without waiting, with the sound of what was already playing, and the clock ticks it
// left run with the next callback, so that the score's messages leave as they would have.

#include "AudioFixture.h"

#include "../playback/PlaybackFixture.h"

#include <cmath>
#include <future>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A system output that keeps each message with the play clock it left at.
class CClockedOutput : public IMidiOutputSlot
{
public:
    explicit CClockedOutput (std::vector<TSent>& s) : sent (s) {}
    void SendNow (const juce::MidiMessage& m) override
    {
        sent.push_back ({2, 0, ThePlayer().GetCurrentClock(),
                         std::vector<uint8_t> (m.getRawData(), m.getRawData() + m.getRawDataSize())});
    }
    std::vector<TSent>& sent;
};

class PlayingCallback : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        MakeOffline().CreateGraph();
        // 480 samples at 48 kHz: ten clock ticks a block.
        Prepare (48000.0, 480);
        SetPlaybackEngine (engine.get());
        PlaybackClock().transportState = 1;
    }
    void TearDown() override
    {
        TheMidi().StopPlayback();
        PlaybackClock().transportState = 0;
        SetPlaybackEngine (nullptr);
        AudioTest::TearDown();
    }
    // Tracks of 4/4 bars at 120 quarter notes a minute, every voice on the port.
    void Build (int tracks, int bars, int port)
    {
        score.BuildEmpty (tracks, bars, 4, 4);
        for (auto& bar : score.GetBars())
        {
            bar.tempo = 12000;
            bar.tempoNoteHead = 3;
        }
        for (int t = 0; t < tracks; ++t)
            for (auto& v : score.GetTracks()[t].voices)
            {
                v.deviceId = port;
                v.port = 0;
                v.channel = (uint8_t) t;
                v.patchId = -1;
            }
    }
    void AddNote (int track, int bar, int clock, int pitch, int length)
    {
        TItemRecord item (ItemType::kNote, clock);
        auto& n = *static_cast<CNote*> (item.Bar());
        n.headCount = 1;
        n.SetIndex (3);
        n.Head (0).pitch = (uint8_t) pitch;
        n.Head (0).clocks = (int16_t) length;
        n.Head (0).onVelocity = 90;
        n.SetSize (n.ComputeSize());
        ASSERT_NE (score.GetTracks()[track].Cells()[bar].AddItem (n), nullptr);
    }
    void StartPlaying()
    {
        ThePlayer().Start (&score, {}, 0, 0, false, true);
        TheMidi().StartClock();
    }
    // Runs the blocks; false when a sample was not a finite number. With fill, the walk
    // goes ahead before each block, as the message thread's fill timer keeps it.
    bool RunFinite (int blocks, float& peak, bool fill = true)
    {
        peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            if (fill)
                ThePlayer().FillAhead (480);
            float* outs[2] = { left.data(), right.data() };
            engine->GetPlayer().audioDeviceIOCallbackWithContext (nullptr, 0, outs, 2, blockSize, {});
            for (int i = 0; i < blockSize; ++i)
            {
                if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
                    return false;
                peak = std::max ({ peak, std::abs (left[(size_t) i]), std::abs (right[(size_t) i]) });
            }
        }
        return true;
    }
    // Runs the blocks on a thread of their own while this thread holds the scheduler's
    // lock; false when they did not return within seconds (they waited for the lock).
    bool RunWhileHeld (int blocks, bool& finite, float& peak)
    {
        ThePlayer().FillAhead (480);
        const juce::SpinLock::ScopedLockType hold (TheMidi().GetLock());
        auto audio = std::async (std::launch::async, [&] { return RunFinite (blocks, peak, false); });
        const bool returned = audio.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
        if (returned)
            finite = audio.get();
        else
            ADD_FAILURE() << "the callback waited for the message thread's lock";
        return returned;
    }

    CScore score;
    std::vector<TSent> sent; // what the clocked output received
};
} // namespace

TEST_F (PlayingCallback, ReturnsWithoutWaitingWhileTheListIsHeld)
{
    Build (1, 4, 0);
    AddNote (0, 0, 0, 60, 1920);
    AddNote (0, 1, 0, 64, 1920);
    StartPlaying();
    bool finite = false;
    float peak = 1.0f;

    // Held before the first tick (a start's reset of the list): silence, the clock still.
    ASSERT_TRUE (RunWhileHeld (5, finite, peak));
    EXPECT_TRUE (finite);
    EXPECT_EQ (peak, 0.0f);
    EXPECT_EQ (ThePlayer().GetCurrentClock(), 0);
    EXPECT_EQ (TheMidi().GetDeferredTicks(), 50);

    // Free again: the first note sounds. What a start was owed is not played into it:
    // the clock runs from its first tick (one clock is 12500 / 12000 ticks at 120).
    ASSERT_TRUE (RunFinite (5, peak));
    EXPECT_GT (peak, 0.0f);
    const int clock = ThePlayer().GetCurrentClock();
    EXPECT_EQ (clock, 50 * 12000 / 12500);

    // Held while the note sounds (a stop's walk of the list): the note goes on sounding.
    ASSERT_TRUE (RunWhileHeld (20, finite, peak));
    EXPECT_TRUE (finite);
    EXPECT_GT (peak, 0.0f);
    EXPECT_EQ (ThePlayer().GetCurrentClock(), clock);
    EXPECT_EQ (TheMidi().GetDeferredTicks(), 250);

    // The clock catches up with the ticks it was owed, and the second bar comes in time.
    ASSERT_TRUE (RunFinite (1, peak));
    EXPECT_EQ (ThePlayer().GetCurrentClock(), clock + 210 * 12000 / 12500);
    ASSERT_TRUE (RunFinite (200, peak));
    EXPECT_EQ (ThePlayer().GetCurrentBar(), 1);
}

// The score's messages leave at the same clocks, in the same order, whether or not the
// message thread held the list while some of the callbacks came.
TEST_F (PlayingCallback, TheScoresMessagesLeaveAsWithoutTheLockHeld)
{
    engine->SetOutputSlot (2, std::make_unique<CClockedOutput> (sent), "Clocked");
    Build (2, 3, 2);
    for (int b = 0; b < 3; ++b)
        for (int c = 0; c < 1920; c += 240)
        {
            AddNote (0, b, c, 60 + c / 240, 200);
            AddNote (1, b, c + 120, 48 + c / 240, 90);
        }
    constexpr int kBlocks = 700; // seven seconds: past the three bars' six
    auto play = [&] (bool holdNowAndThen) {
        sent.clear();
        StartPlaying();
        bool finite = true;
        float peak = 0.0f;
        for (int b = 0; b < kBlocks; b += 10)
        {
            if (holdNowAndThen && b % 30 == 10)
                EXPECT_TRUE (RunWhileHeld (10, finite, peak));
            else
                EXPECT_TRUE (RunFinite (10, peak));
            EXPECT_TRUE (finite);
        }
        TheMidi().StopPlayback();
        std::vector<TSent> notes;
        for (const auto& s : sent)
            if (! s.bytes.empty() && (s.bytes[0] & 0xe0) == 0x80)
                notes.push_back (s);
        return notes;
    };
    const auto alone = play (false);
    EXPECT_EQ (TheMidi().GetDeferredTicks(), 0);
    const auto held = play (true);
    EXPECT_GT (TheMidi().GetDeferredTicks(), 0);
    ASSERT_EQ (alone.size(), 2u * 2u * 3u * 8u); // every note's on and off
    ASSERT_EQ (held.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i)
    {
        EXPECT_EQ (held[i].clock, alone[i].clock) << i;
        EXPECT_EQ (held[i].bytes, alone[i].bytes) << i;
    }
}
