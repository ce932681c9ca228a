// Track outputs through the link: built-in players, MIDI outputs, new plug-in instances and
// shared nodes, against a small graph of routing units kept in the test.

#include "audio/AudioEngine.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/MidiLink.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

using namespace kantorel;

namespace
{
// These numbers are kept apart from the nodes of new instances, which count up from 11, and from
// the existing node 42 used below. A source slot therefore shows by its value alone which path
// filled it.
constexpr int kPlayerNode0 = 100, kPlayerNode1 = 101;

// Replaces only the hooks that reach the graph, so AssignTrackOutput and the reconnect under test
// run the real CMidiLink code. The hooks record what they are asked, and the two flags, graph and
// failCreate, switch on the failure paths.
class GraphLink : public CMidiLink
{
public:
    bool HasGraph() override { return graph; }
    // An index out of range, including the -1 of a track without a routing unit, gives null. The
    // failure test depends on this.
    TInsert* GetRoutingUnit (int i) override { return i >= 0 && i < (int) units.size() ? &units[(size_t) i] : nullptr; }
    // The answer is the index of the unit just added, so the first call gives 0. SetUp stores it
    // as the track's insertIndex.
    int CreateRoutingUnit() override
    {
        units.emplace_back();
        return (int) units.size() - 1;
    }
    void DisconnectUnit (TInsert&) override { ++disconnects; }
    void ConnectUnit (TInsert&) override { ++connects; }
    int GetGmPlayerNode (int player) override { return player == 0 ? kPlayerNode0 : kPlayerNode1; }
    // Records the plug-in number first and counts afterwards, so the first instance after a clear
    // of the list is node 10 + 1 = 11 and the second is 12. A refused creation returns before the
    // record, which leaves the list as it was.
    int CreateInstrumentInstance (int plugin) override
    {
        if (failCreate)
            return -1;
        instances.push_back (plugin);
        return 10 + (int) instances.size();
    }
    // Finds the unit by its address, since the hook receives no index. A unit that is not in the
    // deque leaves no mark.
    void MarkUnitOutput (const TInsert& unit, int assigned, bool midiOnly) override
    {
        for (size_t i = 0; i < units.size(); ++i)
            if (&units[i] == &unit)
                marks[(int) i] = {assigned, midiOnly};
    }
    bool graph = true;
    bool failCreate = false;
    std::map<int, std::pair<int, bool>> marks; // unit: the output it records, MIDI-only
    // Growing a deque at its end leaves its elements where they are. Pointers from GetRoutingUnit
    // and the address comparison in MarkUnitOutput would break if a new unit moved the older ones,
    // as a vector may do.
    std::deque<TInsert> units; // stable addresses
    std::vector<int> instances;
    int connects = 0, disconnects = 0;
};

// Holds a current score whose tracks each own a routing unit in the registered link. Tests assign
// an output and then compare three places: the unit's sources, the voices of the track and the
// records of the link.
struct TrackOutputTest : ::testing::Test
{
    CScore score;
    GraphLink link;

    void SetUp() override
    {
        score.BuildEmpty (3, 1, 4, 4);
        score.MakeCurrent();
        // Registering the link lets code that is not handed one, such as ReconnectTrackOutputs and
        // the track's SetOutputPort, reach this one.
        SetPlaybackLink (&link);
        for (int t = 0; t < score.GetTracks().Count(); ++t)
            score.GetTracks()[t].insertIndex = link.CreateRoutingUnit();
    }
    void TearDown() override
    {
        // The link is a member of the fixture and dies with it, so the registered pointer has to
        // be withdrawn first.
        SetPlaybackLink (nullptr);
        Model().Reset();
    }
    // Needs a track that has a routing unit: an insertIndex of -1 would turn into a huge position
    // when cast.
    TInsert& Unit (int t) { return link.units[(size_t) score.GetTracks()[t].insertIndex]; }
    // A slot holding -1 is empty, so whatever else stands in the array counts as a source.
    int SourceCount (int t)
    {
        const auto& u = Unit (t);
        return (int) std::count_if (std::begin (u.sources), std::end (u.sources), [] (int s) { return s != -1; });
    }
};
} // namespace

