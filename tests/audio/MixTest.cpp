// What reaches the master: each player once, a track's unit acting on the sound of its
// source, and the graphs handed to the threads that send to ports while documents are
// opened, played and closed (the stress runs under the address sanitizer).

#include "AudioFixture.h"

#include "audio/PluginInstance.h"

#include <future>
#include <set>
#include <thread>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// An instrument that plays a constant level on both channels.
class CToneSource : public CPluginInstance
{
public:
    explicit CToneSource (float l)
        : CPluginInstance (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)), level (l)
    {
    }
    const juce::String getName() const override { return "Tone"; }
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& midi) override
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), level, b.getNumSamples());
        midi.clear();
    }
    void fillInPluginDescription (juce::PluginDescription& d) const override
    {
        DescribeInternal (d, "Tone", "Instrument", true, 0, 2, false);
    }

private:
    const float level;
};

// The audio links leaving a node (source, target) pairs.
int AudioLinksFrom (const CAudioProcessorGraph& g, int node, int* target = nullptr)
{
    int n = 0;
    for (const auto& c : g.getConnections())
        if (FromNodeId (c.source.nodeID) == node &&
            c.source.channelIndex != juce::AudioProcessorGraph::midiChannelIndex)
        {
            ++n;
            if (target != nullptr)
                *target = FromNodeId (c.destination.nodeID);
        }
    return n;
}

// A track of the level test: its source's constant level, its fader and its mute.
struct TTrack
{
    float level;
    float gain;
    bool muted;
};

struct MixTest : AudioTest
{
    // The loudest sample of a graph whose track units each play a constant source.
    float Mix (const std::vector<TTrack>& tracks)
    {
        auto& e = MakeOffline();
        e.CreateGraph();
        auto& g = *e.GetCurrentGraph();
        for (const auto& t : tracks)
        {
            auto& u = g.trackUnits[(size_t) e.AddTrackUnit()];
            u.AddSource (g, g.AddProcessor (std::make_unique<CToneSource> (t.level)));
            u.SetGain (g, t.gain);
            u.SetSuspended (g, t.muted);
        }
        Prepare (48000.0, 256);
        return Run (4);
    }

    // A graph of `tracks` track units fed by GM player 0 (as an open gives them), one
    // note on channel 1, and the loudest sample of the mix.
    float GmTrackLevel (int tracks)
    {
        auto& e = MakeOffline();
        e.CreateGraph();
        auto& g = *e.GetCurrentGraph();
        for (int t = 0; t < tracks; ++t)
            g.trackUnits[(size_t) e.AddTrackUnit()].AddSource (g, e.GetGmPlayerNode (0));
        Prepare (48000.0, 256);
        Run (4);
        e.SendToPort (0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
        return Run (40);
    }
};
} // namespace

TEST_F (MixTest, AGmPlayerReachesTheMasterOnceWhateverTheTracksItServes)
{
    const float alone = GmTrackLevel (1);
    if (alone == 0.0f)
        GTEST_SKIP() << "no GM Sounds in the data folder: the player is silent";
    EXPECT_NEAR (GmTrackLevel (4), alone, alone * 1e-4f) << "three silent tracks beside it";
    EXPECT_NEAR (GmTrackLevel (12), alone, alone * 1e-4f);

    // One path: straight into the master's entry, none through the track units.
    auto& g = *engine->GetCurrentGraph();
    for (int p = 0; p < 2; ++p)
    {
        int target = -1;
        EXPECT_EQ (AudioLinksFrom (g, g.gmPlayerNodes[p], &target), 2);
        EXPECT_EQ (target, g.master.EntryNode());
    }
    // An effect on the master takes the players' path with it.
    engine->SetInternalEffect (g.master, 0, CAudioDeviceEngine::kEffectEqualizer);
    ASSERT_NE (g.master.effectNodes[0], -1);
    int target = -1;
    EXPECT_EQ (AudioLinksFrom (g, g.gmPlayerNodes[0], &target), 2);
    EXPECT_EQ (target, g.master.effectNodes[0]);
}

TEST_F (MixTest, AFileThatWiredAPlayerThroughItsTracksKeepsOnePath)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    auto& g = *e.GetCurrentGraph();
    const int gm = e.GetGmPlayerNode (0);
    const int a = e.AddTrackUnit(), b = e.AddTrackUnit();
    g.trackUnits[(size_t) a].AddSource (g, gm);
    g.trackUnits[(size_t) b].AddSource (g, gm);
    auto xml = e.WriteGraphXml (g, {a, b});
    // As an older writer stored it: the player into both units as well as the master.
    auto* connections = xml->getChildByName ("CONNECTIONS");
    ASSERT_NE (connections, nullptr);
    for (int unit : {a, b})
        for (int channel = 0; channel < 2; ++channel)
        {
            auto* c = connections->createNewChildElement ("CONNECTION");
            c->setAttribute ("srcFilter", gm);
            c->setAttribute ("srcChannel", channel);
            c->setAttribute ("dstFilter", g.trackUnits[(size_t) unit].outputNode);
            c->setAttribute ("dstChannel", channel);
        }
    e.ReadGraphXml (*xml);
    auto& read = *e.GetCurrentGraph();
    ASSERT_EQ (read.trackUnits.size(), 2u);
    EXPECT_EQ (read.trackUnits[0].sources[0], read.gmPlayerNodes[0].load()) << "the units still name their player";
    int target = -1;
    EXPECT_EQ (AudioLinksFrom (read, read.gmPlayerNodes[0], &target), 2);
    EXPECT_EQ (target, read.master.EntryNode());
}

