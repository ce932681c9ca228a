// MusicXML export: generated scores of 20 parts with 8 beamed eighth notes a bar, 100 to
// 400 bars, exported as text (the cost per bar should stay flat) and to a file through
// the temporary-file save, with the heap the export holds above what the score holds
// and the peak resident memory of the process; the round trip (export, import); and the
// extraction of a part of 2 tracks from 20 tracks of 100 to 400 bars (cost per bar flat).

#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlWriter.h"
#include "exchange/PartExtraction.h"
#include "files/OpenResult.h"
#include "model/Score.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

using namespace kantorel;

namespace
{
// Builds a complete score-partwise document in memory, so the benchmark needs no input file. The
// text grows with parts times bars: 20 parts of 400 bars make 8,000 measures and 64,000 notes.
std::string Generated (int parts, int bars)
{
    std::string text = "<?xml version=\"1.0\"?><score-partwise version=\"3.0\"><part-list>";
    for (int p = 1; p <= parts; ++p)
        text += "<score-part id=\"P" + std::to_string (p) + "\"><part-name>Part " + std::to_string (p) +
                "</part-name></score-part>";
    text += "</part-list>";
    static const char* const steps[] = {"C", "D", "E", "F", "G", "A", "B", "C"};
    for (int p = 1; p <= parts; ++p)
    {
        text += "<part id=\"P" + std::to_string (p) + "\">";
        for (int b = 1; b <= bars; ++b)
        {
            text += "<measure number=\"" + std::to_string (b) + "\">";
            // Only the first measure of a part carries attributes, since in MusicXML they stay in
            // force until changed. With 2 divisions a quarter, a 4/4 bar lasts 8 divisions, which
            // the eight notes of duration 1 below fill exactly.
            if (b == 1)
                text += "<attributes><divisions>2</divisions><key><fifths>1</fifths></key><time><beats>4</beats>"
                        "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
            // Even notes begin a beam and odd ones end it, which gives four beamed pairs a bar.
            // The step table has eight entries, so this loop must not run past 8.
            for (int n = 0; n < 8; ++n)
                text += std::string ("<note><pitch><step>") + steps[n] +
                        "</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice><type>eighth</type>"
                        "<beam number=\"1\">" +
                        (n % 2 == 0 ? "begin" : "end") + "</beam></note>";
            text += "</measure>";
        }
        text += "</part>";
    }
    return text + "</score-partwise>";
}

// Generates the text and imports it into a new score that the caller owns. The result is null when
// the import fails, so a caller has to test it before use.
std::unique_ptr<CScore> GeneratedScore (int parts, int bars)
{
    Files().batchMode = true;
    const auto text = Generated (parts, bars);
    auto score = std::make_unique<CScore>();
    if (ImportMusicXmlBytes (*score, text.data(), text.size(), false, "generated") != kImportOk)
        return nullptr;
    return score;
}

// Linux gives ru_maxrss in kilobytes, hence the one division by 1024. It is the high-water mark of
// the whole process and never falls, so a benchmark that runs later reports at least the peak of
// those before it.
double PeakMegabytes()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_maxrss / 1024.0;
}

// Heap bytes in use as glibc's malloc counts them. Unlike the resident peak this figure drops when
// memory is freed, so a difference of two readings shows what one export holds.
double HeapMegabytes()
{
    return (double) mallinfo2().uordblks / (1024.0 * 1024.0);
}

// Exports into a sink that counts the bytes and samples the heap as the text goes out.
struct TCountingExport
{
    size_t bytes = 0;
    double heapPeak = 0.0;
    int chunks = 0;
    void Run (CScore& score)
    {
        bytes = 0;
        // Read before the writer is constructed, so that the writer's own memory counts as export
        // heap while the score, which already exists, does not.
        const double base = HeapMegabytes();
        heapPeak = 0.0;
        CMusicXmlWriter writer;
        writer.WriteScore (score,
                           [this, base] (const char*, size_t size)
                           {
                               bytes += size;
                               // Reads the heap on one chunk in sixteen (counts 16, 32, 48 and so
                               // on), which keeps the cost of the reading out of most sink calls.
                               if ((++chunks & 15) == 0)
                                   heapPeak = std::max (heapPeak, HeapMegabytes() - base);
                               return true;
                           });
    }
};

