#include "app/RemapPlaybackWiring.h"
#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "audio/OutputProcessor.h"
#include "edit/RemapPlayback.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
class RemapPlaybackWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TAudioEngineOptions options;
        options.settingsFile = settings.getFile();
        options.openDevice = false;
        options.openSystemMidi = false;
        options.loadDefinitions = false;
        InstallAudioEngine (options);
        engine = TheAudioEngine();
        ASSERT_NE (engine, nullptr);
        ASSERT_GE (engine->CreateGraph(), 0);
        graph = engine->GetCurrentGraph();
        ASSERT_NE (graph, nullptr);
        ASSERT_EQ (engine->AddTrackUnit(), 0);
        played = graph->AddProcessor (std::make_unique<CSendProcessor>());
        spare = graph->AddProcessor (std::make_unique<CSendProcessor>());
        ASSERT_GE (played, 0);
        ASSERT_GE (spare, 0);
        graph->trackUnits[0].sources[1] = played;
    }
    void TearDown() override
    {
        RemapPlayback().Reset();
        CScoreTask::GetOrphanNodeHooks().Reset();
        RemoveAudioEngine();
    }
    bool Has (int node) const
    {
        return graph->getNodeForId (juce::AudioProcessorGraph::NodeID ((juce::uint32) node)) != nullptr;
    }
    const juce::TemporaryFile settings;
    CAudioDeviceEngine* engine = nullptr;
    CAudioProcessorGraph* graph = nullptr;
    int played = -1, spare = -1;
};

TEST_F (RemapPlaybackWiring, AnOrphanLeavesItsGraphOnlyWhenNoUnitUsesIt)
{
    int elsewhere = 0;
    RemoveOrphanNodeIfUnused (&elsewhere, spare); // not one of the engine's graphs
    EXPECT_TRUE (Has (spare));
    RemoveOrphanNodeIfUnused (graph, played); // a track unit plays it
    EXPECT_TRUE (Has (played));
    RemoveOrphanNodeIfUnused (graph, spare);
    EXPECT_FALSE (Has (spare));
    RemoveOrphanNodeIfUnused (graph, spare); // gone already: nothing happens
    RemoveOrphanNodeIfUnused (graph, -1);
    EXPECT_TRUE (Has (played));
}

TEST_F (RemapPlaybackWiring, StartUpHooksLetAFreedRemapTaskRemoveItsInstances)
{
    InstallRemapPlayback();
    EXPECT_EQ (RemapPlayback().currentGraph(), graph);
    EXPECT_TRUE (RemapPlayback().runDialog != nullptr);
    {
        CRemapSoundsTask task;
        task.AddOrphanNode (spare, graph);
        task.AddOrphanNode (played, graph);
    }
    EXPECT_FALSE (Has (spare));
    EXPECT_TRUE (Has (played));
    // Without an engine the hooks answer nothing and remove nothing.
    RemoveAudioEngine();
    EXPECT_EQ (RemapPlayback().currentGraph(), nullptr);
    EXPECT_EQ (RemapPlayback().createInstance (0), -1);
    EXPECT_TRUE (RemapPlayback().devices().empty());
    RemoveOrphanNodeIfUnused (graph, played);
}
} // namespace
