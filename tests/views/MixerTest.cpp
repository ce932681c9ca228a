// The mixer: strips by category, meters, and the undoable "Duplicate bus" and "Delete
// Group Bus" with the graph's connections compared before and after.

#include "views/ViewsFixture.h"

#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "audio/MixerStrips.h"
#include "edit/UndoList.h"
#include "model/Track.h"
#include "support/Screenshots.h"
#include "support/WaitFor.h"
#include "views/Mixer.h"
#include "views/ViewContainers.h"
#include "widgets/CallOutBox.h"

using namespace kantorel;
using kantorel::test::MouseAt;

namespace
{
using TConnections = std::vector<std::array<int, 4>>;

class MixerTest : public kantorel::test::ViewsTest
{
protected:
    juce::File folder;
    CAudioDeviceEngine* engine = nullptr;
    CAudioProcessorGraph* graph = nullptr;

    void SetUp() override
    {
        folder = juce::File::createTempFile ("kantorel-mixer");
        folder.createDirectory();
        TAudioEngineOptions o;
        o.settingsFile = folder.getChildFile ("Audio.settings");
        o.openDevice = false;
        o.openSystemMidi = false;
        o.loadDefinitions = false;
        AudioEngine().engine = std::make_unique<CAudioDeviceEngine> (std::move (o));
        engine = AudioEngine().engine.get();
        engine->CreateGraph();
        graph = engine->GetCurrentGraph();
    }
    void TearDown() override
    {
        score.ClearUndoList(); // the steps' node copies go while the graph is there
        AudioEngine().engine.reset();
        folder.deleteRecursively();
        ViewsTest::TearDown();
    }
    // Tracks with routing units, and group buses.
    void BuildMixer (int tracks, int groups)
    {
        Build (tracks, 2);
        for (int t = 0; t < tracks; ++t)
            score.GetTracks()[t].insertIndex = engine->AddTrackUnit();
        for (int b = 0; b < groups; ++b)
            engine->AddGroupBus();
    }
    TConnections Connections() const
    {
        TConnections list;
        for (const auto& c : graph->getConnections())
            list.push_back ({(int) c.source.nodeID.uid, c.source.channelIndex, (int) c.destination.nodeID.uid,
                             c.destination.channelIndex});
        std::sort (list.begin(), list.end());
        return list;
    }
    audio::TInsert& Unit (int track) { return graph->trackUnits[(size_t) score.GetTracks()[track].insertIndex]; }
};
} // namespace

TEST_F (MixerTest, StripsShowByCategoryAndView)
{
    BuildMixer (3, 2);
    CMixerView view;
    CMixerInfo info;
    view.info = &info;
    info.view = &view;
    view.setSize (10, 500);
    view.midiView = true;
    view.RebuildStrips();
    EXPECT_EQ (view.trackStrips[1].getX(), 84);
    EXPECT_EQ (view.trackStrips[0].getParentComponent(), &view);
    EXPECT_EQ (view.trackStrips[3].getParentComponent(), nullptr);
    EXPECT_EQ (view.groupStart, 4 + 3 * 80 + 4);
    EXPECT_EQ (view.groupStrips[1].getParentComponent(), &view);
    EXPECT_EQ (view.groupStrips[2].getParentComponent(), nullptr);
    EXPECT_EQ (view.effectStrips[0].getParentComponent(), nullptr); // none in the MIDI view
    EXPECT_TRUE (view.trackStrips[0].midiControl);
    EXPECT_EQ (view.trackStrips[0].sends[0].getName(), "Reverb");
    const int midiWidth = view.getWidth();
    view.midiView = false;
    view.RebuildStrips();
    EXPECT_EQ (view.effectStrips[0].getParentComponent(), &view);
    // Four effect slots take their widths whether or not each has a bus.
    EXPECT_EQ (view.getWidth(), midiWidth + 4 + 4 * 80);
    EXPECT_TRUE (view.trackStrips[0].midiControl); // a track without an audio node stays in MIDI control
    EXPECT_EQ (view.groupStrips[0].sends[0].getName(), "Send 1");
    view.showTracks = false;
    view.RebuildStrips();
    EXPECT_EQ (view.trackStrips[0].getParentComponent(), nullptr);

    // "+" adds group buses up to eight, then is disabled.
    for (int i = 0; i < 10; ++i)
        info.AddGroupBus();
    EXPECT_EQ (graph->groupUnits.size(), 8u);
    EXPECT_FALSE (info.addButton.isEnabled());
}

