// The tracks' routing units through the process's link: made in and kept in step with the
// engine's current graph, built without an audio device.

#include "AudioFixture.h"

#include "commands/TrackCommands.h"

#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/MidiLink.h"
#include "edit/UndoList.h"

using namespace kantorel;
using kantorel::test::AudioTest;

namespace
{
struct TrackUnitTest : AudioTest
{
    void SetUp() override
    {
        AudioTest::SetUp();
        InstallAudioEngine (Offline());
        InstallPlaybackLink();
        ASSERT_GE (TheAudioEngine()->CreateGraph(), 0);
        score.BuildEmpty (2, 1, 4, 4);
        score.MakeCurrent();
    }
    void TearDown() override
    {
        SetPlaybackLink (nullptr);
        Model().Reset();
        RemoveAudioEngine();
        ForgetPlaybackLinkUnits();
        AudioTest::TearDown();
    }
    static CAudioDeviceEngine& Engine() { return *TheAudioEngine(); }
    static CAudioProcessorGraph& Graph() { return *Engine().GetCurrentGraph(); }
    audio::TInsert* EngineUnit (int t) { return Engine().GetUnit (kInsertTrack, score.GetTracks()[t].insertIndex); }
    static std::vector<int> Sources (const audio::TInsert& u)
    {
        std::vector<int> out;
        for (int s : u.sources)
            if (s != -1)
                out.push_back (s);
        return out;
    }
    // Both channels of the node wired into the unit's first stage.
    static bool Wired (int node, const audio::TInsert& u)
    {
        using C = juce::AudioProcessorGraph::Connection;
        const auto entry = ToNodeId (u.EntryNode());
        return Graph().isConnected (C {{ToNodeId (node), 0}, {entry, 0}})
               && Graph().isConnected (C {{ToNodeId (node), 1}, {entry, 1}});
    }
    // A GM player's one path into the mix: both channels straight into the master's
    // entry, whichever units name it (its output holds every track it plays).
    static bool IntoMaster (int node)
    {
        int links = 0;
        for (const auto& c : Graph().getConnections())
            if (FromNodeId (c.source.nodeID) == node &&
                c.source.channelIndex != juce::AudioProcessorGraph::midiChannelIndex)
                links += FromNodeId (c.destination.nodeID) == Graph().master.EntryNode() ? 1 : 100;
        return links == 2;
    }
    CScore score;
};
} // namespace

TEST_F (TrackUnitTest, APortGivesTheTrackAnEngineUnitWiredAsThePortNeeds)
{
    struct Case
    {
        int port;
        int player; // the GM player that must feed the unit, -1 none
    };
    // A definition key in the high bits leaves the output the low bits select.
    const Case cases[] = {{0, 0}, {1, 1}, {5, -1}, {0x10000, 0}, {0x20001, 1}, {0x10005, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.port);
        score.GetTracks()[0].insertIndex = -1;
        score.GetTracks()[0].SetOutputPort (c.port, 0, -1, -1);
        auto* unit = EngineUnit (0);
        ASSERT_NE (unit, nullptr);
        const int gm0 = Engine().GetGmPlayerNode (0), gm1 = Engine().GetGmPlayerNode (1);
        if (c.player < 0)
            EXPECT_TRUE (Sources (*unit).empty());
        else
        {
            const int node = Engine().GetGmPlayerNode (c.player);
            EXPECT_EQ (Sources (*unit), std::vector<int>{node});
        }
        // The unit names its player; the player's sound reaches the master once, straight.
        EXPECT_FALSE (Wired (gm0, *unit));
        EXPECT_FALSE (Wired (gm1, *unit));
        EXPECT_TRUE (IntoMaster (gm0));
        EXPECT_TRUE (IntoMaster (gm1));

        // The model's view shows the engine's unit.
        const auto* view = score.GetTracks()[0].GetRoutingUnit();
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->sources[0], unit->sources[0]);
        EXPECT_EQ (view->outputNode, unit->outputNode);
        EXPECT_EQ (view->kind, TInsert::kTrackKind);
    }
}

