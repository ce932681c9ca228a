// Damaged and hand-made elements for every item of this family: whatever the attributes
// say, the record revives within the scratch record, its size is its computed size and
// its texts stay whole, terminated UTF-8.

#include "support/FakeItemContext.h"
#include "items/HitPoint.h"
#include "items/Jumper.h"
#include "items/Lyric.h"
#include "items/MultiRest.h"
#include "items/PageText.h"
#include "items/Symbol.h"
#include "items/Text.h"

#include "util/Xml.h"
#include "TextAndJumpTestSupport.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The damage sits in the attribute values and counts, not in the markup: each entry has to parse,
// because the test asserts a tree before it reads a record. The status of each row is the code
// that the dispatch test below pairs with the tag name, so a new row needs a matching pair.
const char* const kDamaged[] = {
    R"(<Text status="29" length="-900" dataLength="30000" type="99999999999" noStyles="0"><Styles numStyles="-5" numBreaks="abc"/></Text>)",
    R"(<Text status="29" length="32766" dataLength="-2" text="x"><Styles numStyles="40000" style0-startPosition="99999" style39999-font="nofont,-3,999"/></Text>)",
    R"(<PageText status="12" noStyles="1" font=",,," location="-7" pageNumber="-32769" text="&#xD800;"/>)",
    R"(<Lyric status="24" dataLength="99" verse="-40" numNotes="900" data="🎵🎵🎵🎵🎵🎵🎵🎵🎵🎵" childOffset="1,2,3,4,5"/>)",
    R"(<Jumper status="48" type="-1" numPasses="1e9" targetBar="70000"/>)",
    R"(<TextJumper status="49" textHOffset="99999999999999999999" font="Times New Roman" charFont="," text="#1#2#1#2#1#2#1#2#1#2#1#2#1#2#1#2#1#2"/>)",
    R"(<Symbol status="22" data="-1" isBarType="yes" font="x,1"><Playback ctrlNum="300" velValue="-99999"/></Symbol>)",
    R"(<MultiRest status="39" pctWidth="-3" endCap="-1" hOffset="zz"/>)",
    R"(<HitPoint status="51" videoPosition="nan" Text="">)"
    R"(</HitPoint>)",
    R"(<HitPoint status="51" videoPosition="1e400" enclBounds="1,2"/>)",
};

bool IsWholeUtf8 (const juce::String& s)
{
    const char* p = s.toRawUTF8();
    return juce::CharPointer_UTF8::isValidString (p, (int) std::strlen (p));
}
} // namespace

