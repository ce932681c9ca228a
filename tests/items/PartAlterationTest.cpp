/*
 * Checks two kinds of hidden record: changes that a part makes to items of the full score, and
 * forced line breaks. An alteration is found by a key of type, index, voice and alteration id, and
 * carries sixteen values. Applying a list adds those values to the matching items and removes the
 * records. Breaks work by replacement, so a cell holds at most one live break record after a new
 * one is set.
 */
#include "support/CheckedXmlOut.h"
#include "items/ItemAltered.h"
#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "items/LineBreak.h"
#include "items/SymbolItemOps.h"
#include "items/Tempo.h"
#include "items/ItemContext.h"
#include "util/Xml.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (PartAlteration, RecordsHaveTheirSizesAndHiddenLineBreaks)
{
    EXPECT_EQ (ItemTypeInfo (CItemAltered::kType).fixedSize, CItemAltered::kSize);
    EXPECT_EQ (ItemTypeInfo (CLineBreak::kType).fixedSize, CLineBreak::kSize);
    CLineBreak b{};
    b.InitLineBreak (CLineBreak::kMakeSystem, 300);
    EXPECT_TRUE (b.IsHidden());
    // The count is limited to what a byte holds, so 300 becomes 255. For a page break the same
    // argument is ignored and 0 is stored.
    EXPECT_EQ (b.makeSystem, 255);
    b.InitLineBreak (CLineBreak::kPageBreak, 300);
    EXPECT_EQ (b.makeSystem, 0);
}

TEST (PartAlteration, XmlWritesKeyAndAllSixteenValues)
{
    CItemAltered a{};
    a.InitAltered (28, 1, 3, 2);
    const int16_t v[] = {10, -20, 30, -40};
    a.SetFirstValues (v, 4);
    XmlTree eTree ("PartAlter");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { kItemAlteredOps.WriteXml (a, out); });
    EXPECT_EQ (e.getIntAttribute ("type"), 28);
    EXPECT_EQ (e.getIntAttribute ("index"), 1);
    EXPECT_EQ (e.getStringAttribute ("values"), "10,-20,30,-40,0,0,0,0,0,0,0,0,0,0,0,0");

    CItemAltered back{};
    // Starts with another key, so the byte comparison below passes only if reading restores the
    // type, the index and the values.
    back.InitAltered (0, 0, 0, 0);
    kItemAlteredOps.ReadXml (back, e);
    EXPECT_EQ (std::memcmp (&back, &a, sizeof (a)), 0);
    EXPECT_EQ (back.GetValue (1), -20);
    // Valid indices are 0 to 15; one past the end reads as 0.
    EXPECT_EQ (back.GetValue (16), 0);
    EXPECT_EQ (kItemAlteredOps.GetSubtype (back), 28);

    // Without "values" all sixteen are 0; without "type" and "index" they stay.
    auto bare = XmlTree::FromText ("<PartAlter status='224'/>");
    // Reads into the record filled above, whose old type and index show what a missing attribute
    // leaves alone.
    kItemAlteredOps.ReadXml (back, *bare);
    EXPECT_EQ (back.alterType, 28);
    EXPECT_EQ (back.index, 1);
    for (int i = 0; i < CItemAltered::kNumValues; ++i)
        EXPECT_EQ (back.values[i], 0);
}

TEST (PartAlteration, FindOrCreateReusesTheLiveRecordOfTheKey)
{
    CItemBuffer cell;
    // The key holds type, index, voice and alteration id in that order. The last argument of
    // FindPartAlter decides whether a missing record is created or null is returned.
    const TPartAlterKey key{29, 0, 2, 1};
    EXPECT_EQ (FindPartAlter (cell, key, false), nullptr);
    CItemAltered* made = FindPartAlter (cell, key, true);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->GetVoice(), 2);
    EXPECT_EQ (made->GetAlterId(), 1);
    made->values[0] = 5;

    CItemAltered* again = FindPartAlter (cell, key, true);
    EXPECT_EQ (again, made);
    EXPECT_EQ (cell.CountItems(), 1);
    EXPECT_EQ (FindPartAlter (cell, {29, 1, 2, 1}, false), nullptr); // another index
    EXPECT_EQ (FindPartAlter (cell, {29, 0, 3, 1}, false), nullptr); // another voice

    again->MarkDeleted();
    EXPECT_EQ (FindPartAlter (cell, key, false), nullptr); // deleted ones are never found
    CItemAltered* fresh = FindPartAlter (cell, key, true);
    ASSERT_NE (fresh, nullptr);
    // The deleted record held 5 here, so a 0 shows that the new one does not inherit its values.
    EXPECT_EQ (fresh->values[0], 0);
}

