/*
 * Tests the key signature record and the ops object that stores, draws, measures and deletes it.
 * The first tests need only the record: they check how the previous key, the new key and the
 * cancel type decide the number of symbols and naturals, and how values survive XML and the older
 * format. The fixture tests add a fake context whose callbacks stand in for the staff and the
 * score, so they check what the ops hand over and not how the signs are painted.
 */
#include "support/CheckedXmlOut.h"
#include "items/KeySig.h"
#include "../support/RecordingArtist.h"
#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/SymbolItemOps.h"
#include "items/ItemContext.h"
#include "util/Xml.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Key codes as KeyTable numbers them: 1..7 flats, 8..14 sharps.
constexpr int Flats (int n)
{
    return n;
}
// Zero needs its own case, because no accidentals has the single code 0; adding 7 would give the
// code for seven flats.
constexpr int Sharps (int n)
{
    return n == 0 ? 0 : n + 7;
}

// Builds a record as if the key changed from prev to key. Both are key codes, so a bare 3 means
// three flats, while three sharps must be passed as Sharps (3), which is 10.
CKeySig MakeKeySig (int prev, int key, int cancel)
{
    CKeySig k{};
    k.InitKeySig (key, 0, 0);
    k.prevKey = (uint8_t) prev;
    k.SetCancelType (cancel);
    return k;
}

// A new fixture object is made for each test, so callbacks and geometry set in one test cannot
// reach the next.
struct KeySigFixture : ::testing::Test
{
    test::TFakeItemContext ctx;
    void SetUp() override {}
    void TearDown() override {}
};
} // namespace

TEST (KeySig, RecordLayoutAndAccidentalCountOfEveryKey)
{
    EXPECT_EQ (ItemTypeInfo (CKeySig::kType).fixedSize, CKeySig::kSize);
    for (int k = 0; k <= 7; ++k)
        EXPECT_EQ (CKeySig::AccidentalCount (Flats (k)), k);
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ (CKeySig::AccidentalCount (Sharps (k)), k);
    EXPECT_EQ (CKeySig::AccidentalCount (kMixedKey), KeyTable[kMixedKey].count);
    // The pitch tables agree: a flat key's count is its row's count.
    for (int k = 0; k < kNumKeys; ++k)
        EXPECT_EQ (CKeySig::AccidentalCount (k), GetKeyAccidentalCount (k)) << k;
}

TEST (KeySig, SymbolAndCancelCountsFollowTheExamples)
{
    struct Case
    {
        int prev, key, cancel, symbols, naturals;
    };
    // The symbol count is the new key's accidentals plus the naturals. Going from four sharps to
    // two gives 2 + 2 = 4 if only the changed ones are cancelled and 2 + 4 = 6 if all are. Going
    // from two sharps to five gives just 5 even with kCancelAll, as no accidental is taken away.
    const Case cases[] = {
        {Sharps (4), Sharps (2), CKeySig::kCancelChanged, 4, 2},
        {Sharps (4), Sharps (2), CKeySig::kCancelAll, 6, 4},
        {Sharps (4), Sharps (2), CKeySig::kCancelNone, 2, 0},
        {Flats (2), Sharps (4), CKeySig::kCancelChanged, 6, 2},
        {Flats (3), 0, CKeySig::kCancelChanged, 3, 3},
        {Flats (3), 0, CKeySig::kCancelAll, 3, 3},
        {Sharps (2), Sharps (5), CKeySig::kCancelAll, 5, -1},
        {Flats (5), Sharps (2), CKeySig::kCancelNone, 2, 0},
        {Sharps (4), Sharps (2), 3, 4, 2},                 // 3 counts like Only changed
        {Flats (2), Flats (2), CKeySig::kCancelAll, 2, 0}, // the same key cancels nothing
        {Flats (4), Flats (1), CKeySig::kCancelAll, 5, 4},
        {Sharps (3), Flats (3), CKeySig::kCancelAll, 6, 3},
    };
    for (const auto& c : cases)
    {
        const CKeySig k = MakeKeySig (c.prev, c.key, c.cancel);
        EXPECT_EQ (k.GetSymbolCount(), c.symbols) << c.prev << " -> " << c.key << " cancel " << c.cancel;
        // A negative number of naturals in the table means that only the symbol count is checked
        // for that row.
        if (c.naturals >= 0)
        {
            EXPECT_EQ (k.GetCancelCount(), c.naturals) << c.prev << " -> " << c.key << " cancel " << c.cancel;
        }
    }
}