TEST (TextAndJumpBadInput, DamagedElementsReviveWithinBounds)
{
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    for (const char* xml : kDamaged)
    {
        auto e = XmlTree::FromText (juce::String::fromUTF8 (xml));
        ASSERT_NE (e, nullptr) << xml;
        TItemScratch s;
        const auto result = ReadItemXml (*e, s);
        ASSERT_TRUE (result.wasOk()) << xml;
        const CBarItem& item = *s.Item();
        // The handler follows from the type the revived record carries, not from the tag in the
        // row, so the checks below judge what was really built.
        const auto& ops = ItemOps (item.type);
        EXPECT_GE (item.GetSize(), kBarItemHeaderSize) << xml;
        EXPECT_LE (item.GetSize(), kMaxItemSize) << xml;
        // Adding one and clearing the lowest bit rounds up to even: a computed 77 gives 78, while
        // 78 stays 78.
        EXPECT_EQ (item.GetSize(), (ops.ComputeSize (item) + 1) & ~1) << xml;

        switch (item.type)
        {
            case CText::kCode:
            case CPageText::kCode:
            {
                const auto& t = static_cast<const CText&> (item);
                EXPECT_TRUE (IsWholeUtf8 (t.GetText())) << xml;
                EXPECT_LE (t.GetStyleCount(), CText::kMaxStyles);
                EXPECT_LE (t.GetBreakCount(), CText::kMaxBreaks);
                break;
            }
            case CLyric::kCode:
            {
                const auto& l = static_cast<const CLyric&> (item);
                // The limit counts bytes, not characters: the row is filled with four-byte
                // characters, so a cut by character count would let far too much through.
                EXPECT_LE ((int) std::strlen (l.GetText().toRawUTF8()), CLyric::kMaxTextBytes);
                EXPECT_TRUE (IsWholeUtf8 (l.GetText()));
                // The row lists five offsets, and entry 1 must still hold the second of them.
                // Another Lyric row in the table would need the same value here.
                EXPECT_EQ (l.childOffset[1], 2);
                break;
            }
            case CTextJumper::kCode:
                // The row's text is 36 bytes long, so byte 31 is zero only when the text was cut
                // to leave room for its terminator.
                EXPECT_EQ (static_cast<const CTextJumper&> (item).text[31], 0);
                break;
            case CMultiRest::kCode:
                // A width of -3 that wrapped round in an unsigned byte would read 253, so the
                // upper bound is the side that shows it.
                EXPECT_LE (static_cast<const CMultiRest&> (item).pctWidth, 100);
                break;
            case CHitPoint::kCode:
                // One row gives nan and the other 1e400, which is beyond the range of a double and
                // would become infinity if taken as it stands.
                EXPECT_TRUE (std::isfinite (static_cast<const CHitPoint&> (item).GetVideoPosition()));
                break;
            default:
                break;
        }

        // Writing, drawing and hit-testing the revived record never fault either.
        EXPECT_NE (WriteItemXml (item), nullptr);
        auto copy = s; // draw a copy: drawing may refresh run-time fields
        ItemOps (copy.Item()->type).Draw (*copy.Item(), artist, test::FakeContext());
        TRect r;
        ops.GetBounds (item, r, test::FakeContext());
        ops.HitTest (item, {10, 10}, test::FakeContext());
    }
}

TEST (TextAndJumpOps, EachCodeDispatchesToItsOwnRecord)
{
    struct Case
    {
        int code;
        const char* name;
        // The fixed size leaves out the text behind the record: a lyric counts 44 here, yet comes
        // to 48 once it holds two letters.
        int fixedSize;
    };
    for (const Case& c :
         {Case{12, "PageText", 76}, Case{22, "Symbol", 70}, Case{24, "Lyric", 44}, Case{29, "Text", 76},
          Case{39, "MultiRest", 26}, Case{48, "Jumper", 30}, Case{49, "TextJumper", 86}, Case{51, "HitPoint", 120}})
    {
        ASSERT_NE (TextAndJumpOps (c.code), nullptr) << c.code;
        EXPECT_EQ (ItemTypeInfo (c.code).fixedSize, c.fixedSize) << c.code;
        TItemScratch s;
        s.Reset();
        ConstructItemByType (c.code, s.Item(), kMaxItemSize);
        EXPECT_EQ (ItemOps (c.code).GetTypeName (*s.Item()), c.name);
        auto e = WriteItemXml (*s.Item());
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (e->getTagName(), c.name);
    }
    // A code of another family has no handler here and dispatches to none of these.
    EXPECT_EQ (TextAndJumpOps (20), nullptr);
    for (const int code : { 12, 22, 24, 29, 39, 48, 49, 51 })
        EXPECT_NE (&ItemOps (20), &ItemOps (code)) << code;
    // Lyrics and texts answer their own sizes through the handler.
    TItemScratch s;
    s.Reset();
    ConstructItemByType (24, s.Item(), kMaxItemSize);
    reinterpret_cast<CLyric*> (s.bytes)->SetText ("la");
    // The fixed 44 bytes, two letters and a terminator make 47, which is rounded up to an even 48.
    EXPECT_EQ (ItemOps (24).ComputeSize (*s.Item()), 48);
}
