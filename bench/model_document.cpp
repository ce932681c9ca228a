// Score documents of 64 tracks x 2,000 measures: creating and destroying them, the memory
// an empty cell and a measure cost, and writing and reading their XML elements.

#include "model/Score.h"
#include "util/Xml.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace kantorel;

namespace
{
// Times making, writing and reading large score documents without notes, and works out what their
// records cost in memory. The two sizes here are shared by all the benchmarks, which keeps their
// figures comparable. WriteElements turns a score into an XML tree that the writing benchmark
// converts to text; the reading benchmark parses such text back into a score built to the same
// size. Nothing goes through a file.
constexpr int kTracks = 64;
constexpr int kBars = 2000;

// Heap bytes of one block as the allocator hands it out (its usable size and header).
size_t HeapBytes (const void* block)
{
    // With an 8-byte size_t, a block with 24 usable bytes counts as 32. A container that has
    // allocated nothing gives a null pointer and adds 0.
    return block == nullptr ? 0 : malloc_usable_size (const_cast<void*> (block)) + sizeof (size_t);
}

void BM_CreateAndDestroyDocument (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto score = std::make_unique<CScore>();
        score->BuildEmpty (kTracks, kBars);
        benchmark::DoNotOptimize (score.get());
        // Destroyed inside the loop on purpose, so that the time covers both ends of the score's
        // life.
        score.reset();
    }
    state.counters["cells"] = kTracks * kBars;
}
BENCHMARK (BM_CreateAndDestroyDocument)->Unit (benchmark::kMillisecond);

void BM_MemoryPerCellAndMeasure (benchmark::State& state)
{
    CScore score;
    score.BuildEmpty (kTracks, kBars);
    size_t cellHeap = 0;
    // Adds up the item storage of all 128,000 cells right after BuildEmpty, before anything is
    // added to them.
    for (const auto& t : score.GetTracks())
        for (const auto& c : t.Cells())
            cellHeap += HeapBytes (c.Items().Data());
    size_t barHeap = 0;
    for (const auto& b : score.GetBars())
        barHeap += HeapBytes (b.Items().Data());
    for (auto _ : state)
        benchmark::DoNotOptimize (score.EstimateMemorySize());
    state.counters["cellRecordBytes"] = (double) sizeof (CTrkBar);
    // An average per cell, while the record size beside it is the fixed part that each cell takes
    // in any case.
    state.counters["cellHeapBytes"] = (double) cellHeap / (kTracks * kBars);
    state.counters["measureRecordBytes"] = (double) sizeof (CBar);
    state.counters["measureHeapBytes"] = (double) barHeap / kBars;
    state.counters["trackRecordBytes"] = (double) sizeof (CTrack);
    state.counters["staffRecordBytes"] = (double) sizeof (CStaff);
    state.counters["systemRecordBytes"] = (double) sizeof (CLine);
}
// One pass is enough: the counters come from the untimed setup, not from the loop.
BENCHMARK (BM_MemoryPerCellAndMeasure)->Iterations (1);

// The document's record elements as the score file nests them.
XmlTreePtr WriteElements (const CScore& score)
{
    auto root = XmlTree::Make ("Score");
    XmlTreeOut out (*root);
    auto* measures = out.createNewChildElement ("Measures");
    // Records are written in index order without an index of their own from here, and the reading
    // benchmark relies on that order.
    for (const auto& b : score.GetBars())
        b.WriteXml (*measures);
    auto* systems = out.createNewChildElement ("Systems");
    for (const auto& l : score.GetLines())
        l.WriteXml (*systems);
    auto* pages = out.createNewChildElement ("Pages");
    for (const auto& p : score.GetPages())
        p.WriteXml (*pages);
    auto* data = out.createNewChildElement ("TrackData");
    for (const auto& t : score.GetTracks())
    {
        auto* cells = data->createNewChildElement ("TrkBars");
        for (const auto& c : t.Cells())
            c.WriteXml (*cells);
    }
    return root;
}

void BM_WriteDocumentXml (benchmark::State& state)
{
    CScore score;
    score.BuildEmpty (kTracks, kBars);
    size_t bytes = 0;
    for (auto _ : state)
    {
        auto root = WriteElements (score);
        // The time covers building the tree as well as turning it into text.
        const auto text = root->toString();
        bytes = text.getNumBytesAsUTF8();
        benchmark::DoNotOptimize (bytes);
    }
    state.counters["xmlBytes"] = (double) bytes;
}
BENCHMARK (BM_WriteDocumentXml)->Unit (benchmark::kMillisecond);

void BM_ReadDocumentXml (benchmark::State& state)
{
    CScore source;
    source.BuildEmpty (kTracks, kBars);
    // Made once before the loop, so only parsing and reading are timed.
    const auto text = WriteElements (source)->toString();
    for (auto _ : state)
    {
        auto root = XmlTree::FromText (text);
        CScore score;
        // ReadXml fills records that already exist, so the score must have at least as many
        // measures, systems, pages and cells as the text has elements; the same sizes as the
        // source see to that.
        score.BuildEmpty (kTracks, kBars);
        int i = 0;
        for (auto* e : root->getChildByName ("Measures")->getChildIterator())
            score.GetBars()[i++].ReadXml (*e);
        i = 0;
        for (auto* e : root->getChildByName ("Systems")->getChildIterator())
            score.GetLines()[i++].ReadXml (*e);
        i = 0;
        for (auto* e : root->getChildByName ("Pages")->getChildIterator())
            score.GetPages()[i++].ReadXml (*e);
        int t = 0;
        for (auto* cells : root->getChildByName ("TrackData")->getChildIterator())
        {
            // Starts at 0 for each track: the third element in the second TrkBars goes to track 1,
            // cell 2.
            int c = 0;
            for (auto* e : cells->getChildIterator())
                score.GetTracks()[t].Cells()[c++].ReadXml (*e);
            ++t;
        }
        // The structure check is part of the measured time, and its result keeps the work from
        // being optimised away.
        benchmark::DoNotOptimize (score.CheckStructure().wasOk());
    }
}
BENCHMARK (BM_ReadDocumentXml)->Unit (benchmark::kMillisecond);
} // namespace
