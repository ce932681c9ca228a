// What the tracks ask of the mixer and the engine's nodes through the process's link: the
// strips' note activity and group buses, node and port names, a node's connections, and
// the nodes' editor windows. Built without an audio device.

#include "AudioFixture.h"

#include "audio/MixerStrips.h"
#include "audio/PluginWindow.h"
#include "model/ModelState.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/MidiLink.h"
#include "widgets/PluginWindows.h"

using namespace kantorel;
using kantorel::test::AudioTest;

namespace
{
// A plug-in as a host would see it: a name and named event input buses (the ports).
class CPortedInstrument : public CPluginInstance
{
public:
    // The number of names is the number of event input buses: an empty list makes a plug-in
    // without ports, and an empty string makes a bus that exists but has no name.
    CPortedInstrument (juce::String n, juce::StringArray ports) : name (std::move (n)), portNames (std::move (ports)) {}
    const juce::String getName() const override { return name; }
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer&) override { b.clear(); }
    bool acceptsMidi() const override { return true; }
    int getNumEventInputBuses() const override { return portNames.size(); }
    // An index outside the array gives an empty string from juce::StringArray, so a bad bus number
    // needs no check here.
    juce::String getEventInputBusName (int bus) const override { return portNames[bus]; }
    void fillInPluginDescription (juce::PluginDescription& d) const override
    {
        DescribeInternal (d, name, "Instrument", true, 0, 2, false);
    }

private:
    const juce::String name;
    const juce::StringArray portNames;
};

// Fixture with an engine, a playback link, one graph and a current score whose tracks 0 and 1 the
// tests use. The static helpers dereference the engine, graph and link without a check, so they
// hold only between SetUp and the removal of those objects.
struct MixerLinkTest : AudioTest
{
    void SetUp() override
    {
        AudioTest::SetUp();
        InstallAudioEngine (Offline());
        InstallPlaybackLink();
        // A fatal failure in SetUp keeps the test body from running, so no test reaches Graph()
        // without a graph. The first graph becomes the current one without a call to SelectGraph;
        // later graphs have to be selected.
        ASSERT_GE (TheAudioEngine()->CreateGraph(), 0);
        score.BuildEmpty (2, 1, 4, 4);
        score.MakeCurrent();
    }
    void TearDown() override
    {
        // A note-off may still be waiting from an auditioned note. It goes out here while the
        // link, the score and the engine are still in place; the steps below take them away.
        SendDueNoteOffs (true);
        SetPlaybackLink (nullptr);
        // The model lets go of the current score here, before the fixture's score member is
        // destroyed after TearDown.
        Model().Reset();
        ResetAudio();
        ForgetPlaybackLinkUnits();
        AudioTest::TearDown();
    }
    static CAudioDeviceEngine& Engine() { return *TheAudioEngine(); }
    static CAudioProcessorGraph& Graph() { return *Engine().GetCurrentGraph(); }
    static IPlaybackLink& Link() { return *PlaybackLink(); }
    static int AddInstrument (const juce::String& name, juce::StringArray ports)
    {
        return Graph().AddProcessor (std::make_unique<CPortedInstrument> (name, std::move (ports)));
    }
    // Counts the connections that have the node at either end. A JUCE graph connection joins one
    // channel to one channel, so a stereo link counts as 2.
    static int ConnectionsOf (int node)
    {
        int n = 0;
        for (const auto& c : Graph().getConnections())
            if ((int) c.source.nodeID.uid == node || (int) c.destination.nodeID.uid == node)
                ++n;
        return n;
    }
    // Counts the windows of every graph together, not just those of the current one; the test with
    // two graphs relies on that.
    static size_t OpenWindows() { return PluginWindowList().windows.size(); }
    CScore score;
};
} // namespace

// Checks the two ways a strip falls. A released note drops to a tenth per tick in whole numbers, a
// held one loses 2 per tick and stops at 0.
TEST (MixerStrips, ActivityDecaysByTheMeterTicks)
{
    struct Case
    {
        int velocity;
        bool release;
        std::vector<int> ticks; // the activity after each tick
        bool releasedAtEnd;
    };
    // Released: 100 gives 10, 1, 0, and the flag is clear by the time the activity is 0. Held: 3
    // gives 1, then 0 rather than -1. Released 25 gives 2 after one tick, so its flag is still
    // set.
    const Case cases[] = {
        {100, true, {10, 1, 0}, false},
        {100, false, {98, 96, 94}, false},
        {3, false, {1, 0, 0}, false},
        {25, true, {2}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.velocity << (c.release ? " released" : " held"));
        TStripActivity strip;
        strip.Note (c.velocity);
        // Velocity 0 is the note's release: it raises the flag and leaves the activity at its
        // value, which is why the first tick still starts from 100.
        if (c.release)
            strip.Note (0);
        for (int expected : c.ticks)
        {
            strip.Decay();
            EXPECT_EQ (strip.activity.load(), expected);
        }
        EXPECT_EQ (strip.released.load(), c.releasedAtEnd);
    }
}

