// The engine offline: the clock's millisecond steps, graphs, the port table, and the
// GM players sounding through the master.

#include "AudioFixture.h"
#include "../synth/Sf2Writer.h"
#include "platform/AppFolders.h"
#include "audio/GMProcessor.h"
#include "playback/ScorePlayer.h"

#include <cstdlib>

using namespace kantorel;
using namespace kantorel::test;

// A tick falls due once rate / 1000 samples have gathered, and the samples left over carry into
// the next block. At 44100 a tick takes 44.1 samples: the first block of 512 gives 11 ticks and
// leaves 26.9, the second brings that to 538.9, which gives 12 ticks and leaves 9.7. If the
// remainder were dropped between blocks, the second block would give 11 again.
TEST_F (AudioTest, TheClockTicksOncePerMillisecondOfAudioAtAnyBlockSize)
{
    struct Case
    {
        float rate;
        std::vector<int> blocks, ticks;
        // Counted in samples, not ticks: what is still in the accumulator after the row's last
        // block.
        float remainder;
    };
    const Case cases[] = {
        { 44100.0f, { 512, 512 }, { 11, 12 }, 9.7f },
        { 44100.0f, { 441 }, { 10 }, 0.0f },
        { 48000.0f, { 256, 256, 256 }, { 5, 5, 6 }, 0.0f },
        { 48000.0f, { 1 }, { 0 }, 1.0f },
    };
    for (const auto& c : cases)
    {
        ResetMidi();
        ThePlayer();
        std::atomic<float> rate { c.rate };
        CAudioProcessorPlayer player (rate);
        PlaybackClock().clockOn = true;
        for (size_t b = 0; b < c.blocks.size(); ++b)
        {
            // The table holds ticks per block while the MIDI count runs on across blocks, so a
            // difference is taken.
            const int before = TheMidi().GetTickCount();
            player.AdvanceClock (c.blocks[b]);
            EXPECT_EQ (TheMidi().GetTickCount() - before, c.ticks[b]) << c.rate << " block " << b;
        }
        // 44.1 has no exact float value, so the remainder is compared with a margin.
        EXPECT_NEAR (player.GetAccumulator(), c.remainder, 0.05f) << c.rate;
    }
    PlaybackClock().clockOn = false;
}

// Two counts are told apart here: the player's own ticks follow the audio, while the MIDI tick
// count moves only with clockOn set. 4410 samples at 44100 are 100 ticks for the player and none
// for MIDI; once the clock is on, the next 441 samples add 10, not 110.
TEST_F (AudioTest, TicksWhileTheClockIsStoppedAreDroppedAndARateOfZeroStopsIt)
{
    ThePlayer();
    std::atomic<float> rate { 44100.0f };
    CAudioProcessorPlayer player (rate);
    PlaybackClock().clockOn = false;
    player.AdvanceClock (4410);
    EXPECT_EQ (player.GetTicks(), 100);
    EXPECT_EQ (TheMidi().GetTickCount(), 0);
    PlaybackClock().clockOn = true;
    player.AdvanceClock (441);
    EXPECT_EQ (TheMidi().GetTickCount(), 10) << "the dropped ticks were replayed";
    // The player was built on this atomic, so the new rate has to reach it without building
    // another. A rate of 0 would make a tick zero samples long, and the count is expected to stay
    // at 10 however many samples follow.
    rate = 0.0f;
    player.AdvanceClock (44100);
    EXPECT_EQ (TheMidi().GetTickCount(), 10);
    PlaybackClock().clockOn = false;
}

