/*
 * Runs the remap playback command on a score of twenty tracks, with the dialog, the plug-in maker
 * and the audio graph replaced by hooks that record what they are asked. A test fills devices,
 * which the fake dialog copies into the rows, then dispatches the command and compares track
 * outputs, instances made, reconnects and removed nodes. Node numbers come from one counter
 * starting at 10, so expected values depend on the order of creation. The last test works on the
 * dialog class directly.
 */
#include "../model/ModelTestSupport.h"

#include "commands/Dispatcher.h"
#include "edit/RemapPlayback.h"
#include "edit/RemapPlaybackDlg.h"
#include "edit/UndoList.h"
#include "model/Score.h"
#include "model/Track.h"
#include "util/CommandIds.h"

#include <set>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Plug-in 0 is the internal test instrument that shares instances; plug-in 1 an ordinary
// instrument; plug-in 2 cannot be made.
constexpr int kSampler = 2000, kSynth = 2001, kBroken = 2002;

struct TOutput
{
    int device, node, channel;
    bool operator== (const TOutput&) const = default;
};
// GoogleTest uses this to print an output in a failed comparison.
std::ostream& operator<< (std::ostream& os, const TOutput& o)
{
    return os << "{" << o.device << ", " << o.node << ", " << o.channel << "}";
}

class RemapPlayback_ : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        InstallRemapPlaybackTask (SetTaskMaker);
        auto& hooks = RemapPlayback();
        // Only the sampler's name begins with kMultiTimbralPrefix, and in these tests it is the
        // only device whose tracks share an instance.
        hooks.portName = [] (int port)
        {
            return port == kSampler ? juce::String (kMultiTimbralPrefix) + " Test Instrument"
                   : port == kSynth ? juce::String ("Solo Synth")
                                    : "Port " + juce::String (port);
        };
        // The plug-in index is the device number less 2000. Failed attempts are recorded too, but
        // return -1 without using up a node number, so the next instance still gets 10.
        hooks.createInstance = [this] (int plugin)
        {
            made.push_back (plugin);
            return plugin == kBroken - 2000 ? -1 : nextNode++;
        };
        // Only the address matters: it identifies the graph that a node belongs to.
        hooks.currentGraph = [this]() -> const void* { return &graph; };
        hooks.engineRunning = [] { return true; };
        hooks.reconnectOutputs = [this] { ++reconnects; };
        hooks.runDialog = [this] (CScore&, std::vector<TRemapRow>& rows)
        {
            seenCurrent = CRemapSoundsTask::Current();
            if (! confirm)
                return false;
            // Rows beyond the end of devices stay as they came. Channel 9 shows whether a track
            // kept the row's channel or was given one by the task.
            for (size_t j = 0; j < rows.size() && j < devices.size(); ++j)
                rows[j].device = devices[j], rows[j].channel = 9, rows[j].program = 40;
            return true;
        };
        CScoreTask::GetOrphanNodeHooks().removeIfUnused = [this] (const void* g, int node)
        {
            if (g == &graph && ! inUse.count (node))
                removed.push_back (node);
        };
        Build (20);
    }
    void TearDown() override
    {
        // Freeing the tasks can call removeIfUnused, which uses inUse and removed. Those members
        // are declared after score and so are destroyed before it, which is why the list is
        // emptied while the whole fixture still exists.
        score.ClearUndoList();
        ModelTest::TearDown();
    }
    void Build (int tracks)
    {
        score.ClearUndoList();
        score.BuildEmpty (tracks, 2, 2, 2);
        // Every voice starts on device 0 with no node, and channels wrap after 16, so track 17 has
        // channel 1.
        for (int t = 0; t < tracks; ++t)
            for (auto& v : score.GetTracks()[t].voices)
                v.deviceId = 0, v.node = -1, v.channel = (uint8_t) (t % 16);
        score.MakeCurrent();
        score.Relayout();
        score.SetCurrent (0, 0, 0);
    }
    std::vector<TOutput> Outputs() const
    {
        std::vector<TOutput> out;
        for (const auto& t : score.GetTracks())
            out.push_back ({t.voices[0].deviceId, t.voices[0].node, t.voices[0].channel});
        return out;
    }
    CScore score;
    int graph = 0; // stands for the engine's graph
    int nextNode = 10, reconnects = 0;
    bool confirm = true;
    CRemapSoundsTask* seenCurrent = nullptr;
    std::vector<int> devices, made, removed;
    std::set<int> inUse;
};