// The cases run one after another on the same track, so each also shows that the sources of the
// case before are gone. Port 5, for example, must end with no source although port 1 had just set
// node 101.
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
        // Restarts the node numbers, so that port 2003 gives 11 whatever ran before, and lets the
        // check after the loop speak for the last case only.
        link.instances.clear();
        EXPECT_EQ (link.AssignTrackOutput (0, c.port), c.result);
        EXPECT_EQ (Unit (0).sources[0], c.firstSource);
        EXPECT_EQ (SourceCount (0), c.sources);
        for (const auto& v : score.GetTracks()[0].voices)
        {
            // The voice keeps the port as it was asked for, 2003 for example, while the resulting
            // node 11 goes into its own field. Players and MIDI outputs leave that field at -1.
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
    // With the first instance at node 11 this asks for port 3011, which leads back to node 11
    // without another instance.
    EXPECT_EQ (link.AssignTrackOutput (2, 3000 + first), first);
    EXPECT_EQ (Unit (2).sources[0], first);
    EXPECT_EQ (Unit (0).sources[0], first);
    EXPECT_EQ (link.AssignTrackSharedPlugin (2, 2005), -1); // not a node port
    // The refused call before this must not disturb the node that track 2 already shares.
    EXPECT_EQ (Unit (2).instrumentNode, first);
}

TEST_F (TrackOutputTest, LeavingAPluginForAMidiOutputLeavesTheUnitWithoutSources)
{
    ASSERT_EQ (link.AssignTrackOutput (0, 2001), 11);
    EXPECT_EQ (link.AssignTrackOutput (0, 5), 5);
    EXPECT_EQ (SourceCount (0), 0);
    EXPECT_EQ (int (score.GetTracks()[0].voices[0].node), -1);
    // A reconnect keeps it a MIDI track.
    ReconnectTrackOutputs();
    EXPECT_EQ (SourceCount (0), 0);
}

TEST_F (TrackOutputTest, EverySourceSlotIsClearedNotOnlyTheFirstHalf)
{
    // Fills the whole array with a stale value, so a slot that the assignment skipped would be
    // counted as a source.
    std::fill (std::begin (Unit (0).sources), std::end (Unit (0).sources), 7);
    ASSERT_EQ (link.AssignTrackOutput (0, 2002), 11);
    EXPECT_EQ (SourceCount (0), 1);
    // The second fill wipes out the 11 as well. The reconnect has to bring it back from what the
    // assignment stored elsewhere than in the sources.
    std::fill (std::begin (Unit (0).sources), std::end (Unit (0).sources), 7);
    ReconnectTrackOutputs();
    EXPECT_EQ (SourceCount (0), 1);
    EXPECT_EQ (Unit (0).sources[0], 11);
}

TEST_F (TrackOutputTest, FailuresAnswerMinusOneAndChangeNothing)
{
    ASSERT_EQ (link.AssignTrackOutput (0, 0), kPlayerNode0);
    // The successful assignment above may have moved the counters. Zeroing them makes the sum at
    // the end cover the failing calls alone.
    link.connects = link.disconnects = 0;
    link.failCreate = true;
    EXPECT_EQ (link.AssignTrackOutput (0, 2001), -1);
    EXPECT_EQ (link.instances.size(), 0u);
    EXPECT_EQ (Unit (0).sources[0], kPlayerNode0); // the unit keeps its source

    // Creation works again, so the refusals that follow for track 1 come from its missing routing
    // unit.
    link.failCreate = false;
    score.GetTracks()[1].insertIndex = -1; // no routing unit
    EXPECT_EQ (link.AssignTrackOutput (1, 3), -1);
    EXPECT_EQ (link.AssignTrackOutput (1, 2001), -1);
    // Neither refused port, 3 or 2001, may reach the voices: they still hold 0.
    EXPECT_EQ (int (score.GetTracks()[1].voices[0].deviceId), 0);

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
    score.GetTracks()[0].SetOutputPort (2004, 0, 0, -1);
    EXPECT_EQ (link.instances, std::vector<int> {4});
    // Looks at the fourth voice, since the port must reach more of the track than its first voice.
    EXPECT_EQ (int (score.GetTracks()[0].voices[3].deviceId), 2004);
    score.GetTracks()[0].SetOutputPort (6, 0, 0, -1);
    EXPECT_EQ (int (score.GetTracks()[0].voices[3].deviceId), 6);
    EXPECT_EQ (SourceCount (0), 0);
}

