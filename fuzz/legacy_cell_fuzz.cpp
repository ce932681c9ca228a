// The reader of a cell's items in older binary files ("BDAT" chunks). The input's first
// byte picks the preview mode (bit 0) and the cell's measure (the rest); the other bytes
// are the stream, read into cells one chunk after another until it ends. Every cell must
// end with one end marker, every record must lie within the buffer, and the reader must
// keep no loaded bytes.

#include "FuzzSupport.h"

#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "model/TrkBar.h"
#include "settings/ChunkReader.h"

#include <cstdio>

using namespace kantorel;

namespace
{
void CheckCell (CTrkBar& cell)
{
    // Walked by hand: every record within the buffer, the last one the end marker.
    const auto& items = cell.Items();
    const int64_t length = items.Length();
    const uint8_t* data = items.Data();
    int64_t at = 0;
    int records = 0;
    while (true)
    {
        if (data == nullptr || at + kBarItemHeaderSize > length)
            fuzz::Fail ("a record leaves the cell's buffer");
        const auto* record = reinterpret_cast<const CBarItem*> (data + at);
        if (record->size < kBarItemHeaderSize || at + record->size > length)
            fuzz::Fail ("a record leaves the cell's buffer");
        at += record->size;
        if (record->IsEndMarker())
            break;
        if (++records > 100000)
            fuzz::Fail ("the walk does not end");
    }
    if (at != length)
    {
        std::fprintf (stderr, "the end marker ends %lld of %lld bytes\n", (long long) at, (long long) length);
        fuzz::Fail ("bytes follow the end marker");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CScore score;
    score.BuildEmpty (1, 8, 2, 1);
    ScoreServices().previewOpen = (data[0] & 1) != 0;
    ScoreServices().warn = [] (const juce::String&, const juce::String&) {};
    juce::MemoryInputStream in (data + 1, size - 1, false);
    CChunkReader reader (in);
    LegacyRead().Reset();
    int bar = (data[0] >> 1) % 8;
    for (int n = 0; n < 64 && ! reader.AtEnd(); ++n)
    {
        auto& cell = *score.GetTrkBar (0, bar);
        try
        {
            cell.ReadLegacyItems (&score, reader);
        }
        catch (TError)
        {
            break; // a damaged stream, reported as the file readers report it
        }
        CheckCell (cell);
        if (reader.BytesLeft() != 0)
            fuzz::Fail ("the reader kept loaded bytes");
        bar = (bar + 1) % 8;
    }
    ScoreServices().Reset();
    LegacyRead().Reset();
    return 0;
}
