// Open and save of native score files: a dense 64-track, 2,000-measure score in the
// compressed and the plain form (MB per second of XML text, and the peak memory of one
// open in a fresh process against the text size), and the open of a small score.
//
// Beside each dense figure stands what the libraries alone take on the same bytes in the
// same run: for an open, zlib inflating the file, pugixml parsing the text in place and a
// walk visiting every element and attribute; for a save, pugixml serialising the parsed
// text and zlib deflating the text at level 9. The x_limit counters are the ratios.

#include "files/OpenResult.h"
#include "items/Note.h"
#include "files/ScoreFile.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"

#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace kantorel;

namespace
{
juce::File BenchFolder()
{
    auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kantorel_bench_files");
    f.createDirectory();
    return f;
}

// A dense score: every cell holds four quarter notes of two heads each. Files left by an
// earlier run may come from an older writer, so each run writes them again once.
juce::File MakeScore (int tracks, int bars, bool compressed)
{
    const auto file = BenchFolder().getChildFile ("dense_" + juce::String (tracks) + "x" + juce::String (bars)
                                                  + (compressed ? ".kntx" : ".kxml"));
    static std::set<juce::String> writtenThisRun;
    if (writtenThisRun.count (file.getFullPathName()) != 0 && file.existsAsFile())
        return file;
    writtenThisRun.insert (file.getFullPathName());
    file.deleteFile();
    // The same layout whatever was opened before: four measures a system.
    CScore score;
    auto engraver = score.GetEngraver();
    engraver.barsPerLine = 4;
    engraver.linesPerPage = 10;
    score.SetEngraver (engraver);
    score.InitNew (tracks, bars, false);
    alignas (8) uint8_t bytes[256] {};
    auto& note = *reinterpret_cast<CNote*> (bytes);
    note.Init (144, CRawNote::kFixedPart + 32);
    note.headCount = 2;
    note.Head (0).sPos = -2;
    note.Head (1).sPos = 3;
    for (int t = 0; t < tracks; ++t)
    {
        score.GetTracks()[t].SetName ("Track " + juce::String (t + 1));
        for (auto& cell : score.GetTracks()[t].Cells())
            for (int beat = 0; beat < 4; ++beat)
            {
                note.clock = (int16_t) (beat * 480);
                cell.AddItem (note);
            }
    }
    const auto packed = BenchFolder().getChildFile ("tmp.kntx");
    CScoreFile::SaveXml (score, packed.getFullPathName());
    if (compressed)
        packed.moveFileTo (file);
    else
    {
        juce::MemoryBlock raw, plain;
        packed.loadFileAsData (raw);
        juce::String why;
        InflateZlib (raw.getData(), raw.getSize(), plain, why);
        file.replaceWithData (plain.getData(), plain.getSize());
        packed.deleteFile();
    }
    return file;
}

int64_t PlainSize (const juce::File& f)
{
    juce::String text;
    ReadScoreFileText (f, text);
    return (int64_t) text.getNumBytesAsUTF8();
}

double MsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

// The options of the system's own parse: no end-of-line or attribute white-space changes.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_fragment;

// Every element and attribute of the tree, visited without recursion; a sum of what was
// seen so that nothing is left out.
size_t WalkAll (const pugi::xml_document& doc)
{
    size_t seen = 0;
    const pugi::xml_node root = doc;
    for (auto n = root.first_child(); n;)
    {
        if (n.type() == pugi::node_element)
        {
            seen += (unsigned char) n.name()[0];
            for (auto a = n.first_attribute(); a; a = a.next_attribute())
                seen += (unsigned char) a.name()[0] + (unsigned char) a.value()[0];
        }
        if (n.first_child())
            n = n.first_child();
        else
        {
            while (n && ! n.next_sibling())
                n = n.parent();
            if (! n || n == root)
                break;
            n = n.next_sibling();
        }
    }
    return seen;
}

// Inflates a whole zlib stream into a buffer of exactly the text's size.
bool InflateInto (const juce::MemoryBlock& packed, char* out, size_t size)
{
    z_stream zs {};
    if (inflateInit (&zs) != Z_OK)
        return false;
    zs.next_in = (Bytef*) packed.getData();
    zs.avail_in = (uInt) packed.getSize();
    zs.next_out = (Bytef*) out;
    zs.avail_out = (uInt) size;
    const int rc = inflate (&zs, Z_FINISH);
    inflateEnd (&zs);
    return rc == Z_STREAM_END && zs.avail_out == 0;
}

struct TOpenLimit
{
    double inflateMs = 0, parseMs = 0, walkMs = 0;
    double Total() const { return inflateMs + parseMs + walkMs; }
};

// The libraries alone on the file's bytes: the mean of `runs` runs.
TOpenLimit MeasureOpenLimit (const juce::File& file, bool compressed, int runs)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    juce::String why;
    juce::MemoryBlock plain;
    if (compressed)
        InflateZlib (bytes.getData(), bytes.getSize(), plain, why);
    else
        plain = bytes;
    const size_t size = plain.getSize();
    std::vector<char> text (size + 1);
    TOpenLimit sum;
    size_t seen = 0;
    for (int r = 0; r < runs; ++r)
    {
        auto start = std::chrono::steady_clock::now();
        if (compressed)
        {
            if (! InflateInto (bytes, text.data(), size))
                return {};
            sum.inflateMs += MsSince (start);
        }
        else
            std::memcpy (text.data(), plain.getData(), size); // the parse below writes into it
        text[size] = 0;
        pugi::xml_document doc;
        start = std::chrono::steady_clock::now();
        if (! doc.load_buffer_inplace (text.data(), size, kParseOptions, pugi::encoding_utf8))
            return {};
        sum.parseMs += MsSince (start);
        start = std::chrono::steady_clock::now();
        seen += WalkAll (doc);
        sum.walkMs += MsSince (start);
    }
    benchmark::DoNotOptimize (seen);
    return { sum.inflateMs / runs, sum.parseMs / runs, sum.walkMs / runs };
}