// A built-in player is recorded by its port, 0, although its source is node 100. A plug-in is
// recorded by its node, so port 2003 gives 11.
TEST_F (TrackOutputTest, TheUnitRecordsItsOutputAndWhetherItIsAMidiTracks)
{
    struct Case
    {
        int port;
        int assigned; // the output the unit records
        bool midiOnly;
    };
    const Case cases[] = {
        {0, 0, true},      // built-in player
        {5, 5, true},      // MIDI output
        {2003, 11, false}, // new plug-in instance: its node
        {3042, 42, false}, // existing node
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.port);
        // Without the clear, a mark from the case before could be read. A missing mark reads as 0
        // and false, which matches none of the cases.
        link.marks.clear();
        link.instances.clear();
        ASSERT_GE (link.AssignTrackOutput (0, c.port), 0);
        EXPECT_EQ (link.marks[score.GetTracks()[0].insertIndex], std::make_pair (c.assigned, c.midiOnly));
    }
    // A reconnect marks each unit again: a plug-in track's with its node, the others MIDI.
    ASSERT_EQ (link.AssignTrackOutput (1, 6), 6);
    // Track 0 still has node 42 from the last case. With the marks emptied, the values below can
    // come only from the reconnect.
    link.marks.clear();
    ReconnectTrackOutputs();
    EXPECT_EQ (link.marks[score.GetTracks()[0].insertIndex], std::make_pair (42, false));
    EXPECT_EQ (link.marks[score.GetTracks()[1].insertIndex], std::make_pair (6, true));
}

// The same through the process's link on an engine without a device: the engine's unit
// itself keeps the marks.
TEST (TrackOutputEngine, APluginOutputBringsTheUnitsEffectsBackAndMidiMarksItMidiOnly)
{
    TAudioEngineOptions options;
    const juce::TemporaryFile settings;
    options.settingsFile = settings.getFile();
    options.openDevice = false;
    options.openSystemMidi = false;
    options.loadDefinitions = false;
    InstallAudioEngine (options);
    CScore score;
    // A local object's destructor also runs when an ASSERT leaves the test early. Declared after
    // the score, it is destroyed before it, so the link and the model let go while the score still
    // exists.
    const struct TCleanUp
    {
        ~TCleanUp()
        {
            SetPlaybackLink (nullptr);
            Model().Reset();
            RemoveAudioEngine();
            ForgetPlaybackLinkUnits();
        }
    } cleanUp;
    InstallPlaybackLink();
    auto* engine = TheAudioEngine();
    ASSERT_NE (engine, nullptr);
    ASSERT_GE (engine->CreateGraph(), 0);
    score.BuildEmpty (1, 1, 4, 4);
    score.MakeCurrent();
    auto& track = score.GetTracks()[0];
    track.SetOutputPort (5, 0, -1, -1);
    auto* unit = engine->GetUnit (kInsertTrack, track.insertIndex);
    ASSERT_NE (unit, nullptr);
    EXPECT_EQ (unit->assignedOutput, 5);
    EXPECT_EQ (unit->outputFlag, 1) << "a MIDI output's unit";

    // The mixer bypassed everything; a shared plug-in node brings the effects back.
    unit->SetBypassAll (*engine->GetCurrentGraph(), true);
    const int node = engine->GetGmPlayerNode (1);
    ASSERT_GT (node, 0);
    // The registered link is handed out as a more general type, and AssignTrackOutput is called on
    // CMidiLink.
    auto* link = dynamic_cast<CMidiLink*> (PlaybackLink());
    ASSERT_NE (link, nullptr);
    // The second player's node serves as the existing node here, so the port is 3000 plus its
    // number.
    ASSERT_EQ (link->AssignTrackOutput (0, 3000 + node), node);
    unit = engine->GetUnit (kInsertTrack, track.insertIndex);
    EXPECT_FALSE (unit->bypassAll);
    EXPECT_EQ (unit->assignedOutput, node);
    EXPECT_EQ (unit->outputFlag, 0);
    EXPECT_EQ (unit->sources[0], node);

    // Goes back to a MIDI output, so the flag has to change in both directions: 1, then 0, then 1
    // again.
    ASSERT_EQ (link->AssignTrackOutput (0, 7), 7);
    EXPECT_EQ (engine->GetUnit (kInsertTrack, track.insertIndex)->outputFlag, 1);
    EXPECT_EQ (engine->GetUnit (kInsertTrack, track.insertIndex)->assignedOutput, 7);
}