// Coming from C major there is nothing to cancel, whatever the cancel type. Going to C major the
// new key adds no accidentals, so the naturals are the whole signature and both cancelling types
// give the same count.
TEST (KeySig, EveryKeyFromAndToCMajor)
{
    for (int k = 0; k < kNumKeys; ++k)
    {
        const int n = CKeySig::AccidentalCount (k);
        for (int cancel : {CKeySig::kCancelNone, CKeySig::kCancelAll, CKeySig::kCancelChanged})
        {
            const CKeySig from = MakeKeySig (0, k, cancel);
            EXPECT_EQ (from.GetSymbolCount(), n) << "C -> " << k;
            EXPECT_EQ (from.GetCancelCount(), 0);
        }
        for (int cancel : {CKeySig::kCancelAll, CKeySig::kCancelChanged})
        {
            const CKeySig to = MakeKeySig (k, 0, cancel);
            EXPECT_EQ (to.GetSymbolCount(), n) << k << " -> C";
            EXPECT_EQ (to.GetCancelCount(), n) << k << " -> C";
        }
    }
}

TEST (KeySig, KeyCodesBeyondTheTableAreHeldToIt)
{
    CKeySig k = MakeKeySig (0, 0, CKeySig::kCancelAll);
    // The fields are written directly and can hold any byte, so the accessors have to limit them
    // on each use. Both values end up as 15, which makes the two keys equal, and no naturals are
    // added to the count.
    k.key = 200;
    k.prevKey = 99;
    EXPECT_EQ (k.Key(), 15);
    EXPECT_EQ (k.PrevKey(), 15);
    EXPECT_EQ (k.GetSymbolCount(), CKeySig::AccidentalCount (15));
    EXPECT_EQ (k.GetValue(), 15);

    auto e = XmlTree::FromText ("<KeySignature status='23' key='16' prevKey='255' concertKey='-4' clef='40'/>");
    CKeySig read{};
    read.InitKeySig (0, 0, 0);
    kKeySigOps.ReadXml (read, *e);
    // Reading XML limits the stored fields themselves, unlike the direct writes above: 16, just
    // past the end, becomes 15, and -4 becomes 0.
    EXPECT_EQ (read.key, 15);
    EXPECT_EQ (read.prevKey, 15);
    EXPECT_EQ (read.concertKey, 0);
    EXPECT_EQ (read.clef, kNumClefs - 1);
}

TEST (KeySig, XmlWritesFlagsOnlyWhenSetAndReadsThemBack)
{
    CKeySig k = MakeKeySig (Flats (5), Sharps (2), CKeySig::kCancelNone);
    k.clef = 1;
    k.numSpaces = 3;
    XmlTree plainTree ("KeySignature");
    auto& plain = *plainTree.Root();
    test::WriteChecked (plain, [&] (XmlOut& out) { kKeySigOps.WriteXml (k, out); });
    for (const char* name : {"key", "prevKey", "concertKey", "clef", "numSpaces"})
        EXPECT_TRUE (plain.hasAttribute (name)) << name;
    // These must be absent, not written as 0. The cancel type is among them because kCancelNone is
    // left out.
    for (const char* name :
         {"dontShow", "warning", "beforeBar", "cancelType", "opaque", "courtesy", "minor", "hOffset"})
        EXPECT_FALSE (plain.hasAttribute (name)) << name;

    k.SetFlag (CKeySig::kMinor, true);
    k.SetFlag (CKeySig::kCourtesy, true);
    k.SetFlag (CKeySig::kWarning, true);
    // Counting treats 3 like kCancelChanged, but the stored value must stay 3 when written.
    k.SetCancelType (3);
    k.hOffset = -35;
    XmlTree fullTree ("KeySignature");
    auto& full = *fullTree.Root();
    test::WriteChecked (full, [&] (XmlOut& out) { kKeySigOps.WriteXml (k, out); });
    EXPECT_EQ (full.getIntAttribute ("cancelType"), 3);
    EXPECT_EQ (full.getIntAttribute ("minor"), 1);

    CKeySig back{};
    back.InitKeySig (0, 0, 0);
    kKeySigOps.ReadXml (back, full);
    EXPECT_EQ (back.key, Sharps (2));
    EXPECT_EQ (back.prevKey, Flats (5));
    EXPECT_EQ (back.clef, 1);
    EXPECT_EQ (back.numSpaces, 3);
    EXPECT_EQ (back.hOffset, -35);
    EXPECT_EQ (back.flags, k.flags);
    EXPECT_TRUE (back.Has (CKeySig::kMinor));
    EXPECT_TRUE (back.Has (CKeySig::kCourtesy));
    EXPECT_FALSE (back.Has (CKeySig::kBeforeBar));
}

