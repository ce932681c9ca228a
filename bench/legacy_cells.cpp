// Reading 10,000 "BDAT" cell chunks of an older binary file, each with eight records and
// the end marker, into one cell after another. "bytes_per_second" is the chunk bytes read.

#include "items/DrawContext.h"
#include "items/ItemTypes.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "settings/ChunkReader.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kantorel;

namespace
{
// Writes the high byte first and keeps only the low 16 bits: 0x1234 becomes 0x12, 0x34.
void Put16 (std::vector<uint8_t>& out, int v)
{
    out.push_back ((uint8_t) ((v >> 8) & 0xff));
    out.push_back ((uint8_t) (v & 0xff));
}

std::vector<uint8_t> Chunks (int cells)
{
    std::vector<uint8_t> body;
    // The count includes the end marker: eight records and one marker.
    Put16 (body, 9);
    for (int r = 0; r < 8; ++r)
    {
        const int code = r % 2 == 0 ? ItemType::kRest : ItemType::kDynamic;
        const int size = std::max (ItemTypeInfo (code).fixedSize, kBarItemHeaderSize);
        // A record's size field is 8 more than the bytes written for it: 4 bytes of size, code and
        // zero, then size - 12 zeros. A size of 24 would thus take 16 bytes. Sizes under 12 would
        // wrap in the unsigned subtraction.
        Put16 (body, size);
        body.push_back ((uint8_t) code);
        body.push_back (0);
        body.insert (body.end(), (size_t) size - 12, 0);
    }
    Put16 (body, kBarItemHeaderSize);
    body.push_back (kEndMarkerType);
    body.push_back (0);
    body.insert (body.end(), kBarItemHeaderSize - 12, 0);
    std::vector<uint8_t> out;
    for (int c = 0; c < cells; ++c)
    {
        // The four length bytes, high byte first, count the body without the tag and the length
        // itself.
        out.insert (out.end(), { 'B', 'D', 'A', 'T' });
        const auto n = (uint32_t) body.size();
        for (int s = 24; s >= 0; s -= 8)
            out.push_back ((uint8_t) ((n >> s) & 0xff));
        out.insert (out.end(), body.begin(), body.end());
    }
    return out;
}

void BM_ReadLegacyCells (benchmark::State& state)
{
    Model().Reset();
    const int cells = 10000;
    const auto bytes = Chunks (cells);
    CScore score;
    score.BuildEmpty (1, 100);
    for (auto _ : state)
    {
        // The stream reads the vector in place without copying it, so the bytes must outlive it.
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        CChunkReader reader (in);
        for (int c = 0; c < cells; ++c)
            score.GetTrkBar (0, c % 100)->ReadLegacyItems (&score, reader);
        // Each of the 100 cells is read 100 times per iteration, so a count of eight also shows
        // that a read replaces the earlier items instead of adding to them.
        if (score.GetTrkBar (0, 0)->CountItems() != 8)
            state.SkipWithError ("the records were not kept");
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes.size());
    Model().Reset();
}
} // namespace

BENCHMARK (BM_ReadLegacyCells)->Unit (benchmark::kMillisecond);
