// The chunk reader of older binary files, and the record readers on top of it. The
// input's first byte gives the number of operation bytes that follow; the rest is the
// stream. Each operation byte picks a reader call (low five bits) and its count or tag
// (high three bits). After every call the reader's positions must stay within the bytes.

#include "FuzzSupport.h"

#include "settings/ChunkReader.h"
#include "items/ItemScratch.h"
#include "items/Meter.h"
#include "model/Bar.h"
#include "files/TitlePage.h"
#include "model/Score.h"
#include "settings/FontMap.h"
#include "settings/NoteSpacing.h"

#include <cstdio>
#include <cstring>

using namespace kantorel;

namespace
{
constexpr const char* kTags[] = { "ALOT", "FNTS", "FMAP", "TITL", "COND", "MEAS", "STAF", "TRAK" };
constexpr int kCounts[] = { 0, 1, 2, 3, 4, 7, 32, 300 };

void CheckPositions (const CChunkReader& reader, int64_t streamSize)
{
    // (A header or fill read in chunk mode buffers another body under the chunk's length:
    // only the buffer's own bounds hold then.)
    if (reader.BytesLeft() < 0 || reader.GetPosition() < 0 || reader.GetPosition() > streamSize
        || reader.Remaining() > streamSize)
    {
        std::fprintf (stderr, "left %d, position %lld, remaining %lld, chunk %d (%s), stream %lld\n", reader.BytesLeft(),
                      (long long) reader.GetPosition(), (long long) reader.Remaining(), reader.ChunkLength(),
                      reader.IsInChunk() ? "in it" : "outside", (long long) streamSize);
        fuzz::Fail ("the chunk reader's position left the bytes");
    }
}

void Run (CChunkReader& reader, uint8_t op)
{
    const char* tag = kTags[op >> 5];
    const int count = kCounts[op >> 5];
    char buffer[512];
    switch (op & 31)
    {
        case 0: reader.FindChunk (tag); break;
        case 1: reader.ExpectChunk (tag); break;
        case 2: reader.OpenChunk (tag); break;
        case 3: reader.EndChunk(); break;
        case 4: { TChunkHeader header; reader.ReadChunkHeader (&header); break; }
        case 5: reader.Fill (count); break;
        case 6: reader.ReadTag(); break;
        case 7: reader.ReadByte(); break;
        case 8: reader.ReadBool(); break;
        case 9: reader.ReadShort(); break;
        case 10: reader.ReadLong(); break;
        case 11: reader.ReadScaledShort(); break;
        case 12: { int16_t v[300]; reader.ReadScaledShorts (v, count); break; }
        case 13: { TFontDesc font; reader.ReadFont (font); break; }
        case 14: reader.ReadPString (buffer, count + 1); break;
        case 15: { int16_t v[300]; reader.ReadShorts (v, count); break; }
        case 16: reader.ReadBytes (buffer, count); break;
        case 17: reader.Skip (count); break;
        case 18: reader.AtEnd(); break;
        case 19: { TNoteSpacing table; ReadNoteSpacingChunk (table, reader); break; }
        case 20: { FontStorageTable table (4); ReadFontStorageChunk (table, reader); break; }
        case 21: { FontStorageTable table (4); ReadFontStorageChunkV2 (table, reader); break; }
        case 22: { FontStorageTable table (4); ReadFontStorage (table, reader, count % 5); break; }
        case 23: { auto map = std::make_unique<TLegacyFontMap>(); ReadLegacyFontMapChunk (*map, reader); break; }
        case 24: { TMeter meter; ReadLegacyMeter (meter, reader); break; }
        case 25: { TItemScratch scratch; ReadLegacyItem (reader, scratch.bytes, (int) sizeof scratch.bytes); break; }
        case 26: { TTitleBlock block; block.ReadChunk (reader); break; }
        case 27: { THeaderItem header; header.ReadChunk (reader); break; }
        case 28: { CScore score; CTitleChunkReader (score).ReadTitleChunks (reader); break; }
        case 29: reader.SetFileVersion (count * 64); break;
        default: reader.GetPosition(); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t ops = std::min<size_t> (data[0], size - 1);
    const uint8_t* stream = data + 1 + ops;
    const size_t streamSize = size - 1 - ops;
    juce::MemoryInputStream in (stream, streamSize, false);
    CChunkReader reader (in);
    LegacyRead().Reset();
    for (size_t i = 0; i < ops; ++i)
    {
        try
        {
            Run (reader, data[1 + i]);
        }
        catch (TError)
        {
            break; // a damaged stream, reported as the file readers report it
        }
        CheckPositions (reader, (int64_t) streamSize);
    }
    LegacyRead().Reset();
    return 0;
}
