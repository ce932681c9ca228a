// Every model record's XML element: written, read into a fresh object and written again,
// the two texts are equal; defaults that are left out stay out.

#include "ModelTestSupport.h"
#include "util/Xml.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class XmlRoundTrip : public ModelTest
{
protected:
    CScore score;
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (3, 6, 3, 1);
    }
};

// Writes through write, reads the single child into a fresh object and writes again.
template <class T, class Fresh> void ExpectRoundTrip (const T& original, Fresh makeFresh)
{
    XmlTree firstTree ("Parent");
    auto& first = *firstTree.Root();
    original.WriteXml (first);
    ASSERT_EQ (first.getNumChildElements(), 1);
    T back = makeFresh();
    back.ReadXml (*first.getChildElement (0));
    XmlTree secondTree ("Parent");
    auto& second = *secondTree.Root();
    back.WriteXml (second);
    EXPECT_EQ (Text (first), Text (second));
}
} // namespace

TEST_F (XmlRoundTrip, MeasureKeepsEveryStoredValue)
{
    CBar& bar = score.bars[2];
    bar.SetFlag (CBar::kPickup, true);
    bar.SetFlag (CBar::kLocked, true);
    bar.SetFlag (CBar::kShowMeter, false);
    bar.SetLeftType (2);
    bar.SetRightType (10);
    bar.multiBarAmount = 3;
    bar.underEndingBar = 1;
    bar.bcStaff = 2;
    bar.lineBreak = 1;
    bar.makeSystem = 4;
    bar.scoreTime = 123456;
    bar.smpteTime = 98765.75;
    bar.tempo = 12000;
    bar.tempoNoteHead = 4;
    bar.tempoNoteDot = 1;
    bar.xPos = 640;
    bar.width = 1500;
    bar.firstSlotSpace = 33;
    bar.hOffset = -20;
    bar.actualNumber = 7;
    bar.hollywood.width = 30;
    bar.hollywood.centerHPos = 5;
    bar.meter.SetPreset (8, false);
    TItem text (29, 480);
    bar.AddItem (*text);
    // The item records write their fixed part; a one-pulse beat chart has no more.
    bar.ResetBeatChart (1, true);

    ExpectRoundTrip (bar,
                     [this]
                     {
                         CBar b;
                         b.Init (&score);
                         return b;
                     });

    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    bar.WriteXml (parent);
    const auto* settings = parent.getChildElement (0)->getChildByName ("Settings");
    EXPECT_EQ (settings->getStringAttribute ("showMeter"), "0"); // cleared is written
    EXPECT_FALSE (settings->hasAttribute ("hidden"));
    EXPECT_FALSE (settings->hasAttribute ("showBeatChart"));
    EXPECT_EQ (settings->getStringAttribute ("smpteTime"), "98765");
    EXPECT_EQ (parent.getChildElement (0)->getChildByName ("Items")->getIntAttribute ("numItems"), 2);
}

TEST_F (XmlRoundTrip, MeasureValuesThatReadBackChanged)
{
    struct Case
    {
        const char* what;
        std::function<void (CBar&)> set;
        std::function<bool (const CBar&)> check;
    };
    const Case cases[] = {
        {"beat chart row not stored", [] (CBar& b) { b.SetFlag (CBar::kShowBeatChart, true); },
         [] (const CBar& b) { return !b.GetFlag (CBar::kShowBeatChart); }},
        {"time loses its fraction", [] (CBar& b) { b.smpteTime = 10.9; },
         [] (const CBar& b) { return b.smpteTime == 10.0; }},
        {"large meter width 0 reads as 12", [] (CBar& b) { b.hollywood.width = 0; },
         [] (const CBar& b) { return b.hollywood.width == 12; }},
        {"hidden meter stays hidden", [] (CBar& b) { b.SetFlag (CBar::kShowMeter, false); },
         [] (const CBar& b) { return !b.GetFlag (CBar::kShowMeter); }},
        {"ending bar 0 is left out and reads as -1", [] (CBar& b) { b.underEndingBar = 0; },
         [] (const CBar& b) { return b.underEndingBar == -1; }},
    };
    for (const auto& c : cases)
    {
        CBar bar;
        bar.Init (&score);
        c.set (bar);
        XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
        bar.WriteXml (parent);
        CBar back;
        back.Init (&score);
        EXPECT_TRUE (back.ReadXml (*parent.getChildElement (0)).wasOk()) << c.what;
        EXPECT_TRUE (c.check (back)) << c.what;
    }
}

