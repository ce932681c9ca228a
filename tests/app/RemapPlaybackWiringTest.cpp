/*
 * Runs the remap hooks against a real audio engine and checks which processor nodes survive in its
 * graph. The fixture builds one graph with two send processors, one of them wired into a track
 * unit and one that nothing uses, and takes the hooks and the engine down again after each test.
 * The tests go from the bare removal function, through a task whose destruction triggers it, to a
 * full remap with undo and redo. The engine, the remap hooks and the playback link are
 * process-wide, so they must be installed before use and cleared afterwards.
 */
#include "app/RemapPlaybackWiring.h"
#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "audio/OutputProcessor.h"
#include "edit/RemapPlayback.h"
#include "edit/UndoList.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/MidiLink.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
class RemapPlaybackWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine runs without a device, system MIDI or definitions, and its settings go to a
        // temporary file, so the result does not depend on the machine.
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
        // The new unit must get index 0, because the wiring below writes to trackUnits[0]
        // directly.
        ASSERT_EQ (engine->AddTrackUnit(), 0);
        played = graph->AddProcessor (std::make_unique<CSendProcessor>());
        spare = graph->AddProcessor (std::make_unique<CSendProcessor>());
        ASSERT_GE (played, 0);
        ASSERT_GE (spare, 0);
        // This reference alone makes one node count as used; spare gets none and may therefore be
        // removed.
        graph->trackUnits[0].sources[1] = played;
    }
    void TearDown() override
    {
        // The hooks go before the engine, so none is left installed that would look for a removed
        // graph.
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
        // The inner block matters: the task hands over its orphans when it is destroyed at the
        // closing brace, before the checks.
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
TEST_F (RemapPlaybackWiring, ARemappedTrackReachesItsNewPlayerAndUndoBringsTheOldOneBack)
{
    InstallPlaybackLink();
    InstallRemapPlayback();
    CScore score;
    const struct TCleanUp
    {
        // Declared after the score, this object is destroyed before it, also when an ASSERT leaves
        // the test early, so the link and the model let go of the score while it still exists.
        ~TCleanUp()
        {
            SetPlaybackLink (nullptr);
            Model().Reset();
            ForgetPlaybackLinkUnits();
        }
    } cleanUp;
    score.BuildEmpty (1, 1, 4, 4);
    score.MakeCurrent();
    auto& track = score.GetTracks()[0];
    track.SetOutputPort (0, 0, -1, -1);
    const int player0 = engine->GetGmPlayerNode (0), player1 = engine->GetGmPlayerNode (1);
    ASSERT_GT (player0, 0);
    ASSERT_GT (player1, 0);
    // Looks up the insert index and the unit again on each call, so it follows changes made by the
    // remap, undo and redo.
    const auto source = [&] { return engine->GetUnit (kInsertTrack, score.GetTracks()[0].insertIndex)->sources[0]; };
    ASSERT_EQ (source(), player0);
    RemapPlayback().runDialog = [] (CScore&, std::vector<TRemapRow>& rows)
    {
        // Takes the place of the user: the first row moves from device 0 to 1, and true accepts
        // the dialog.
        rows[0].device = 1;
        return true;
    };
    auto task = std::make_unique<CRemapSoundsTask>();
    ASSERT_TRUE (task->Start (&score, "Remap Track Playback", 0, 0));
    CUndoList (score).DoTask (std::move (task));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (score.GetTracks()[0].voices[0].deviceId, 1);
    EXPECT_EQ (source(), player1);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetTracks()[0].voices[0].deviceId, 0);
    EXPECT_EQ (source(), player0);
    CUndoList (score).Redo();
    EXPECT_EQ (source(), player1);
    score.ClearUndoList();
}
} // namespace
