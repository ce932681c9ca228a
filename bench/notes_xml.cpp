// Writing and reading 100,000 note elements with two heads and one mark each: written
// into a tree, and as the text a save streams.

#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteOps.h"
#include "util/Xml.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace kantorel;

namespace
{
// Used for the loops and for the items processed, so the rates stay right if it changes.
constexpr int kNotes = 100000;

// One note with two heads (one with an accidental) and one mark.
struct TSampleNote
{
    // The note lies directly over these bytes, hence the alignment. A copy of the struct would
    // still refer to the bytes of its source, so the sample is used in place.
    alignas (8) uint8_t bytes[256] {};
    CNote& note = *reinterpret_cast<CNote*> (bytes);
    TSampleNote()
    {
        // Room for two heads of 16 bytes. The mark is appended below, within the 256 bytes of this
        // buffer.
        note.Init (144, CRawNote::kFixedPart + 32);
        note.SetIndex (4);
        note.headCount = 2;
        note.Head (0).sPos = -2;
        note.Head (1).sPos = 3;
        note.Head (1).SetAccidental (1);
        note.Head (1).SetShowAcc (true);
        TNoteMark mark;
        std::memset (&mark, 0, sizeof (mark));
        mark.Init (25, 0);
        note.AppendMark (mark, sizeof (bytes));
    }
};

// Serves as the timed work of the write benchmark and as the untimed preparation of the read
// benchmark.
XmlTreePtr MakeElements()
{
    TSampleNote sample;
    auto& note = sample.note;
    auto root = XmlTree::Make ("Items");
    XmlTreeOut out (*root);
    const auto& ops = ItemOps (144);
    for (int i = 0; i < kNotes; ++i)
    {
        // The remainder keeps the clock between 0 and 1919; the plain index would pass the 16-bit
        // limit of 32,767.
        note.clock = (int16_t) (i % 1920);
        ops.WriteXml (note, *out.createNewChildElement ("Note"));
    }
    return root;
}
} // namespace

static void BM_WriteNoteElements (benchmark::State& state)
{
    for (auto _ : state)
    {
        // The tree is released at the end of the body, so its destruction is timed as well.
        auto root = MakeElements();
        benchmark::DoNotOptimize (root.get());
    }
    state.SetItemsProcessed (state.iterations() * kNotes);
}
BENCHMARK (BM_WriteNoteElements)->Unit (benchmark::kMillisecond);

// As a save writes them: the text streamed as the writer goes, without a tree.
static void BM_StreamNoteElements (benchmark::State& state)
{
    TSampleNote sample;
    const auto& ops = ItemOps (144);
    size_t bytes = 0;
    for (auto _ : state)
    {
        // The sink counts the bytes and drops the text, so no disk speed enters the result.
        XmlStreamOut stream ("Items", [&bytes] (const char*, size_t n) {
            bytes += n;
            return true;
        });
        auto& root = stream.Root();
        for (int i = 0; i < kNotes; ++i)
        {
            sample.note.clock = (int16_t) (i % 1920);
            ops.WriteXml (sample.note, *root.createNewChildElement ("Note"));
        }
        // Has to follow the last child; its cost belongs to the timed work.
        benchmark::DoNotOptimize (stream.Finish());
    }
    // The bytes add up over the iterations, so they are divided back to the text of one pass.
    state.counters["text_MB"] = (double) bytes / (double) state.iterations() / 1e6;
    state.SetItemsProcessed (state.iterations() * kNotes);
}
BENCHMARK (BM_StreamNoteElements)->Unit (benchmark::kMillisecond);

static void BM_ReadNoteElements (benchmark::State& state)
{
    auto root = MakeElements();
    auto scratch = std::make_unique<TItemScratch>();
    const auto& ops = ItemOps (144);
    int64_t bytes = 0;
    for (auto _ : state)
    {
        for (auto* e : root->getChildIterator())
        {
            // Clears what the previous note left before the next is built in the same storage.
            // ReadXml then fills an item that already has its type.
            scratch->Reset();
            auto* item = ConstructItemByType (144, scratch->Item(), kMaxItemSize);
            ops.ReadXml (*item, *e);
            // Adding up the sizes gives the loop a result that is used afterwards, so the reading
            // cannot be optimised away.
            bytes += ops.ComputeSize (*item);
        }
    }
    benchmark::DoNotOptimize (bytes);
    state.SetItemsProcessed (state.iterations() * kNotes);
}
BENCHMARK (BM_ReadNoteElements)->Unit (benchmark::kMillisecond);
