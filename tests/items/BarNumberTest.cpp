/*
 * Checks the bar number item from its defaults through the choice of bars and the text to drawing,
 * dragging and XML. Each fixture test starts from a new item built in a record, changes its fields
 * and the surroundings held by FakeContext(), then calls the item and looks at what it returns,
 * draws or stores. Drawing goes to a recording artist, so positions are compared as numbers.
 * Layout and drawing are kept apart: the first stores the text width, the second leaves the item
 * as it was.
 */
#include "LineAndGraphicTestSupport.h"
#include "support/FakeItemContext.h"

#include "items/BarNumber.h"
#include "support/RecordingArtist.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct BarNumberTest : LineAndGraphicFixture
{
    Record r;
    // A reference into the record's memory, so the record has to be declared before it.
    CBarNumber& item = r.As<CBarNumber>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        // The item is constructed in place before InitItem and Init fill in its values, and the
        // base fixture is set up before that.
        ConstructItemByType (CBarNumber::kCode, &r.Bar(), kMaxItemSize);
        item.InitItem (0, 0, 0);
        item.Init (test::FakeContext());
    }
};
} // namespace

TEST_F (BarNumberTest, DefaultsOfANewItem)
{
    EXPECT_EQ (item.GetSize(), 54);
    EXPECT_EQ (item.GetType(), 10);
    EXPECT_FALSE (item.UsesChar());
    EXPECT_TRUE (item.DoublesUp());
    EXPECT_EQ (item.Justification(), 1);
    EXPECT_EQ (item.showType, 1);
    EXPECT_EQ (item.startChar, 65);
    EXPECT_EQ (item.vOffset, -300);
    EXPECT_EQ (item.interval, 1);
}

