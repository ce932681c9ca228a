/*
 * Connects the remap of playback to the audio engine, and removes plug-in nodes that nothing
 * routes from any more. InstallRemapPlayback fills the hooks, which look the engine up at each
 * call, so they can be installed before an engine exists. It also hands RemoveOrphanNodeIfUnused
 * to the score tasks, which may hold a graph pointer that has outlived its graph.
 */
#include "app/RemapPlaybackWiring.h"

#include "app/Commands.h"
#include "app/LinearViewWiring.h"
#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "audio/PluginWindow.h"
#include "edit/RemapPlayback.h"
#include "edit/RemapPlaybackDlg.h"
#include "model/PlaybackLink.h"
#include "playback/MidiLink.h"
#include "playback/PortDefinitions.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Graph slots searched for a task's graph; the engine keeps one per open document.
constexpr int kGraphSlots = 256;

// The pointer given is only compared with the engine's graphs, not followed, because its graph may
// be gone. The caller gets the engine's own pointer, or null when there is no match.
CAudioProcessorGraph* LiveGraph (const void* graph)
{
    auto* engine = TheAudioEngine();
    if (engine == nullptr || graph == nullptr)
        return nullptr;
    if (engine->GetCurrentGraph() == graph)
        return engine->GetCurrentGraph();
    for (int i = 0; i < kGraphSlots; ++i)
        if (auto* g = engine->GetGraph (i); g != nullptr && g == graph)
            return g;
    return nullptr;
}

bool UsesNode (const audio::TInsert& unit, int node)
{
    return std::find (std::begin (unit.sources), std::end (unit.sources), node) != std::end (unit.sources);
}
} // namespace

void RemoveOrphanNodeIfUnused (const void* graph, int node)
{
    auto* g = LiveGraph (graph);
    if (g == nullptr || node < 0 || g->getNodeForId (juce::AudioProcessorGraph::NodeID ((juce::uint32) node)) == nullptr)
        return;
    // One use as a source in a track, group or effect unit, or in the master below, is enough to
    // keep the node.
    for (const auto* units : {&g->trackUnits, &g->groupUnits, &g->effectUnits})
        for (const auto& unit : *units)
            if (UsesNode (unit, node))
                return;
    if (UsesNode (g->master, node))
        return;
    // The editor windows belong to the node's plug-in, so they have to close while the node still
    // exists.
    ClosePluginWindowsOfNode (*g, node);
    g->RemoveProcessor (node);
    g->RemoveIllegal();
}

void InstallRemapPlayback()
{
    auto& hooks = RemapPlayback();
    hooks.devices = []
    {
        std::vector<TRemapDevice> list;
        auto* engine = TheAudioEngine();
        if (engine == nullptr)
            return list;
        const auto& records = engine->GetOutputRecords();
        // A port without a record counts as enabled; just a record that says otherwise hides it.
        for (int i = 0; i < engine->GetOutputPortCount(); ++i)
            if ((size_t) i >= records.size() || records[(size_t) i].enabled)
                list.push_back ({i, engine->GetMidiOutputName (i, false)});
        // Plug-ins are numbered from 2000 to keep them apart from the MIDI ports in the same list:
        // the third plug-in is 2002.
        for (int k = 0; k < engine->CountInstrumentPlugins(); ++k)
            list.push_back ({2000 + k, engine->GetInstrumentPluginName (k, false)});
        return list;
    };
    hooks.portName = [] (int port) { return GetPortName (port, 0); };
    hooks.programName = [] (int port, int definition, int program) { return GetProgramName (port, definition, 0, program); };
    hooks.createInstance = [] (int plugin)
    {
        auto* engine = TheAudioEngine();
        return engine != nullptr ? engine->CreateInstrumentNode (plugin) : -1;
    };
    hooks.currentGraph = []() -> const void*
    {
        auto* engine = TheAudioEngine();
        return engine != nullptr ? engine->GetCurrentGraph() : nullptr;
    };
    hooks.engineRunning = []
    {
        auto* link = PlaybackLink();
        return TheAudioEngine() != nullptr && link != nullptr && link->HasGraph();
    };
    hooks.reconnectOutputs = [] { ReconnectTrackOutputs(); };
    // The mixer's strips are built again: a track moved to or from a plug-in changes its look.
    hooks.refreshViews = []
    {
        MoveCursorTo (-1, -1, -1, -1);
        RefreshLinearViews();
    };
    // This takes the value refreshViews has now, so it must come after the assignment above.
    hooks.refreshTrackBars = hooks.refreshViews;
    hooks.runDialog = RunSoundsDialog;
    CScoreTask::GetOrphanNodeHooks().removeIfUnused = RemoveOrphanNodeIfUnused;
}
} // namespace kantorel
