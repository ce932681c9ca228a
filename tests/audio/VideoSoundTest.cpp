// The video's sound through the engine's output: a clip whose sound is a tone rising
// from 200 Hz to 1000 Hz over its two seconds at half scale, in mono at 16 kHz
// (tests/data/video/tone.avi), played by the player at 44.1 kHz on a clock the test moves
// block by block. The rising tone matches itself at one time only.

#include "AudioFixture.h"
#include "support/TestData.h"

#include "audio/VideoSound.h"
#include "platform/VideoSource.h"

#include <atomic>
#include <cmath>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
std::atomic<double> gNow {0.0};

constexpr double kRate = 44100.0;
constexpr int kBlock = 441; // 10 ms

// The clip's sound at a time.
double ToneAt (double t) { return 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * (200.0 * t + 200.0 * t * t)); }

class VideoSoundTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        gNow = 100.0;
        platform::VideoSources().clock = [] { return gNow.load(); };
        MakeOffline();
        Prepare (kRate, kBlock);
        source = platform::CreateVideoSource();
        SetVideoSound (source.get());
        juce::String why;
        ASSERT_TRUE (source->Open (fixture ("video/tone.avi"), why)) << why;
    }
    void TearDown() override
    {
        SetVideoSound (nullptr);
        source.reset();
        platform::VideoSources().Reset();
        AudioTest::TearDown();
    }
    // Blocks while the clock stands (the decoder catches up meanwhile, in real time).
    void Settle()
    {
        for (int i = 0; i < 50; ++i)
        {
            Run (1);
            juce::Thread::sleep (10);
        }
    }
    // The left channel of n blocks, the clock moving with them.
    std::vector<float> Blocks (int n)
    {
        std::vector<float> out;
        for (int b = 0; b < n; ++b)
        {
            Run (1);
            out.insert (out.end(), left.begin(), left.end());
            gNow = gNow.load() + kBlock / kRate;
        }
        return out;
    }
    // The same at the pace of the decoder: a little real time passes with each block.
    std::vector<float> PacedBlocks (int n)
    {
        std::vector<float> out;
        for (int b = 0; b < n; ++b)
        {
            Run (1);
            out.insert (out.end(), left.begin(), left.end());
            gNow = gNow.load() + kBlock / kRate;
            juce::Thread::sleep (2);
        }
        return out;
    }
    std::unique_ptr<platform::IVideoSource> source;
};

// How well the samples from `from` on match the clip's sound from that time on, at the
// best shift within 5 ms; the shift in samples.
std::pair<double, int> Match (const std::vector<float>& played, size_t from, double time)
{
    double bestMatch = -1;
    int bestLag = 0;
    for (int lag = -220; lag <= 220; ++lag)
    {
        double dot = 0, wanted = 0, got = 0;
        for (size_t i = from; i + 220 < played.size(); ++i)
        {
            const double w = ToneAt (time + ((double) i + lag) / kRate);
            dot += w * played[i];
            wanted += w * w;
            got += (double) played[i] * played[i];
        }
        const double match = dot / std::sqrt (wanted * got + 1e-12);
        if (match > bestMatch)
            bestMatch = match, bestLag = lag;
    }
    return { bestMatch, bestLag };
}

float Peak (const std::vector<float>& s, size_t from = 0)
{
    float peak = 0;
    for (size_t i = from; i < s.size(); ++i)
        peak = std::max (peak, std::abs (s[i]));
    return peak;
}
} // namespace

TEST_F (VideoSoundTest, TheToneAtTheSoughtTimePlaysAtTheVolume)
{
    const struct
    {
        double volume, seek;
    } cases[] = { { 1.0, 0.25 }, { 0.25, 1.3 }, { 0.6, 0.7 } };
    for (const auto& c : cases)
    {
        source->SetVolume (c.volume);
        source->Seek (c.seek);
        Settle();
        source->Play();
        const auto played = Blocks (20);
        source->Pause();
        // The first block ramps to the new volume; from the second on the level holds.
        EXPECT_NEAR (Peak (played, kBlock), 0.5 * c.volume, 0.03) << c.seek;
        // The samples are the clip's from the time sought: the best match lies within a
        // millisecond of it, and it is close.
        const auto [bestMatch, bestLag] = Match (played, kBlock, c.seek);
        EXPECT_GT (bestMatch, 0.95) << c.seek;
        EXPECT_LE (std::abs (bestLag), kRate / 1000) << c.seek;
        // Paused, it is silent.
        EXPECT_EQ (Peak (Blocks (3)), 0.0f) << c.seek;
    }
}

TEST_F (VideoSoundTest, AtNoVolumeAndAfterTheEndNothingSounds)
{
    source->SetVolume (0.0);
    source->Seek (0.5);
    Settle();
    source->Play();
    EXPECT_EQ (Peak (Blocks (10)), 0.0f);
    source->Pause();
    source->SetVolume (1.0);
    source->Seek (1.95);
    Settle();
    source->Play();
    const auto played = Blocks (15);
    EXPECT_GT (Peak (played), 0.3f);
    EXPECT_EQ (Peak (played, 7 * kBlock), 0.0f); // the clip ended at 2 s
    EXPECT_FALSE (source->IsPlaying());
}

// Closing the clip takes its sound out of the output at once, also in the middle of it.
TEST_F (VideoSoundTest, ClosingTheClipSilencesItAtOnce)
{
    source->Seek (0.1);
    Settle();
    source->Play();
    EXPECT_GT (Peak (Blocks (5)), 0.3f);
    source->Close();
    EXPECT_EQ (Peak (Blocks (5)), 0.0f);
}

// A seek while playing: the sound goes on from the new time, in step with the clock as it
// runs on while the decoder catches up.
TEST_F (VideoSoundTest, ASeekWhilePlayingGoesOnFromTheNewTimeInStep)
{
    source->Seek (0.2);
    Settle();
    source->Play();
    EXPECT_GT (Peak (Blocks (5)), 0.3f);
    source->Seek (1.4);
    const auto played = PacedBlocks (40);
    size_t first = 0;
    while (first < played.size() && played[first] == 0.0f)
        ++first;
    ASSERT_LT (first + 10 * kBlock, played.size()) << "the sound did not come back after the seek";
    const auto [match, lag] = Match (played, first + kBlock, 1.4);
    EXPECT_GT (match, 0.95);
    EXPECT_LE (std::abs (lag), kRate / 1000);
}
