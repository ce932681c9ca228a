/*
 * Exercises the XML form of item records, from the ops object that reads and writes the attributes
 * of one record up to the element functions that also pick the kind. Records live in raw byte
 * buffers: ConstructItemByType gives the bytes a kind, and Ops() then leads to the code for that
 * kind. Round trips write one record to an element and read that element into a second buffer, so
 * no expected value can be a leftover of the first. Further tests feed in missing or out-of-range
 * attributes and cover pixel conversion, the integer helpers and text enclosures.
 */
#include "support/CheckedXmlOut.h"
#include "support/FakeItemContext.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"

#include <gtest/gtest.h>

#include <array>

using namespace kantorel;

namespace
{
// A record's length depends on its kind and may reach kMaxItemSize, so the buffer takes the
// largest case and Bar() views its start as the common header. The zeroed bytes are no usable item
// until ConstructItemByType or WriteEndMarker has filled them. The alignment matters because Bar()
// casts plain bytes to a class with wider fields.
struct Scratch
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    CBarItem* Bar() { return reinterpret_cast<CBarItem*> (bytes.data()); }
};

XmlTreePtr Parse (const char* text)
{
    return XmlTree::FromText (juce::String (text));
}
} // namespace

TEST (ItemXml, BarItemRoundTripsWithLengthSizeMinusEight)
{
    Scratch s;
    ConstructItemByType (20, s.Bar(), kMaxItemSize);
    CBarItem& item = *s.Bar();
    item.InitItem (5, 720, 512);
    item.SetStaff (2);
    item.SetAlterId (9);
    item.SetMuted (true);
    item.SetHidden (true);
    item.colour = 4;
    item.playOffset = -12;
    item.scalePct = 80;
    item.SetSelected (true);

    // The root gets its name from GetTypeName here, and WriteXml then fills in the attributes.
    // WriteItemXml, tested further down, delivers both in one call.
    XmlTree eTree (item.Ops().GetTypeName (item));
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { item.Ops().WriteXml (item, out); });
    EXPECT_EQ (e.getTagName(), "Dynamic");
    // The written length leaves out 8 bytes of the record: a size of 46 is stored as 38, and
    // reading adds the 8 again.
    EXPECT_EQ (e.getIntAttribute ("length"), 46 - 8);
    EXPECT_EQ (e.getIntAttribute ("status"), 20);

    Scratch t;
    // The target starts as an end marker, so ConstructItemByType has to replace an existing type
    // and not just fill zeroed bytes.
    WriteEndMarker (t.Bar());
    ConstructItemByType (20, t.Bar(), kMaxItemSize);
    t.Bar()->Ops().ReadXml (*t.Bar(), e);
    const CBarItem& back = *t.Bar();
    EXPECT_EQ (back.size, 46);
    EXPECT_EQ (back.type, 20);
    EXPECT_EQ (back.scalePct, 80);
    EXPECT_EQ (back.GetVoice(), 5);
    EXPECT_EQ (back.GetStaff(), 2);
    EXPECT_EQ (back.GetAlterId(), 9);
    EXPECT_TRUE (back.IsMuted());
    EXPECT_TRUE (back.IsHidden());
    EXPECT_EQ (back.clock, 720);
    EXPECT_EQ (back.slot, 512);
    EXPECT_EQ (back.colour, 4);
    EXPECT_EQ (back.playOffset, -12);
    EXPECT_FALSE (back.IsSelected()); // reading never selects
}

TEST (ItemXml, DefaultsAreOmittedAndReadBack)
{
    Scratch s;
    ConstructItemByType (18, s.Bar(), kMaxItemSize);
    s.Bar()->InitItem (0, 0, 0);
    XmlTree eTree ("Clef");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { s.Bar()->Ops().WriteXml (*s.Bar(), out); });
    for (auto* name : {"scalePct", "staff", "alterId", "mute", "hidden", "voice", "color", "offsetClock"})
        EXPECT_FALSE (e.hasAttribute (name)) << name;
    EXPECT_TRUE (e.hasAttribute ("clock"));
    EXPECT_TRUE (e.hasAttribute ("slot"));

    // A record holding a scale reads 0 from an element without "scalePct".
    Scratch t;
    ConstructItemByType (18, t.Bar(), kMaxItemSize);
    // Scale and voice are set to non-zero values first. Otherwise a reader that skipped missing
    // attributes would pass, since a new record could already hold 0 in both.
    t.Bar()->scalePct = 50;
    t.Bar()->SetVoice (3);
    t.Bar()->Ops().ReadXml (*t.Bar(), e);
    EXPECT_EQ (t.Bar()->scalePct, 0);
    EXPECT_EQ (t.Bar()->GetVoice(), 0);
}

