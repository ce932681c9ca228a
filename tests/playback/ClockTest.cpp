// The playback clock and the sends of the MIDI object, ticked from a fake clock into a
// recording engine.

#include "PlaybackFixture.h"
#include "items/Tempo.h"
#include "playback/Metronome.h"
#include "playback/MidiLink.h"
#include "settings/AppearancePrefs.h"

#include <array>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Clock : public PlaybackTest
{
};
} // namespace

TEST_F (Clock, StepsAtTempoAndScale)
{
    Build (1, 40);
    struct Case
    {
        int tempo, scale, clocks;
    } cases[] = {{12000, 100, 960}, {12000, 50, 480}, {0, 100, 0}, {50, 1, 0}};
    for (const auto& c : cases)
    {
        ThePlayer().Start (&score, {}, 0, 0, false, true);
        TheMidi().StartClock();
        PlaybackClock().tempo = c.tempo;
        PlaybackClock().tempoScale = c.scale;
        for (int i = 0; i < 1000; ++i)
            PlaybackTick();
        // The first tick re-anchors; the tempo stays as set.
        EXPECT_EQ (ThePlayer().GetCurrentClock(), c.clocks) << c.tempo << " " << c.scale;
        TheMidi().StopClock();
    }
}

TEST_F (Clock, ATempoMarkSetsThePaceFromItsMeasureOn)
{
    // Four measures of 4/4 at a quarter of 120 (1,920 clocks in 2,000 ticks of a
    // millisecond); a quarter-note mark at the start of the second measure.
    struct Case
    {
        int marked;        // hundredths of a beat a minute
        int clockAt4000ms; // two seconds into the second measure
    } cases[] = {{6000, 1920 + 960}, {12000, 1920 + 1920}, {24000, 1920 + 3840}};
    for (const auto& c : cases)
    {
        Build (1, 4);
        TItemRecord item (ItemType::kTempo, 0);
        auto& mark = *static_cast<CTempo*> (item.Bar());
        mark.InitTempo (c.marked, 3, false);
        ASSERT_NE (score.GetBars()[1].AddItem (mark), nullptr);
        Play (2000);
        EXPECT_NEAR (ThePlayer().GetCurrentClock(), 1920, 2) << c.marked << ": the first measure at 120";
        Tick (2000);
        EXPECT_NEAR (ThePlayer().GetCurrentClock(), c.clockAt4000ms, 4) << c.marked;
        EXPECT_EQ (PlaybackClock().tempo.load(), c.marked);
        TheMidi().StopClock();
    }
}

TEST_F (Clock, TempoZeroChaseDoesNotHang)
{
    Build (1, 4);
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    TheMidi().StartClock();
    PlaybackTick();
    PlaybackClock().tempo = 0;
    PlaybackClock().chaseTarget = 1000.0;
    for (int i = 0; i < 10; ++i)
        PlaybackTick();
    EXPECT_EQ (ThePlayer().GetCurrentClock(), 0);
}

TEST_F (Clock, CountInRunsWithoutSteppingThenFollowsTheClickSetting)
{
    Build (1, 4);
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    TheMidi().StartClock();
    TheMidi().SetCountIn (1920);
    EXPECT_TRUE (TheMidi().IsClickOn());
    for (int i = 0; i < 2000; ++i) // 1920 clocks at 960 a second
        PlaybackTick();
    EXPECT_EQ (TheMidi().GetCountInRemaining(), 0);
    EXPECT_EQ (ThePlayer().GetCurrentClock(), 0);
    EXPECT_FALSE (TheMidi().IsClickOn()); // "Click in play" is off
    EXPECT_EQ (Metronome().fifo.Ready() > 0, true);
    for (int i = 0; i < 100; ++i)
        PlaybackTick();
    EXPECT_GT (ThePlayer().GetCurrentClock(), 0);
}

