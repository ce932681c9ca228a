/*
 * Checks that a rest read from XML comes back byte for byte after being written and read again,
 * and that drawing puts glyph, ledger line and dots in place. Items live in a TItemScratch filled
 * by ReadInto or Fresh as type 128. A RecordingArtist captures the drawing, and TFakeItemContext
 * supplies the coordinates it is compared with.
 */
#include "items/Rest.h"
#include "NoteTestSupport.h"
#include "support/RecordingArtist.h"

#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

TEST (Rest, ElementRoundTripsWithPositionAndLineFlags)
{
    auto e =
        ParseXml ("<Rest clock=\"480\" slot=\"256\" voice=\"1\" index=\"2\" numDots=\"1\" sPos=\"-4\" slurIn=\"1\""
                  " slurOut=\"1\" bendIn=\"1\" bendOut=\"1\"><Marks><Mark type=\"39\" length=\"40\"/></Marks></Rest>");
    TItemScratch s;
    auto& r = static_cast<CRest&> (ReadInto (s, 128, *e));
    EXPECT_EQ (r.sPos, -4);
    EXPECT_EQ (r.lineFlags, 0x0f);
    // The rest itself takes 26 bytes and the mark adds its length of 40, so the comparison below
    // covers 66 bytes.
    EXPECT_EQ (r.GetSize(), 26 + 40);
    auto out = WriteOut (r);
    TItemScratch s2;
    auto& again = static_cast<CRest&> (ReadInto (s2, 128, *out));
    EXPECT_EQ (std::memcmp (again.Bytes(), r.Bytes(), (size_t) r.GetSize()), 0);

    auto bare = ParseXml ("<Rest index=\"3\" SlurIn=\"1\"/>");
    // Reading into s again ends the use of r, and the zeros show that -4 and 0x0f do not survive.
    auto& b = static_cast<CRest&> (ReadInto (s, 128, *bare));
    EXPECT_EQ (b.sPos, 0);
    EXPECT_EQ (b.lineFlags, 0) << "names match with their case";
}

TEST (Rest, DrawsGlyphOnEvenPositionsWithLedgerLinesAndDots)
{
    test::TFakeItemContext ctx;
    struct Case
    {
        int index, sPos, drawnPos;
        bool ledger;
    };
    // Odd positions move away from zero to the next even one: 3 becomes 4, -7 becomes -8. Index 1
    // lands two higher than its position, so 6 is drawn at 8. The ledger line depends on the index
    // too: at 8, index 1 gets one and index 3 does not.
    const Case cases[] = {{3, 3, 4, false}, {3, -3, -4, false}, {1, 6, 8, true},  {1, 4, 6, true},
                          {1, 2, 4, false}, {3, 8, 8, false},   {2, -7, -8, true}};
    const auto& f = ctx;
    for (const auto& c : cases)
    {
        TItemScratch s;
        auto& r = Fresh<CRest> (s, 128);
        r.SetIndex (c.index);
        r.sPos = (int8_t) c.sPos;
        r.slot = 512;
        RecordingArtist artist;
        r.Draw (artist, ctx);
        auto glyphs = artist.glyphs();
        ASSERT_FALSE (glyphs.empty());
        EXPECT_EQ (glyphs[0].code, 0xE4E2u + (uint32_t) c.index);
        EXPECT_FLOAT_EQ (glyphs[0].y, (float) f.StaffPosToY (c.drawnPos));
        EXPECT_FLOAT_EQ (glyphs[0].x, (float) f.SlotToX (512));
        EXPECT_EQ (artist.count ("DrawHLine") > 0, c.ledger) << c.index << " at " << c.sPos;
    }

    TItemScratch s;
    auto& r = Fresh<CRest> (s, 128);
    r.SetIndex (2);
    r.SetNumDots (2);
    RecordingArtist artist;
    r.Draw (artist, ctx);
    int dots = 0;
    for (auto& g : artist.glyphs())
        dots += g.code == 0xE4A2 ? 1 : 0;
    EXPECT_EQ (dots, 2);
    TRect bounds;
    r.SetNumDots (1);
    r.GetBounds (bounds, ctx);
    EXPECT_EQ (bounds.getWidth(), 2 * f.space) << "a dotted rest is two units wide";
}