TEST (KeySig, LegacyUpgradeReversesFlagBitsAndConvertsOffsets)
{
    CKeySig k = MakeKeySig (0, 3, 0);
    // The upgrade mirrors the byte, moving bit n to bit 7 - n: 0x80 becomes 0x01 and 0x20 becomes
    // 0x04.
    k.flags = 0x80 | 0x20; // old bits 7 and 5 are today's dontShow and beforeBar
    // 120 / 288 inch stored big-endian.
    auto* b = reinterpret_cast<uint8_t*> (&k.hOffset);
    // The offset is set byte by byte, high byte first, so the test does not depend on the
    // machine's byte order. The upgrade must swap it where needed and then scale it: 120 x 25 / 6
    // = 500.
    b[0] = 0;
    b[1] = 120;
    k.UpgradeLegacy();
    EXPECT_EQ (k.flags, 0x01 | 0x04);
    EXPECT_EQ (k.hOffset, 500);
}

TEST_F (KeySigFixture, DrawingHandsEachStaffPartToTheStaff)
{
    auto& s = ctx;
    std::vector<TKeySigDrawCall> calls;
    s.drawKeySignature = [&calls] (const TKeySigDrawCall& c) { calls.push_back (c); };
    // The two staff parts get different clefs, so the calls show that the clef is looked up for
    // each part and not taken from the record.
    s.clefAtSlot = [] (int, int part) { return part == 0 ? 0 : 1; };
    s.staffParts = 2;
    s.barLeftX = 100;
    s.signatureGap = 30;
    test::RecordingArtist artist;

    CKeySig k = MakeKeySig (Sharps (4), Sharps (2), CKeySig::kCancelChanged);
    k.SetFlag (CKeySig::kBeforeBar, true);
    kKeySigOps.Draw (k, artist, ctx);
    ASSERT_EQ (calls.size(), 2u);
    // The bar's left edge plus the signature gap, 100 + 30.
    EXPECT_EQ (calls[0].x, 130);
    EXPECT_EQ (calls[0].key, Sharps (2));
    EXPECT_EQ (calls[0].prevKey, Sharps (4));
    EXPECT_EQ (calls[0].placement, 1);
    EXPECT_EQ (calls[0].clef, 0);
    EXPECT_EQ (calls[1].clef, 1);
    EXPECT_EQ (calls[1].part, 1);

    // A courtesy signature stands before the right edge and never before the barline.
    calls.clear();
    s.barRightX = 1000;
    s.rightBarlineType = 3;
    k.SetFlag (CKeySig::kCourtesy, true);
    kKeySigOps.Draw (k, artist, ctx);
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].placement, 2);
    EXPECT_FALSE (calls[0].beforeBar);
    EXPECT_TRUE (k.Has (CKeySig::kBeforeBar)) << "drawing only reads";
    // Draw leaves the flag out of the call it makes but does not touch the record; LayOut is the
    // step that clears it for a courtesy signature.
    kKeySigOps.LayOut (k, ctx);
    EXPECT_FALSE (k.Has (CKeySig::kBeforeBar));
    EXPECT_EQ (calls[0].x, 1000 - (4 + 3) * s.space);
    TRect bounds;
    k.numSpaces = 4;
    kKeySigOps.GetBounds (k, bounds, ctx);
    // The bounds must start where the signature was drawn, and numSpaces gives their width in
    // staff spaces.
    EXPECT_EQ (bounds.getX(), calls[0].x);
    EXPECT_EQ (bounds.getWidth(), 4 * s.space);

    // Hidden ones and staves that hide key signatures draw nothing.
    calls.clear();
    k.SetFlag (CKeySig::kDontShow, true);
    kKeySigOps.Draw (k, artist, ctx);
    // The hiding flag is taken off first, so the second drawing can be stopped only by the staff's
    // own setting.
    k.SetFlag (CKeySig::kDontShow, false);
    s.showKeySig = false;
    kKeySigOps.Draw (k, artist, ctx);
    EXPECT_TRUE (calls.empty());
}