TEST_F (RemapPlayback_, TwentyTracksOnTheSamplerShareTwoInstancesAndUndoReconnects)
{
    devices.assign (20, kSampler);
    const auto before = Outputs();
    DispatchCommand (cmd::RemapPlayback, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Remap Track Playback");
    EXPECT_EQ (made, (std::vector<int> {0, 0}));
    EXPECT_EQ (reconnects, 1);
    const auto after = Outputs();
    for (int j = 0; j < 20; ++j)
    {
        // One instance serves 16 channels: tracks 0 to 15 play node 10, and tracks 16 to 19 play
        // node 11 on channels 0 to 3. The device number is 3000 plus the node.
        const int node = j < 16 ? 10 : 11;
        EXPECT_EQ (after[(size_t) j], (TOutput {3000 + node, node, j % 16})) << "track " << j;
        EXPECT_EQ (score.GetTracks()[j].GetVoiceProgram (0), 40);
        for (const auto& v : score.GetTracks()[j].voices)
            EXPECT_EQ (int (v.node), node);
    }
    UndoTask();
    EXPECT_EQ (Outputs(), before);
    // Undo has to reconnect as well, because the tracks' outputs change back.
    EXPECT_EQ (reconnects, 2);
    RedoTask();
    EXPECT_EQ (Outputs(), after);
    EXPECT_EQ (reconnects, 3);
    // Redo reuses the instances it made; none is made again.
    EXPECT_EQ (made.size(), 2u);
}

TEST_F (RemapPlayback_, EachTrackTakesItsRowsOutput)
{
    struct Case
    {
        const char* what;
        std::vector<int> devices;
        std::vector<TOutput> expected; // the first tracks
        std::vector<int> made;
    };
    // In the first case device 1 on track 2 breaks the run, so track 3 gets a second instance and
    // starts at channel 0 again. A device such as 3012 names an existing node, 12, and makes
    // nothing.
    const Case cases[] = {
        {"a different device ends the sharing run",
         {kSampler, kSampler, 1, kSampler},
         {{3010, 10, 0}, {3010, 10, 1}, {1, -1, 9}, {3011, 11, 0}},
         {0, 0}},
        {"an ordinary plug-in makes one instance per track and keeps the row's channel",
         {kSynth, kSynth},
         {{3010, 10, 9}, {3011, 11, 9}},
         {1, 1}},
        {"an instance that cannot be made leaves the track as it was",
         {kBroken, kSampler},
         {{0, -1, 0}, {3010, 10, 0}},
         {2, 0}},
        {"no device and MIDI outputs",
         {-1, 5, 3012},
         {{-1, -1, 9}, {5, -1, 9}, {3012, 12, 9}},
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Build (20);
        made.clear();
        // The expected nodes are written as fixed numbers, so the counter restarts for each case.
        nextNode = 10;
        devices = c.devices;
        DispatchCommand (cmd::RemapPlayback, 0);
        ASSERT_EQ (score.GetUndoCount(), 1);
        const auto out = Outputs();
        for (size_t j = 0; j < c.expected.size(); ++j)
            EXPECT_EQ (out[j], c.expected[j]) << "track " << j;
        // The tracks no row changed keep their outputs.
        const int next = (int) c.devices.size();
        // The first track past the listed devices: with four devices that is track 4, still at {0,
        // -1, 4}.
        EXPECT_EQ (out[(size_t) next], (TOutput {0, -1, next})) << "the row left as it was";
        EXPECT_EQ (made, c.made);
    }
}

TEST_F (RemapPlayback_, CancelledDialogChangesNothingAndTheCurrentTaskIsCleared)
{
    confirm = false;
    devices.assign (20, kSampler);
    const auto before = Outputs();
    DispatchCommand (cmd::RemapPlayback, 0);
    // The task is current while the dialog runs and must be cleared afterwards, whether the dialog
    // was cancelled or confirmed.
    EXPECT_NE (seenCurrent, nullptr);
    EXPECT_EQ (CRemapSoundsTask::Current(), nullptr);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (Outputs(), before);
    EXPECT_TRUE (made.empty());
    EXPECT_EQ (reconnects, 0);

    confirm = true;
    DispatchCommand (cmd::RemapPlayback, 0);
    EXPECT_EQ (CRemapSoundsTask::Current(), nullptr);
}

TEST_F (RemapPlayback_, FreedTaskRemovesOnlyItsUnusedInstancesFromItsGraph)
{
    devices.assign (20, kSampler);
    DispatchCommand (cmd::RemapPlayback, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    // Undone, then cut off the redo tail by a new step: both instances are left unused.
    UndoTask();
    // The first command made nodes 10 and 11. The next one makes 12 and 13 and drops the undone
    // task, which gives up both of its nodes, but only 10 is free to go.
    inUse = {11}; // say a routing unit still plays node 11
    DispatchCommand (cmd::RemapPlayback, 0);
    EXPECT_EQ (removed, (std::vector<int> {10}));

    // A task freed while done leaves its instances to the units that use them.
    removed.clear();
    inUse = {12, 13};
    score.ClearUndoList();
    EXPECT_TRUE (removed.empty());

    // Each orphan is handed over once, with its graph, however often the copies are freed.
    CRemapSoundsTask other;
    other.AddOrphanNode (14, &graph);
    // A node of -1 stands for no instance and must not be handed over.
    other.AddOrphanNode (-1, &graph);
    other.FreeSnapshots();
    other.FreeSnapshots();
    EXPECT_EQ (removed, (std::vector<int> {14}));
}

TEST_F (RemapPlayback_, DialogSetsAllDevicesAndKeepsRowsOfOtherPorts)
{
    std::vector<TRemapRow> rows = CRemapSoundsTask::CurrentRows (score);
    ASSERT_EQ (rows.size(), 20u);
    // A device missing from the offered list must survive the trip through the dialog unchanged.
    rows[3].device = 3010; // an existing node, not among the offered devices
    rows[3].definition = 2;
    const std::vector<TRemapDevice> list = {{0, "Player"}, {5, "MIDI Out"}, {kSampler, "Sampler"}};
    CSoundsDlg dialog (score, rows, list);
    EXPECT_EQ (dialog.CountRows(), 20);
    EXPECT_EQ (dialog.GetRows(), rows);
    dialog.SetAllDevices (77); // not offered: nothing changes
    EXPECT_EQ (dialog.GetRows(), rows);
    dialog.SetAllDevices (kSampler);
    dialog.SetRowProgram (2, 12);
    // Programs run from 0 to 127, so 128 is ignored and the row keeps 12.
    dialog.SetRowProgram (2, 128);
    // No device, -1, is accepted although it is not in the list, unlike 77 above.
    dialog.SetRowDevice (1, -1);
    const auto out = dialog.GetRows();
    EXPECT_EQ (out[0].device, kSampler);
    EXPECT_EQ (out[1].device, -1);
    EXPECT_EQ (out[2].program, 12);
    EXPECT_EQ (out[3].device, kSampler);
    EXPECT_EQ (out[3].definition, 0) << "another device's definition does not carry over";
}
} // namespace
