// Reading the template tree of the New Score dialog: 1,000 template files in 100 folders
// (half ".knt" whose 4-byte magic is read, half ".kntx"), rebuilt as the dialog does.

#include "dialogs/NewScoreModel.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

static void BM_TemplateTree1000Files100Folders (benchmark::State& state)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("templates-bench", "", false);
    root.createDirectory();
    const char magic[] = "KRSC0000000000000000";
    for (int folder = 0; folder < 100; ++folder)
    {
        const auto dir = root.getChildFile ("Folder" + juce::String (folder / 10))
                             .getChildFile ("Sub" + juce::String (folder % 10));
        dir.createDirectory();
        for (int i = 0; i < 10; ++i)
            dir.getChildFile ("T" + juce::String (i) + (i % 2 == 0 ? ".knt" : ".kntx")).replaceWithData (magic, 20);
    }
    int files = 0;
    for (auto _ : state)
    {
        juce::XmlElement tree ("MainTree");
        BuildTemplateTree (root, tree);
        files = 0;
        for (auto* f : tree.getChildIterator())
            for (auto* g : f->getChildIterator())
                files += g->getNumChildElements();
        benchmark::DoNotOptimize (files);
    }
    state.counters["files"] = files;
    root.deleteRecursively();
}
BENCHMARK (BM_TemplateTree1000Files100Folders)->Unit (benchmark::kMillisecond);
