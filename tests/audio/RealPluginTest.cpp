// Debian's VST 2 plug-ins as a user has them: found by a scan through the scan helper,
// amsynth sounding a note through the graph, and a graph with amsynth, a Dragonfly
// reverb and our equaliser and reverb saved and read back. A test skips when its
// plug-ins are not installed (scripts/setup installs them).

#include "AudioFixture.h"

#include "audio/PluginHost.h"
#include "files/OpenResult.h"

#include <dlfcn.h>

using namespace kantorel;
using kantorel::test::AudioTest;

namespace
{
struct RealPluginTest : AudioTest
{
    // The plug-ins' libraries stay loaded until the suite ends, so that the leak check at
    // exit can name them (its suppressions go by library).
    void TearDown() override
    {
        for (const auto& f : folder.getChildFile ("vst").findChildFiles (juce::File::findFiles, false, "*.so"))
            if (auto* library = dlopen (f.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                dlclose (library);
        AudioTest::TearDown();
    }
    // The name a node is saved under (its description's).
    static juce::String DescribedName (juce::AudioProcessor* p)
    {
        auto* plugin = dynamic_cast<juce::AudioPluginInstance*> (p);
        return plugin != nullptr ? plugin->getPluginDescription().name : juce::String ("(none)");
    }
    // The installed file of that name in the scan's default folders; none when missing.
    juce::File Installed (const juce::String& name)
    {
        const auto path = PluginSearchPath (engine->GetVst2Folders());
        for (int i = 0; i < path.getNumPaths(); ++i)
            if (const auto f = path[i].getChildFile (name); f.existsAsFile())
                return f;
        return {};
    }
    // Copies of the installed files in a folder of the test's, scanned as the manager
    // does; false when one of them is not installed.
    bool ScanCopiesOf (const juce::StringArray& names)
    {
        const auto plugins = folder.getChildFile ("vst");
        plugins.createDirectory();
        for (const auto& name : names)
        {
            const auto f = Installed (name);
            if (f == juce::File())
                return false;
            EXPECT_TRUE (f.copyFileTo (plugins.getChildFile (name)));
        }
        engine->GetVst2Folders() = juce::StringArray (plugins.getFullPathName());
        juce::StringArray shown;
        Files().showMessage = [&shown] (const juce::String& title, const juce::String& text)
        { shown.add (title + "|" + text); };
        TScanStatus status;
        status.yield = [] (int) {};
        const auto failed = engine->ScanPlugins (1, status);
        Files().Reset();
        EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString (", ");
        EXPECT_TRUE (shown.isEmpty()) << shown.joinIntoString ("\n");
        EXPECT_EQ (engine->GetKnownPlugins().getNumTypes(), names.size());
        return true;
    }
};

TEST_F (RealPluginTest, AmsynthFoundByAScanSoundsANoteThroughTheGraph)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    if (!ScanCopiesOf ({"amsynth_vst.so"}))
        GTEST_SKIP() << "amsynth is not installed";
    const auto found = e.GetKnownPlugins().getTypes()[0];
    EXPECT_EQ (found.descriptiveName, "amsynth");
    EXPECT_TRUE (found.isInstrument);
    ASSERT_EQ (e.CountInstrumentPlugins(), 1);

    const int node = e.CreateInstrumentNode (0);
    ASSERT_GT (node, 0);
    e.ConnectToMaster (node);
    Prepare (48000.0, 256);
    EXPECT_EQ (Run (4), 0.0f);
    // Through the node's port, as playback sends it.
    EXPECT_TRUE (e.SendToPort (3000 + node, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    EXPECT_GT (Run (8), 0.001f);
}

TEST_F (RealPluginTest, AGraphWithAmsynthAndEffectsReopensWithItsNodesLinksUnitsAndStates)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    if (!ScanCopiesOf ({"amsynth_vst.so", "DragonflyHallReverb-vst.so"}))
        GTEST_SKIP() << "amsynth or dragonfly-reverb-vst is not installed";
    auto& g = *e.GetCurrentGraph();
    const int synth = e.CreateInstrumentNode (0);
    ASSERT_GT (synth, 0);
    const int track = e.AddTrackUnit();
    e.GetUnit (kInsertTrack, track)->AddSource (g, synth);
    // The master's slots: the Dragonfly reverb (the first known effect), "Equalizer", "Reverb".
    e.SetInternalEffect (g.master, 0, 0);
    e.SetInternalEffect (g.master, 1, CAudioDeviceEngine::kEffectEqualizer);
    e.SetInternalEffect (g.master, 2, CAudioDeviceEngine::kEffectReverb);
    const std::vector<int> effects (std::begin (g.master.effectNodes), std::begin (g.master.effectNodes) + 3);
    for (int node : effects)
        ASSERT_NE (g.GetProcessor (node), nullptr);
    EXPECT_EQ (DescribedName (g.GetProcessor (effects[0])), "DragonflyHallReverb-vst");

    // States away from the defaults: a parameter of each plug-in and of the equaliser.
    std::vector<std::pair<int, int>> changed = {{synth, 1}, {effects[0], 2}, {effects[1], 0}};
    std::vector<float> values;
    for (const auto& [node, index] : changed)
    {
        auto* parameter = g.GetProcessor (node)->getParameters()[index];
        ASSERT_NE (parameter, nullptr);
        const float v = parameter->getValue() > 0.5f ? 0.25f : 0.75f;
        parameter->setValue (v);
        values.push_back (parameter->getValue());
    }
    const auto saved = e.WriteGraphXml (g, {track});
    const auto text = saved->toString();

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    ASSERT_GE (e.CreateGraph(), 0);
    e.ReadGraphXml (*xml);
    auto& back = *e.GetCurrentGraph();
    ASSERT_NE (&back, &g);
    EXPECT_TRUE (e.GetUnloadedPlugins().isEmpty()) << e.GetUnloadedPlugins().joinIntoString (", ");
    // The same nodes under the same ids.
    for (const auto* filter : saved->getChildByName ("NODES")->getChildIterator())
    {
        const int id = filter->getIntAttribute ("nodeId");
        EXPECT_EQ (DescribedName (back.GetProcessor (id)), filter->getChildByName ("PLUGIN")->getStringAttribute ("name"))
            << id;
    }
    // The same units and links.
    ASSERT_EQ (back.trackUnits.size(), 1u);
    EXPECT_EQ (back.trackUnits[0].sources[0], synth);
    for (size_t i = 0; i < effects.size(); ++i)
        EXPECT_EQ (back.master.effectNodes[i], effects[i]) << i;
    const auto again = e.WriteGraphXml (back, {0});
    EXPECT_EQ (again->getChildByName ("CONNECTIONS")->toString(), saved->getChildByName ("CONNECTIONS")->toString());
    EXPECT_EQ (again->getChildByName ("TRACK_INSERTS")->toString(), saved->getChildByName ("TRACK_INSERTS")->toString());
    EXPECT_EQ (again->getChildByName ("MASTER_INSERT")->toString(), saved->getChildByName ("MASTER_INSERT")->toString());
    // The same states.
    for (size_t i = 0; i < changed.size(); ++i)
        EXPECT_NEAR (back.GetProcessor (changed[i].first)->getParameters()[changed[i].second]->getValue(), values[i],
                     1e-4)
            << changed[i].first;
}
} // namespace
