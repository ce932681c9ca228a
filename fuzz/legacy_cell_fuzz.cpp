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

using namespace kantorel;

namespace
{
void CheckCell (CTrkBar& cell)
{
    auto& items = cell.Items();
    const int64_t length = items.Length();
    int64_t walked = 0;
    int records = 0;
    for (auto* i = items.First(); i != nullptr; i = items.After (i))
    {
        if (i->size < kBarItemHeaderSize || walked + i->size > length)
            fuzz::Fail ("a record leaves the cell's buffer");
        walked += i->size;
        if (i->IsEndMarker())
            break;
        if (++records > 100000)
            fuzz::Fail ("the walk does not end");
    }
    if (walked != length)
        fuzz::Fail ("the buffer does not end with its end marker");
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