// Two signatures share slot 0 on different staves and a third stands at slot 500. Deleting the
// first must clear the whole position and leave the third.
TEST_F (KeySigFixture, DeletingRemovesTheSignaturesOfThePositionOnEveryStaff)
{
    CItemBuffer cell;
    for (int staff : {0, 1})
    {
        CKeySig k = MakeKeySig (0, 2, 0);
        k.SetStaff (staff);
        cell.InsertItemSorted (k);
    }
    CKeySig later = MakeKeySig (0, 4, 0);
    later.slot = 500;
    later.clock = 960;
    cell.InsertItemSorted (later);

    CKeySig* first = static_cast<CKeySig*> (cell.FirstLive());
    int told = 0;
    // The ops report the deletion to the context, and this callback does the removal from the
    // cell. One report is enough for both staves, because DeleteKeySigsAtSlot goes by slot.
    ctx.keySigDeleted = [&] (CKeySig& k)
    {
        ++told;
        DeleteKeySigsAtSlot (cell, k.slot);
    };
    kKeySigOps.Delete (*first, ctx);
    EXPECT_EQ (told, 1);
    int live = 0;
    cell.ForEachLive (
        [&live] (CBarItem& item)
        {
            ++live;
            EXPECT_EQ (item.slot, 500);
        });
    EXPECT_EQ (live, 1);

    // Cut and Clear leave key signatures alone.
    kKeySigOps.Remove (*cell.FirstLive(), ctx);
    EXPECT_NE (cell.FirstLive(), nullptr);
}

TEST_F (KeySigFixture, SpanReachesTheNextKeySignature)
{
    auto& s = ctx;
    s.barIndex = 4;
    CKeySig k = MakeKeySig (0, 2, 0);
    // With no later key signature known, the span is 0. Once the next one is found in bar 9, the
    // span from bar 4 is 9 - 4 = 5.
    EXPECT_EQ (kKeySigOps.GetBarSpan (k, ctx), 0);
    s.nextOfSameTypeBar = [] (const CBarItem&) { return 9; };
    EXPECT_EQ (kKeySigOps.GetBarSpan (k, ctx), 5);
}

TEST_F (KeySigFixture, OffsetInPageUnitsAndOpaqueBackground)
{
    auto& s = ctx;
    int handed = 0, x = 0;
    s.drawKeySignature = [&] (const TKeySigDrawCall& c)
    {
        ++handed;
        x = c.x;
    };
    s.barLeftX = 200;
    test::RecordingArtist artist;
    CKeySig k = MakeKeySig (0, Sharps (3), 0);
    k.hOffset = 160; // page units: 160 x (75 + 25) / 1600 = 10 drawing units at zoom 75
    k.numSpaces = 3;
    k.SetFlag (CKeySig::kOpaque, true);
    kKeySigOps.Draw (k, artist, ctx);
    EXPECT_EQ (handed, 1);
    EXPECT_EQ (x, 210);
    const auto erased = artist.calls ("EraseRect");
    ASSERT_EQ (erased.size(), 1u);
    // Erasing the background also wipes out the staff lines behind the signature, so they have to
    // be drawn again.
    EXPECT_EQ (artist.count ("DrawStaffLines"), 1);

    // C major has nothing to erase behind it.
    artist.clear();
    // The opaque flag stays set; the key without accidentals is the only reason why nothing is
    // erased now.
    k.key = 0;
    kKeySigOps.Draw (k, artist, ctx);
    EXPECT_EQ (artist.count ("EraseRect"), 0);
}