TEST_F (XmlRoundTrip, NewMeasureDefaults)
{
    CBar bar;
    bar.Init (&score);
    EXPECT_EQ (bar.meter.topNum, 4);
    EXPECT_EQ (bar.meter.botNum, 4);
    EXPECT_TRUE (bar.meter.isCommonTime());
    EXPECT_EQ (bar.meter.numPulses, 4);
    EXPECT_EQ (bar.width, 1200);
    EXPECT_EQ (bar.bcWidth, 1200);
    EXPECT_EQ (bar.userWidth, 1200);
    EXPECT_EQ (bar.tempo, 10000);
    EXPECT_EQ (bar.hollywood.width, 12);
    EXPECT_EQ (bar.underEndingBar, -1);
    EXPECT_EQ (bar.GetSize(), 240);
    EXPECT_EQ (Codes (bar.Items()), std::vector<int>{9});
    const auto* chart = bar.GetBeatChart();
    ASSERT_NE (chart, nullptr);
    int16_t pulses = 0;
    std::memcpy (&pulses, reinterpret_cast<const uint8_t*> (chart) + kBarItemHeaderSize, 2);
    EXPECT_EQ (pulses, 4);
    EXPECT_EQ (chart->size, 30 + 3 * 8);
}

TEST_F (XmlRoundTrip, SystemWithStavesAndBrackets)
{
    CLine& line = score.lines[1];
    line.vScale = 1.25f;
    line.split = 1;
    line.hOffset = 40;
    line.baseY = 2000;
    line.AddBracket (1, 0, 3);
    line.GetStaff (1)->SetVisible (false);
    line.GetStaff (2)->key = 9;

    ExpectRoundTrip (line,
                     [this]
                     {
                         CLine l;
                         l.Init (&score, 3);
                         return l;
                     });

    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    line.WriteXml (parent);
    CLine back;
    back.Init (&score, 3);
    back.ReadXml (*parent.getChildElement (0));
    EXPECT_FLOAT_EQ (back.vScale, 1.25f);
    EXPECT_EQ (back.split, 1);
    EXPECT_FALSE (back.GetStaff (1)->IsVisible());
    EXPECT_EQ (back.GetStaff (0)->brackets[0].type, 1);
    EXPECT_EQ (back.GetStaff (1)->brackets[0].type, TBracket::kPlaceholder);
}

TEST_F (XmlRoundTrip, StaffAndItsBracketSlots)
{
    CStaff staff;
    staff.Init();
    staff.SetPointSize (30);
    staff.key = 3;
    staff.clefs[1] = 4;
    staff.SetFlagA (CStaff::kLockedBit, true);
    staff.SetFlagB (CStaff::kShowMeterBit, false);
    staff.distance[5] = 333;
    staff.repel[2] = 12;
    staff.lyricOffsets[7] = -5;
    staff.brackets[2] = {3, 1, 4, 5, 80, -80};

    ExpectRoundTrip (staff,
                     []
                     {
                         CStaff s;
                         s.Init();
                         return s;
                     });

    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    staff.WriteXml (parent);
    const auto* list = parent.getChildElement (0)->getChildByName ("Brackets");
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getIntAttribute ("number"), 1);
    EXPECT_EQ (list->getChildElement (0)->getIntAttribute ("index"), 2);
    EXPECT_EQ (staff.spaceSize, 120);
    EXPECT_EQ (staff.fontSize, 22);

    CStaff plain;
    plain.Init();
    XmlTree noBracketsTree ("P");
    auto& noBrackets = *noBracketsTree.Root();
    plain.WriteXml (noBrackets);
    EXPECT_EQ (noBrackets.getChildElement (0)->getNumChildElements(), 0);
}

TEST_F (XmlRoundTrip, StaffReadsOlderElements)
{
    CStaff staff;
    staff.Init();
    auto e = Parse ("<Staff vOffset=\"1100\" clefs=\"3\"/>");
    ASSERT_TRUE (staff.ReadXml (*e).wasOk());
    EXPECT_EQ (staff.vOffset, 700); // no "pointSize": 400 less
    for (int d : staff.distance)
        EXPECT_EQ (d, 0); // absent lists read as zeros
    EXPECT_EQ (staff.clefs[0], 3);
    EXPECT_EQ (staff.clefs[1], 0);

    auto sized = Parse ("<Staff pointSize=\"32\"/>");
    staff.ReadXml (*sized);
    EXPECT_EQ (staff.spaceSize, 128);
}