TEST (ItemXml, LengthIsClampedToTheKindAndTheScratchLimit)
{
    struct Case
    {
        const char* length;
        int size;
    };
    // A line break's fixed size is 28.
    for (auto c : {Case{"12", 28}, Case{"-500", 28}, Case{"40", 48}, Case{"41", 50}, Case{"8184", 8192},
                   Case{"8185", 8192}, Case{"99999999999999999999", 8192}, Case{"junk", 28}})
    {
        Scratch s;
        WriteEndMarker (s.Bar());
        ConstructItemByType (228, s.Bar(), kMaxItemSize);
        XmlTree eTree ("LineBreak");
    auto& e = *eTree.Root();
        e.setAttribute ("length", c.length);
        e.setAttribute ("status", 228);
        s.Bar()->Ops().ReadXml (*s.Bar(), e);
        EXPECT_EQ (s.Bar()->size, c.size) << c.length;
    }
    // A bare bar item: "length" 12 reads back as size 20.
    Scratch b;
    ConstructItemByType (255, b.Bar(), kMaxItemSize);
    XmlTree eTree ("EOB");
    auto& e = *eTree.Root();
    e.setAttribute ("length", 12);
    b.Bar()->Ops().ReadXml (*b.Bar(), e);
    EXPECT_EQ (b.Bar()->size, 20);
}

TEST (ItemXml, OutOfRangeFieldsAreCappedByTheirWidth)
{
    // Values are held at the nearest limit and never wrapped. Kept to its low 16 bits, a clock of
    // 70000 would turn into 4464, and a colour of 300 would become 44 in one byte; the expected
    // results are 32767 and 255.
    auto e = Parse (R"(<Clef status="18" voice="12" staff="-3" alterId="99" clock="70000"
                         slot="-99999" color="300" offsetClock="-1000" scalePct="900"/>)");
    Scratch s;
    ConstructItemByType (18, s.Bar(), kMaxItemSize);
    constexpr TItemOps<CBarItem> barItemBase; // the header fields, as every kind reads them first
    barItemBase.ReadXml (*s.Bar(), *e);
    EXPECT_EQ (s.Bar()->GetVoice(), 7);
    EXPECT_EQ (s.Bar()->GetStaff(), 0);
    EXPECT_EQ (s.Bar()->GetAlterId(), 15);
    EXPECT_EQ (s.Bar()->clock, 32767);
    EXPECT_EQ (s.Bar()->slot, -32768);
    EXPECT_EQ (s.Bar()->colour, 255);
    EXPECT_EQ (s.Bar()->playOffset, -128);
    EXPECT_EQ (s.Bar()->scalePct, 255);
}

TEST (ItemXml, AStatusNamingAnotherKindDoesNotChangeTheRecordsKind)
{
    // The record was revived as a clef (24 bytes); a status of 255 or of a larger kind
    // must not turn it into an end marker or a record larger than itself.
    for (const char* status : {"255", "19", "300", "-4"})
    {
        Scratch s;
        ConstructItemByType (18, s.Bar(), kMaxItemSize);
        XmlTree eTree ("Clef");
    auto& e = *eTree.Root();
        e.setAttribute ("status", status);
        // Matches the clef's own size, 16 + 8 = 24, so the status is the only attribute at odds
        // with the record.
        e.setAttribute ("length", 16);
        s.Bar()->Ops().ReadXml (*s.Bar(), e);
        EXPECT_EQ (s.Bar()->type, 18) << status;
    }
}