TEST_F (AudioTest, GraphsTakeFreeSlotsAndDeletingTheCurrentOneLeavesThePlayerEmpty)
{
    auto& e = MakeOffline();
    EXPECT_EQ (e.GetCurrentGraphIndex(), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (e.CreateGraph(), i);
    EXPECT_EQ (e.GetCurrentGraphIndex(), 3);
    auto* g = e.GetCurrentGraph();
    ASSERT_NE (g, nullptr);
    EXPECT_GT (e.GetGmPlayerNode (0), 0);
    EXPECT_GT (e.GetGmPlayerNode (1), 0);
    EXPECT_EQ (e.GetGmPlayerNode (2), -1);
    EXPECT_EQ (g->effectUnits.size(), 4u);
    EXPECT_NE (g->Get<CGMProcessor> (e.GetGmPlayerNode (1)), nullptr);
    // Slots 0 to 2 still hold graphs, yet none of them takes over: the current index becomes -1
    // and the player holds no processor until SelectGraph or CreateGraph is called.
    e.DeleteGraph (3);
    EXPECT_EQ (e.GetCurrentGraphIndex(), -1);
    EXPECT_EQ (e.GetCurrentGraph(), nullptr);
    EXPECT_EQ (e.GetPlayer().getCurrentProcessor(), nullptr);
    EXPECT_EQ (e.GetPlayingGraph(), nullptr) << "no sender reaches a deleted graph";
    e.SelectGraph (3); // empty slot: nothing
    EXPECT_EQ (e.GetCurrentGraphIndex(), -1);
    e.SelectGraph (1);
    EXPECT_EQ (e.GetPlayer().getCurrentProcessor(), e.GetGraph (1));
    EXPECT_EQ (e.CreateGraph(), 3) << "a freed slot is taken again";
}

TEST_F (AudioTest, PortsRouteToPlayersOutputsAndNodes)
{
    auto& e = MakeOffline();
    std::vector<juce::MidiMessage> sent;
    e.SetOutputSlot (2, std::make_unique<CLoopbackOutput> (sent), "Loopback");
    const auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
    EXPECT_TRUE (e.SendToPort (0, 0, note)) << "no document: dropped without failing";
    e.CreateGraph();
    auto* g = e.GetCurrentGraph();
    const int gm0 = e.GetGmPlayerNode (0), gm1 = e.GetGmPlayerNode (1);
    // Draining empties the inbox, so the result is what arrived since the previous call for that
    // node. The node must still be in the graph, as the pointer from FindInbox is used directly.
    auto ready = [&] (int node) {
        auto* x = g->FindInbox (node);
        int n = 0;
        x->GetInbox().Drain ([&] (const TInboxEvent&) { ++n; });
        return n;
    };
    // Takes out whatever is already queued, so that the first row counts its own message alone.
    ready (gm0);
    ready (gm1);
    // A row gives a port and the messages expected at the two GM players and the loopback output.
    // Ports 0 and 1 are the players, 2 is the slot filled above, and 2000 or 3000 plus a node id
    // reaches that node. For a port that is not negative the low 16 bits decide: 0x10000 | (3000 +
    // gm1) comes down to 3000 + gm1. The sign counts before that, since 0x80000000 | 0 has the low
    // bits of port 0 and still reaches nothing.
    struct Case
    {
        int port;
        int gm0, gm1, loopback;
    };
    const Case cases[] = {
        { 0, 1, 0, 0 },
        { 1, 0, 1, 0 },
        { 2, 0, 0, 1 },
        { 3, 0, 0, 0 },   // an empty slot
        { 254, 0, 0, 0 },
        { 1999, 0, 0, 0 },
        { 2000 + gm1, 0, 1, 0 },
        { 3000 + gm0, 1, 0, 0 },
        { 0x10000 | (3000 + gm1), 0, 1, 0 },
        { 0x30000 | (2000 + gm0), 1, 0, 0 },
        { 3000 + 4000, 0, 0, 0 },  // no such node
        { -5, 0, 0, 0 },
        // A definition key in the high bits leaves the output the low bits select.
        { 0x10000 | 0, 1, 0, 0 },
        { 0x20000 | 1, 0, 1, 0 },
        { 0x50000 | 2, 0, 0, 1 },
        { 0x10000 | 3, 0, 0, 0 },
        { 0x10000 | 254, 0, 0, 0 },
        { 0x10000 | 1999, 0, 0, 0 },
        { (int) 0x80000000u | 0, 0, 0, 0 },  // negative: no output
    };
    for (const auto& c : cases)
    {
        sent.clear();
        e.SendToPort (c.port, 0, note);
        EXPECT_EQ (ready (gm0), c.gm0) << c.port;
        EXPECT_EQ (ready (gm1), c.gm1) << c.port;
        EXPECT_EQ ((int) sent.size(), c.loopback) << c.port;
    }
    // A removed node drops what is sent to it.
    g->RemoveProcessor (gm1);
    EXPECT_TRUE (e.SendToPort (3000 + gm1, 0, note));
    e.SendAllNotesOff();
    // One message for each of the 16 MIDI channels. The loopback list was cleared before the last
    // row, which added nothing to it, so 16 is its whole count too.
    EXPECT_EQ (ready (gm0), 16);
    EXPECT_EQ (sent.size(), 16u);
    // Byte 1 of a controller message is the controller number, and 123 is All Notes Off.
    EXPECT_EQ (sent[0].getRawData()[1], 123);
}

TEST_F (AudioTest, ANoteOnPortZeroReachesTheMasterAndVelocityZeroEndsIt)
{
    // Without the sound font the player gives silence, so this comes first and fails with the
    // cause instead of a puzzling peak of 0.
    if (! GetDataFolder ("Resources").getChildFile ("GM Sounds").existsAsFile())
        FAIL() << "no \"GM Sounds\" in the data folder (scripts/setup lays it out)";
    auto& e = MakeOffline();
    e.CreateGraph();
    Prepare (48000.0, 256);
    EXPECT_EQ (Run (4), 0.0f) << "silence before any note";
    e.SendToPort (0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110));
    EXPECT_GT (Run (20), 0.01f);
    auto* master = MasterOutput();
    ASSERT_NE (master, nullptr);
    EXPECT_GT (master->GetPeakLeft(), 0.0f);
    EXPECT_GT (master->GetPeakRight(), 0.0f);
    auto* gm = e.GetCurrentGraph()->Get<CGMProcessor> (e.GetGmPlayerNode (0));
    EXPECT_GT (gm->GetCore().ActiveCount(), 0);
    e.SendToPort (0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0));
    Run (200);
    // Released voices are added to the active ones, so a note that is still fading counts as not
    // ended. The long run before this gives the release time to finish.
    EXPECT_EQ (gm->GetCore().ActiveCount() + gm->GetCore().ReleasedCount(), 0)
        << "a note-on of velocity 0 did not end the note";
    // System exclusive reaches the player and changes nothing (here: a GS master volume).
    const uint8_t volume[] = { 0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04, 0x10, 0x2C, 0xF7 };
    e.SendToPort (0, 0, juce::MidiMessage (volume, (int) sizeof (volume)));
    Run (1);
    EXPECT_EQ (gm->GetCore().masterVolume[0], 127);
}