// A track whose output moves between a MIDI port and an audio node, by whatever path, and a
// score shown in place of another, show their strips in their new kind at the next tick,
// without the MIDI/Audio switch.
TEST_F (MixerTest, AStripFollowsItsTracksOutputKindAndTheShownScoreAtTheNextTick)
{
    BuildMixer (2, 0);
    CMixerPane lower;
    lower.setSize (1200, 460);
    lower.addToDesktop (0);
    lower.setVisible (true);
    auto& view = lower.mixer;
    view.midiView = false;
    lower.ShowMixer (true);
    ASSERT_TRUE (view.isShowing());
    auto& strip = view.trackStrips[0];
    ASSERT_TRUE (strip.midiTrack);
    ASSERT_TRUE (strip.midiControl);
    auto& voice = score.GetTracks()[0].voices[0];
    voice.node = 5;
    view.UpdateMeters();
    EXPECT_FALSE (strip.midiTrack) << "the track plays through a plug-in now";
    EXPECT_FALSE (strip.midiControl);
    voice.node = -1;
    view.UpdateMeters();
    EXPECT_TRUE (strip.midiTrack);
    EXPECT_TRUE (strip.midiControl);

    // Another score of three tracks, its first through an audio node.
    CScore other;
    ASSERT_TRUE (other.InitNew (3, 2, false));
    other.GetTracks()[0].voices[0].node = 5;
    Model().shownScore = &other;
    view.UpdateMeters();
    EXPECT_FALSE (strip.midiTrack);
    EXPECT_EQ (view.trackStrips[2].getParentComponent(), &view);
    Model().shownScore = &score;
    view.UpdateMeters();
    EXPECT_TRUE (strip.midiTrack);
    EXPECT_EQ (view.trackStrips[2].getParentComponent(), nullptr);
}

TEST_F (MixerTest, MoreThan128TracksShowTheFirst128)
{
    Build (130, 1);
    CMixerView view;
    view.setSize (10, 500);
    view.RebuildStrips();
    EXPECT_EQ (view.trackStrips[127].getParentComponent(), &view);
    EXPECT_EQ (view.trackEnd, 4 + 128 * 80);
}

TEST_F (MixerTest, MetersReadActivityAndMutedStripsReadZero)
{
    BuildMixer (2, 0);
    CMixerPane lower;
    lower.setSize (1200, 460);
    lower.setVisible (true);
    lower.ShowMixer (true);
    auto& view = lower.mixer;
    auto& strip = view.trackStrips[0];
    view.midiView = true;
    view.RebuildStrips();
    strip.pan.setValue (64, juce::dontSendNotification);
    NoteStripActivity (0, 100);
    EXPECT_TRUE (strip.UpdateMeter());
    EXPECT_GT (strip.meter.left, 0.5f);
    EXPECT_NEAR (strip.meter.left, strip.meter.right, 0.02f);
    // A released note falls to a tenth per tick.
    NoteStripActivity (0, 0);
    strip.UpdateMeter();
    EXPECT_EQ (strip.activity, 9);
    // In the audio view a muted strip reads 0 and a second equal tick repaints nothing.
    view.midiView = false;
    view.RebuildStrips();
    strip.mute.setToggleState (true, juce::dontSendNotification);
    strip.UpdateMeter();
    EXPECT_EQ (strip.meter.left, 0.0f);
    EXPECT_FALSE (strip.UpdateMeter());
}