TEST (BarNumberLetters, LettersInBijectiveBase26)
{
    // Without a zero digit, Z at 25 is followed by AA at 26, and AAA comes at 702 because 26 + 676
    // shorter labels are used up. Doubling repeats the letter instead, so 27 is BB and not AB. A
    // start of 99 counts from c, and 20, which is no letter, falls back to a.
    struct Case
    {
        int n;
        int start;
        bool doubleUp;
        const char* text;
    };
    const Case cases[] = {
        {0, 65, false, "A"},    {25, 65, false, "Z"},    {26, 65, false, "AA"},  {27, 65, false, "AB"},
        {51, 65, false, "AZ"},  {52, 65, false, "BA"},   {675, 65, false, "YZ"}, {676, 65, false, "ZA"},
        {701, 65, false, "ZZ"}, {702, 65, false, "AAA"}, {26, 65, true, "AA"},   {27, 65, true, "BB"},
        {0, 99, false, "c"},    {0, 99, true, "c"},      {0, 20, false, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (CBarNumber::Letters (c.n, c.start, c.doubleUp), c.text) << c.n << " " << c.start;
    // 26 and 676 no longer share a label.
    EXPECT_NE (CBarNumber::Letters (26, 65, false), CBarNumber::Letters (676, 65, false));
}

TEST_F (BarNumberTest, WhichBarsShowANumber)
{
    auto& s = FakeContext();
    // Type 0 shows a number at the first bar of the page's first system, type 1 at the first bar
    // of any system, type 2 at intervals, and type 3 nowhere. Type 7 shows it even in the middle
    // of a system. With type 2, a bar that holds a bar number of its own shows it whatever the
    // interval.
    struct Case
    {
        int type;
        int interval;
        bool holds;
        int barIndex;
        bool firstBar;
        bool firstSystem;
        bool shows;
    };
    const Case cases[] = {
        {0, 1, false, 4, true, true, true},   {0, 1, false, 4, true, false, false},
        {1, 1, false, 4, true, false, true},  {1, 1, false, 4, false, true, false},
        {2, 3, false, 3, false, false, true}, {2, 3, false, 4, false, false, false},
        {2, 3, true, 4, false, false, true},  {2, 0, false, 5, false, false, true},
        {3, 1, true, 0, true, true, false},   {7, 1, false, 9, false, false, true},
    };
    for (const auto& c : cases)
    {
        item.showType = (uint8_t) c.type;
        item.interval = (int16_t) c.interval;
        s.barHoldsBarNumber = c.holds;
        // Intervals are counted from this bar. With it at 0 and an interval of 3, bar 3 shows its
        // number and bar 4 does not.
        s.nearestBarNumberBar = 0;
        s.barIndex = c.barIndex;
        s.firstBarOfSystem = c.firstBar;
        s.firstSystemOfPage = c.firstSystem;
        EXPECT_EQ (item.ShowsNumberAtCurrentBar (test::FakeContext()), c.shows) << c.type << " bar " << c.barIndex;
    }
    // Interval 0 behaves as 1, and the layout makes it 1.
    item.Ops().LayOut (item, test::FakeContext());
    EXPECT_EQ (item.interval, 1);
}

TEST_F (BarNumberTest, TextWithPrefixAndOffset)
{
    auto& s = FakeContext();
    // The count starts at 0, so 4 is shown as 5. The item's own offset is added on top: 4 + 1 + 10
    // = 15.
    s.countedNumber = 4;
    item.prefix0 = 'm';
    EXPECT_EQ (item.NumberText (test::FakeContext()), "m5");
    item.prefix1 = '.';
    item.numberOffset = 10;
    EXPECT_EQ (item.NumberText (test::FakeContext()), "m.15");
    item.prefix0 = 0; // the second prefix counts only with the first
    EXPECT_EQ (item.NumberText (test::FakeContext()), "15");
}

TEST_F (BarNumberTest, TrackBeyondTheLastShowsOnTheLast)
{
    FakeContext().trackCount = 3;
    item.track = 9;
    // Tracks count from 0, so with three of them the last is 2.
    EXPECT_EQ (item.ShownTrack (test::FakeContext()), 2);
}

TEST_F (BarNumberTest, DrawsTheTextCentredAndTheLayoutStoresItsWidth)
{
    auto& s = FakeContext();
    s.countedNumber = 11;
    s.barX = 200;
    s.firstBarOfSystem = false;
    item.showType = 4; // every bar
    RecordingArtist artist;
    // LayOut is not handed an artist, so the recording one is made current for the text to be
    // measured with.
    ScopedCurrentArtist current (artist);
    TRect before;
    item.GetBounds (before, test::FakeContext());
    EXPECT_EQ (before.getWidth(), 0); // never laid out: no width yet
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ (item.textWidth, 0) << "drawing only reads";
    item.Ops().LayOut (item, test::FakeContext());
    // There is still one text after LayOut, which measures the number but does not draw it.
    ASSERT_EQ (artist.texts().size(), 1u);
    EXPECT_EQ (artist.texts()[0], "12");
    const auto draws = artist.calls ("DrawText");
    ASSERT_EQ (draws.size(), 1u);
    EXPECT_GT (item.textWidth, 0);
    // Draw ran while the stored width was still 0, yet the text is centred on the bar at 200. It
    // must therefore measure the text itself instead of relying on an earlier layout.
    EXPECT_EQ ((int) draws[0].arg (0), 200 - item.textWidth / 2);
    EXPECT_EQ ((int) draws[0].arg (1), s.OffsetToY (-300));
    TRect after;
    item.GetBounds (after, test::FakeContext());
    EXPECT_EQ (after.getWidth(), item.textWidth);
    EXPECT_EQ (after.getX(), 200 - item.textWidth / 2);
}

TEST_F (BarNumberTest, FirstBarOfSystemKeepsClearOfTheClef)
{
    auto& s = FakeContext();
    s.firstBarOfSystem = true;
    s.staffLeftX = 40;
    s.clefKind = 0;
    item.SetJustification (0);
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    item.Draw (artist, test::FakeContext());
    const auto draws = artist.calls ("DrawText");
    ASSERT_EQ (draws.size(), 1u);
    // Left-justified text starts one space to the right of the staff's edge. It is also raised by
    // one and a half spaces, which is 3 * 8 / 2 = 12 units for a space of 8.
    EXPECT_EQ ((int) draws[0].arg (0), 40 + s.GetSpaceSize());
    EXPECT_EQ ((int) draws[0].arg (1), s.OffsetToY (-300) - 3 * s.GetSpaceSize() / 2);
}

TEST_F (BarNumberTest, DragStopsAt1200AndAltMovesTheBox)
{
    auto& s = FakeContext();
    TDragContext c;
    c.dx = 5;
    c.dy = 900;
    item.Drag (c, test::FakeContext());
    // Two drags of 900 add up to more than 1200, so the vertical offset stops there, while the
    // horizontal one just adds up to 10. Both end up in the context, not in the item.
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (s.barNumberVOffset, 1200);
    EXPECT_EQ (s.barNumberHOffset, 10);
    // With Alt held the same movement goes to the margins of the enclosure, and the number keeps
    // its place.
    DragState().alt = true;
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (item.enclosure.widthMargin, 5);
    EXPECT_EQ (item.enclosure.heightMargin, 900);
}

TEST_F (BarNumberTest, XmlRoundTrip)
{
    // The fields get values that differ from a new item's, so one that is not written or not read
    // back shows up as a difference.
    item.SetUseChar (true);
    item.SetShowEnclosure (true);
    item.SetPosition (2);
    item.track = 3;
    item.showType = 2;
    item.startChar = 99;
    item.hOffset = -40;
    item.numberOffset = 7;
    item.interval = 5;
    item.prefix0 = 'b';
    item.enclosure.kind = 2;
    item.enclosure.widthMargin = 3;
    item.enclosure.thickness = 2;
    item.SetClock (480);
    item.SetSlot (300);
    ExpectRoundTrip (item);
    ExpectRoundTrip (item); // twice, with defaults re-read

    // A new item doubles up, but a false flag is written by leaving the attribute out. Reading
    // must therefore take its absence as false and not keep the default.
    item.SetDoubleUp (false);
    ExpectRoundTrip (item);
    auto e = WriteKindXml (item);
    EXPECT_EQ (e->getTagName(), "BarNumber");
    EXPECT_FALSE (e->hasAttribute ("doubleUp"));
    // The width is worked out by the layout, so it is not stored.
    EXPECT_FALSE (e->hasAttribute ("textWidth"));
}

TEST_F (BarNumberTest, DamagedAttributesAreClampedToTheirFields)
{
    // Values outside a field's range must stop at its nearest end instead of wrapping. Cut down to
    // 16 bits, 70000 would become 4464; clamped, it is 32767. The negative start character becomes
    // 0.
    auto e = Parse ("<BarNumber status=\"10\" type=\"99999\" startChar=\"-4\" interval=\"70000\" "
                    "textJustification=\"9\" font=\"\" prefix0=\"300\"/>");
    Record back;
    ReadKindXml (*e, CBarNumber::kCode, back);
    const auto& b = back.As<CBarNumber>();
    EXPECT_EQ (b.GetSize(), 54);
    EXPECT_EQ (b.showType, 255);
    EXPECT_EQ (b.startChar, 0);
    EXPECT_EQ (b.interval, 32767);
    EXPECT_EQ (b.Justification(), 3);
    EXPECT_EQ (b.prefix0, 127);
}
