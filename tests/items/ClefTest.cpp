/*
 * Checks the clef item through its operations table, kClefOps: XML in and out, dragging, drawing,
 * bounds, deletion and the upgrade of old records. A clef is a plain record whose kind indexes the
 * clef table, and everything about the staff comes from the context passed to each call. Changes
 * are reported through the context's clefChanged callback, which the tests replace to see whether
 * and with what it was called.
 */
#include "support/CheckedXmlOut.h"
#include "items/Clef.h"
#include "../support/RecordingArtist.h"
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
struct ClefFixture : ::testing::Test
{
    test::TFakeItemContext ctx;
    void SetUp() override
    {
        // A staff of 24-unit spaces around the origin.
        ctx.space = 24;
        // Five lines enclose four spaces, 4 * 24 = 96, so the middle line lies at y 0.
        ctx.staffTopY = ctx.systemTopY = -48;
        ctx.staffBottomY = ctx.systemBottomY = 48;
    }
};
} // namespace

TEST_F (ClefFixture, DefaultTrebleWritesItsThreeAttributes)
{
    EXPECT_EQ (ItemTypeInfo (CClef::kType).fixedSize, CClef::kSize);
    CClef c{};
    c.InitClef (0, 0, 0);
    XmlTree eTree ("Clef");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { kClefOps.WriteXml (c, out); });
    EXPECT_EQ (e.getStringAttribute ("index"), "0");
    EXPECT_EQ (e.getStringAttribute ("scalePos"), "0");
    EXPECT_EQ (e.getStringAttribute ("hOffset"), "0");
    EXPECT_EQ (e.getIntAttribute ("status"), 18);

    c.InitClef (6, 480, 300);
    c.hOffset = -50;
    XmlTree fTree ("Clef");
    auto& f = *fTree.Root();
    test::WriteChecked (f, [&] (XmlOut& out) { kClefOps.WriteXml (c, out); });
    CClef back{};
    // Starts from other values than the clef that was written, so kind, clock, slot and offset can
    // only match if they came through the XML. The comparison covers the whole record byte by
    // byte, which is why both are value-initialised first.
    back.InitClef (0, 0, 0);
    kClefOps.ReadXml (back, f);
    EXPECT_EQ (std::memcmp (&back, &c, sizeof (c)), 0);
}

TEST_F (ClefFixture, FileValuesAreHeldToTheTableAndClefsHaveNoVoice)
{
    auto e = XmlTree::FromText ("<Clef status='18' index='99' voice='5' hOffset='12'/>");
    CClef c{};
    c.InitClef (0, 0, 0);
    kClefOps.ReadXml (c, *e);
    // Too large an index from a file is held to the last clef, while a bad kind already in a
    // record reads as clef 0 through Kind().
    EXPECT_EQ (c.kind, kNumClefs - 1);
    EXPECT_EQ (c.GetVoice(), 0);
    c.kind = 250; // damaged record
    EXPECT_EQ (c.Kind(), 0);
    kClefOps.SetVoice (c, 3);
    EXPECT_EQ (c.GetVoice(), 0);
    kClefOps.SetValue (c, -1);
    EXPECT_EQ (kClefOps.GetValue (c), 0);
}

TEST_F (ClefFixture, DraggingAnAltoClefTwoLinesUpMakesABaritoneClef)
{
    int told = 0;
    ctx.clefChanged = [&told] (int, int, int) { ++told; };
    CClef c{};
    c.InitClef (2, 960, 400);
    TDragContext drag;
    kClefOps.BeginDrag (c, drag);
    // A staff step is half a space and y grows downwards: -4 * 24 / 2 = -48 is four steps up,
    // staff position 4.
    drag.dy = -4 * ctx.space / 2; // four steps up
    kClefOps.Drag (c, drag, ctx);
    EXPECT_EQ (c.GetSPos(), 4);
    kClefOps.DropAt (c, drag, ctx);
    // The drop turns the new line into a kind, here position 4 into kind 6. Clock and slot stay,
    // since the move was vertical only.
    EXPECT_EQ (c.kind, 6);
    EXPECT_EQ (c.clock, 960);
    EXPECT_EQ (c.slot, 400);
    EXPECT_EQ (told, 1);

    // The C-clef line rule for every line and beyond the staff.
    const std::pair<int, int> lines[] = {{-4, 4}, {-2, 5}, {0, 2}, {2, 3}, {4, 6}, {8, 6}, {-9, 4}};
    // Lines are two positions apart, from -4 at the bottom to 4 at the top; 8 and -9 get the kind
    // of the nearest outer line.
    for (auto [pos, kind] : lines)
        EXPECT_EQ (CClef::CClefOfStaffPos (pos), kind) << pos;

    // A treble clef does not change kind when dragged vertically.
    CClef g{};
    g.InitClef (0, 0, 0);
    kClefOps.BeginDrag (g, drag);
    kClefOps.Drag (g, drag, ctx);
    kClefOps.DropAt (g, drag, ctx);
    EXPECT_EQ (g.kind, 0);
}

