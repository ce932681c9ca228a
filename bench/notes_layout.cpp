// Chord layout and drawing of one cell: 64 chords of 4 heads with accidentals and two
// marks each, laid out and drawn into a renderer that records the glyphs it is asked for.

#include "items/ItemBuffer.h"
#include "items/ItemContext.h"
#include "items/Note.h"
#include "render/Artist.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace kantorel;

namespace
{
// Keeps the glyph calls instead of drawing them.
class GlyphLog : public CArtist
{
public:
    // One recorded call. Only glyphs keep their position and code; stems are stored as code 0 and
    // horizontal lines as code 1, both at the origin, so the list still counts them.
    struct Call
    {
        float x, y;
        uint16_t code;
    };
    std::vector<Call> calls;
    void DrawGlyph (float x, float y, uint16_t code) override { calls.push_back ({x, y, code}); }
    void DrawStem (float, int32_t, int32_t, bool, float) override { calls.push_back ({0, 0, 0}); }
    void DrawHLine (float, float, float, float, int) override { calls.push_back ({0, 0, 1}); }
    // Fixed widths make the layout independent of the installed fonts.
    int32_t GetGlyphWidth (uint16_t code) override { return code == 0xE0A4 ? 12 : 10; }
};

void FillCell (CItemBuffer& cell)
{
    alignas (8) uint8_t bytes[kMaxItemSize]{};
    auto& proto = *reinterpret_cast<CNote*> (bytes);
    // Heads at -3 and -2 are direct neighbours, the others stand further apart. Adding n % 3 below
    // moves the whole chord and keeps these distances.
    const int positions[4] = {-3, -2, 0, 4};
    const int accidentals[4] = {1, 2, 3, 1};
    for (int n = 0; n < 64; ++n)
    {
        // The buffer is used again for each chord, so the heads and marks of the last one are
        // wiped first.
        std::memset (bytes, 0, sizeof (bytes));
        // The size covers four heads of 16 bytes from the start; the marks are appended after
        // them.
        proto.Init (144, CRawNote::kFixedPart + 4 * 16);
        // Clock and slot describe the same place, as 30 x 1024 / 1920 = 16. The last chord stands
        // at clock 1890 and slot 1008, still inside the measure.
        proto.clock = (int16_t) (n * 30);
        proto.slot = (int16_t) (n * 16);
        proto.SetIndex (3 + n % 4);
        proto.SetStemUp (n % 2 == 0);
        proto.headCount = 4;
        for (int h = 0; h < 4; ++h)
        {
            auto& head = proto.Head (h);
            head.sPos = (int8_t) (positions[h] + n % 3);
            head.SetAccidental (accidentals[h]);
            head.SetShowAcc (true);
            head.pitch = (uint8_t) (60 + h * 4);
        }
        for (int kind : {25, 16})
        {
            TNoteMark mark;
            std::memset (&mark, 0, sizeof (mark));
            mark.Init (kind, 0);
            proto.AppendMark (mark, kMaxItemSize);
        }
        cell.AppendItem (proto);
    }
}
} // namespace

static void BM_LayOutAndDrawCell (benchmark::State& state)
{
    CItemBuffer cell;
    FillCell (cell);
    GlyphLog artist;
    // The current renderer is shared state. It is set back after the loop, because the log is a
    // local object and the pointer would otherwise outlive it.
    Render().current = &artist;
    const CItemContext noCell; // the cell stands in no document
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so later passes need not grow it, and the count
        // reported at the end is that of a single pass.
        artist.calls.clear();
        cell.ForEachLive (
            [&] (CBarItem& item)
            {
                auto& note = static_cast<CNote&> (item);
                // Runs before Draw so that the chord is laid out afresh in each pass.
                note.AfterPaste();
                note.Draw (artist, noCell);
            });
        benchmark::DoNotOptimize (artist.calls.data());
    }
    Render().current = &Render().screen;
    state.SetItemsProcessed (state.iterations() * 64);
    state.counters["calls"] = (double) artist.calls.size();
}
BENCHMARK (BM_LayOutAndDrawCell);