// The score is generated and imported once, ahead of the loop, so only the export is timed. The
// seconds are summed by hand because the counters below need them for their own ratios.
void BM_ExportGenerated (benchmark::State& state)
{
    const int bars = (int) state.range (0);
    auto score = GeneratedScore (20, bars);
    if (score == nullptr)
    {
        state.SkipWithError ("the generated score does not import");
        return;
    }
    TCountingExport run;
    double seconds = 0.0, heap = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        run.Run (*score);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        // Run clears its peak on entry, so the largest value over the iterations is kept here.
        heap = std::max (heap, run.heapPeak);
        benchmark::DoNotOptimize (run.bytes);
    }
    const double per = seconds / (double) state.iterations();
    state.counters["seconds"] = per;
    // Milliseconds for one bar across the 20 parts: an export of 0.2 s for 400 bars gives 0.5. If
    // the cost is linear, this stays the same for the three sizes.
    state.counters["ms_per_bar"] = per * 1000.0 / bars;
    state.counters["notes"] = 20.0 * bars * 8;
    // Run also restarts its byte count, so this is the text of one export and not the sum over the
    // iterations.
    state.counters["text_MB"] = (double) run.bytes / (1024.0 * 1024.0);
    state.counters["MB_per_s"] = (double) run.bytes / (1024.0 * 1024.0) / per;
    state.counters["export_heap_MB"] = heap;
    state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK (BM_ExportGenerated)->Arg (100)->Arg (200)->Arg (400)->Unit (benchmark::kMillisecond);

void BM_ExportGeneratedToFile (benchmark::State& state)
{
    auto score = GeneratedScore (20, 400);
    if (score == nullptr)
    {
        state.SkipWithError ("the generated score does not import");
        return;
    }
    // The iterations share this one target, so from the second pass on the export writes to a path
    // that was already used.
    const auto target = juce::File::createTempFile ("export.xml");
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!ExportMusicXml (*score, target))
            state.SkipWithError ("the export failed");
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    state.counters["seconds"] = seconds / (double) state.iterations();
    // The size has to be read before the file is deleted below.
    state.counters["file_MB"] = (double) target.getSize() / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = PeakMegabytes();
    target.deleteFile();
}
BENCHMARK (BM_ExportGeneratedToFile)->Unit (benchmark::kMillisecond);

void BM_RoundTripGenerated (benchmark::State& state)
{
    auto score = GeneratedScore (20, 400);
    if (score == nullptr)
    {
        state.SkipWithError ("the generated score does not import");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto text = ExportMusicXmlText (*score);
        // A new score for each pass, so the import never meets the contents of the last one. It is
        // destroyed after the clock has been read, which keeps its teardown out of the seconds
        // counter.
        CScore again;
        if (ImportMusicXmlBytes (again, text.data(), text.size(), false, "again") != kImportOk)
            state.SkipWithError ("the export does not import");
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    state.counters["seconds"] = seconds / (double) state.iterations();
    state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK (BM_RoundTripGenerated)->Unit (benchmark::kMillisecond);

void BM_ExtractPart (benchmark::State& state)
{
    const int bars = (int) state.range (0);
    auto score = GeneratedScore (20, bars);
    if (score == nullptr)
    {
        state.SkipWithError ("the generated score does not import");
        return;
    }
    // Starts from an empty part list, so that the part inserted below stands alone in it.
    score->SetPartList ({});
    TPartInfo part;
    part.SetDefaults();
    part.name = "Violin 1,2";
    // The count has to match the entries filled in below. Tracks are referred to by their unique
    // id and not by index; here they are the fourth and fifth of the 20.
    part.trackCount = 2;
    part.tracks[0].trackId = score->GetTracks()[3].uniqueId;
    part.tracks[1].trackId = score->GetTracks()[4].uniqueId;
    score->InsertPart (score->GetPartCount(), part);
    CPartDocuments documents;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!ExtractParts (*score, documents, 0))
            state.SkipWithError ("the extraction failed");
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    const double per = seconds / (double) state.iterations();
    state.counters["seconds"] = per;
    state.counters["ms_per_bar"] = per * 1000.0 / bars;
}
// The bar count doubles from step to step. Linear work keeps ms_per_bar level, whereas quadratic
// work would double it each time.
BENCHMARK (BM_ExtractPart)->Arg (100)->Arg (200)->Arg (400)->Unit (benchmark::kMillisecond);
} // namespace
