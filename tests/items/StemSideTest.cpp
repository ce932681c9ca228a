// Where stems and accidentals land beside their heads, and which way the stems of a
// beamed group point, through the recording renderer.

#include "items/AutoBeam.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "items/NoteTestSupport.h"
#include "support/FakeItemContext.h"
#include "render/Artist.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

#include <vector>

namespace kantorel
{
namespace
{
// The rectangle a stem call painted: the first fill the call made inside the renderer.
juce::Rectangle<double> StemPaint (const test::RecordingArtist& artist, const char* op)
{
    bool inside = false;
    for (const auto& c : artist.log)
    {
        if (c.depth == 0)
            inside = c.op == op;
        else if (inside && c.op == "FillRect")
            return {c.arg (0), c.arg (1), c.arg (2), c.arg (3)};
    }
    return {};
}

CNote& AddNote (CItemBuffer& cell, int clock, int index, int sPos, bool up)
{
    TItemScratch s;
    auto& n = test::Fresh<CNote> (s, 144);
    n.SetIndex (index);
    n.SetStemUp (up);
    n.headCount = 1;
    n.Head (0).sPos = (int8_t) sPos;
    n.SetSize (n.ComputeSize());
    n.clock = (int16_t) clock;
    n.slot = (int16_t) (clock * 1024 / 1920);
    n.AfterPaste();
    return *static_cast<CNote*> (cell.AppendItem (n));
}

TMeter FourFour()
{
    TMeter m;
    m.topNum = 4;
    m.botNum = 4;
    m.numPulses = 0;
    m.GetWidth();
    m.SetDefaultBeaming();
    m.beamPat[0] = 0; // one group over the measure
    return m;
}

class StemSide : public ::testing::Test
{
protected:
    test::TFakeItemContext ctx;
    void SetUp() override
    {
        auto& f = ctx;
        f.barX = 0;
        f.barWidth = 1024;
        f.space = 20;
        f.stemThickness = 2.0f;
        ctx.notesInSpan = [this] (int, int, int from, int to, CBarItem** out, int capacity)
        {
            int n = 0;
            for (auto* it = cell.FirstLive(); it != nullptr && n < capacity; it = cell.NextLive (it))
                if (it->type == 144 && it->slot >= from && it->slot <= to)
                    out[n++] = it;
            return n;
        };
    }
    void TearDown() override {}
    CItemBuffer cell;
};
} // namespace

// An up-stem stands inside the head's right edge, a down-stem inside its left edge,
// whether the note draws its own stem or its beam does.
TEST_F (StemSide, StemsStandAtTheHeadEdgeOfTheirSide)
{
    for (const bool up : {true, false})
    {
        TItemScratch s;
        auto& n = test::Fresh<CNote> (s, 144);
        n.SetIndex (3);
        n.SetStemUp (up);
        n.headCount = 1;
        n.Head (0).sPos = up ? -3 : 3;
        n.SetSize (n.ComputeSize());
        n.slot = 400;
        n.AfterPaste();
        test::RecordingArtist artist;
        n.Draw (artist, ctx);
        const int w = artist.GetGlyphWidth (0xE0A4);
        const double head = ctx.SlotToX (400);
        const auto stem = StemPaint (artist, "DrawStem");
        ASSERT_FALSE (stem.isEmpty()) << artist.dump();
        if (up)
            EXPECT_DOUBLE_EQ (stem.getRight(), head + w);
        else
            EXPECT_DOUBLE_EQ (stem.getX(), head);
    }

    for (const bool up : {true, false})
    {
        cell = CItemBuffer();
        const int sPos = up ? -4 : 4;
        for (int clock : {0, 240})
            AddNote (cell, clock, 4, sPos, up);
        BeginAutoBeam (cell, FourFour(), true, 0, 0, ctx);
        ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
        test::RecordingArtist artist;
        // The head width the beam measures with.
        CurrentArtist().SetMusicFont ((int) ctx.musicSize);
        const int w = std::max (1, CurrentArtist().GetGlyphWidth (0xE0A4));
        for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
            if (it->type == 16)
                static_cast<CBeam*> (it)->DrawSegment (artist, false, ctx);
        std::vector<juce::Rectangle<double>> stems;
        bool inside = false;
        for (const auto& c : artist.log)
        {
            if (c.depth == 0)
                inside = c.op == "DrawVLine";
            else if (inside && c.op == "FillRect")
                stems.push_back ({c.arg (0), c.arg (1), c.arg (2), c.arg (3)});
        }
        ASSERT_EQ (stems.size(), 2u) << artist.dump();
        const double first = ctx.SlotToX (0);
        if (up)
            EXPECT_DOUBLE_EQ (stems[0].getRight(), first + w);
        else
            EXPECT_DOUBLE_EQ (stems[0].getX(), first);
    }
}

// The accidental's glyph ends a gap left of its head, however wide the glyph is.
TEST_F (StemSide, AccidentalsKeepAGapBeforeTheirHead)
{
    for (const int accidental : {1, 2, 5})
    {
        TItemScratch s;
        auto& n = test::Fresh<CNote> (s, 144);
        n.SetIndex (3);
        n.headCount = 1;
        n.Head (0).sPos = 0;
        n.Head (0).SetAccidental (accidental);
        n.Head (0).SetShowAcc (true);
        n.SetSize (n.ComputeSize());
        n.slot = 500;
        n.AfterPaste();
        test::RecordingArtist artist;
        n.Draw (artist, ctx);
        const uint16_t code = CNote::AccidentalGlyph (accidental, false);
        const double head = ctx.SlotToX (500);
        const int gap = ctx.ToUnits (CNote::kAccidentalGap);
        int found = 0;
        for (const auto& g : artist.glyphs())
            if (g.code == code)
            {
                ++found;
                EXPECT_DOUBLE_EQ (g.x + artist.GetGlyphWidth (code), head - gap) << accidental;
            }
        EXPECT_EQ (found, 1) << accidental;
        TRect bounds;
        n.GetBounds (bounds, ctx);
        EXPECT_LE (bounds.getX(), head - gap - artist.GetGlyphWidth (code)) << "the note's bounds hold its accidental";
    }
}

// With free stems a beamed group turns by its farthest head, and a longer group by how
// many of its notes lie above and below the middle line.
TEST_F (StemSide, BeamedGroupsPointAwayFromTheirMass)
{
    struct Case
    {
        std::vector<int> positions;
        bool up;
    };
    const Case cases[] = {
        {{-6, -5}, true},
        {{-4, -4}, true},        // two notes on one position below the middle line
        {{4, 5}, false},
        {{-3, 4}, false},        // the higher head is farther
        {{2, 2, 2}, false},      // one position above the middle line
        {{-2, -2, -2, -2}, true},
        {{-4, 2, -4}, true},     // level ends: by the farthest head
        {{1, 2, 3, -6}, false},  // mostly above: down although the low head is farthest
        {{-1, -2, -1, 6}, true}, // mostly below: up although the high head is farthest
        {{-3, -1, 1, 3}, false}, // balanced, equally far: down
    };
    for (const auto& c : cases)
    {
        cell = CItemBuffer();
        int clock = 0;
        for (int p : c.positions)
        {
            AddNote (cell, clock, 4, p, !c.up);
            clock += 240;
        }
        BeginAutoBeam (cell, FourFour(), true, 0, 0, ctx);
        ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
        int beams = 0;
        for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        {
            if (it->type == 16)
            {
                ++beams;
                EXPECT_EQ (static_cast<const CBeam*> (it)->firstPart.Has (TBeamPart::kLeftUp), c.up);
            }
            if (it->type == 144)
            {
                EXPECT_EQ (static_cast<const CNote*> (it)->IsStemUp(), c.up) << c.positions.size() << " notes";
            }
        }
        EXPECT_EQ (beams, 1);
    }
}
} // namespace kantorel
