// Scanning the installed VST 2 plug-ins (Debian's set from scripts/setup) in the scan's
// default folders: the program's scan, one helper process per file, beside the
// framework's scan of the same folders inside one process. Counters: the files tried and
// the milliseconds per file. The target: the out-of-process scan within twice the time of
// the in-process one.

#include "OfflineEngine.h"
#include "audio/AudioEngine.h"
#include "audio/PluginHost.h"
#include "files/OpenResult.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

namespace
{
struct TScanFixture : TOfflineEngine
{
    juce::FileSearchPath Folders() const { return PluginSearchPath (engine->GetVst2Folders()); }
    int CountFiles() const
    {
        int n = 0;
        const auto path = Folders();
        for (int i = 0; i < path.getNumPaths(); ++i)
            n += path[i].findChildFiles (juce::File::findFiles, true, "*.so").size();
        return n;
    }
};

void Report (benchmark::State& state, int files, double ms, int found)
{
    state.counters["files"] = files;
    state.counters["plugins"] = found;
    state.counters["ms_per_file"] = files > 0 ? ms / files : 0.0;
}

void BM_ScanOutOfProcess (benchmark::State& state)
{
    TScanFixture f;
    const int files = f.CountFiles();
    if (files == 0)
    {
        state.SkipWithError ("no VST 2 plug-ins installed (scripts/setup installs Debian's)");
        return;
    }
    TScanStatus status;
    status.yield = [] (int) {};
    double ms = 0.0;
    int found = 0;
    for (auto _ : state)
    {
        f.engine->GetKnownPlugins().clear();
        f.engine->GetKnownPlugins().clearBlacklistedFiles();
        const double start = juce::Time::getMillisecondCounterHiRes();
        benchmark::DoNotOptimize (f.engine->ScanPlugins (1, status));
        ms += juce::Time::getMillisecondCounterHiRes() - start;
        found = f.engine->GetKnownPlugins().getNumTypes();
    }
    Report (state, files, ms / (double) state.iterations(), found);
}

void BM_ScanInProcess (benchmark::State& state)
{
    TScanFixture f;
    const int files = f.CountFiles();
    if (files == 0)
    {
        state.SkipWithError ("no VST 2 plug-ins installed (scripts/setup installs Debian's)");
        return;
    }
    juce::VSTPluginFormat format;
    double ms = 0.0;
    int found = 0;
    for (auto _ : state)
    {
        juce::KnownPluginList list;
        const double start = juce::Time::getMillisecondCounterHiRes();
        juce::PluginDirectoryScanner scanner (list, format, f.Folders(), true, juce::File());
        juce::String name;
        while (scanner.scanNextFile (true, name))
        {
        }
        ms += juce::Time::getMillisecondCounterHiRes() - start;
        found = list.getNumTypes();
    }
    Report (state, files, ms / (double) state.iterations(), found);
}
} // namespace

BENCHMARK (BM_ScanOutOfProcess)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_ScanInProcess)->Unit (benchmark::kMillisecond)->Iterations (1);
