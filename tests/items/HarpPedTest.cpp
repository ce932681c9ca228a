/*
 * Checks how a harp pedal item draws its four forms, turns pedal settings into pitch classes and
 * reads and writes XML. The form is chosen by pedalType, and data holds one setting per pedal: -1
 * is flat, 0 natural and any other value sharp. Tests set these fields, draw into a
 * RecordingArtist and compare the recorded calls with positions worked out from the item's own
 * Origin and Space.
 */
#include "LineAndGraphicTestSupport.h"

#include "items/HarpPed.h"
#include "support/RecordingArtist.h"
#include "support/FakeItemContext.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct HarpPedTest : LineAndGraphicFixture
{
    Record r;
    CHarpPed& item = r.As<CHarpPed>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        NewKind (CHarpPed::kCode, r);
    }
};
} // namespace

TEST_F (HarpPedTest, DiagramOfNaturalPedalsSitsOnTheLineEitherSideOfTheDivider)
{
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    const auto blocks = TopCalls (artist, "FillRect");
    ASSERT_EQ (blocks.size(), 7u);
    const TPoint o = item.Origin (test::FakeContext());
    const int space = item.Space (test::FakeContext());
    const int half = space / 2;
    const auto lines = TopCalls (artist, "DrawLine");
    ASSERT_EQ (lines.size(), 2u);
    // The second line drawn is the divider. Three pedals belong left of it and four right, so the
    // order of both lines and blocks matters here.
    const double dividerX = lines[1].arg (0);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_EQ ((int) blocks[i].arg (1), o.y - half) << i; // centred on the line
        EXPECT_EQ ((int) blocks[i].arg (3), space + 1);
        if (i < 3)
            EXPECT_LT (blocks[i].arg (0), dividerX) << i;
        else
            EXPECT_GT (blocks[i].arg (0), dividerX) << i;
    }
}

TEST_F (HarpPedTest, BlocksMoveForFlatsAndSharps)
{
    item.data[0] = -1;
    item.data[1] = 2; // any other value is a sharp
    item.data[2] = 1;
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    const auto blocks = TopCalls (artist, "FillRect");
    ASSERT_EQ (blocks.size(), 7u);
    const TPoint o = item.Origin (test::FakeContext());
    const int half = item.Space (test::FakeContext()) / 2;
    // Tops are compared. With a space of 100, half is 50: a natural block starts 50 above the
    // line, a flat one 150 above and a sharp one 50 below, so a change moves the block by one full
    // space.
    EXPECT_EQ ((int) blocks[0].arg (1), o.y - 3 * half);
    EXPECT_EQ ((int) blocks[1].arg (1), o.y + half);
    EXPECT_EQ ((int) blocks[2].arg (1), o.y + half);
}

TEST_F (HarpPedTest, LettersWithAccidentalGlyphs)
{
    item.pedalType = 1;
    item.data[0] = -1;
    item.data[1] = 5;
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ ((int) TopCalls (artist, "DrawChar").size(), 7);
    const auto glyphs = TopCalls (artist, "DrawGlyph");
    ASSERT_EQ (glyphs.size(), 7u);
    EXPECT_EQ (glyphs[0].code, 0xE260u);
    EXPECT_EQ (glyphs[1].code, 0xE262u);
    // Pedal 2 was left at 0, and a natural gets its own glyph too, hence seven glyphs for seven
    // letters.
    EXPECT_EQ (glyphs[2].code, 0xE261u);
    const auto chars = TopCalls (artist, "DrawChar");
    EXPECT_EQ (chars[0].code, (uint32_t) 'D');
    EXPECT_EQ (chars[6].code, (uint32_t) 'A');
}

TEST_F (HarpPedTest, TwoRowsAndChangedPedalsOnly)
{
    item.pedalType = 2;
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    const auto chars = TopCalls (artist, "DrawChar");
    ASSERT_EQ (chars.size(), 7u);
    const TPoint o = item.Origin (test::FakeContext());
    // The fourth letter starts the second row: back at the left edge, two spaces further down. The
    // split after three pedals is the same as at the divider.
    EXPECT_EQ ((int) chars[3].arg (0), o.x);
    EXPECT_EQ ((int) chars[3].arg (1), o.y + 2 * item.Space (test::FakeContext()));

    artist.clear();
    item.pedalType = 3;
    // In this form change is a bit mask of the pedals to show. With no bit set nothing is drawn,
    // and the bounds must shrink to width 0 with it.
    item.change = 0;
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ ((int) TopCalls (artist, "DrawChar").size(), 0);
    TRect b;
    item.GetBounds (b, test::FakeContext());
    EXPECT_EQ (b.getWidth(), 0);
    item.change = 0b0100010;
    artist.clear();
    item.Draw (artist, test::FakeContext());
    ASSERT_EQ ((int) TopCalls (artist, "DrawChar").size(), 2);
    EXPECT_EQ (TopCalls (artist, "DrawChar")[1].code, (uint32_t) 'G'); // bits 1 and 5: C and G
}

TEST_F (HarpPedTest, PitchClassesAndAnchor)
{
    // Values count by their meaning and not as amounts: the 7 at index 5 raises G by one, 7 + 1 =
    // 8. B sharp, 11 + 1 = 12, wraps to 0.
    int8_t settings[8] = {-1, 1, 1, 0, 0, 7, -1, 0};
    EXPECT_EQ (CHarpPed::GetPitchClass (settings, 0), 1); // D flat
    EXPECT_EQ (CHarpPed::GetPitchClass (settings, 2), 0); // B sharp
    EXPECT_EQ (CHarpPed::GetPitchClass (settings, 5), 8); // G sharp
    EXPECT_EQ (CHarpPed::GetPitchClass (settings, 6), 8); // A flat
    TPoint start, end;
    item.GetAnchorPoints (start, end, test::FakeContext());
    // Multiplied before dividing so that the quarter is not lost: a space of 100 gives 825.
    EXPECT_EQ (end.x - start.x, item.Space (test::FakeContext()) * 33 / 4);
}

TEST_F (HarpPedTest, XmlRoundTripAndDamagedData)
{
    item.pedalType = 2;
    item.change = 0x55;
    item.hOffset = 20;
    item.vOffset = -300;
    for (int i = 0; i < 7; ++i)
        item.data[i] = (int8_t) ((i % 3) - 1);
    ExpectRoundTrip (item);

    Record back;
    // Four entries for a longer list: the empty one reads as 0 and the absent ones stay 0. 900
    // doesn't fit an int8_t, so the test asks just for its meaning, a sharp, and not for the
    // stored number.
    ReadKindXml (*Parse ("<HarpPedal status=\"38\" data=\"1,,-1,900\" type=\"3\"/>"), CHarpPed::kCode, back);
    const auto& b = back.As<CHarpPed>();
    EXPECT_EQ (b.GetSize(), 34);
    EXPECT_EQ (b.data[0], 1);
    EXPECT_EQ (b.data[1], 0);
    EXPECT_EQ (b.data[2], -1);
    EXPECT_EQ (CHarpPed::Accidental (b.data[3]), 1);
    EXPECT_EQ (b.data[7], 0);
    EXPECT_EQ (b.pedalType, 3);
}