TEST_F (MixerTest, DuplicateBusUndoRestoresTheTargetsUnitAndOutput)
{
    BuildMixer (2, 0);
    CMixerView view;
    view.setSize (10, 500);
    view.midiView = false;
    LinearViews().services.assignSharedPlugin = [this] (int t, int node) { score.GetTracks()[t].voices[0].port = 3000 + node; };
    engine->SetInternalEffect (Unit (1), 0, CAudioDeviceEngine::kEffectReverb);
    Unit (1).SetGain (*graph, 0.3f);
    Unit (0).name = "target";
    score.GetTracks()[0].voices[0].port = 7;
    view.RebuildStrips();
    const auto beforeUnit = Unit (0);
    const auto before = Connections();
    ASSERT_TRUE (view.DuplicateStrip (view.trackStrips[1], view.trackStrips[0]));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Duplicate bus");
    EXPECT_NEAR (Unit (0).GetGain (*graph), 0.3f, 1e-6);
    const int copy = Unit (0).effectNodes[0];
    EXPECT_NE (copy, -1);
    EXPECT_NE (copy, Unit (1).effectNodes[0]);
    const auto after = Connections();
    EXPECT_NE (after, before);

    CUndoList (score).Undo();
    EXPECT_EQ (Unit (0).effectNodes[0], beforeUnit.effectNodes[0]);
    EXPECT_EQ (Unit (0).name, beforeUnit.name);
    EXPECT_EQ (score.GetTracks()[0].voices[0].port, 7);
    EXPECT_EQ (Connections(), before);
    CUndoList (score).Redo();
    EXPECT_EQ (Unit (0).effectNodes[0], copy);
    EXPECT_EQ (Connections(), after);

    // A group strip dropped on itself pushes nothing.
    engine->AddGroupBus();
    view.RebuildStrips();
    EXPECT_FALSE (view.DuplicateStrip (view.groupStrips[0], view.groupStrips[0]));
    EXPECT_EQ (score.GetUndoCount(), 1);
}

TEST_F (MixerTest, DeleteGroupBusUndoRestoresBusesTracksAndConnections)
{
    BuildMixer (4, 4);
    for (int t = 0; t < 4; ++t)
        score.GetTracks()[t].SetGroupBus (t - 1, false); // master, bus 0, bus 1, bus 2
    ReassertTrackRouting (*graph, score);
    graph->groupUnits[1].name = "deleted";
    const auto before = Connections();
    const int removedOutput = graph->groupUnits[1].outputNode;
    ASSERT_TRUE (DeleteGroupBus (1));
    EXPECT_EQ (graph->groupUnits.size(), 3u);
    EXPECT_EQ (score.GetTracks()[2].groupBus, -1);
    EXPECT_EQ (score.GetTracks()[3].groupBus, 1);
    EXPECT_EQ (score.GetTracks()[1].groupBus, 0);
    const auto after = Connections();
    // Nothing is connected to the deleted bus's output any more.
    for (const auto& c : after)
        EXPECT_TRUE (c[0] != removedOutput && c[2] != removedOutput);
    EXPECT_NE (graph->GetProcessor (removedOutput), nullptr); // kept while the step can undo

    CUndoList (score).Undo();
    ASSERT_EQ (graph->groupUnits.size(), 4u);
    EXPECT_EQ (graph->groupUnits[1].name, "deleted");
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (score.GetTracks()[t].groupBus, t - 1);
    EXPECT_EQ (Connections(), before);
    CUndoList (score).Redo();
    EXPECT_EQ (Connections(), after);
    // A step dropped after its bus was removed takes the bus's nodes with it.
    score.ClearUndoList();
    EXPECT_EQ (graph->GetProcessor (removedOutput), nullptr);
    EXPECT_FALSE (DeleteGroupBus (7));
}