TEST_F (MixerLinkTest, NotesLightTheTrackStripAndItsGroupBus)
{
    auto& strips = MixerStrips();
    // The strip learns its bus from this call itself, before any note is played; NoteActivity then
    // lights the group strip as well.
    score.GetTracks()[1].SetGroupBus (2, false);
    EXPECT_EQ (strips.tracks[1].groupBus.load(), 2);

    Link().NoteActivity (1, 90);
    EXPECT_EQ (strips.tracks[1].activity.load(), 90);
    EXPECT_EQ (strips.groups[2].activity.load(), 90);
    EXPECT_EQ (strips.groups[0].activity.load(), 0);
    // A velocity of 0 marks the release on both strips, the track's and its group's.
    Link().NoteActivity (1, 0);
    EXPECT_TRUE (strips.tracks[1].released.load());
    EXPECT_TRUE (strips.groups[2].released.load());

    // A track on the master lights only its own strip; tracks beyond the strips change nothing.
    score.GetTracks()[1].SetGroupBus (-1, false);
    Link().NoteActivity (1, 40);
    // Still 90 from the earlier note: nothing decays here because no tick is run, and the 40 went
    // to the track's strip alone.
    EXPECT_EQ (strips.groups[2].activity.load(), 90);
    // The two indexes just outside the range 0 to kTrackStrips - 1.
    Link().NoteActivity (MixerStripState::kTrackStrips, 50);
    Link().NoteActivity (-1, 50);

    // A new routing unit puts the track's strip back on the master.
    score.GetTracks()[1].SetGroupBus (3, false);
    score.GetTracks()[1].CreateTrackInsert();
    EXPECT_EQ (strips.tracks[1].groupBus.load(), -1);
}

// PlayNote lights the strip at once, but the changed flag has to wait for the note-off, and it
// must reach the track's strip and its bus without touching another group.
TEST_F (MixerLinkTest, AnAuditionedNoteFlagsItsStripsWhenItsNoteOffIsSent)
{
    auto& strips = MixerStrips();
    auto& track = score.GetTracks()[0];
    track.SetOutputPort (0, 0, -1, -1);
    track.SetGroupBus (1, false);
    track.PlayNote (60, 100, 0, true);
    EXPECT_EQ (strips.tracks[0].activity.load(), 100);
    EXPECT_FALSE (strips.tracks[0].changed.load());
    // The note-off is still queued at this point: changed is false before this call and true after
    // it, on track 0 and on group 1.
    SendDueNoteOffs (true);
    EXPECT_TRUE (strips.tracks[0].changed.load());
    EXPECT_TRUE (strips.groups[1].changed.load());
    EXPECT_FALSE (strips.groups[0].changed.load());
}

TEST_F (MixerLinkTest, NodeNamesComeFromTheCurrentGraph)
{
    const int gm = Engine().GetGmPlayerNode (0);
    EXPECT_EQ (Link().GetNodeName (gm), "GM Player");
    EXPECT_EQ (Link().GetNodeName (-1), "");
    EXPECT_EQ (Link().GetNodeName (3999), "");
    // Output port 1 is the second player, whose name counts from one. The port count used below is
    // the first index past the last port.
    EXPECT_EQ (Link().GetMidiOutputName (1, 0), "GM Player 2");
    EXPECT_EQ (Link().GetMidiOutputName (Engine().GetOutputPortCount(), 0), "");

    // Another graph does not hold the first one's plug-in.
    const int node = AddInstrument ("Strings", {});
    const int first = Engine().GetCurrentGraphIndex();
    // The same node number is asked for in both graphs. The link looks it up in whichever graph is
    // current, so it gives an empty name here and the plug-in's name again after the switch back.
    Engine().SelectGraph (Engine().CreateGraph());
    EXPECT_EQ (Link().GetNodeName (node), "");
    Engine().SelectGraph (first);
    EXPECT_EQ (Link().GetNodeName (node), "Strings");
}

TEST (PluginDisplayName, VstThreeIsMarkedAndTheDescriptiveNameIsAskedFor)
{
    struct Case
    {
        const char* format;
        const char* descriptive;
        bool askDescriptive;
        const char* expected;
    };
    // The descriptive name is taken only if it is asked for and not empty; otherwise the plain
    // name stays. The suffix depends on the format alone, so "VST" gets none: with "Pad Synth"
    // asked for, VST3 gives "Pad Synth (VST3)" and VST gives "Pad Synth".
    const Case cases[] = {
        {"VST3", "", false, "Pad (VST3)"},
        {"VST3", "Pad Synth", true, "Pad Synth (VST3)"},
        {"VST", "Pad Synth", true, "Pad Synth"},
        {"VST", "Pad Synth", false, "Pad"},
        {"VST", "", true, "Pad"},
    };
    for (const auto& c : cases)
    {
        juce::PluginDescription d;
        d.name = "Pad";
        d.descriptiveName = c.descriptive;
        d.pluginFormatName = c.format;
        EXPECT_EQ (CAudioDeviceEngine::DisplayName (d, c.askDescriptive), c.expected) << c.format << c.descriptive;
    }
}