// Checks the conversion from page units to pixels and back. The factor is (zoom + 25) / 1600, so
// 160 units at zoom 75 are 160 x 100 / 1600 = 10 pixels; printing gives four times as many.
TEST (ItemUnits, ScaleAndPixelConversions)
{
    test::TViewItemContext view;
    auto& context = view.drawing;
    Scratch s;
    ConstructItemByType (18, s.Bar(), kMaxItemSize);
    const CBarItem& item = *s.Bar();
    const auto& ops = item.Ops();
    EXPECT_FLOAT_EQ (ops.ScaleSize (item, 160.0f, view), 160.0f); // no score current

    context.scoreCurrent = true;
    context.zoom = 75;
    EXPECT_EQ (ops.ToPixels (item, 160.0f, view), 10);
    context.printing = true;
    EXPECT_EQ (ops.ToPixels (item, 160.0f, view), 40);
    // The same context serves all later conversions, so the printing factor has to be switched off
    // again.
    context.printing = false;

    for (int zoom : {0, 25, 50, 75, 100, 175, 375})
    {
        context.zoom = zoom;
        for (float v : {0.0f, 1.0f, 17.0f, 160.0f, 333.0f, 1000.0f})
        {
            const int px = ops.ToPixels (item, v, view);
            // Many unit values share one pixel, 16 of them at zoom 75, so FromPixels cannot return
            // the original value. It must return the smallest unit that still maps to that pixel:
            // back gives px again, and back - 1 gives less.
            const int back = ops.FromPixels (item, px, view);
            EXPECT_EQ (ops.ToPixels (item, (float) back, view), px) << zoom << " " << v;
            EXPECT_LT (ops.ToPixels (item, (float) (back - 1), view), px) << zoom << " " << v;
        }
    }
    // The item's own scale applies first.
    context.zoom = 75;
    // At 50 percent the 160 units shrink to 80, and 80 / 16 is 5 pixels.
    s.Bar()->scalePct = 50;
    EXPECT_EQ (ops.ToPixels (item, 160.0f, view), 5);
}

#include "items/ItemScratch.h"

TEST (ItemXml, ElementRoundTripThroughTheScratchRecord)
{
    Scratch s;
    ConstructItemByType (16, s.Bar(), kMaxItemSize);
    s.Bar()->InitItem (2, 960, 300);
    auto element = WriteItemXml (*s.Bar());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "Beam");
    EXPECT_EQ (element->getIntAttribute ("length"), 42);

    auto scratch = std::make_unique<TItemScratch>();
    ASSERT_TRUE (ReadItemXml (*element, *scratch).wasOk());
    const CBarItem& back = *scratch->Item();
    EXPECT_EQ (back.size, 50);
    EXPECT_EQ (back.type, 16);
    EXPECT_EQ (back.clock, 960);
    EXPECT_EQ (back.slot, 300);
    EXPECT_EQ (back.GetVoice(), 2);
    EXPECT_FALSE (back.IsDeleted());

    // Without "status" the element name gives the kind.
    auto byName = Parse (R"(<Decrescendo clock="10" slot="2"/>)");
    // The scratch record still holds the beam from the first read. Type 19 and size 132 show that
    // a read replaces the old record completely, its size included.
    ASSERT_TRUE (ReadItemXml (*byName, *scratch).wasOk());
    EXPECT_EQ (scratch->Item()->type, 19);
    EXPECT_EQ (scratch->Item()->size, 132);

    // Kinds without a name are not written.
    Scratch l;
    ConstructItemByType (175, l.Bar(), kMaxItemSize);
    EXPECT_EQ (WriteItemXml (*l.Bar()), nullptr);
}

// Covers the ways ReadItemXml refuses an element: an unknown name, an unknown code, an unreadable
// status, and known kinds that cannot stand in a cell. A status that is present is judged even if
// the element name is valid, as with Beam and 300. The caller still gets a well-formed record
// after a failure.
TEST (ItemXml, BadElementsGiveADeletedBareRecordAndAClearError)
{
    struct Case
    {
        const char* xml;
        const char* message;
    };
    for (auto c :
         {Case{R"(<Wobble clock="0"/>)", "Unknown item type \"Wobble\""},
          Case{R"(<Beam status="300"/>)", "Unknown item type code 300"},
          Case{R"(<Beam status="41" length="4000"/>)", "Unknown item type code 41"},
          Case{R"(<Beam status="x"/>)", "unreadable status"}, Case{R"(<EOB status="255"/>)", "cannot stand in a cell"},
          Case{R"(<CTrack status="3"/>)", "cannot stand in a cell"}})
    {
        auto element = Parse (c.xml);
        auto scratch = std::make_unique<TItemScratch>();
        const juce::Result result = ReadItemXml (*element, *scratch);
        EXPECT_TRUE (result.failed()) << c.xml;
        EXPECT_TRUE (result.getErrorMessage().contains (c.message)) << result.getErrorMessage();
        EXPECT_TRUE (scratch->Item()->IsDeleted()) << c.xml;
        // The case with length 4000 matters here: a refused element must not pass its length on to
        // the record.
        EXPECT_EQ (scratch->Item()->size, kBarItemHeaderSize) << c.xml;
        EXPECT_FALSE (scratch->Item()->IsEndMarker()) << c.xml;
    }

    // A "length" below or beyond what the kind may hold gives the kind's computed size.
    for (const char* length : {"0", "-8", "9000", "2147483648"})
    {
        // The pointer from toRawUTF8 belongs to a temporary string that lives until the end of
        // this statement; Parse builds its own string from it before then.
        auto element = Parse ((juce::String (R"(<Clef status="18" length=")") + length + "\"/>").toRawUTF8());
        auto scratch = std::make_unique<TItemScratch>();
        EXPECT_TRUE (ReadItemXml (*element, *scratch).wasOk());
        EXPECT_EQ (scratch->Item()->size, 24) << length;
    }
}