TEST (PartAlteration, ApplyingAddsTheDeltasAndConsumesEveryRecord)
{
    CItemBuffer list;
    CTempo mark{};
    mark.InitTempo (12000, 3, false);
    mark.hOffset = 100;
    mark.vOffset = -400;
    list.InsertItemSorted (mark);

    CItemAltered forMark{};
    forMark.InitAltered (28, 1, 0, 0);
    const int16_t d[] = {5, -6, 7, -8};
    forMark.SetFirstValues (d, 4);
    list.AppendItem (forMark);
    CItemAltered orphan{};
    orphan.InitAltered (29, 0, 4, 0); // its text is gone
    list.AppendItem (orphan);

    // The result counts consumed records, not changed items: the orphan finds no target but is
    // removed and counted too.
    EXPECT_EQ (ApplyPartAlterations (list), 2);
    const auto& applied = static_cast<const CTempo&> (*list.FirstLive());
    EXPECT_EQ (applied.hOffset, 105);
    EXPECT_EQ (applied.vOffset, -406);
    // The third and fourth values go to the metronome part, whose horizontal offset starts at 50:
    // 50 + 7 = 57, and 0 - 8 = -8.
    EXPECT_EQ (applied.metroHOffset, 57);
    EXPECT_EQ (applied.metroVOffset, -8);
    EXPECT_EQ (applied.fullHOffset, 100); // the full score's offsets are kept beside them
    EXPECT_EQ (applied.fullVOffset, -400);
    int16_t deltas[4];
    applied.GetPartDeltas (deltas);
    EXPECT_EQ (deltas[2], 7);
    EXPECT_EQ (list.NextLive (list.FirstLive()), nullptr); // both records consumed

    // A kind applied elsewhere (a system) does not touch the list's items.
    CItemAltered system{};
    system.InitAltered (CItemAltered::kSystemKind, 99, 0, 1);
    list.AppendItem (system);
    int elsewhere = 0;
    // The callback returns true for a record it has handled, which is then consumed and counted.
    // The counter comes after &&, so it rises only for the system kind.
    EXPECT_EQ (ApplyPartAlterations (list, [&elsewhere] (const CItemAltered& a)
                                     { return a.alterType == CItemAltered::kSystemKind && ++elsewhere > 0; }),
               1);
    EXPECT_EQ (elsewhere, 1);
}

TEST (PartAlteration, SettingABreakReplacesTheCellsBreakRecords)
{
    CItemBuffer cell;
    // `page` is checked before the next call, because that call replaces the record it points to.
    CLineBreak* page = SetLineBreakRecord (cell, CLineBreak::kPageBreak, 0);
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->lineBreak, 1);
    CLineBreak* system = SetLineBreakRecord (cell, CLineBreak::kMakeSystem, 300);
    ASSERT_NE (system, nullptr);
    EXPECT_EQ (system->makeSystem, 255);
    int live = 0;
    cell.ForEachLive ([&live] (CBarItem&) { ++live; });
    EXPECT_EQ (live, 1);
    // Kind 0 creates nothing: it clears the cell's break and returns null.
    EXPECT_EQ (SetLineBreakRecord (cell, 0, 0), nullptr);
    EXPECT_EQ (cell.FirstLive(), nullptr);

    // The XML form is the common attributes alone.
    CLineBreak b{};
    b.InitLineBreak (CLineBreak::kSystemBreak, 0);
    XmlTree eTree ("LineBreak");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { kLineBreakOps.WriteXml (b, out); });
    EXPECT_FALSE (e.hasAttribute ("lineBreak"));
    EXPECT_EQ (e.getIntAttribute ("hidden"), 1);
    CLineBreak back{};
    back.InitLineBreak (0, 0);
    kLineBreakOps.ReadXml (back, e);
    // The kind of break does not survive the XML form, so the record keeps the 0 it was
    // initialised with, while the hidden flag is carried over.
    EXPECT_EQ (back.lineBreak, 0);
    EXPECT_TRUE (back.IsHidden());
}

TEST (PartAlteration, BoundsSitAtTheMeasuresRightEdge)
{
    test::TFakeItemContext ctx;
    auto& s = ctx;

    s.barRightX = 800;
    s.systemRightX = 1500;
    CItemAltered a{};
    a.InitAltered (29, 0, 0, 0);
    TRect r;
    kItemAlteredOps.GetBounds (a, r, ctx);
    EXPECT_EQ (r.getRight(), 800);
    EXPECT_EQ (r.getY(), s.staffTopY);
    EXPECT_EQ (r.getBottom(), s.staffBottomY);

    CLineBreak b{};
    // A system of 4 bars counted from the first one uses the system's right edge, 1500. Bar index
    // 5 lies outside those bars, so the box falls back to the bar's own edge, 800.
    b.InitLineBreak (CLineBreak::kMakeSystem, 4);
    kLineBreakOps.GetBounds (b, r, ctx);
    EXPECT_EQ (r.getRight(), 1500); // one system from the first measure: the system's edge
    EXPECT_GT (r.getY(), s.staffBottomY);
    s.barIndex = 5;
    kLineBreakOps.GetBounds (b, r, ctx);
    EXPECT_EQ (r.getRight(), 800);

}
