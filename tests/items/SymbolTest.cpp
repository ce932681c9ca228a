/*
 * Draws, drags, measures and saves one symbol record and compares the results with numbers worked
 * out by hand. The fixture sets up a bar and staff with simple units, and the tests then change
 * flags on the shared symbol to choose between glyph, text character and barline stroke. Drawing
 * goes to a recording artist that is also made the current artist for the length of a test, and
 * the checks read its top-level calls. The last two tests leave drawing aside and follow the
 * record through saving and through the upgrade of older versions.
 */
#include "items/Symbol.h"
#include "support/FakeItemContext.h"

#include "TextAndJumpTestSupport.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The bar is 1024 units wide from x 0, so a slot number is also its x: slot 200 lands at 200. With
// a staff space of 10, an offset of 100 hundredths moves an item by 10 units.
class SymbolItem : public TextAndJumpFixture
{
protected:
    Record<CSymbol> symbol{CSymbol::kCode};
    void SetUp() override
    {
        // The base fixture is set up first, so the values below are laid over its state and not
        // overwritten by it.
        TextAndJumpFixture::SetUp();
        auto& ctx = FakeContext();
        ctx.barX = 0;
        ctx.barWidth = 1024;
        ctx.space = 10;
        ctx.PlaceStaffAt (100); // middle line at 120
        symbol->slot = 200;
        symbol->SetFlag (CSymbol::kMusicChar, true);
        symbol->data = 0xE4C0; // fermata
        symbol->font = {FontTable().musicFont.family, 16, 0, 0};
    }
};
} // namespace

TEST_F (SymbolItem, MusicCharacterDrawsItsGlyphAtItsPlace)
{
    ScopedCurrentArtist current (artist);
    symbol->hOffset = 50;
    symbol->vOffset = -200;
    symbol->Draw (artist, test::FakeContext());
    const auto g = TopCalls (artist, "DrawGlyph");
    ASSERT_EQ (g.size(), 1u);
    EXPECT_EQ (g[0].code, 0xE4C0u);
    // hOffset is in hundredths of a staff space: 200 + 50 * 10 / 100 = 205.
    EXPECT_EQ (g[0].arg (0), 205);
    // Integer division drops the fraction toward zero: (-2000 + 49) / 100 is -19, so y is 101 and
    // not 100.
    EXPECT_EQ (g[0].arg (1), 120 + (-200 * 10 + 49) / 100); // the offset rule of the items
    EXPECT_EQ (artist.drawPosition, juce::Point<float> (205, 101));
}

TEST_F (SymbolItem, CentredSymbolIsDrawnBoundedAndAnchoredAboutItsCentre)
{
    ScopedCurrentArtist current (artist);
    symbol->SetFlag (CSymbol::kCentered, true);
    symbol->Draw (artist, test::FakeContext());
    // Widths depend on the artist's current font, so the symbol's font is set again before the
    // glyph is measured.
    artist.SetFont (symbol->font.family, 16, 0);
    const int w = artist.GetGlyphWidth (0xE4C0);
    // With a width of 0 a centred symbol and an uncentred one would land on the same x, and the
    // checks below would prove nothing.
    ASSERT_GT (w, 0);
    EXPECT_FLOAT_EQ ((float) TopCalls (artist, "DrawGlyph")[0].arg (0), 200.0f - (float) w / 2.0f);
    TRect r;
    symbol->GetBounds (r, test::FakeContext());
    // Drawing uses the exact half width, the bounds the whole-number half. For a width of 15 the
    // glyph starts at 192.5 and the bounds at 193.
    EXPECT_EQ (r.getX(), 200 - w / 2);
    EXPECT_EQ (r.getWidth(), w);
}

TEST_F (SymbolItem, TextCharacterDrawsInItsFont)
{
    ScopedCurrentArtist current (artist);
    // This flag alone decides how data is read: as a music glyph when set, as a plain character
    // code when not.
    symbol->SetFlag (CSymbol::kMusicChar, false);
    symbol->data = 'X';
    symbol->font = {1, 14, 0, 0};
    symbol->Draw (artist, test::FakeContext());
    const auto c = TopCalls (artist, "DrawChar");
    ASSERT_EQ (c.size(), 1u);
    EXPECT_EQ (c[0].code, (uint32_t) 'X');
    EXPECT_EQ (c[0].font.family, 1);
}

