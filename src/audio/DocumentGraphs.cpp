#include "audio/DocumentGraphs.h"

#include "audio/AudioEngine.h"
#include "exchange/MusicXmlReader.h"
#include "files/OpenResult.h"
#include "model/AudioEngineServices.h"
#include "model/Score.h"
#include "model/Track.h"

namespace kantorel
{
namespace
{
std::vector<int> TrackUnitIndices (const CScore& score)
{
    std::vector<int> units;
    for (int t = 0; t < score.GetTracks().Count(); ++t)
        units.push_back (score.GetTracks()[t].insertIndex);
    return units;
}

// The document's own graph: its slot holds a graph that names this document.
CAudioProcessorGraph* GraphOf (const TDocumentGraph& dg)
{
    auto* engine = TheAudioEngine();
    auto* g = engine != nullptr ? engine->GetGraph (dg.slot) : nullptr;
    return g != nullptr && dg.token != 0 && g->ownerToken == dg.token ? g : nullptr;
}

// Every track whose unit index names no unit of the current graph gets a new unit; a
// track on a GM player has that player as its source.
void GiveTracksUnits (CAudioDeviceEngine& engine, CScore& score)
{
    auto* g = engine.GetCurrentGraph();
    if (g == nullptr)
        return;
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        auto& track = score.GetTracks()[t];
        if (track.insertIndex >= 0 && (size_t) track.insertIndex < g->trackUnits.size())
            continue;
        track.insertIndex = engine.AddTrackUnit();
        const int device = track.voices[0].deviceId;
        if (auto* unit = engine.GetUnit (kInsertTrack, track.insertIndex);
            unit != nullptr && device >= 0 && device <= 1)
            if (const int node = engine.GetGmPlayerNode (device); node > 0)
                unit->AddSource (*g, node);
    }
}

class CDocumentGraphHost : public IDocumentGraphHost
{
public:
    XmlTreePtr WriteLiveGraph (const CScore& score) override
    {
        auto* engine = TheAudioEngine();
        auto* g = GraphOf (score.GetAudioGraph());
        if (engine == nullptr || g == nullptr)
            return nullptr;
        const auto xml = engine->WriteGraphXml (*g, TrackUnitIndices (score));
        if (score.GetAudioGraph().stored != nullptr && xml->toString() == g->readForm)
            return nullptr;
        return XmlTree::FromJuce (*xml);
    }

    void ReleaseLiveGraph (int slot, uint64_t token) override
    {
        auto* engine = TheAudioEngine();
        auto* g = engine != nullptr ? engine->GetGraph (slot) : nullptr;
        if (g != nullptr && token != 0 && g->ownerToken == token)
            engine->DeleteGraph (slot);
    }
};

// Stateless (it reaches everything through the engine), and at namespace scope so that it
// outlives the documents that call it while the process ends.
CDocumentGraphHost documentGraphHost;

// Creates a graph for the document, the one the engine's operations edit; it plays once
// selected. False when there is no engine or it could not be made.
bool CreateDocumentGraph (CAudioDeviceEngine& engine, TDocumentGraph& dg)
{
    const int slot = engine.CreateGraph (false);
    if (slot < 0)
        return false;
    dg.slot = slot;
    dg.token = ++AudioEngine().nextGraphToken;
    engine.GetGraph (slot)->ownerToken = dg.token;
    return true;
}
} // namespace

void AttachDocumentGraph (CScore& score)
{
    auto* engine = TheAudioEngine();
    if (engine == nullptr)
        return;
    auto& dg = score.GetAudioGraph();
    if (GraphOf (dg) != nullptr)
    {
        SelectDocumentGraph (score);
        return;
    }
    dg.slot = -1;
    dg.token = 0;
    if (!CreateDocumentGraph (*engine, dg))
        return;
    // Read and given its units before it plays: the player prepares it once, after the
    // document is painted (or when the transport starts).
    auto* g = engine->GetGraph (dg.slot);
    if (dg.stored != nullptr && dg.stored->getFirstChildElement() != nullptr)
        if (const auto element = dg.stored->ToJuce())
        {
            engine->ReadGraphXml (*element);
            // Plug-ins this computer lacks stay in the score, unloaded, and the user is told.
            // Said once the open is done (not from inside it, behind its progress bar).
            if (const auto& missing = engine->GetUnloadedPlugins(); !missing.isEmpty())
            {
                const auto text = "These plug-ins of the score are not installed or not in the plug-in list, "
                                  "and were not loaded (the score keeps them): "
                                  + missing.joinIntoString (", ");
                juce::Logger::writeToLog ("kantorel: " + text);
                juce::MessageManager::callAsync ([text] { Files().showMessage ("Plugins Not Loaded", text); });
            }
        }
    GiveTracksUnits (*engine, score);
    g->readForm = engine->WriteGraphXml (*g, TrackUnitIndices (score))->toString();
    engine->SelectGraphSoon (dg.slot);
}

void SelectDocumentGraph (CScore& score)
{
    auto* engine = TheAudioEngine();
    auto* g = GraphOf (score.GetAudioGraph());
    if (engine != nullptr && g != nullptr && (engine->GetCurrentGraph() != g || engine->GetPlayingGraph() != g))
        engine->SelectGraph (score.GetAudioGraph().slot);
}

void CreateAudioRouting (CScore& score)
{
    auto* engine = TheAudioEngine();
    if (engine == nullptr)
        return;
    auto& dg = score.GetAudioGraph();
    const bool made = GraphOf (dg) == nullptr;
    if (made && !CreateDocumentGraph (*engine, dg))
        return;
    if (!made)
        engine->SelectGraph (dg.slot);
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        auto& track = score.GetTracks()[t];
        track.insertIndex = -1;
        track.SetOutputDevice (0);
    }
    GiveTracksUnits (*engine, score);
    // A new graph is prepared once the opened document is painted (or the transport starts).
    if (made)
        engine->SelectGraphSoon (dg.slot);
}

void InstallDocumentGraphs()
{
    SetDocumentGraphHost (&documentGraphHost);
    Exchange().createAudioRouting = [] (CScore& score) { CreateAudioRouting (score); };
}

void RemoveDocumentGraphs()
{
    if (DocumentGraphHost() == &documentGraphHost)
        SetDocumentGraphHost (nullptr);
    Exchange().createAudioRouting = nullptr;
}
} // namespace kantorel
