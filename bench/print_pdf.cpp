// Printing and page pictures: the corpus file 32a-Notations.xml imported and printed to
// a PDF file through the print job ("ms_per_print"), and its first page as a picture at
// zoom 800 ("ms_per_image", with the peak resident memory against the picture's size).

#include "edit/PrintJob.h"
#include "exchange/MusicXmlReader.h"
#include "files/OpenResult.h"
#include "files/PageImage.h"
#include "model/Score.h"
#include "platform/Fonts.h"
#include "settings/FontTable.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

using namespace kantorel;

namespace
{
// Measures two outputs of one imported score: a PDF written by the print job and a picture of the
// first page. Both benchmarks call SetUp, which prepares the GUI, fonts and print renderer once
// per process and loads the corpus file's bytes; when that fails they skip. The print benchmark
// imports afresh in every round, while the picture benchmark imports once and times the capture
// alone.
juce::File CorpusFile (const char* name)
{
    // The variable wins over the search below and its path is returned unchecked; a wrong one
    // shows up only when the file fails to load.
    const auto env = juce::SystemStats::getEnvironmentVariable ("KANTOREL_CORPUS_DIR", {});
    if (env.isNotEmpty())
        return juce::File (env).getChildFile ("musicxml-testsuite").getChildFile (name);
    // With fixtures in /a/b/tests/fixtures the root is /a/b, and the folders tried are /a/shared,
    // then /shared.
    const auto root = juce::File (KANTOREL_FIXTURE_DIR).getParentDirectory().getParentDirectory();
    for (const auto& shared : {root.getSiblingFile ("shared"), root.getParentDirectory().getSiblingFile ("shared")})
        if (shared.getChildFile ("corpus").isDirectory())
            return shared.getChildFile ("corpus").getChildFile ("musicxml-testsuite").getChildFile (name);
    // An empty File cannot be loaded, so SetUp returns false.
    return {};
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark for the whole process and does
    // not fall when memory is freed.
    return (double) usage.ru_maxrss / 1024.0;
}

bool SetUp (juce::MemoryBlock& bytes)
{
    static bool fontsReady = false;
    if (! fontsReady)
    {
        juce::initialiseJuce_GUI();
        platform::installPlatformLookAndFeel();
        SetUpProgramFonts();
        InstallPrintRenderer();
        fontsReady = true;
    }
    Files().batchMode = true;
    return CorpusFile ("32a-Notations.xml").loadFileAsData (bytes);
}

void BM_ImportAndPrintNotations (benchmark::State& state)
{
    juce::MemoryBlock bytes;
    if (! SetUp (bytes))
    {
        state.SkipWithError ("the corpus is not beside the project");
        return;
    }
    // Each round prints to this same path; the file is deleted when the object goes out of scope.
    juce::TemporaryFile out (".pdf");
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        CScore score;
        if (ImportMusicXmlBytes (score, bytes.getData(), bytes.getSize(), false, "32a") != kImportOk)
        {
            state.SkipWithError ("the import failed");
            return;
        }
        score.MakeCurrent();
        auto settings = DefaultPrintSettings (score);
        settings.destination = {};
        settings.pdfFile = out.getFile();
        const auto result = RunPrintJob (score, settings, "32a");
        // Stops before the score is destroyed, so ms_per_print leaves out that cleanup, which the
        // benchmark's own time includes.
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        if (result.failed())
            state.SkipWithError (result.getErrorMessage().toRawUTF8());
    }
    state.counters["ms_per_print"] = 1000.0 * seconds / (double) std::max<int64_t> (1, state.iterations());
}
BENCHMARK (BM_ImportAndPrintNotations)->Unit (benchmark::kMillisecond);

void BM_PageImageAtZoom800 (benchmark::State& state)
{
    juce::MemoryBlock bytes;
    if (! SetUp (bytes))
    {
        state.SkipWithError ("the corpus is not beside the project");
        return;
    }
    CScore score;
    if (ImportMusicXmlBytes (score, bytes.getData(), bytes.getSize(), false, "32a") != kImportOk)
    {
        state.SkipWithError ("the import failed");
        return;
    }
    score.MakeCurrent();
    score.SetZoom (800);
    // Read after the import, so the growth counts only what the captures add above the peak so
    // far; captures staying below it show 0.
    const double before = PeakMegabytes();
    double pixels = 0;
    for (auto _ : state)
    {
        const auto image = CapturePageImage (score, 0, {});
        pixels = (double) image.getWidth() * image.getHeight();
        benchmark::DoNotOptimize (image.isValid());
    }
    // Four bytes a pixel: 4096 x 4096 pixels make 64 MB.
    state.counters["image_MB"] = pixels * 4 / (1024.0 * 1024.0);
    state.counters["peak_growth_MB"] = PeakMegabytes() - before;
}
BENCHMARK (BM_PageImageAtZoom800)->Unit (benchmark::kMillisecond);
} // namespace