TEST_F (TrackUnitTest, ChangingAndReconnectingTheOutputKeepsOneSourceWired)
{
    auto& track = score.GetTracks()[1];
    track.SetOutputPort (0, 0, -1, -1);
    const int gm0 = Engine().GetGmPlayerNode (0), gm1 = Engine().GetGmPlayerNode (1);
    ASSERT_GT (gm0, 0);

    ReconnectTrackOutputs();
    ReconnectTrackOutputs();
    EXPECT_EQ (Sources (*EngineUnit (1)), std::vector<int> {gm0});
    EXPECT_FALSE (Wired (gm0, *EngineUnit (1)));
    EXPECT_TRUE (IntoMaster (gm0));

    // The other player replaces the first, and each still reaches the master once.
    track.SetOutputDevice (1);
    EXPECT_EQ (Sources (*EngineUnit (1)), std::vector<int> {gm1});
    EXPECT_FALSE (Wired (gm1, *EngineUnit (1)));
    EXPECT_FALSE (Wired (gm0, *EngineUnit (1)));
    EXPECT_TRUE (IntoMaster (gm0));
    EXPECT_TRUE (IntoMaster (gm1));

    // A MIDI output leaves the unit silent, and a reconnect keeps it so.
    PlaybackLink()->AssignTrackMidiOutput (1, 7);
    ReconnectTrackOutputs();
    EXPECT_TRUE (Sources (*EngineUnit (1)).empty());
    EXPECT_FALSE (Wired (gm1, *EngineUnit (1)));
}

TEST_F (TrackUnitTest, TheViewFollowsTheCurrentGraph)
{
    auto& track = score.GetTracks()[0];
    track.SetOutputPort (0, 0, -1, -1);
    const int index = track.insertIndex;
    ASSERT_GE (index, 0);
    const int first = Engine().GetCurrentGraphIndex();

    // Another graph with no unit at that index: the track has none there.
    const int second = Engine().CreateGraph();
    ASSERT_GE (second, 0);
    EXPECT_EQ (track.GetRoutingUnit(), nullptr);

    Engine().SelectGraph (first);
    const auto* view = track.GetRoutingUnit();
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->sources[0], Engine().GetGmPlayerNode (0));

    // A record the link did not hand out changes no engine unit.
    TInsert stranger;
    stranger.sources[0] = Engine().GetGmPlayerNode (1);
    stranger.Connect();
    EXPECT_EQ (Sources (*EngineUnit (0)), std::vector<int> {Engine().GetGmPlayerNode (0)});
}

TEST_F (TrackUnitTest, WithoutAnEngineThereIsNoUnit)
{
    RemoveAudioEngine();
    EXPECT_FALSE (PlaybackLink()->HasGraph());
    EXPECT_EQ (score.GetTracks()[0].CreateTrackInsert(), nullptr);
    EXPECT_EQ (score.GetTracks()[0].insertIndex, -1);
    EXPECT_EQ (PlaybackLink()->GetGmPlayerNode (0), -1);
}

// Undo and redo of an instrument change put the track's unit back on the output its voices
// hold then: the player's node, no source for a MIDI output, the shared plug-in node; and
// they make no unit or node of their own.
TEST_F (TrackUnitTest, UndoAndRedoOfAnInstrumentChangeRewireTheUnit)
{
    const int gm0 = Engine().GetGmPlayerNode (0), gm1 = Engine().GetGmPlayerNode (1);
    const auto expected = [&] (int port) {
        if (port == 0 || port == 1)
            return std::vector<int> {Engine().GetGmPlayerNode (port)};
        if (port >= 3000)
            return std::vector<int> {port - 3000};
        return std::vector<int> {};
    };
    struct Case
    {
        int from, to;
    };
    const Case cases[] = {{0, 5}, {5, 1}, {1, 0}, {0, 3000 + gm1}, {3000 + gm1, 7}, {6, 3000 + gm0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to));
        auto& track = score.GetTracks()[0];
        track.insertIndex = -1;
        track.SetOutputPort (c.from, 0, -1, -1);
        ASSERT_NE (EngineUnit (0), nullptr);
        ASSERT_EQ (Sources (*EngineUnit (0)), expected (c.from));
        score.ClearUndoList();
        const int nodes = Graph().getNumNodes();

        TInstrumentChoice choice;
        choice.port = c.to;
        ASSERT_TRUE (ChangeTrackInstrument (0, choice));
        const auto check = [&] (int port, const char* when) {
            SCOPED_TRACE (when);
            auto* unit = EngineUnit (0);
            ASSERT_NE (unit, nullptr);
            EXPECT_EQ (Sources (*unit), expected (port));
            for (int node : {gm0, gm1})
            {
                EXPECT_FALSE (Wired (node, *unit));
                EXPECT_TRUE (IntoMaster (node));
            }
            EXPECT_EQ (score.GetTracks()[0].voices[0].deviceId, port);
            EXPECT_EQ (Graph().getNumNodes(), nodes);
        };
        check (c.to, "changed");
        CUndoList (score).Undo();
        check (c.from, "undone");
        CUndoList (score).Redo();
        check (c.to, "redone");
        CUndoList (score).Undo();
        check (c.from, "undone again");
    }
    score.ClearUndoList();
}