TEST_F (MixTest, ATracksUnitActsOnItsSourceAlone)
{
    // The sources are constant levels, so the mix of several tracks is the sum of each
    // track's own mix; a fader's law is the output stage's, whatever it is.
    const auto one = [this] (float level, float gain) { return Mix ({{level, gain, false}}); };
    struct Case
    {
        const char* what;
        std::vector<TTrack> tracks;
        float expected;
    };
    const Case cases[] = {
        {"beside three silent tracks",
         {{0.25f, 1, false}, {0, 1, false}, {0, 1, false}, {0, 1, false}},
         one (0.25f, 1)},
        {"two sounding tracks add",
         {{0.25f, 1, false}, {0.125f, 1, false}, {0, 1, false}},
         one (0.25f, 1) + one (0.125f, 1)},
        {"a muted track is silent", {{0.25f, 1, true}, {0.125f, 1, false}}, one (0.125f, 1)},
        {"every track muted", {{0.25f, 1, true}, {0.125f, 1, true}}, 0.0f},
        {"a fader acts on its track only",
         {{0.25f, 0.5f, false}, {0.125f, 1, false}},
         one (0.25f, 0.5f) + one (0.125f, 1)},
    };
    ASSERT_GT (one (0.25f, 1), 0.0f);
    ASSERT_LT (one (0.25f, 0.5f), one (0.25f, 1));
    for (const auto& c : cases)
        EXPECT_NEAR (Mix (c.tracks), c.expected, 1e-5f) << c.what;
}

TEST_F (MixTest, GraphsOpenedPlayedAndClosedAreNeverReadFreedBySenders)
{
    auto& e = MakeOffline();
    Prepare (48000.0, 256);
    std::atomic<bool> stop{false};
    // The device's thread: a block, then what the playback tick sends inside it.
    std::thread device (
        [&]
        {
            std::vector<float> l (256), r (256);
            float* outs[2] = {l.data(), r.data()};
            int n = 0;
            while (!stop.load())
            {
                e.GetPlayer().audioDeviceIOCallbackWithContext (nullptr, 0, outs, 2, 256, {});
                e.SendToPort (n % 2, 0, juce::MidiMessage::noteOn (n % 16 + 1, 40 + n % 40, (juce::uint8) 80));
                e.SendToPort (n % 2, 0, juce::MidiMessage::noteOff (n % 16 + 1, 40 + (n + 7) % 40));
                ++n;
            }
        });
    // MIDI input threads playing through to the graph as well, without pause, so that a
    // graph withdrawn while one of them holds it is caught being freed under it.
    std::vector<std::thread> inputs;
    for (int t = 0; t < 3; ++t)
        inputs.emplace_back (
            [&, t]
            {
                int n = 0;
                while (!stop.load())
                {
                    if (t == 0)
                        e.SendToPort (2000 + 2 + n % 8, 0, juce::MidiMessage::controllerEvent (1, 7, n % 128));
                    else
                        e.SendToPort (t - 1, 0, juce::MidiMessage::controllerEvent (n % 16 + 1, 10, n % 128));
                    ++n;
                }
            });
    std::vector<int> open;
    for (int i = 0; i < 40; ++i)
    {
        // Opened (made before it plays, or played at once), given tracks, played, closed.
        const int slot = e.CreateGraph (i % 2 == 0);
        for (int t = 0; t < 3; ++t)
            e.AddTrackUnit();
        e.SelectGraph (slot);
        open.push_back (slot);
        if (open.size() > 2)
        {
            e.DeleteGraph (open.front());
            open.erase (open.begin());
        }
        EXPECT_EQ (e.GetPlayingGraph(), e.GetCurrentGraph());
    }
    stop = true;
    device.join();
    for (auto& t : inputs)
        t.join();
    for (int slot : open)
        e.DeleteGraph (slot);
    EXPECT_EQ (e.GetPlayingGraph(), nullptr);
    EXPECT_EQ (e.CountRetiredGraphs(), 0) << "every retired graph is freed once no sender is inside";
}