TEST_F (MixerTest, TheMixerShowsInMidiAndAudioView)
{
    BuildMixer (5, 2);
    score.GetTracks()[0].SetName ("Flute");
    score.GetTracks()[1].SetName ("Oboe");
    for (int t = 0; t < 5; ++t)
        score.GetTracks()[t].color = t + 2;
    CMixerPane lower;
    lower.setSize (1400, 460);
    lower.setVisible (true);
    for (bool midi : {true, false})
    {
        lower.mixer.midiView = midi;
        lower.ShowMixer (true);
        NoteStripActivity (1, 110);
        lower.mixer.trackStrips[1].UpdateMeter();
        test::SaveScreenshot (lower.createComponentSnapshot (lower.getLocalBounds()),
                              midi ? "mixer-midi.png" : "mixer-audio.png");
    }
    EXPECT_EQ (lower.mixer.effectStrips[0].getParentComponent(), &lower.mixer);
}

// In a pane lower than a strip the strips and the master strip start at the top, so their
// effect slots and the category switches show; the pane scrolls to their bottoms, the
// master strip with the others.
TEST_F (MixerTest, ALowPaneScrollsTheStripsInsteadOfCuttingTheirTops)
{
    BuildMixer (2, 0);
    CMixerPane lower;
    lower.setSize (1200, 320);
    lower.setVisible (true);
    lower.ShowMixer (true);
    auto& strip = lower.mixer.trackStrips[0];
    ASSERT_EQ (strip.getParentComponent(), &lower.mixer);
    EXPECT_EQ (strip.getY(), 0);
    EXPECT_EQ (lower.info.master.getY(), 0);
    for (auto& b : lower.info.buttons)
        EXPECT_GE (b->getY(), 0) << b->getButtonText();
    // Scrolled to the end: a strip's bottom shows, and the master strip stays beside it.
    lower.mixerViewport.setViewPosition (0, 1000);
    const int scrolled = lower.mixerViewport.getViewPositionY();
    EXPECT_GT (scrolled, 0);
    EXPECT_LE (strip.getBottom() - scrolled, lower.mixerViewport.getMaximumVisibleHeight());
    EXPECT_EQ (lower.info.master.getY(), -scrolled);
    // A pane high enough keeps the strips 20 pixels above its bottom, unscrolled.
    lower.setSize (1200, 600);
    lower.mixerViewport.setViewPosition (0, 0);
    EXPECT_EQ (lower.info.master.getBottom(), 600 - 20);
    EXPECT_EQ (strip.getBottom(), lower.mixer.getHeight() - 20);
}

// A press on a group strip's name opens its editor in a call-out box: Return keeps the typed
// name; Escape and a click outside (on the box's next tick) keep the old one.
TEST_F (MixerTest, AGroupNameIsEditedInACallOutBox)
{
    BuildMixer (1, 1);
    CMixerView view;
    view.setSize (10, 500);
    view.RebuildStrips();
    auto& strip = view.groupStrips[0];
    ASSERT_EQ (strip.getParentComponent(), &view);
    const struct
    {
        const char* how;
        const char* name;
    } cases[] = {{"Return", "Strings"}, {"Escape", "Group Bus 1"}, {"a click outside", "Group Bus 1"}};
    for (const auto& c : cases)
    {
        graph->groupUnits[0].name = {};
        strip.mouseDown (MouseAt (strip, strip.nameBox.getCentre()));
        auto* box = dynamic_cast<CCallOutBox*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (box, nullptr) << c.how;
        auto* editor = dynamic_cast<juce::TextEditor*> (box->getChildComponent (0));
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getText(), "Group Bus 1");
        editor->setText ("Strings");
        if (c.how == std::string ("a click outside"))
            box->inputAttemptWhenModal();
        else
        {
            const int code = c.how == std::string ("Return") ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey;
            const juce::KeyPress key (code);
            // The editor passes Return and Escape on to the box.
            EXPECT_FALSE (editor->keyPressed (key));
            EXPECT_TRUE (box->keyPressed (key));
        }
        // The box goes once its callback has run.
        juce::Component::SafePointer<juce::Component> shown (box);
        EXPECT_TRUE (test::PumpUntil ([&shown] { return shown == nullptr; })) << c.how;
        EXPECT_EQ (strip.GetBusName(), c.name) << c.how;
    }
}