TEST_F (Clock, SendsPutOutTheBytes)
{
    auto& midi = TheMidi();
    EXPECT_TRUE (midi.SendShortMessage (3, 1, 0xf0, 1, 2));
    EXPECT_TRUE (engine.sent.empty());
    EXPECT_TRUE (midi.SendShortMessage (3, 1, 0xc5, 7, 9));
    ASSERT_EQ (engine.sent.size(), 1u);
    EXPECT_EQ (engine.sent[0].bytes, (std::vector<uint8_t> {0xc5, 7}));
    EXPECT_EQ (engine.sent[0].port, 3);
    EXPECT_EQ (engine.sent[0].routing, 1);
    engine.sent.clear();
    EXPECT_TRUE (midi.SendPackedProgram (3, 0, 2, -1));
    EXPECT_TRUE (engine.sent.empty());
    EXPECT_TRUE (midi.SendPackedProgram (3, 0, 2, (int32_t) 0xffff05ffu));
    ASSERT_EQ (engine.sent.size(), 1u);
    EXPECT_EQ (engine.sent[0].bytes, (std::vector<uint8_t> {0xc2, 5}));
    engine.sent.clear();
    EXPECT_TRUE (midi.SendPackedProgram (3, 0, 2, 0x01020304));
    ASSERT_EQ (engine.sent.size(), 4u);
    EXPECT_EQ (engine.sent[0].bytes, (std::vector<uint8_t> {0xb2, 0, 1}));
    EXPECT_EQ (engine.sent[1].bytes, (std::vector<uint8_t> {0xb2, 32, 2}));
    engine.sent.clear();
    EXPECT_TRUE (midi.SendShortMessage (-1, 0, 0x90, 60, 100)); // no output
    EXPECT_TRUE (engine.sent.empty());
    // A failed delivery stops the channel reset at once and is reported.
    engine.failing = true;
    EXPECT_FALSE (midi.ResetChannel (3, 0, 0, 4));
    EXPECT_EQ (engine.sent.size(), 1u);
    engine.failing = false;
    engine.sent.clear();
    EXPECT_TRUE (midi.ResetChannel (3, 0, 0, 4));
    ASSERT_EQ (engine.sent.size(), 5u);
    EXPECT_EQ (engine.sent[0].bytes, (std::vector<uint8_t> {0xb4, 123, 0}));
    EXPECT_EQ (engine.sent[2].bytes, (std::vector<uint8_t> {0xe4, 0, 64}));
    EXPECT_EQ (engine.sent[4].bytes, (std::vector<uint8_t> {0xd4, 0}));
}

TEST_F (Clock, NegativeVideoOffsetDelaysTheFirstStep)
{
    Build (1, 4);
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    TheMidi().StartClock();
    PlaybackClock().videoOffset = -500;
    for (int i = 0; i < 500; ++i)
        PlaybackTick();
    EXPECT_EQ (ThePlayer().GetCurrentClock(), 0);
    EXPECT_TRUE (PlaybackClock().videoStartRequest.load());
    for (int i = 0; i < 100; ++i)
        PlaybackTick();
    EXPECT_GT (ThePlayer().GetCurrentClock(), 0);
}

TEST_F (Clock, MetronomeClicksOnTheBeats)
{
    SetMetronomeBar (1920, 480, 0);
    Metronome().fifo.Reset();
    std::vector<int> onsets;
    for (int clock = 0; clock < 1920; ++clock)
    {
        MetronomeClick();
        TClickMessage m;
        while (Metronome().fifo.Pop (m))
            if ((m.status & 0xf0) == 0x90)
                onsets.push_back (clock * 1000 + m.key);
    }
    EXPECT_EQ (onsets, (std::vector<int> {76, 480077, 960077, 1440077}));
    // Entered at clock 240 of a pickup: the first click at the next beat.
    SetMetronomeBar (1920, 480, 240);
    onsets.clear();
    for (int clock = 240; clock < 1000; ++clock)
    {
        MetronomeClick();
        TClickMessage m;
        while (Metronome().fifo.Pop (m))
            if ((m.status & 0xf0) == 0x90)
                onsets.push_back (clock);
    }
    EXPECT_EQ (onsets, (std::vector<int> {480, 960}));
    // A click of length 1 ends on the next clock.
    Metronome().first.length = 1;
    SetMetronomeBar (1920, 480, 0);
    Metronome().fifo.Reset();
    MetronomeClick();
    MetronomeClick();
    TClickMessage on, off;
    ASSERT_TRUE (Metronome().fifo.Pop (on));
    ASSERT_TRUE (Metronome().fifo.Pop (off));
    EXPECT_EQ (off.status & 0xf0, 0x80);
}

