// Routing units: the connections each state of a unit makes.

#include "AudioFixture.h"

#include <set>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
using Links = std::set<std::pair<int, int>>; // (source, target) node pairs, both channels

// Gathers each link with either end in nodes, so a stray link to an unexpected node shows up as
// well. The set folds the left and right connections of a pair into one entry.
Links Into (const CAudioProcessorGraph& g, std::initializer_list<int> nodes)
{
    Links links;
    for (const auto& c : g.getConnections())
    {
        const int s = FromNodeId (c.source.nodeID), t = FromNodeId (c.destination.nodeID);
        for (int n : nodes)
            if (s == n || t == n)
                links.insert ({ s, t });
    }
    return links;
}
} // namespace

TEST_F (AudioTest, AUnitConnectsItsSourcesThroughItsActiveEffectsToItsOutput)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    auto& g = *e.GetCurrentGraph();
    const int track = e.AddTrackUnit();
    // The index is asserted because the reference below takes unit 0 directly.
    ASSERT_EQ (track, 0);
    audio::TInsert& u = g.trackUnits[0];
    const int src = g.AddProcessor (std::make_unique<CSendProcessor>());
    // Plain send processors stand in for the source and the effects, as the links depend on node
    // ids and not on what a node does to the sound.
    int fx[4];
    for (int& f : fx)
        f = g.AddProcessor (std::make_unique<CSendProcessor>());
    const int out = u.outputNode;
    u.AddSource (g, src);

    struct Case
    {
        const char* what;
        // The numbers index fx and are not node ids; an empty bypass list means that no slot is
        // bypassed.
        int effects[4]; // -1 empty
        bool bypass[4];
        bool all;
        Links expected;
    };
    const Case cases[] = {
        { "no effects", { -1, -1, -1, -1 }, {}, false, { { src, out } } },
        { "all bypassed", { 0, 1, 2, 3 }, { true, true, true, true }, false, { { src, out } } },
        { "slot 2 un-bypassed", { 0, 1, 2, 3 }, { true, true, false, true }, false, { { src, fx[2] }, { fx[2], out } } },
        { "slots 0 and 3", { 0, -1, -1, 3 }, {}, false, { { src, fx[0] }, { fx[0], fx[3] }, { fx[3], out } } },
        { "bypass all", { 0, 1, -1, -1 }, {}, true, { { src, out } } },
        { "four in series", { 0, 1, 2, 3 }, {}, false,
          { { src, fx[0] }, { fx[0], fx[1] }, { fx[1], fx[2] }, { fx[2], fx[3] }, { fx[3], out } } },
    };
    for (const auto& c : cases)
    {
        // The old links come down while the fields still describe them. The fields are then
        // written directly, which leaves the graph alone, and Connect builds the new links from
        // them.
        u.Disconnect (g);
        for (int s = 0; s < 4; ++s)
        {
            u.effectNodes[s] = c.effects[s] < 0 ? -1 : fx[c.effects[s]];
            u.effectBypass[s] = c.bypass[s];
        }
        u.bypassAll = c.all;
        u.Connect (g);
        // The idle effects are listed too, so a bypassed one that kept a link would fail the
        // comparison.
        auto links = Into (g, { src, fx[0], fx[1], fx[2], fx[3] });
        EXPECT_EQ (links, c.expected) << c.what;
    }
    // Un-bypassing through the operation inserts the effect and takes the old link down.
    for (int s = 0; s < 4; ++s)
        u.SetEffectBypass (g, s, true);
    EXPECT_EQ (Into (g, { src, fx[0], fx[1], fx[2], fx[3] }), (Links { { src, out } }));
    u.SetEffectBypass (g, 1, false);
    EXPECT_EQ (Into (g, { src, fx[0], fx[1], fx[2], fx[3] }), (Links { { src, fx[1] }, { fx[1], out } }));
    // Overrides the slots' own flags: slot 1 is still un-bypassed, yet its effect drops out of the
    // path.
    u.SetBypassAll (g, true);
    EXPECT_EQ (Into (g, { src, fx[0], fx[1], fx[2], fx[3] }), (Links { { src, out } }));
}

TEST_F (AudioTest, TracksAndGroupsFeedTheMasterAndEveryEffectBusThroughSends)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    auto& g = *e.GetCurrentGraph();
    const int group = e.AddGroupBus();
    audio::TInsert& bus = g.groupUnits[(size_t) group];
    for (int i = 0; i < 4; ++i)
    {
        // Every send is wired from the start, but at level 0, so a new bus is linked to the effect
        // buses without being heard there. Send i goes to effect unit i.
        ASSERT_NE (bus.sendNodes[i], -1);
        EXPECT_EQ (bus.GetSendLevel (g, i), 0.0f);
        EXPECT_TRUE (g.isConnected (ToNodeId (bus.outputNode), ToNodeId (bus.sendNodes[i])));
        EXPECT_TRUE (g.isConnected (ToNodeId (bus.sendNodes[i]), ToNodeId (g.effectUnits[(size_t) i].outputNode)));
    }
    EXPECT_TRUE (g.isConnected (ToNodeId (bus.outputNode), ToNodeId (g.master.outputNode)));
    EXPECT_TRUE (g.isConnected (ToNodeId (g.master.outputNode), ToNodeId (g.audioOutputNode)));
    EXPECT_NEAR (bus.GetGain (g), 0.81f, 1e-6);

    // A track moved into the group and back; the channel pair of a bus stays on AddSource.
    const int track = e.AddTrackUnit();
    const int out = g.trackUnits[(size_t) track].outputNode;
    // A move takes two steps, down from the master and then into the group; the checks below look
    // at each half.
    e.RemoveSourceFromMaster (out);
    e.AddSourceToGroup (out, group);
    EXPECT_FALSE (g.isConnected (ToNodeId (out), ToNodeId (g.master.outputNode)));
    EXPECT_TRUE (g.isConnected (ToNodeId (out), ToNodeId (bus.outputNode)));
    // Pairs count from 0 and hold two channels each, so pair 1 begins at channel 2. Adding another
    // source must not set it back.
    g.groupUnits[0].SetChannelPair (g, 1);
    e.AddSourceToGroup (g.AddProcessor (std::make_unique<CSendProcessor>()), group);
    EXPECT_EQ (g.groupUnits[0].leftChannel, 2);
    // Deleting the group gives its track back to the master and removes its stage.
    const int busOut = g.groupUnits[0].outputNode;
    e.DeleteGroupBus (group);
    EXPECT_TRUE (g.groupUnits.empty());
    EXPECT_EQ (g.GetProcessor (busOut), nullptr);
    // The track was cut from the master above, so this link can only be one the deletion made
    // again.
    EXPECT_TRUE (g.isConnected (ToNodeId (out), ToNodeId (g.master.outputNode)));
    // An effect kind without a processor (no known effect plug-ins) leaves the slot empty.
    e.SetInternalEffect (g.trackUnits[0], 0, 7);
    EXPECT_EQ (g.trackUnits[0].effectNodes[0], -1);
    // A full source table ignores more sources.
    audio::TInsert& t = g.trackUnits[0];
    // The index is clamped to the last slot, so the extra rounds rewrite it and stay inside the
    // table. Every slot ends up taken.
    for (int i = 0; i < audio::TInsert::kSources + 3; ++i)
        t.sources[std::min (i, audio::TInsert::kSources - 1)] = 1;
    // 9999 is an id that nothing else in the table uses, so a count of 0 shows it replaced no
    // earlier source.
    t.AddSource (g, 9999);
    EXPECT_EQ (std::count (std::begin (t.sources), std::end (t.sources), 9999), 0);
}