struct TSaveLimit
{
    double serialiseMs = 0, deflateMs = 0;
    double Total() const { return serialiseMs + deflateMs; }
};

// pugixml writing the parsed text back out, and zlib deflating the text at level 9 (the
// system's level, window and memory level), into memory: the mean of `runs` runs.
TSaveLimit MeasureSaveLimit (const juce::File& file, int runs)
{
    TextBuffer text;
    if (ReadScoreFileBytes (file, text) != kOpenOk)
        return {};
    std::string copy (text.data.get(), text.size);
    pugi::xml_document doc;
    if (! doc.load_buffer_inplace (copy.data(), copy.size(), kParseOptions, pugi::encoding_utf8))
        return {};
    struct Sink : pugi::xml_writer
    {
        std::string out;
        void write (const void* data, size_t size) override { out.append ((const char*) data, size); }
    };
    std::vector<uint8_t> packed (compressBound ((uLong) text.size));
    TSaveLimit sum;
    for (int r = 0; r < runs; ++r)
    {
        Sink sink;
        sink.out.reserve (text.size + text.size / 4);
        auto start = std::chrono::steady_clock::now();
        doc.save (sink, "  ", pugi::format_default, pugi::encoding_utf8);
        sum.serialiseMs += MsSince (start);
        benchmark::DoNotOptimize (sink.out.data());

        start = std::chrono::steady_clock::now();
        z_stream zs {};
        deflateInit2 (&zs, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        zs.next_in = (Bytef*) text.data.get();
        zs.avail_in = (uInt) text.size;
        zs.next_out = packed.data();
        zs.avail_out = (uInt) packed.size();
        const int rc = deflate (&zs, Z_FINISH);
        deflateEnd (&zs);
        sum.deflateMs += MsSince (start);
        if (rc != Z_STREAM_END)
            return {};
    }
    return { sum.serialiseMs / runs, sum.deflateMs / runs };
}

void Open (benchmark::State& state, int tracks, int bars, bool compressed)
{
    const auto file = MakeScore (tracks, bars, compressed);
    const auto plainBytes = PlainSize (file);
    double openMs = 0;
    for (auto _ : state)
    {
        // The open ends with the score ready; freeing it afterwards is not timed, as the
        // limit does not time freeing its parse tree.
        auto score = std::make_unique<CScore>();
        const auto start = std::chrono::steady_clock::now();
        if (CScoreFile::Open (*score, file) != kOpenOk)
            state.SkipWithError (Files().lastError.toRawUTF8());
        benchmark::DoNotOptimize (score->GetBars().Count());
        openMs += MsSince (start);
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    openMs /= (double) std::max<int64_t> (state.iterations(), 1);
    // One more open, outside the timing and in a process of its own, so that memory this
    // process already holds or freed does not hide any of the peak.
    const auto growth = PeakOpenGrowth (file);
    if (growth < 0)
        state.SkipWithError ("the peak-memory run failed");
    state.SetBytesProcessed (state.iterations() * plainBytes);
    state.counters["xml_MB"] = (double) plainBytes / 1e6;
    state.counters["peak_growth_MB"] = (double) growth / 1e6;
    state.counters["peak_growth_x_xml"] = (double) growth / (double) std::max<int64_t> (plainBytes, 1);
    if (bars < 1000)
        return;
    const auto limit = MeasureOpenLimit (file, compressed, (int) state.iterations());
    if (limit.Total() <= 0)
        state.SkipWithError ("the bare-library run failed");
    state.counters["inflate_ms"] = limit.inflateMs;
    state.counters["parse_ms"] = limit.parseMs;
    state.counters["walk_ms"] = limit.walkMs;
    state.counters["limit_ms"] = limit.Total();
    state.counters["x_limit"] = openMs / std::max (limit.Total(), 1e-9);
    std::printf ("open %s: %.0f ms; inflate %.0f + parse %.0f + walk %.0f = %.0f ms; %.2fx (target 2.5x); "
                 "peak growth %.2fx the text (target 4x)\n",
                 compressed ? "compressed" : "plain", openMs, limit.inflateMs, limit.parseMs, limit.walkMs,
                 limit.Total(), openMs / std::max (limit.Total(), 1e-9),
                 (double) growth / (double) std::max<int64_t> (plainBytes, 1));
}

void Save (benchmark::State& state, int tracks, int bars)
{
    const auto source = MakeScore (tracks, bars, true);
    CScore score;
    CScoreFile::Open (score, source);
    const auto target = BenchFolder().getChildFile ("saved.kntx");
    double saveMs = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (CScoreFile::SaveXml (score, target.getFullPathName()).failed())
            state.SkipWithError ("save failed");
        saveMs += MsSince (start);
    }
    saveMs /= (double) std::max<int64_t> (state.iterations(), 1);
    state.SetBytesProcessed (state.iterations() * PlainSize (target));
    const auto limit = MeasureSaveLimit (target, (int) state.iterations());
    if (limit.Total() <= 0)
        state.SkipWithError ("the bare-library run failed");
    state.counters["serialise_ms"] = limit.serialiseMs;
    state.counters["deflate_ms"] = limit.deflateMs;
    state.counters["limit_ms"] = limit.Total();
    state.counters["x_limit"] = saveMs / std::max (limit.Total(), 1e-9);
    std::printf ("save: %.0f ms; serialise %.0f + deflate %.0f = %.0f ms; %.2fx (target 1.5x)\n", saveMs,
                 limit.serialiseMs, limit.deflateMs, limit.Total(), saveMs / std::max (limit.Total(), 1e-9));
}
} // namespace

BENCHMARK_CAPTURE (Open, dense_compressed, 64, 2000, true)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (Open, dense_plain, 64, 2000, false)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (Save, dense, 64, 2000)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (Open, small_compressed, 2, 16, true)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    if (argc == 3 && std::strcmp (argv[1], "--peak-open") == 0)
        return RunPeakOpen (argv[2]);
    // The dense score at a path of the caller's (the start-up timing opens it).
    if (argc == 3 && std::strcmp (argv[1], "--write-dense") == 0)
        return MakeScore (64, 2000, true).copyFileTo (juce::File (juce::String::fromUTF8 (argv[2]))) ? 0 : 1;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