TEST_F (XmlRoundTrip, PageKeepsItsRange)
{
    CPage& page = score.pages[1];
    page.barsPerLine = 4;
    page.linesPerPage = 2;
    page.isBlank = 1;
    ExpectRoundTrip (page,
                     [this]
                     {
                         CPage p;
                         p.Init (&score, 0, 0, 0);
                         return p;
                     });
}

TEST_F (XmlRoundTrip, CellWithItemsAndOssia)
{
    CTrkBar& cell = *score.GetTrkBar (1, 2);
    cell.ossiaAbove = 1;
    TItem clef (18, 0);
    TItem dyn (20, 960, 3);
    cell.Items().AppendItem (*dyn);
    cell.Items().InsertItemSorted (*clef);
    ExpectRoundTrip (cell,
                     [this]
                     {
                         CTrkBar c;
                         c.Init (&score);
                         return c;
                     });

    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    cell.WriteXml (parent);
    const auto* e = parent.getChildElement (0);
    EXPECT_EQ (e->getIntAttribute ("ossiaAbove"), 1);
    EXPECT_FALSE (e->hasAttribute ("ossiaBelow"));
    EXPECT_EQ (e->getIntAttribute ("number"), 2);
}

TEST_F (XmlRoundTrip, EmptyCellAndDeletedRecords)
{
    CTrkBar cell;
    cell.Init (&score);
    TItem dyn (20, 0);
    cell.Items().AppendItem (*dyn);
    cell.Items().FirstLive()->flags2 |= CBarItem::kDeletedBit;

    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    cell.WriteXml (parent);
    const auto* items = parent.getChildElement (0)->getChildByName ("Items");
    ASSERT_NE (items, nullptr);
    EXPECT_EQ (items->getIntAttribute ("numItems", -1), 0);
    EXPECT_EQ (items->getNumChildElements(), 0);

    CTrkBar back;
    back.Init (&score);
    EXPECT_TRUE (back.ReadXml (*parent.getChildElement (0)).wasOk());
    EXPECT_TRUE (Codes (back.Items()).empty());
    EXPECT_EQ (back.Items().Length(), kBarItemHeaderSize);
}

TEST_F (XmlRoundTrip, CellItemsElementFoundWithoutRegardToCase)
{
    TItem dyn (20, 480);
    CTrkBar source;
    source.Init (&score);
    source.Items().AppendItem (*dyn);
    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    source.WriteXml (parent);
    auto text = Text (parent).replace ("<Items", "<items").replace ("</Items>", "</items>");
    auto e = Parse (text);
    CTrkBar back;
    back.Init (&score);
    EXPECT_TRUE (back.ReadXml (*e->getChildElement (0)).wasOk());
    EXPECT_EQ (Codes (back.Items()), std::vector<int>{20});
}

TEST_F (XmlRoundTrip, MeasureJumpItems)
{
    CBar& bar = score.bars[1];
    bar.SetRightType (3);
    bar.RemoveJumperOfKind (CBar::kEndRepeat); // clears the barline though no item exists
    EXPECT_EQ (bar.rightType, 0);

    TItem repeat (48, 1920);
    repeat.Bar()->Bytes()[kBarItemHeaderSize] = CBar::kEndRepeat;
    TItem breakJump (49, 0);
    breakJump.Bar()->Bytes()[kBarItemHeaderSize] = CBar::kBreakJump;
    bar.AddItem (*repeat);
    bar.AddItem (*breakJump);
    bar.SetRightType (3);
    EXPECT_EQ (bar.GetJumperCount(), 2);
    EXPECT_EQ (bar.GetJumper (1)->type, 48);
    EXPECT_EQ (bar.GetJumper (2), nullptr);
    EXPECT_TRUE (bar.HasBreakJump());
    ASSERT_NE (bar.FindEndRepeat(), nullptr);
    EXPECT_EQ (bar.FindEnding(), nullptr);
    bar.RemoveJumperOfKind (CBar::kEndRepeat);
    EXPECT_EQ (bar.FindEndRepeat(), nullptr);
    EXPECT_EQ (bar.GetJumperCount(), 1);
    EXPECT_EQ (bar.rightType, 0);
    int first = -1, last = -1;
    EXPECT_EQ (bar.GetEndingRange (first, last), 0);
    EXPECT_EQ (first, 1);
    EXPECT_EQ (last, 1);
}
