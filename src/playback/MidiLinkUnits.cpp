// The model's views of the track routing units of the audio engine's current graph: each
// view mirrors one engine unit, read from it when the model asks for the unit and written
// back to it when the model connects the unit or gives it a source. Also the node and
// output names the tracks show, and the mixer strips' note activity.

#include "playback/MidiLink.h"

#include "audio/AudioEngine.h"
#include "audio/MixerStrips.h"
#include "audio/PluginLoad.h"

#include <algorithm>

namespace kantorel
{
namespace
{
CAudioProcessorGraph* CurrentGraph()
{
    auto* engine = TheAudioEngine();
    return engine != nullptr ? engine->GetCurrentGraph() : nullptr;
}

audio::TInsert* EngineUnit (int index)
{
    auto* engine = TheAudioEngine();
    return engine != nullptr && engine->GetCurrentGraph() != nullptr ? engine->GetUnit (kInsertTrack, index)
                                                                      : nullptr;
}

constexpr int kEngineSlots = std::min (audio::TInsert::kSlots, TInsert::kNumEffects);

// The engine's unit into the view; the view's own fields (instrument node, send levels,
// changed) stay. The model numbers the unit kinds from its track kind on.
void ReadInto (const audio::TInsert& from, TInsert& view)
{
    static_assert (audio::TInsert::kSources == TInsert::kNumSources);
    std::copy (std::begin (from.sources), std::end (from.sources), view.sources);
    view.outputNode = from.outputNode;
    view.channels[0] = from.leftChannel;
    view.channels[1] = from.rightChannel;
    view.kind = TInsert::kTrackKind + (from.type - kInsertTrack);
    for (int i = 0; i < kEngineSlots; ++i)
        view.bypassed[i] = from.effectBypass[i];
}
} // namespace

bool CMidiLink::HasGraph() { return CurrentGraph() != nullptr; }

TInsert* CMidiLink::GetRoutingUnit (int insertIndex)
{
    auto* g = CurrentGraph();
    if (g != viewGraph)
    {
        views.clear();
        viewGraph = g;
    }
    const auto* unit = EngineUnit (insertIndex);
    if (unit == nullptr)
        return nullptr;
    auto& view = views[insertIndex];
    ReadInto (*unit, view);
    return &view;
}

int CMidiLink::CreateRoutingUnit()
{
    auto* engine = TheAudioEngine();
    return engine != nullptr ? engine->AddTrackUnit() : -1;
}

int CMidiLink::IndexOfView (const TInsert& unit) const
{
    if (viewGraph == nullptr || viewGraph != CurrentGraph())
        return -1;
    for (const auto& [index, view] : views)
        if (&view == &unit)
            return index;
    return -1;
}

void CMidiLink::DisconnectUnit (TInsert& unit)
{
    const int index = IndexOfView (unit);
    if (auto* real = index >= 0 ? EngineUnit (index) : nullptr)
        real->Disconnect (*CurrentGraph());
}

void CMidiLink::WriteBack (TInsert& unit)
{
    const int index = IndexOfView (unit);
    auto* real = index >= 0 ? EngineUnit (index) : nullptr;
    if (real == nullptr)
        return;
    auto& g = *CurrentGraph();
    // Out as it is connected now, so that no source the view dropped stays wired.
    real->Disconnect (g);
    std::copy (std::begin (unit.sources), std::end (unit.sources), real->sources);
    real->leftChannel = unit.channels[0];
    real->rightChannel = unit.channels[1];
    for (int i = 0; i < kEngineSlots; ++i)
        real->effectBypass[i] = unit.bypassed[i];
    real->Connect (g);
}

void CMidiLink::ConnectUnit (TInsert& unit) { WriteBack (unit); }

void CMidiLink::SourceAdded (TInsert& unit) { WriteBack (unit); }

int CMidiLink::GetGmPlayerNode (int player)
{
    // A graph without that player holds node 0 for it, which no node has.
    auto* engine = TheAudioEngine();
    const int node = engine != nullptr ? engine->GetGmPlayerNode (player) : -1;
    return node > 0 ? node : -1;
}

void CMidiLink::MarkUnitOutput (const TInsert& unit, int assigned, bool midiOnly)
{
    const int index = IndexOfView (unit);
    auto* real = index >= 0 ? EngineUnit (index) : nullptr;
    if (real == nullptr)
        return;
    real->assignedOutput = assigned;
    real->outputFlag = midiOnly ? 1 : 0;
    if (! midiOnly && real->bypassAll)
        real->SetBypassAll (*CurrentGraph(), false);
}

juce::String CMidiLink::GetMidiOutputName (int device, int /*port*/)
{
    auto* engine = TheAudioEngine();
    return engine != nullptr ? engine->GetMidiOutputName (device, false) : juce::String();
}

juce::String CMidiLink::GetNodeName (int node)
{
    auto* engine = TheAudioEngine();
    return engine != nullptr ? engine->GetNodeName (node) : juce::String();
}

void CMidiLink::RemoveNodeConnections (int node)
{
    if (auto* engine = TheAudioEngine())
        engine->RemoveNodeConnections (node);
}

int CMidiLink::GetPluginPortCount (int node)
{
    auto* engine = TheAudioEngine();
    return engine != nullptr ? engine->GetNodePortCount (node) : 0;
}

juce::String CMidiLink::GetPluginProgramDisplayName (int node, int port)
{
    auto* engine = TheAudioEngine();
    return engine != nullptr ? engine->GetPluginPortDisplayName (node, port) : juce::String();
}

void CMidiLink::ShowPluginWindow (int node)
{
    if (auto* engine = TheAudioEngine())
        engine->ShowPluginWindow (node);
}

// The strips' records stand without an engine: the mixer shows MIDI tracks as well.
void CMidiLink::NoteActivity (int track, int velocity) { NoteStripActivity (track, velocity); }

void CMidiLink::MarkStripChanged (int track, int groupBus) { kantorel::MarkStripChanged (track, groupBus); }

void CMidiLink::SetStripGroupBus (int track, int bus, bool repaint) { kantorel::SetStripGroupBus (track, bus, repaint); }

void CMidiLink::StartPluginLoad (const juce::String& instrument, const juce::String& path, int track, int /*channel*/,
                                 int node, int port, int libraryIndex)
{
    // The channel is the track's when the load fires.
    kantorel::StartPluginLoad (instrument, path, track, node, port, libraryIndex);
}

void CMidiLink::ForgetUnits()
{
    views.clear();
    viewGraph = nullptr;
}
} // namespace kantorel