TEST_F (ClefFixture, DrawsItsGlyphEndingAtTheSlot)
{
    ctx.barLeftX = 1000;
    ctx.barX = 1000; // slot 0 at the left edge
    CClef c{};
    c.InitClef (2, 0, 100);
    c.hOffset = 50;
    test::RecordingArtist artist;
    test::ScopedCurrentArtist current (artist);
    kClefOps.Draw (c, artist, ctx);
    const auto glyphs = artist.calls ("DrawGlyph");
    ASSERT_EQ (glyphs.size(), 1u);
    EXPECT_EQ (glyphs[0].code, GetClefGlyph (2));
    artist.SetMusicFont();
    const int width = artist.GetGlyphWidth ((uint16_t) GetClefGlyph (2));
    // The slot marks the right edge of the glyph, so its width is subtracted. The offset is in
    // hundredths of a space: 50 * 24 / 100 = 12.
    EXPECT_EQ ((int) glyphs[0].arg (0), 1000 + 100 + 12 - width);
    EXPECT_EQ ((int) glyphs[0].arg (1), ctx.StaffPosToY (GetClefGlyphSPos (2)));

    TRect r;
    kClefOps.GetBounds (c, r, ctx);
    EXPECT_EQ (r.getX(), 1000 + 100 + 12 - width);
    EXPECT_EQ (r.getHeight(), 2 * ctx.space);
    c.kind = 0;
    kClefOps.GetBounds (c, r, ctx);
    EXPECT_EQ (r.getHeight(), 3 * ctx.space);
}

TEST_F (ClefFixture, DeletionOnlyWithTheClefToolAndItTellsTheCell)
{
    CClef c{};
    c.InitClef (1, 0, 0);
    EXPECT_FALSE (kClefOps.CanDelete (c, ctx));
    EXPECT_FALSE (kClefOps.CanCopy (c));
    EXPECT_FALSE (kClefOps.CanTranspose (c));
    ctx.currentTool = CClef::kClefTool;
    EXPECT_TRUE (kClefOps.CanDelete (c, ctx));

    // Delete leaves the record unmarked; it is MarkDeleted below that sets the state and reports
    // the slot and staff.
    kClefOps.Delete (c, ctx);
    EXPECT_FALSE (c.IsDeleted());
    // No real slot or staff is -1, so the comparison fails if the callback is never called.
    std::pair<int, int> told{-1, -1};
    ctx.clefChanged = [&told] (int slot, int staff, int) { told = {slot, staff}; };
    c.slot = 77;
    c.SetStaff (1);
    kClefOps.MarkDeleted (c, ctx);
    EXPECT_TRUE (c.IsDeleted());
    EXPECT_EQ (told, std::make_pair (77, 1));
}

TEST_F (ClefFixture, OlderFilesStoredTheOffsetBigEndianInTheOldUnit)
{
    CClef c{};
    c.InitClef (1, 0, 0);
    auto* b = reinterpret_cast<uint8_t*> (&c.hOffset);
    b[0] = 0xff; // -24
    b[1] = 0xe8;
    kClefOps.UpgradeLegacy (c);
    // The bytes ff e8, high byte first, are -24. An old unit is a 24th of a space and the new one
    // a hundredth, so -24 * 100 / 24 = -100.
    EXPECT_EQ (c.hOffset, -100);
}

TEST_F (ClefFixture, AClefReachesToTheNextClefOrTheLastBar)
{
    auto& s = ctx;
    s.barIndex = 2;
    s.barCount = 40 + 1;
    CClef c{};
    c.InitClef (1, 0, 0);
    int bar = -1, end = -1;
    kClefOps.GetEndBar (c, bar, end, ctx);
    EXPECT_EQ (bar, 2);
    // Bars count from 0, so the last of 41 is 40.
    EXPECT_EQ (end, 40);
    s.nextOfSameTypeBar = [] (const CBarItem&) { return 7; };
    kClefOps.GetEndBar (c, bar, end, ctx);
    // The end is the bar of the next clef itself, not the one before it.
    EXPECT_EQ (end, 7);
}
