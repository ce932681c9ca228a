// Track outputs through the link: built-in players, MIDI outputs, new plug-in instances and
// shared nodes, against a small graph of routing units kept in the test.

#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/MidiLink.h"

#include <gtest/gtest.h>

#include <deque>

using namespace kantorel;

namespace
{
constexpr int kPlayerNode0 = 100, kPlayerNode1 = 101;

class GraphLink : public CMidiLink
{
public:
    bool HasGraph() override { return graph; }
    TInsert* GetRoutingUnit (int i) override { return i >= 0 && i < (int) units.size() ? &units[(size_t) i] : nullptr; }
    int CreateRoutingUnit() override
    {
        units.emplace_back();
        return (int) units.size() - 1;
    }
    void DisconnectUnit (TInsert&) override { ++disconnects; }
    void ConnectUnit (TInsert&) override { ++connects; }
    int GetGmPlayerNode (int player) override { return player == 0 ? kPlayerNode0 : kPlayerNode1; }
    int CreateInstrumentInstance (int plugin) override
    {
        if (failCreate)
            return -1;
        instances.push_back (plugin);
        return 10 + (int) instances.size();
    }
    bool graph = true;
    bool failCreate = false;
    std::deque<TInsert> units; // stable addresses
    std::vector<int> instances;
    int connects = 0, disconnects = 0;
};

struct TrackOutputTest : ::testing::Test
{
    CScore score;
    GraphLink link;

    void SetUp() override
    {
        score.BuildEmpty (3, 1, 4, 4);
        score.MakeCurrent();
        SetPlaybackLink (&link);
        for (int t = 0; t < score.tracks.Count(); ++t)
            score.tracks[t].insertIndex = link.CreateRoutingUnit();
    }
    void TearDown() override
    {
        SetPlaybackLink (nullptr);
        Model().Reset();
    }
    TInsert& Unit (int t) { return link.units[(size_t) score.tracks[t].insertIndex]; }
    int SourceCount (int t)
    {
        const auto& u = Unit (t);
        return (int) std::count_if (std::begin (u.sources), std::end (u.sources), [] (int s) { return s != -1; });
    }
};
} // namespace

TEST_F (TrackOutputTest, EachKindOfPortWiresTheUnitAsItsOutputNeeds)
{
    struct Case
    {
        int port, result, firstSource, sources, node;
    };
    const Case cases[] = {
        {0, kPlayerNode0, kPlayerNode0, 1, -1}, // built-in player: its node is the source
        {1, kPlayerNode1, kPlayerNode1, 1, -1},
        {5, 5, -1, 0, -1},                      // MIDI output: no audio source
        {2003, 11, 11, 1, 11},                  // new instance of plug-in 3
        {3042, 42, 42, 1, 42},                  // existing node 42
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.port);
        link.instances.clear();
        EXPECT_EQ (link.AssignTrackOutput (0, c.port), c.result);
        EXPECT_EQ (Unit (0).sources[0], c.firstSource);
        EXPECT_EQ (SourceCount (0), c.sources);
        for (const auto& v : score.tracks[0].voices)
        {
            EXPECT_EQ (int (v.deviceId), c.port);
            EXPECT_EQ (int (v.node), c.node);
        }
    }
    EXPECT_EQ (link.instances, std::vector<int> {}); // the last case made no instance
}

TEST_F (TrackOutputTest, NewInstancesAreMadeEachTimeAndANodeIsShared)
{
    const int first = link.AssignTrackOutput (0, 2005);
    const int second = link.AssignTrackOutput (1, 2005);
    EXPECT_EQ (link.instances, (std::vector<int> {5, 5}));
    EXPECT_NE (first, second);
    EXPECT_EQ (link.AssignTrackOutput (2, 3000 + first), first);
    EXPECT_EQ (Unit (2).sources[0], first);
    EXPECT_EQ (Unit (0).sources[0], first);
    EXPECT_EQ (link.AssignTrackSharedPlugin (2, 2005), -1); // not a node port
    EXPECT_EQ (Unit (2).instrumentNode, first);
}

TEST_F (TrackOutputTest, LeavingAPluginForAMidiOutputLeavesTheUnitWithoutSources)
{
    ASSERT_EQ (link.AssignTrackOutput (0, 2001), 11);
    EXPECT_EQ (link.AssignTrackOutput (0, 5), 5);
    EXPECT_EQ (SourceCount (0), 0);
    EXPECT_EQ (int (score.tracks[0].voices[0].node), -1);
    // A reconnect keeps it a MIDI track.
    ReconnectTrackOutputs();
    EXPECT_EQ (SourceCount (0), 0);
}

TEST_F (TrackOutputTest, EverySourceSlotIsClearedNotOnlyTheFirstHalf)
{
    std::fill (std::begin (Unit (0).sources), std::end (Unit (0).sources), 7);
    ASSERT_EQ (link.AssignTrackOutput (0, 2002), 11);
    EXPECT_EQ (SourceCount (0), 1);
    std::fill (std::begin (Unit (0).sources), std::end (Unit (0).sources), 7);
    ReconnectTrackOutputs();
    EXPECT_EQ (SourceCount (0), 1);
    EXPECT_EQ (Unit (0).sources[0], 11);
}

TEST_F (TrackOutputTest, FailuresAnswerMinusOneAndChangeNothing)
{
    ASSERT_EQ (link.AssignTrackOutput (0, 0), kPlayerNode0);
    link.connects = link.disconnects = 0;
    link.failCreate = true;
    EXPECT_EQ (link.AssignTrackOutput (0, 2001), -1);
    EXPECT_EQ (link.instances.size(), 0u);
    EXPECT_EQ (Unit (0).sources[0], kPlayerNode0); // the unit keeps its source

    link.failCreate = false;
    score.tracks[1].insertIndex = -1; // no routing unit
    EXPECT_EQ (link.AssignTrackOutput (1, 3), -1);
    EXPECT_EQ (link.AssignTrackOutput (1, 2001), -1);
    EXPECT_EQ (int (score.tracks[1].voices[0].deviceId), 0);

    link.graph = false;
    EXPECT_EQ (link.AssignTrackOutput (0, 0), -1);
    EXPECT_EQ (link.AssignTrackOutput (0, 3001), -1);
    EXPECT_EQ (link.AssignTrackOutput (7, 1), -1); // no such track
    EXPECT_EQ (link.AssignTrackOutput (0, -1), -1);
    EXPECT_EQ (link.connects + link.disconnects, 0);
}

TEST_F (TrackOutputTest, TrackOutputPortReachesTheLink)
{
    // The track's own setter goes through the registered link.
    score.tracks[0].SetOutputPort (2004, 0, 0, -1);
    EXPECT_EQ (link.instances, std::vector<int> {4});
    EXPECT_EQ (int (score.tracks[0].voices[3].deviceId), 2004);
    score.tracks[0].SetOutputPort (6, 0, 0, -1);
    EXPECT_EQ (int (score.tracks[0].voices[3].deviceId), 6);
    EXPECT_EQ (SourceCount (0), 0);
}
