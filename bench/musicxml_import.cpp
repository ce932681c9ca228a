// MusicXML import: the largest file of the public test corpus (import and layout), and
// generated scores of 20 parts with 8 eighth notes a bar, 100 to 400 bars, with the cost
// per bar (it should stay flat) and the peak resident memory of the process.

#include "exchange/MusicXmlReader.h"
#include "exchange/ScoreDump.h"
#include "files/OpenResult.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace kantorel;

namespace
{
// The environment variable wins, and its path is returned without a check that the file exists.
// Otherwise the search climbs two levels from the fixture directory and looks for a "shared"
// directory beside that root, then one level higher: fixtures in /w/proj/tests/fixtures lead to
// /w/shared and then /shared. An empty File comes back when neither holds a corpus.
juce::File CorpusFile (const char* name)
{
    const auto env = juce::SystemStats::getEnvironmentVariable ("KANTOREL_CORPUS_DIR", {});
    if (env.isNotEmpty())
        return juce::File (env).getChildFile ("musicxml-testsuite").getChildFile (name);
    const auto root = juce::File (KANTOREL_FIXTURE_DIR).getParentDirectory().getParentDirectory();
    for (const auto& shared : { root.getSiblingFile ("shared"), root.getParentDirectory().getSiblingFile ("shared") })
        if (shared.getChildFile ("corpus").isDirectory())
            return shared.getChildFile ("corpus").getChildFile ("musicxml-testsuite").getChildFile (name);
    return {};
}

// The import benchmark relies on the shape of this text: it expects exactly parts x bars x 8 notes
// back, so a change to the notes per bar must be made there too.
std::string Generated (int parts, int bars)
{
    std::string text = "<?xml version=\"1.0\"?><score-partwise version=\"3.0\"><part-list>";
    for (int p = 1; p <= parts; ++p)
        text += "<score-part id=\"P" + std::to_string (p) + "\"><part-name>Part " + std::to_string (p) + "</part-name></score-part>";
    text += "</part-list>";
    static const char* const steps[] = { "C", "D", "E", "F", "G", "A", "B", "C" };
    for (int p = 1; p <= parts; ++p)
    {
        text += "<part id=\"P" + std::to_string (p) + "\">";
        for (int b = 1; b <= bars; ++b)
        {
            text += "<measure number=\"" + std::to_string (b) + "\">";
            // Key, meter and clef are stated once a part. Two divisions a quarter make an eighth
            // last 1, and eight of them fill the 4/4 measure.
            if (b == 1)
                text += "<attributes><divisions>2</divisions><key><fifths>1</fifths></key><time><beats>4</beats>"
                        "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
            for (int n = 0; n < 8; ++n)
                text += std::string ("<note><pitch><step>") + steps[n] + "</step><octave>4</octave></pitch><duration>1</duration>"
                        "<voice>1</voice><type>eighth</type><beam number=\"1\">" + (n % 2 == 0 ? "begin" : "end")
                        + "</beam></note>";
            text += "</measure>";
        }
        text += "</part>";
    }
    return text + "</score-partwise>";
}

// Kilobytes on Linux, turned into megabytes. The peak belongs to the process, so it includes the
// benchmarks that ran earlier.
double PeakMegabytes()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_maxrss / 1024.0;
}

void BM_ImportCorpusNotations (benchmark::State& state)
{
    Files().batchMode = true;
    const auto file = CorpusFile ("32a-Notations.xml");
    juce::MemoryBlock bytes;
    // The file is read once, before the loop, so disk access is not timed. A corpus that was not
    // found also ends here, as a skipped benchmark.
    if (! file.loadFileAsData (bytes))
    {
        state.SkipWithError ("the corpus is not beside the project");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // Constructing the score is part of the timed span, but its destruction is not: it dies at
        // the end of the body, after the seconds were added.
        CScore score;
        const int result = ImportMusicXmlBytes (score, bytes.getData(), bytes.getSize(), false, "32a");
        benchmark::DoNotOptimize (result);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        if (result != kImportOk)
            state.SkipWithError ("the import failed");
    }
    // The lower bound of 1 avoids a division by zero if no iteration was counted.
    state.counters["ms_per_import"] = 1000.0 * seconds / (double) std::max<int64_t> (1, state.iterations());
}
BENCHMARK (BM_ImportCorpusNotations)->Unit (benchmark::kMillisecond);

void BM_ImportGenerated (benchmark::State& state)
{
    Files().batchMode = true;
    const int bars = (int) state.range (0);
    const auto text = Generated (20, bars);
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        CScore score;
        const int result = ImportMusicXmlBytes (score, text.data(), text.size(), false, "generated");
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        // The clock has been read by now, so counting the notes does not enter us_per_bar. For 100
        // bars the score must hold 20 x 100 x 8 = 16,000 notes, which catches an import that
        // reports success but loses some.
        if (result != kImportOk || CountScore (score).notes != 20 * bars * 8)
            state.SkipWithError ("the import failed");
    }
    // Microseconds for one bar over the 20 parts: one import of 400 bars in 0.4 s gives 1,000.
    state.counters["us_per_bar"] = 1e6 * seconds / ((double) std::max<int64_t> (1, state.iterations()) * bars);
    // Decimal megabytes, whereas the resident peak below is divided by 1024.
    state.counters["MB_text"] = (double) text.size() / 1e6;
    state.counters["MB_peak_rss"] = PeakMegabytes();
}
BENCHMARK (BM_ImportGenerated)->Arg (100)->Arg (200)->Arg (400)->Unit (benchmark::kMillisecond);
} // namespace