TEST_F (AudioTest, WithoutTheSoundFontThePlayerIsSilentAndFollowsItsMessages)
{
    // Has to be set before the player is made: the sounds then count as already looked for, and
    // the test gives the same result on a computer that has the file.
    GmSounds().tried = true; // as though "GM Sounds" were missing
    CGMProcessor player (0);
    player.prepareToPlay (44100.0, 128);
    // JUCE leaves the samples of a new AudioBuffer uninitialised, so the zero magnitude below
    // depends on processBlock writing the silence itself.
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 33), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
    player.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 128), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (player.acceptsMidi() == false);
    EXPECT_EQ (player.getTotalNumInputChannels(), 0);
    EXPECT_EQ (player.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (player.getOutputChannelName (1), "Out(1+2)");
}

TEST_F (AudioTest, ADamagedBuiltInSoundFontIsNamedWithTheReason)
{
    juce::TemporaryFile folder;
    const auto root = folder.getFile();
    root.getChildFile ("Resources").createDirectory();
    const char* before = std::getenv ("KANTOREL_DATA_DIR");
    // A later setenv may invalidate the pointer from getenv, so the text is copied first. After
    // that the pointer is tested for null alone, which tells an unset variable from an empty one.
    const std::string kept = before != nullptr ? before : "";
    ::setenv ("KANTOREL_DATA_DIR", root.getFullPathName().toRawUTF8(), 1);
    // The outcome of a load is kept, so a Reset has to follow each change of folder or file, or
    // the next check would report the earlier outcome.
    GmSounds().Reset();
    EXPECT_EQ (CheckBuiltInSounds(), ""); // none: nothing to say
    BuiltInSoundsFile().replaceWithText ("RIFF and then not a SoundFont at all");
    GmSounds().Reset();
    EXPECT_EQ (CheckBuiltInSounds(), "the file is not a SoundFont");
    // A SoundFont in form whose only preset reaches no sample would play silence.
    auto silent = SineLayout();
    silent.presets.resize (1);
    silent.samples[0].rawEnd = 0;
    const auto bytes = WriteSf2 (silent);
    BuiltInSoundsFile().replaceWithData (bytes.data(), bytes.size());
    GmSounds().Reset();
    EXPECT_EQ (CheckBuiltInSounds(), SynResultText (kSynNoSound));
    if (before != nullptr)
        ::setenv ("KANTOREL_DATA_DIR", kept.c_str(), 1);
    else
        ::unsetenv ("KANTOREL_DATA_DIR");
    GmSounds().Reset();
    // TemporaryFile deletes its path as a single file, which fails for a directory that still has
    // contents.
    root.deleteRecursively();
}