TEST_F (SymbolItem, BarTypeSymbolIsAStrokeThatOnlyMovesSideways)
{
    ScopedCurrentArtist current (artist);
    auto& ctx = FakeContext();
    ctx.systemTopY = 100;
    ctx.systemBottomY = 400;
    symbol->SetFlag (CSymbol::kBarType, true);
    // The symbol is selected on purpose, so that the missing SetColour call below shows a bar
    // stroke ignores selection.
    symbol->SetSelected (true);
    symbol->Draw (artist, test::FakeContext());
    const auto b = TopCalls (artist, "DrawBarline");
    ASSERT_EQ (b.size(), 1u);
    EXPECT_EQ (b[0].arg (3), 5);                                // barline kind 5
    EXPECT_EQ ((int) TopCalls (artist, "SetColour").size(), 0); // no highlight
    EXPECT_FALSE (symbol->IsTrackItem());
    TRect r;
    symbol->GetBounds (r, ctx);
    // The box reaches 5 units to either side of x 200, giving 195 and a width of 11. Its height is
    // that of the system, 400 - 100 = 300, not of the staff.
    EXPECT_EQ (r, TRect (195, 100, 11, 300));
    TDragContext c;
    c.dx = 10;
    c.dy = 30;
    symbol->Drag (c, ctx);
    // 10 units at a space of 10 are 100 hundredths. The 30 units of dy are dropped, so the stroke
    // keeps its height.
    EXPECT_EQ (symbol->hOffset, 100);
    EXPECT_EQ (symbol->vOffset, 0);
}

TEST_F (SymbolItem, PartOffsetsShowInSteelBlueWithAMarkerButPrintPlain)
{
    ScopedCurrentArtist current (artist);
    auto& ctx = FakeContext();
    // While a part is shown, a drag goes into the part offsets and leaves the score's own offsets
    // at 0: dx 20 becomes 200 and dy -10 becomes -100.
    ctx.showingPart = true;
    TDragContext c;
    c.dx = 20;
    c.dy = -10;
    symbol->Drag (c, ctx);
    EXPECT_EQ (symbol->hOffset, 0);
    EXPECT_EQ (symbol->partHOffset, 200);
    EXPECT_EQ (symbol->partVOffset, -100);
    symbol->Draw (artist, test::FakeContext());
    const auto glyph = TopCalls (artist, "DrawGlyph");
    ASSERT_EQ (glyph.size(), 1u);
    EXPECT_EQ (glyph[0].colour, juce::Colour (CSymbol::kPartOffsetColour));
    EXPECT_EQ (TopCalls (artist, "DrawArrow").size(), 1u);

    // The log is emptied so that index 0 and the arrow count below belong to the printed drawing.
    artist.clear();
    test::FakeContext().drawing.printing = true;
    symbol->Draw (artist, test::FakeContext());
    EXPECT_NE (TopCalls (artist, "DrawGlyph")[0].colour, juce::Colour (CSymbol::kPartOffsetColour));
    EXPECT_EQ (TopCalls (artist, "DrawArrow").size(), 0u);

    ctx.generatingPart = true; // while a part is generated its offsets do not apply
    int h = 0, v = 0;
    // showingPart is still set and partHOffset is still 200, so the 0 shows that generatingPart
    // wins over both.
    symbol->GetOffsets (h, v, ctx);
    EXPECT_EQ (h, 0);
}

