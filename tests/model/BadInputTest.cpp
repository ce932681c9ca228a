// Damaged and hand-made XML: counts, indices and codes are checked against what is there
// and reported, never trusted.

#include "support/CheckedXmlOut.h"
#include "ModelTestSupport.h"
#include "util/Xml.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class BadInput : public ModelTest
{
protected:
    CScore score;
    void SetUp() override
    {
        ModelTest::SetUp();
        // Three tracks and six measures in two systems of three, one system to a page. The damage
        // table further down relies on this shape: it indexes page 1, system 1 and track 2, and
        // expects system 1 to start at measure 3.
        score.BuildEmpty (3, 6, 3, 1);
    }
};
} // namespace

TEST_F (BadInput, ItemElementsThatCannotBeItemsAreRefusedAndReported)
{
    struct Case
    {
        const char* items;
        // Codes left in the list after the read. An error does not imply an empty list: a count of
        // 3 with one Dynamic reports failure and still keeps 20.
        std::vector<int> kept;
        bool ok;
    };
    // The count caps the children read: with numItems 1 the Clef after the Dynamic is ignored
    // without an error, and -4 reads nothing and succeeds, while a count above the children
    // present fails.
    const Case cases[] = {
        {"<Items numItems=\"1\"><Dynamic status=\"20\" length=\"38\" clock=\"5\"/></Items>", {20}, true},
        {"<Items numItems=\"1\"><Dynamic length=\"38\"/></Items>", {}, false},                       // no code
        {"<Items numItems=\"1\"><CTrack status=\"3\"/></Items>", {}, false},                         // a model object
        {"<Items numItems=\"1\"><End status=\"255\"/></Items>", {}, false},                          // the end marker
        {"<Items numItems=\"1\"><X status=\"999\"/></Items>", {}, false},                            // no such code
        {"<Items numItems=\"1\"><X status=\"6\"/></Items>", {}, false},                              // unlisted code
        {"<Items numItems=\"3\"><Dynamic status=\"20\"/></Items>", {20}, false},                     // count too large
        {"<Items numItems=\"1\"><Dynamic status=\"20\"/><Clef status=\"18\"/></Items>", {20}, true}, // extra child
        {"<Items numItems=\"-4\"><Dynamic status=\"20\"/></Items>", {}, true},
        {"<Items numItems=\"1\"><Text status=\"29\" length=\"999999\"/></Items>",
         {29},
         true}, // cut to the largest record
    };
    for (const auto& c : cases)
    {
        const auto text = juce::String ("<TrkBar number=\"1\">") + c.items + "</TrkBar>";
        auto e = Parse (text);
        ASSERT_NE (e, nullptr) << text;
        CTrkBar cell;
        cell.Init (&score);
        const auto result = cell.ReadXml (*e);
        EXPECT_EQ (result.wasOk(), c.ok) << c.items << " " << result.getErrorMessage();
        EXPECT_EQ (Codes (cell.Items()), c.kept) << c.items;

        CBar bar;
        bar.Init (&score);
        auto m = Parse (juce::String ("<Measure number=\"1\">") + c.items + "</Measure>");
        EXPECT_EQ (bar.ReadXml (*m).wasOk(), c.ok) << c.items;
        EXPECT_EQ (Codes (bar.Items()), c.kept) << c.items; // Init's beat chart is replaced
    }
}

TEST_F (BadInput, StaffBracketIndexAndCountAreBounded)
{
    struct Case
    {
        const char* xml;
        // Index 3 is the last that fits. 65536 is in the table because cut to 16 bits it would
        // become 0 and pass as slot 0.
        int slot; // slot expected to hold type 5, -1 none
        bool ok;
    };
    // A wrong count is reported but does not discard the bracket that is there: number 9 with one
    // Bracket still fills slot 0, where a bracket without an index lands.
    const Case cases[] = {
        {"<Staff><Brackets number=\"1\"><Bracket index=\"3\" type=\"5\"/></Brackets></Staff>", 3, true},
        {"<Staff><Brackets number=\"1\"><Bracket index=\"4\" type=\"5\"/></Brackets></Staff>", -1, false},
        {"<Staff><Brackets number=\"1\"><Bracket index=\"-1\" type=\"5\"/></Brackets></Staff>", -1, false},
        {"<Staff><Brackets number=\"1\"><Bracket index=\"65536\" type=\"5\"/></Brackets></Staff>", -1, false},
        {"<Staff><Brackets number=\"9\"><Bracket type=\"5\"/></Brackets></Staff>", 0, false},
        {"<Staff><Brackets number=\"2\"><Bracket index=\"1\" type=\"5\"/></Brackets></Staff>", 1, false},
        {"<Staff><Brackets><Bracket index=\"1\" type=\"5\"/></Brackets></Staff>", -1, true}, // no count: none read
    };
    for (const auto& c : cases)
    {
        CStaff staff;
        staff.Init();
        auto e = Parse (c.xml);
        EXPECT_EQ (staff.ReadXml (*e).wasOk(), c.ok) << c.xml;
        // Comparing two truth values checks both directions: type 5 stands in the expected slot
        // and in no other, and slot -1 matches none of them.
        for (int s = 0; s < CStaff::kNumBrackets; ++s)
            EXPECT_EQ (staff.brackets[s].type == 5, s == c.slot) << c.xml << " slot " << s;
    }
}