TEST_F (Clock, ClickSourceRendersWhatTheFifoHolds)
{
    CreateMetronome (nullptr);
    auto* source = Metronome().source.get();
    ASSERT_NE (source, nullptr);
    source->prepareToPlay (256, 48000.0);
    Metronome().fifo.Push ({0x99, 69, 100});
    juce::AudioBuffer<float> buffer (2, 256);
    source->getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.01f);
    EXPECT_EQ (Metronome().fifo.Ready(), 0);
    RemoveMetronome();
}

TEST_F (Clock, ClickSettingsComeFromThePreferences)
{
    auto& p = Prefs();
    p.AccentedPitch = 81, p.AccentedVelocity = 111, p.AccentedDuration = 30, p.AccentedChannel = 3;
    p.UnaccentedPitch = 70, p.UnaccentedVelocity = 60, p.UnaccentedDuration = 20, p.UnaccentedChannel = 4;
    ApplyClickSettings();
    SetMetronomeBar (960, 480, 0);
    Metronome().fifo.Reset();
    std::vector<std::array<int, 4>> messages; // clock, status, key, velocity
    for (int clock = 0; clock < 960; ++clock)
    {
        MetronomeClick();
        TClickMessage m;
        while (Metronome().fifo.Pop (m))
            messages.push_back ({clock, m.status, m.key, m.velocity});
    }
    const std::vector<std::array<int, 4>> expected {
        {0, 0x93, 81, 111}, {30, 0x83, 81, 0}, {480, 0x94, 70, 60}, {500, 0x84, 70, 0}};
    EXPECT_EQ (messages, expected);
}

TEST_F (Clock, ClickSourcePlaysTheSampleWithSineVoicesAsFallback)
{
    // The click sample is a readable WAV of about 60 ms.
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (ClickSampleWav(), false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_NEAR ((double) reader->lengthInSamples / reader->sampleRate, 0.06, 0.001);

    const auto render = [] (SynthAudioSource& source)
    {
        source.prepareToPlay (512, 44100.0);
        Metronome().fifo.Reset();
        Metronome().fifo.Push ({0x99, kClickSampleRootKey, 100});
        juce::AudioBuffer<float> buffer (2, 512);
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
        return buffer;
    };
    // Without the sample the sine voices click: a steady tone at the key's pitch.
    SynthAudioSource sine (Metronome().fifo);
    EXPECT_EQ (sine.GetVoiceCount(), 8);
    EXPECT_FALSE (sine.HasClickSample());
    const auto plain = render (sine);
    EXPECT_GT (plain.getMagnitude (0, 512), 0.01f);

    // With it the sampler voices play the sample itself, at its root key: the output
    // follows the sample's first samples (after the 0.1 s attack's ramp).
    SynthAudioSource sampled (Metronome().fifo);
    ASSERT_TRUE (sampled.LoadClickSample());
    EXPECT_TRUE (sampled.HasClickSample());
    const auto click = render (sampled);
    EXPECT_GT (click.getMagnitude (0, 512), 0.0005f);
    EXPECT_GT (std::abs (click.getMagnitude (0, 512) - plain.getMagnitude (0, 512)), 0.001f);

    // CreateMetronome loads the sample and takes the click settings.
    Prefs().AccentedPitch = 90;
    CreateMetronome (nullptr);
    ASSERT_NE (Metronome().source, nullptr);
    EXPECT_TRUE (Metronome().source->HasClickSample());
    EXPECT_EQ (Metronome().first.key, 90);
    RemoveMetronome();
}

// A track sends through the link with its output and its voice's port; the output is
// the engine's port, the voice's port the bus inside it (as the scheduler sends notes).
TEST_F (Clock, TrackSendsReachTheTracksOutput)
{
    CMidiLink link;
    struct Case
    {
        int output, port;
    } cases[] = {{1, 0}, {0, 2}, {3, 1}, {2005, 0}};
    for (const auto& c : cases)
    {
        engine.sent.clear();
        link.SendShortMessage (c.output, c.port, 0x93, 60, 100);
        link.SendProgramChange (c.output, c.port, 2, (int32_t) 0xffff05ffu, 1);
        ASSERT_EQ (engine.sent.size(), 2u) << c.output;
        for (const auto& m : engine.sent)
        {
            EXPECT_EQ (m.port, c.output);
            EXPECT_EQ (m.routing, c.port);
        }
        EXPECT_EQ (engine.sent[1].bytes, (std::vector<uint8_t> {0xc2, 5}));
    }
}