TEST_F (SymbolItem, PlaybackQueriesAndKinds)
{
    symbol->SetPlaybackController (0, 64);
    symbol->SetPlaybackValue (0, 127);
    symbol->SetPlaybackController (5, 1); // out of range: ignored
    EXPECT_EQ (symbol->GetPlaybackController (0), 64);
    EXPECT_EQ (symbol->GetPlaybackValue (0), 127);
    EXPECT_EQ (symbol->GetPlaybackController (5), -1);
    symbol->playback.velValue = 90;
    symbol->playback.velocityType = 1;
    // The stored velocity of 90 counts for nothing until bit 0x04 of the playback flags is set;
    // until then the query answers -1.
    EXPECT_EQ (symbol->GetPlaybackVelocity(), -1);
    symbol->playback.flags = 0x04;
    EXPECT_EQ (symbol->GetPlaybackVelocity(), 90);
    EXPECT_TRUE (CSymbol::IsPauseCode (0xE4D1));
    EXPECT_FALSE (CSymbol::IsPauseCode (0xE650));
    symbol->data = 0xE500;
    // The two repeat codes are each other's counterpart, so asking twice leads back to the first
    // glyph.
    EXPECT_EQ (symbol->GetRepeatGlyph(), 0xE501);
    symbol->data = 0xE501;
    EXPECT_EQ (symbol->GetRepeatGlyph(), 0xE500);

    Record<CSymbol> other (CSymbol::kCode);
    *other = *symbol;
    EXPECT_TRUE (symbol->IsSameKind (*other));
    // A difference in the glyph code is enough to make two otherwise equal symbols different
    // kinds.
    other->data = 0xE4C1;
    EXPECT_FALSE (symbol->IsSameKind (*other));
}

TEST_F (SymbolItem, RoundTripsExactlyWithoutItsPartOffsets)
{
    symbol->hOffset = -30;
    symbol->vOffset = 450;
    symbol->SetFlag (CSymbol::kCentered, true);
    symbol->SetFlag (CSymbol::kFlipped, true);
    symbol->data = 0xE650;
    symbol->SetPlaybackController (0, 64);
    symbol->SetPlaybackValue (0, 127);
    // A negative value and one above 127 are used so that a lost sign or a clamp to seven bits
    // shows in the byte comparison.
    symbol->playback.velValue = -5;
    symbol->playback.bankIndex1 = 200;
    symbol->clock = 240;
    RoundTrip trip (*symbol);
    ASSERT_TRUE (trip.result.wasOk());
    EXPECT_EQ (trip.first, trip.second);
    // Compares bytes 12 to 69 of the 70-byte record; the first 12 are left out.
    EXPECT_EQ (std::memcmp (trip.Back<CSymbol>().Bytes() + 12, symbol->Bytes() + 12, 70 - 12), 0);

    // Part offsets are not saved: the 9 set here comes back as 0.
    symbol->partHOffset = 9;
    RoundTrip withPart (*symbol);
    EXPECT_EQ (withPart.Back<CSymbol>().partHOffset, 0);
}

TEST_F (SymbolItem, OlderFilesGivePedalSignsTheirControllerAndScaleFonts)
{
    struct Case
    {
        int data, version, controller, value, size;
    };
    // Two version limits are at work. Below 1024 a pedal sign gets its controller and loses
    // kFlipped; below 1280 the font shrinks to seven tenths, 16 * 0.7 = 11.2, stored as 11.
    // Version 1024 therefore scales the font but leaves the controller at 0, and the 0xE4C0 row
    // shows that other glyphs get no controller.
    for (const Case& c : {Case{0xE650, 768, 65, 127, 11}, Case{0xE655, 1000, 65, 0, 11}, Case{0xE650, 1024, 0, 0, 11},
                          Case{0xE4C0, 900, 0, 0, 11}, Case{0xE650, 1280, 0, 0, 16}})
    {
        // A new record for each row keeps one upgrade from carrying over into the next.
        Record<CSymbol> s (CSymbol::kCode);
        s->SetFlag (CSymbol::kMusicChar, true);
        s->SetFlag (CSymbol::kFlipped, true);
        s->data = (uint16_t) c.data;
        s->font = {2, 16, 0, 0};
        s->UpgradeLegacyData (c.version);
        EXPECT_EQ (s->playback.ctrlNum0, c.controller) << c.data << " " << c.version;
        EXPECT_EQ (s->playback.ctrlValue0, c.value);
        EXPECT_EQ (s->font.size, c.size);
        EXPECT_EQ ((s->flags & CSymbol::kFlipped) != 0, c.version >= 1024);
        EXPECT_EQ (s->GetSize(), 70);
    }
}