TEST_F (BadInput, SystemStaffCountIsCheckedAgainstTracks)
{
    struct Case
    {
        const char* numStaves;
        int staves;
        bool ok;
    };
    // The limit is the score's 3 tracks, not the five Staff children: 300 is cut to 3 with an
    // error, -2 becomes 0 with an error, and 2 leaves the surplus children unread. The text x
    // reads as 0, which passes as an empty system.
    const Case cases[] = {{"3", 3, true}, {"300", 3, false}, {"-2", 0, false}, {"2", 2, true}, {"x", 0, true}};
    for (const auto& c : cases)
    {
        CLine line;
        line.Init (&score, 3);
        auto e = Parse (juce::String ("<System numStaves=\"") + c.numStaves +
                        "\"><Staves><Staff/><Staff/><Staff/><Staff/>" + "<Staff/></Staves></System>");
        EXPECT_EQ (line.ReadXml (*e).wasOk(), c.ok) << c.numStaves;
        EXPECT_EQ (line.numStaves, c.staves) << c.numStaves;
        EXPECT_EQ (line.GetStaffArray()->Count(), c.staves) << c.numStaves;
        // An index far past the end still yields a staff as long as the system has one; null comes
        // back just for an empty system.
        EXPECT_EQ (line.GetStaff (500) == nullptr, c.staves == 0);
    }
    // Without a document the 128-staff limit still holds.
    CLine loose;
    loose.Init (nullptr, 0);
    auto big = Parse ("<System numStaves=\"300\"/>");
    EXPECT_FALSE (loose.ReadXml (*big).wasOk());
    EXPECT_EQ (loose.numStaves, 128);
}

TEST_F (BadInput, NumberAttributeOutsideTheRangeKeepsTheIndex)
{
    for (const char* number : {"-4", "99999", "abc", ""})
    {
        CTrkBar cell;
        cell.Init (&score);
        // A nonzero start value, so that an index reset to 0 by a number that fails to parse would
        // show.
        cell.SetIndex (5);
        auto e = Parse (juce::String ("<TrkBar number=\"") + number + "\"/>");
        cell.ReadXml (*e);
        EXPECT_EQ (cell.GetIndex(), 5) << number;
    }
}

TEST_F (BadInput, ModelObjectSizeIsTheConstantOfItsType)
{
    // Size and type have to come out as the class constants whatever length and status say;
    // numLines is taken from the text, as the copy shows with 2.
    auto e = Parse ("<Page number=\"0\" length=\"30000\" status=\"12\" topLine=\"0\" numLines=\"2\"/>");
    CPage page;
    page.Init (&score, 0, 0, 0);
    page.ReadXml (*e);
    EXPECT_EQ (page.GetSize(), CPage::kSize);
    EXPECT_EQ (page.GetType(), CPage::kType);
    CPage copy;
    ASSERT_TRUE (page.AssignTo (copy));
    EXPECT_EQ (copy.numLines, 2);
}

TEST_F (BadInput, InconsistentStructureIsAnErrorOfTheReader)
{
    struct Case
    {
        const char* what;
        std::function<void (CScore&)> damage;
    };
    // System 1 starts at measure 3, so 40 measures run past the 6 there are; starting it at 4
    // instead leaves measure 3 in no system.
    const Case cases[] = {
        {"page past the systems", [] (CScore& s) { s.GetPages()[0].numLines = 9; }},
        {"page before the systems", [] (CScore& s) { s.GetPages()[0].topLine = -1; }},
        {"system past the measures", [] (CScore& s) { s.GetLines()[1].numBars = 40; }},
        {"system with a negative count", [] (CScore& s) { s.GetLines()[0].numBars = -1; }},
        {"gap between systems", [] (CScore& s) { s.GetLines()[1].firstBar = 4; }},
        {"system on a missing page", [] (CScore& s) { s.GetLines()[0].pageNumber = 7; }},
        {"system that no page holds", [] (CScore& s) { s.GetPages()[1].numLines = 0; }},
        {"staves for fewer tracks", [] (CScore& s) { s.GetLines()[0].DeleteStaff (0); }},
        {"track without all its cells", [] (CScore& s) { s.GetTracks()[2].Cells().Remove (0); }},
    };
    // The undamaged score has to pass, or the failures below would prove nothing about the damage.
    EXPECT_TRUE (score.CheckStructure().wasOk()) << score.CheckStructure().getErrorMessage();
    for (const auto& c : cases)
    {
        CScore damaged;
        damaged.BuildEmpty (3, 6, 3, 1);
        c.damage (damaged);
        EXPECT_TRUE (damaged.CheckStructure().failed()) << c.what;
    }
}

TEST_F (BadInput, OlderOssiaSpellingIsFixedBeforeParsing)
{
    const juce::String old =
        "<TrkBar number=\"0\" Ossia Above=\"1\" Ossia Below=\"2\"><Items numItems=\"0\"/></TrkBar>";
    EXPECT_EQ (Parse (old), nullptr); // not XML as it stands
    // The repair works on the raw text, since the space inside the attribute name already stops
    // the parser and there would be no tree to correct.
    auto e = Parse (FixOssiaAttributeNames (old));
    ASSERT_NE (e, nullptr);
    CTrkBar cell;
    cell.Init (&score);
    EXPECT_TRUE (cell.ReadXml (*e).wasOk());
    EXPECT_EQ (cell.ossiaAbove, 1);
    EXPECT_EQ (cell.ossiaBelow, 2);

    // What is written now parses and reads back.
    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    // The cell is written as a child of P, which is why reading back starts from child 0 of the
    // parsed text.
    test::WriteChecked (parent, [&] (XmlOut& out) { cell.WriteXml (out); });
    auto again = Parse (Text (parent));
    ASSERT_NE (again, nullptr);
    CTrkBar back;
    back.Init (&score);
    back.ReadXml (*again->getChildElement (0));
    EXPECT_EQ (back.ossiaBelow, 2);
}