TEST_F (AudioTest, ThePlayersParametersAreUnnamedSlotsThatStayAtZero)
{
    GmSounds().tried = true;
    CGMProcessor player (0);
    const auto& params = player.getParameters();
    ASSERT_EQ (params.size(), 1056);
    for (int i : {0, 517, 1055})
    {
        auto* p = params[i];
        p->setValueNotifyingHost (0.75f);
        EXPECT_EQ (p->getValue(), 0.0f) << i;
        EXPECT_EQ (p->getName (32), "") << i;
        EXPECT_EQ (p->getCurrentValueAsText(), "0.00") << i;
    }
    // The saved state stays empty, so graphs written before keep their bytes.
    juce::MemoryBlock state;
    player.getStateInformation (state);
    EXPECT_EQ (state.getSize(), 0u);
}

TEST_F (AudioTest, TheEngineStartsWithoutAnyDeviceAndSaysSo)
{
    auto o = Offline();
    o.openDevice = true;
    // No device type can open: ALSA and JACK are not reachable from a fresh manager
    // with a type that does not exist.
    o.extraDeviceTypes.clear();
    // Written before Make, so that the engine finds this device state when it starts.
    folder.getChildFile ("Audio.settings")
        .replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"audioDeviceState\"><DEVICESETUP "
                          "deviceType=\"No Such Type\" audioOutputDeviceName=\"none\"/></VALUE></PROPERTIES>");
    auto& e = Make (o);
    // The status text is checked only if no device opened, so the test also holds on a computer
    // where one does.
    if (! e.HasAudioDevice())
        EXPECT_TRUE (e.GetDeviceStatus().isNotEmpty());
    e.CreateGraph();
    EXPECT_NE (e.GetCurrentGraph(), nullptr);
}

// exit() with the engine still installed (the X library ends the program that way when its
// connection breaks): the engine goes with the static states and removes the metronome's
// device callback from a metronome that must still be there.
TEST (AudioEngineExit, ExitWithTheEngineInstalledEndsCleanly)
{
    // In this style the child process starts the test program afresh instead of carrying on from a
    // bare fork, which matters when other threads may be running.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto folder = juce::File::createTempFile ("kantorel-exit");
    // std::exit runs the destructors of static objects, and nothing removes the engine first, so
    // the order of that teardown is what is tested. A crash in it ends the child by a signal
    // instead of code 0.
    EXPECT_EXIT (
        {
            TAudioEngineOptions o;
            o.settingsFile = folder.getChildFile ("Audio.settings");
            o.openSystemMidi = false;
            o.loadDefinitions = false;
            InstallAudioEngine (std::move (o));
            std::exit (0);
        },
        ::testing::ExitedWithCode (0), "");
    folder.deleteRecursively();
}

// The play head reports the frame rate of the time-code format it had when its tempo was
// last set; an unknown format keeps the rate it had.
TEST_F (AudioTest, ThePlayHeadsFrameRateFollowsTheTimeCodeFormatAtTheNextTempo)
{
    auto& e = MakeOffline();
    struct Case
    {
        int format;
        double fps;
        bool drop;
    };
    // The order of the rows matters, because they share one engine: formats 9 and -1 are unknown
    // and expect the 29.97 drop rate left by format 3 before them.
    const Case cases[] = { { 2, 25.0, false }, { 0, 24.0, false }, { 4, 30.0, false }, { 1, 24.0, false },
                           { 3, 29.97, true }, { 9, 29.97, true }, { -1, 29.97, true } };
    for (const auto& c : cases)
    {
        e.SetTimeCodeFormat (c.format);
        // The tempo is in hundredths of a beat per minute, so 9000 is read back as 90. This call
        // must follow SetTimeCodeFormat, since it is what brings the new frame rate into the play
        // head.
        e.SetPlayHeadTempo (9000, 3, 4);
        const auto info = e.GetPlayHead().getPosition();
        ASSERT_TRUE (info.hasValue());
        ASSERT_TRUE (info->getFrameRate().hasValue());
        EXPECT_NEAR (info->getFrameRate()->getEffectiveRate(), c.fps, 0.01) << c.format;
        EXPECT_EQ (info->getFrameRate()->isDrop(), c.drop) << c.format;
        EXPECT_DOUBLE_EQ (*info->getBpm(), 90.0);
    }
}