TEST_F (MixTest, EveryDocumentsGraphGetsItsOwnSlot)
{
    auto& e = MakeOffline();
    std::set<int> slots;
    for (int i = 0; i < 9; ++i)
        slots.insert (e.CreateGraph());
    EXPECT_EQ (slots.size(), 9u);
    EXPECT_EQ (slots.count (-1), 0u);
    // A graph made without being selected is edited, not yet played.
    e.SelectGraph (0);
    const int made = e.CreateGraph (false);
    EXPECT_EQ (e.GetCurrentGraph(), e.GetGraph (made));
    EXPECT_EQ (e.GetPlayingGraph(), e.GetGraph (0));
    EXPECT_EQ (e.GetPlayer().getCurrentProcessor(), e.GetGraph (0));
    e.SelectGraph (made);
    EXPECT_EQ (e.GetPlayingGraph(), e.GetGraph (made));
    EXPECT_EQ (e.GetPlayer().getCurrentProcessor(), e.GetGraph (made));
}

namespace
{
// A system output that holds its sender inside the engine's SendToPort until let go.
class CHoldingOutput : public IMidiOutputSlot
{
public:
    void SendNow (const juce::MidiMessage&) override
    {
        entered.set_value();
        release.get_future().wait();
    }
    std::promise<void> entered, release;
};
} // namespace

TEST_F (MixTest, AGraphTakenFromTheSendersIsFreedOnlyOnceNoneIsInside)
{
    auto& e = MakeOffline();
    auto holding = std::make_unique<CHoldingOutput>();
    auto* hold = holding.get();
    e.SetOutputSlot (2, std::move (holding), "Holding");
    const int slot = e.CreateGraph();
    auto inside = hold->entered.get_future();
    std::thread sender ([&] { e.SendToPort (2, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90)); });
    inside.wait();
    // The sender read the graph it plays to before it was withdrawn: it stays until then.
    e.DeleteGraph (slot);
    EXPECT_EQ (e.GetPlayingGraph(), nullptr);
    EXPECT_EQ (e.CountRetiredGraphs(), 1);
    hold->release.set_value();
    sender.join();
    e.SelectGraph (e.CreateGraph());
    EXPECT_EQ (e.CountRetiredGraphs(), 0);
}

// An opened document's graph waits for the player until the document is painted; the
// transport's start hands it over at once, so that Play right after an open sounds.
TEST_F (MixTest, AnOpenedGraphSoundsWhenTheTransportStartsBeforeTheLoopRuns)
{
    auto& e = MakeOffline();
    Prepare (48000.0, 256);
    const int slot = e.CreateGraph (false);
    auto* g = e.GetGraph (slot);
    e.SelectGraphSoon (slot);
    EXPECT_EQ (e.GetCurrentGraph(), g);
    EXPECT_EQ (e.GetPlayingGraph(), g) << "what is sent goes to the opened document's graph";
    EXPECT_NE (e.GetPlayer().getCurrentProcessor(), g) << "not prepared inside the open";
    EXPECT_FALSE (g->IsPrepared());
    EXPECT_TRUE (e.IsHandOverPending());

    // Sent before the start: it waits in the player's inbox and sounds in the first block.
    e.SendToPort (0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    static_cast<IPlaybackEngine&> (e).PrepareToStart();
    EXPECT_FALSE (e.IsHandOverPending());
    EXPECT_EQ (e.GetPlayer().getCurrentProcessor(), g);
    EXPECT_TRUE (g->IsPrepared());
    const float level = Run (40);
    const float selected = GmTrackLevel (1);
    if (selected == 0.0f)
        GTEST_SKIP() << "no GM Sounds in the data folder: the player is silent";
    EXPECT_NEAR (level, selected, selected * 1e-4f) << "the same sound as a graph selected at once";
}

TEST_F (MixTest, TheMessageLoopHandsAnOpenedGraphOverAndADeletedOneIsDropped)
{
    auto& e = MakeOffline();
    Prepare (48000.0, 256);
    const int first = e.CreateGraph();
    const int slot = e.CreateGraph (false);
    e.SelectGraphSoon (slot);
    EXPECT_NE (e.GetPlayer().getCurrentProcessor(), e.GetGraph (first)) << "the graph that played stops at once";
    for (int i = 0; i < 50 && e.IsHandOverPending(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_FALSE (e.IsHandOverPending());
    EXPECT_EQ (e.GetPlayer().getCurrentProcessor(), e.GetGraph (slot));

    // Closed before it was handed over: nothing is handed over, nothing freed is read.
    const int closed = e.CreateGraph (false);
    const auto* closedGraph = e.GetGraph (closed);
    e.SelectGraphSoon (closed);
    e.DeleteGraph (closed);
    EXPECT_FALSE (e.IsHandOverPending());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    EXPECT_NE (e.GetPlayer().getCurrentProcessor(), closedGraph);

    // A graph selected at once takes the player from one that waits.
    const int waiting = e.CreateGraph (false);
    e.SelectGraphSoon (waiting);
    e.SelectGraph (first);
    EXPECT_FALSE (e.IsHandOverPending());
    EXPECT_EQ (e.GetPlayer().getCurrentProcessor(), e.GetGraph (first));
    EXPECT_EQ (e.GetPlayingGraph(), e.GetGraph (first));
}
