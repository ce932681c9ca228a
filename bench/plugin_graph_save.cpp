// Saving and reopening a graph of 64 track units, each with one of Debian's LSP effect
// plug-ins (lsp-plugins-vst from scripts/setup) in its first slot: the graph written as
// the score file's "AudioEngine" element and its text, then that text parsed and read
// into a new graph, which makes the 64 plug-ins again and gives them their states.
// Counters: the milliseconds per unit; the reopen also counts the nodes left unloaded
// (0 when every plug-in came back).

#include "OfflineEngine.h"
#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "audio/PluginHost.h"
#include "files/OpenResult.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

namespace
{
constexpr int kUnits = 64;

struct TGraphFixture : TOfflineEngine
{
    std::vector<int> tracks;
    juce::String effectName;
    // The scan's default folders scanned as the manager does; the index among the known
    // effects of the first LSP effect, -1 when none is installed.
    int FindLspEffect()
    {
        TScanStatus status;
        status.yield = [] (int) {};
        engine->ScanPlugins (1, status);
        int kind = 0;
        for (const auto& type : engine->GetKnownPlugins().getTypes())
        {
            if (type.isInstrument)
                continue;
            if (type.manufacturerName.startsWith ("LSP"))
            {
                effectName = type.name;
                return kind;
            }
            ++kind;
        }
        return -1;
    }
    // A new current graph with the units, the effect in each one's first slot.
    bool Build (int kind)
    {
        if (engine->CreateGraph() < 0)
            return false;
        auto& g = *engine->GetCurrentGraph();
        tracks.clear();
        for (int t = 0; t < kUnits; ++t)
        {
            const int unit = engine->AddTrackUnit();
            tracks.push_back (unit);
            engine->SetInternalEffect (*engine->GetUnit (kInsertTrack, unit), 0, kind);
            if (g.GetProcessor (g.trackUnits[(size_t) unit].effectNodes[0]) == nullptr)
                return false;
        }
        return true;
    }
};

std::unique_ptr<TGraphFixture> Prepared (benchmark::State& state)
{
    auto f = std::make_unique<TGraphFixture>();
    const int kind = f->FindLspEffect();
    if (kind < 0)
    {
        state.SkipWithError ("no LSP effect plug-in installed (scripts/setup installs lsp-plugins-vst)");
        return nullptr;
    }
    if (! f->Build (kind))
    {
        state.SkipWithError ("the LSP effect did not load");
        return nullptr;
    }
    return f;
}

void BM_SaveGraph (benchmark::State& state)
{
    auto f = Prepared (state);
    if (f == nullptr)
        return;
    const auto& g = *f->engine->GetCurrentGraph();
    size_t bytes = 0;
    double ms = 0.0;
    for (auto _ : state)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        const auto text = f->engine->WriteGraphXml (g, f->tracks)->toString();
        ms += juce::Time::getMillisecondCounterHiRes() - start;
        bytes = text.getNumBytesAsUTF8();
        benchmark::DoNotOptimize (bytes);
    }
    state.SetLabel (f->effectName.toStdString());
    state.counters["bytes"] = (double) bytes;
    state.counters["ms_per_unit"] = ms / (double) state.iterations() / kUnits;
}

void BM_ReopenGraph (benchmark::State& state)
{
    auto f = Prepared (state);
    if (f == nullptr)
        return;
    auto& e = *f->engine;
    const auto text = e.WriteGraphXml (*e.GetCurrentGraph(), f->tracks)->toString();
    int unloaded = 0;
    double ms = 0.0;
    for (auto _ : state)
    {
        const int before = e.GetCurrentGraphIndex();
        const double start = juce::Time::getMillisecondCounterHiRes();
        const auto xml = juce::parseXML (text);
        if (xml == nullptr || e.CreateGraph() < 0)
        {
            state.SkipWithError ("the saved graph did not read back");
            return;
        }
        e.ReadGraphXml (*xml);
        ms += juce::Time::getMillisecondCounterHiRes() - start;
        unloaded = e.GetUnloadedPlugins().size();
        state.PauseTiming();
        e.DeleteGraph (before);
        state.ResumeTiming();
    }
    state.SetLabel (f->effectName.toStdString());
    state.counters["unloaded"] = unloaded;
    state.counters["ms_per_unit"] = ms / (double) state.iterations() / kUnits;
}
} // namespace

BENCHMARK (BM_SaveGraph)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (BM_ReopenGraph)->Unit (benchmark::kMillisecond)->Iterations (5);