TEST_F (MixerLinkTest, PluginPortsAreNamedByTheProcessorAndItsBus)
{
    // The first two plug-in names are shortened for display, to "VE PRO" and "VI PRO"; the third
    // passes unchanged. The second port here has an empty name, yet it counts in the total of 2.
    const int ve = AddInstrument ("Vienna Ensemble Pro", {"Port A", ""});
    const int vi = AddInstrument ("Vienna Instruments Pro", {"Brass"});
    const int other = AddInstrument ("Sampler", {"1"});
    EXPECT_EQ (Link().GetPluginPortCount (ve), 2);
    EXPECT_EQ (Link().GetPluginPortCount (Engine().GetGmPlayerNode (0)), 0);
    EXPECT_EQ (Link().GetPluginPortCount (-1), 0);

    struct Case
    {
        int node, port;
        const char* expected;
    };
    // A port without a name makes the whole result empty, not "VE PRO " with nothing after it.
    // Ports 2 and -1 lie outside the two buses, and nodes -1 and 3999 are not in the graph; they
    // give the same empty answer.
    const Case cases[] = {{ve, 0, "VE PRO Port A"}, {ve, 1, ""}, {ve, 2, ""},  {ve, -1, ""}, {vi, 0, "VI PRO Brass"},
                          {other, 0, "Sampler 1"},  {-1, 0, ""}, {3999, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ (Link().GetPluginProgramDisplayName (c.node, c.port), c.expected) << c.node << " " << c.port;

    // The track asks for its plug-in's ports through its routing unit.
    auto& track = score.GetTracks()[0];
    track.SetOutputPort (0, 0, -1, -1);
    // 3000 plus a node number routes the track to a node that is already in the graph. The answer
    // is negative on failure.
    ASSERT_GE (PlaybackLink()->AssignTrackOutput (0, 3000 + ve), 0);
    EXPECT_EQ (track.GetPluginPortCount(), 2);
    // The port is kept in the voice; GetPluginProgramName adds that port's name to the plug-in's,
    // while GetOutputName below gives the plug-in's name alone.
    track.voices[0].port = 0;
    EXPECT_EQ (track.GetPluginProgramName(), "VE PRO Port A");
    EXPECT_EQ (track.GetOutputName (0), "VE PRO");
}

TEST_F (MixerLinkTest, AGoneNodeGivesAnEmptyOutputNameAndItsConnectionsAreTaken)
{
    const int node = AddInstrument ("Strings", {});
    Engine().ConnectToMaster (node);
    // One connection for each of the two channels. Without this check the 0 below would prove
    // nothing.
    ASSERT_EQ (ConnectionsOf (node), 2);
    Link().RemoveNodeConnections (node);
    EXPECT_EQ (ConnectionsOf (node), 0);
    // The connections go but the node stays in the graph.
    EXPECT_NE (Graph().getNodeForId (ToNodeId (node)), nullptr);

    // A track whose plug-in node left the graph shows no output name.
    auto& track = score.GetTracks()[0];
    track.SetOutputPort (0, 0, -1, -1);
    ASSERT_GE (PlaybackLink()->AssignTrackOutput (0, 3000 + node), 0);
    EXPECT_EQ (track.GetOutputName (0), "Strings");
    // The track still has its routing unit after this. Its output name is looked up when asked
    // for, so the same call gives "Strings" before the removal and an empty string after it.
    Graph().RemoveProcessor (node);
    EXPECT_EQ (track.GetOutputName (0), "");
}

TEST_F (MixerLinkTest, ANodeHasOneEditorWindowAtItsStoredPlace)
{
    const int gm = Engine().GetGmPlayerNode (0);
    auto* node = Graph().getNodeForId (ToNodeId (gm));
    // The place must be in the node's properties before the window is first opened, since the
    // window takes its position from there.
    node->properties.set ("uiLastX", 321);
    node->properties.set ("uiLastY", 45);
    Link().ShowPluginWindow (gm);
    // The second call must find the open window and not make another.
    Link().ShowPluginWindow (gm);
    ASSERT_EQ (OpenWindows(), 1u);
    auto* window = FindPluginWindow (Graph(), gm);
    ASSERT_NE (window, nullptr);
    EXPECT_FALSE (window->IsGeneric());
    EXPECT_EQ (window->getName(), "GM Player");
    EXPECT_EQ (window->getPosition(), juce::Point<int> (321, 45));
    // Windows are held in two places, the window list and the widgets' editorWindows, and both
    // must agree.
    EXPECT_EQ (PluginWindows().editorWindows.size(), 1);

    // A move is stored with the node, and so saved with the graph.
    window->setTopLeftPosition (60, 70);
    // Read straight after the move with no message loop in between, so the window has to write its
    // place into the properties as it moves.
    EXPECT_EQ ((int) node->properties["uiLastX"], 60);
    EXPECT_EQ ((int) node->properties["uiLastY"], 70);
    const auto saved = CAudioDeviceEngine::WriteNodeXml (Graph(), gm);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("uiLastX"), 60);
    EXPECT_EQ (saved->getIntAttribute ("uiLastY"), 70);
    auto& other = *Engine().GetGraph (Engine().CreateGraph());
    // The node gets a number in the other graph that need not equal gm, so the lookup below uses
    // the returned one.
    const int read = Engine().ReadNodeXml (other, *saved);
    ASSERT_GT (read, 0);
    const auto& props = other.getNodeForId (ToNodeId (read))->properties;
    EXPECT_EQ ((int) props["uiLastX"], 60);
    EXPECT_EQ ((int) props["uiLastY"], 70);
    // A node whose window was never opened stores no place.
    const auto plain = CAudioDeviceEngine::WriteNodeXml (Graph(), Engine().GetGmPlayerNode (1));
    EXPECT_FALSE (plain->hasAttribute ("uiLastX"));

    // A processor without an editor of its own gets the generic one, placed by a draw.
    const int output = Graph().master.outputNode;
    // The output node is present but has no editor, which is the condition for the generic window.
    ASSERT_NE (Graph().GetProcessor (output), nullptr);
    ASSERT_FALSE (Graph().GetProcessor (output)->hasEditor());
    Link().ShowPluginWindow (output);
    auto* generic = FindPluginWindow (Graph(), output);
    ASSERT_NE (generic, nullptr);
    EXPECT_TRUE (generic->IsGeneric());
    Link().ShowPluginWindow (output);
    // Two windows: the player's own editor and the one generic window, although that was asked for
    // twice.
    EXPECT_EQ (OpenWindows(), 2u);

    // No node, no window.
    Link().ShowPluginWindow (3999);
    Link().ShowPluginWindow (-1);
    EXPECT_EQ (OpenWindows(), 2u);
}

TEST_F (MixerLinkTest, WindowsCloseWithTheirNodeAndTheirGraph)
{
    const int a = AddInstrument ("A", {});
    const int gm = Engine().GetGmPlayerNode (1);
    Link().ShowPluginWindow (a);
    Link().ShowPluginWindow (gm);
    ASSERT_EQ (OpenWindows(), 2u);

    // Removing the node closes its window and takes it out of both lists; the player's window
    // stays.
    Graph().RemoveProcessor (a);
    EXPECT_EQ (OpenWindows(), 1u);
    EXPECT_EQ (FindPluginWindow (Graph(), a), nullptr);
    EXPECT_EQ (PluginWindows().editorWindows.size(), 1);

    // A second graph's window is left when the first graph goes.
    const int first = Engine().GetCurrentGraphIndex();
    const int second = Engine().CreateGraph();
    // The second graph must be selected first: the player's number and the window's node are both
    // taken from the current graph.
    Engine().SelectGraph (second);
    Link().ShowPluginWindow (Engine().GetGmPlayerNode (0));
    ASSERT_EQ (OpenWindows(), 2u);
    Engine().DeleteGraph (first);
    EXPECT_EQ (OpenWindows(), 1u);
    // The second graph is still the current one after the first is deleted, so Graph() finds its
    // window here.
    EXPECT_NE (FindPluginWindow (Graph(), Engine().GetGmPlayerNode (0)), nullptr);

    // The engine's end closes the rest before its graphs go.
    RemoveAudioEngine();
    EXPECT_EQ (OpenWindows(), 0u);
    EXPECT_TRUE (PluginWindows().editorWindows.isEmpty());
}

TEST (PluginWindowPlace, AnUnstoredPlaceIsTwoHundredOrASecondDraw)
{
    // A fixed seed gives the same 200 draws in each run, so the two flags below do not depend on
    // luck.
    juce::Random random (7);
    bool sawDefault = false, sawDraw = false;
    for (int i = 0; i < 200; ++i)
    {
        const int x = DrawWindowPosition (random);
        EXPECT_GE (x, 0);
        EXPECT_LT (x, 600);
        (x == 200 ? sawDefault : sawDraw) = true;
    }
    EXPECT_TRUE (sawDefault);
    EXPECT_TRUE (sawDraw);
}