#include "util/Xml.h"

// CapCount takes the count, the largest value the field can hold, the bytes left and the bytes per
// entry, and returns the smallest of the limits, never below 0. With 1000 bytes left, 1000 / 16 =
// 62 entries would fit, so the field's 7 decides; with 160 bytes left, room for 10 decides.
TEST (ItemXml, CountsFromFilesAreCappedByFieldAndRoom)
{
    EXPECT_EQ (CapCount (5, 7, 1000, 16), 5);
    EXPECT_EQ (CapCount (500, 7, 1000, 16), 7);  // field width
    EXPECT_EQ (CapCount (50, 255, 160, 16), 10); // room left
    EXPECT_EQ (CapCount (-3, 255, 160, 16), 0);
    EXPECT_EQ (CapCount (1LL << 40, 32767, -5, 8), 0); // no room at all

    int64_t v = 0;
    EXPECT_TRUE (ParseInteger (" -42 ", v));
    EXPECT_EQ (v, -42);
    // Overflow counts as success and gives the largest int64_t, which lets callers clamp it like
    // any large number. Only text without digits is refused.
    EXPECT_TRUE (ParseInteger ("99999999999999999999999", v));
    EXPECT_EQ (v, std::numeric_limits<int64_t>::max());
    EXPECT_FALSE (ParseInteger ("abc", v));
    EXPECT_FALSE (ParseInteger ("-", v));
}

TEST (ItemXml, EnclosureAttributesAndFrame)
{
    TEnclosure enclosure{};
    enclosure.kind = 2;
    enclosure.widthMargin = 16;
    enclosure.heightMargin = 32;
    enclosure.xOffset = -48;
    enclosure.yOffset = 64;
    enclosure.thickness = 3;
    XmlTree eTree ("Text");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { WriteEnclosureXml (enclosure, out); });
    // The order is x offset, y offset, width margin, height margin. The four values differ, so a
    // swap would show.
    EXPECT_EQ (e.getStringAttribute ("enclBounds"), "-48 64 16 32");

    TEnclosure back{};
    // Set to a value other than 3, so the later check proves that "enclThickness" was read.
    back.thickness = 9;
    ReadEnclosureXml (back, e);
    EXPECT_EQ (back.kind, 2);
    EXPECT_EQ (back.xOffset, -48);
    EXPECT_EQ (back.yOffset, 64);
    EXPECT_EQ (back.widthMargin, 16);
    EXPECT_EQ (back.heightMargin, 32);
    EXPECT_EQ (back.thickness, 3);

    // Without "enclBounds" the four fields are zeroed; without "enclThickness" it is kept.
    XmlTree bareTree ("Text");
    auto& bare = *bareTree.Root();
    ReadEnclosureXml (back, bare);
    EXPECT_EQ (back.kind, 0);
    EXPECT_EQ (back.xOffset, 0);
    EXPECT_EQ (back.heightMargin, 0);
    EXPECT_EQ (back.thickness, 3);

    // The frame grows by the margins in pixels and shifts by the offsets (no score: 1/16).
    Scratch s;
    ConstructItemByType (29, s.Bar(), kMaxItemSize);
    // At 1/16 the margins are 1 and 2 pixels and the offsets -3 and 4. The left edge is 10 - 1 - 3
    // = 6 and the right edge 50 + 1 - 3 = 48, so margins act on both sides but offsets move the
    // whole frame.
    const TRect frame = EnclosureFrame (*s.Bar(), {10, 20}, {50, 40}, enclosure, kUnplacedContext);
    EXPECT_EQ (frame, TRect::leftTopRightBottom (9 - 3, 18 + 4, 51 - 3, 42 + 4));
}
