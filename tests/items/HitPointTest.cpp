/*
 * Checks the hit point item, a named mark with a video position, and the XML of group names. The
 * item tests share the record hit, prepared with a name and a font in SetUp, and draw it into the
 * fixture's artist with the fake context. FakeContext() hands out a shared object, so what a test
 * sets on it reaches the following Draw. The GroupName test needs no fixture and works on plain
 * values.
 */
#include "support/CheckedXmlOut.h"
#include "items/HitPoint.h"
#include "items/GroupName.h"
#include "support/FakeItemContext.h"

#include "util/Xml.h"
#include "TextAndJumpTestSupport.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class HitPointItem : public TextAndJumpFixture
{
protected:
    Record<CHitPoint> hit{CHitPoint::kCode};
    void SetUp() override
    {
        TextAndJumpFixture::SetUp();
        hit->SetText ("Cut to exterior");
        hit->font = {0, 10, 0, 0};
    }
};
} // namespace

TEST_F (HitPointItem, LabelShowsNamePositionAndTimeCode)
{
    ScopedCurrentArtist current (artist);
    auto& ctx = FakeContext();
    ctx.barIndex = 2;
    ctx.beatClocks = 480;
    hit->clock = 720;
    hit->SetVideoPosition (61500.0); // 1 min 1.5 s
    hit->Draw (artist, test::FakeContext());
    const auto texts = artist.texts();
    ASSERT_EQ (texts.size(), 3u) << artist.dump();
    EXPECT_EQ (texts[0], "Cut to exterior");
    // The bar is shown one-based, so index 2 becomes 3. Clock 720 with 480 clocks per beat is one
    // full beat and 240 over, which is beat 2, clock 240.
    EXPECT_EQ (texts[1], "3:2:240");
    EXPECT_EQ (texts[2], FormatTimeCode (0, 61500.0));
    // The fixed text guards FormatTimeCode itself, as the line above would pass with the same
    // mistake on both sides. 61500 ms is 1 min 1 s, and the remaining 500 ms give frame 12.
    EXPECT_EQ (texts[2], "00:01:01:12");
    EXPECT_EQ (TopCalls (artist, "StrokeRect").size(), 1u);
}

TEST_F (HitPointItem, TextFormDrawsOnlyTheName)
{
    ScopedCurrentArtist current (artist);
    FakeContext().timeCodePos = 1;
    hit->Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.texts(), (std::vector<juce::String>{"Cut to exterior"}));
    EXPECT_EQ (TopCalls (artist, "StrokeRect").size(), 0u);
}

TEST_F (HitPointItem, HitPointsPastTheEndAreKeptAndShownAtTheEnd)
{
    struct Case
    {
        int bar, slot, bars, shownBar, shownSlot;
    };
    // Bars count from 0, so with 10 bars the last is 9. Bar 10 is shown there at slot 1024, a
    // negative bar at the very start, and with no bars at all the result is -1 with the slot
    // unchanged.
    for (const Case& c : {Case{3, 100, 10, 3, 100}, Case{10, 100, 10, 9, 1024}, Case{400, 0, 10, 9, 1024},
                          Case{-2, 50, 10, 0, 0}, Case{0, 5, 0, -1, 5}})
    {
        int slot = 0;
        EXPECT_EQ (CHitPoint::ShownPlace (c.bar, c.slot, c.bars, slot), c.shownBar) << c.bar;
        EXPECT_EQ (slot, c.shownSlot) << c.bar;
    }
}

TEST_F (HitPointItem, NamesAreCutAtWholeCharactersAndRoundTripInAnyScript)
{
    juce::String longName;
    for (int i = 0; i < 30; ++i)
        longName += juce::String::fromUTF8 ("é"); // 60 bytes
    // The four bytes of this character would fill 60 to 63 and leave no room for the closing zero
    // at 63. It is dropped whole, since a partial cut would leave invalid UTF-8.
    longName += juce::String::fromUTF8 ("🎬");     // would end at byte 64
    hit->SetText (longName);
    EXPECT_EQ ((int) std::strlen (hit->GetText().toRawUTF8()), 60);
    EXPECT_EQ (hit->text[63], 0);

    for (const char* name : {"Szene 3 — Außen", "場面転換", "مشهد", "🎬 cut"})
    {
        hit->SetText (juce::String::fromUTF8 (name));
        // More digits than a short decimal form keeps; the position is compared for exact equality
        // below.
        hit->SetVideoPosition (12345.678901234567);
        hit->enclosure = {1, 0, 4, 4, 0, 0, 6};
        RoundTrip trip (*hit);
        ASSERT_TRUE (trip.result.wasOk());
        EXPECT_EQ (trip.first, trip.second);
        EXPECT_STREQ (trip.Back<CHitPoint>().GetText().toRawUTF8(), name);
        EXPECT_EQ (trip.Back<CHitPoint>().GetVideoPosition(), hit->GetVideoPosition());
        // Compares everything behind the first 12 bytes, including unused text bytes. A short name
        // must therefore leave no remains of the longer one set before it.
        EXPECT_EQ (std::memcmp (trip.Back<CHitPoint>().Bytes() + 12, hit->Bytes() + 12, 120 - 12), 0);
    }
    auto e = XmlTree::FromText (R"(<HitPoint status="51" Text="x"/>)");
    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (*e, s).wasOk());
    // A missing position attribute reads as 0.
    EXPECT_EQ (reinterpret_cast<const CHitPoint*> (s.bytes)->GetVideoPosition(), 0.0);
}

TEST (GroupName, WritesOffsetsOnlyWhenSetAndReadsMissingNamesEmpty)
{
    TGroupName plain{2, 5, 0, 0, 0, 0, "Strings", "Str."};
    XmlTree eTree ("GroupName");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { WriteGroupNameXml (plain, out); });
    // The four zero offsets are left out, which leaves the two tracks, the name and the
    // abbreviation.
    EXPECT_EQ (e.getNumAttributes(), 4);
    EXPECT_EQ (e.getAttributeName (0), "topTrack");
    EXPECT_EQ (e.getAttributeName (3), "abbr");

    TGroupName full{
        0, 3, 10, -20, 30, -40, juce::String::fromUTF8 ("Cordes à l'archet"), juce::String::fromUTF8 ("弦")};
    auto list = WriteGroupNamesXml ({plain, full});
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getIntAttribute ("numItems"), 2);
    // The parsed tree is a temporary that lives until the end of this statement, long enough for
    // the read.
    const auto back = ReadGroupNamesXml (*XmlTree::FromText (list->toString()));
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[0], plain);
    EXPECT_EQ (back[1], full);
    // An empty list gives no element at all, so callers have to expect null.
    EXPECT_EQ (WriteGroupNamesXml ({}), nullptr);

    auto partial = XmlTree::FromText (R"(<GroupNames numItems="9"><Item topTrack="1" name="Brass"/></GroupNames>)");
    const auto read = ReadGroupNamesXml (*partial);
    ASSERT_EQ (read.size(), 1u); // the children present, whatever numItems says
    EXPECT_EQ (read[0].name, "Brass");
    EXPECT_EQ (read[0].abbr, "");
    EXPECT_EQ (read[0].bottomTrack, 0);
}
