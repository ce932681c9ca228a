/*
 * Exercises an ending bracket: a line over one or more bars with a hook at each end, a label near
 * its start and a height of its own on each system. An item is built in a raw record before each
 * test, then its fields are read, sent through XML, dragged, hit-tested or drawn into a recording
 * artist. Bar width and system edges come from the shared FakeContext, so a test sets them there
 * before it asks for anchor points. Heights and offsets are in hundredths of a staff space, and a
 * larger vOffset puts the line higher.
 */
#include "LineAndGraphicTestSupport.h"
#include "support/FakeItemContext.h"

#include "items/Ending.h"
#include "support/RecordingArtist.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct EndingTest : LineAndGraphicFixture
{
    // Declared before item, which is a reference into its bytes; in the other order item would be
    // bound to a record not yet constructed.
    Record r;
    CEnding& item = r.As<CEnding>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        ConstructItemByType (CEnding::kCode, &r.Bar(), kMaxItemSize);
        item.InitItem (0, 0, 0);
        item.SetDefaults (CEnding::kFinalEnding, FakeContext());
    }
};
} // namespace

TEST_F (EndingTest, DefaultsAreAFirstEndingUntilTheCallerSetsTheKind)
{
    EXPECT_EQ (item.GetSize(), 114);
    EXPECT_EQ (item.jumpType, 9);
    EXPECT_EQ (item.targetBar, 1);
    EXPECT_EQ (item.numPasses, 1);
    EXPECT_EQ (item.startHeight, 250);
    EXPECT_EQ (item.endHOffset, -36);
    EXPECT_EQ (item.vOffset, 400);
    EXPECT_EQ (item.textVOffset, -250);
    EXPECT_EQ (item.GetText(), "1.");
    EXPECT_EQ (item.Ops().GetTypeName (item), "Ending");
    EXPECT_FALSE (item.Ops().CanCopy (item));
}

// The last of the 32 bytes of text is kept for the terminator, which leaves 31 for the label.
// Eleven three-byte characters make 33 bytes, so ten of them, 30 bytes, are kept.
TEST_F (EndingTest, LabelsAreCutTo31BytesAtACharacterBoundary)
{
    struct Case
    {
        juce::String text;
        int bytes;
    };
    const juce::String ascii = juce::String::repeatedString ("x", 40);
    // 30 ASCII bytes then a two-byte character: the character does not fit whole.
    const juce::String split = juce::String::repeatedString ("y", 30) + juce::String::fromUTF8 ("\xc3\xa9"
                                                                                                "z");
    const juce::String euro = juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), 11);
    const Case cases[] = {{ascii, 31}, {split, 30}, {euro, 30}, {"2.", 2}};
    for (const auto& c : cases)
    {
        // The overlong text goes straight into the element, so the cut tested here is the one made
        // on reading, not one made by SetText.
        auto e = WriteKindXml (item);
        e->setAttribute ("text", c.text);
        Record back;
        ReadKindXml (*e, CEnding::kCode, back);
        const auto& b = back.As<CEnding>();
        EXPECT_EQ ((int) std::strlen (b.text), c.bytes);
        EXPECT_EQ (b.text[31], 0);
        // Fails if the reader leaves out the character that does not fit but goes on to take the z
        // behind it.
        EXPECT_TRUE (c.text.startsWith (b.GetText()));
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (b.text, 32));
    }
}

// A label absent from the XML stays empty; the "1." that a new item has is not filled in on
// reading.
TEST_F (EndingTest, MissingTextGivesAnEmptyLabel)
{
    auto e = Parse ("<Ending status=\"50\" type=\"10\"/>");
    Record back;
    ReadKindXml (*e, CEnding::kCode, back);
    EXPECT_EQ (back.As<CEnding>().GetText(), "");
    EXPECT_EQ (back.As<CEnding>().jumpType, 10);
}

// Covers values that are easily lost: a zero endHeight, negative offsets, a high per-system entry
// and a label with a two-byte character.
TEST_F (EndingTest, XmlRoundTrip)
{
    item.jumpType = CEnding::kFinalEnding;
    item.targetBar = 3;
    item.startHOffset = 12;
    item.endHeight = 0;
    item.textHOffset = -7;
    item.lineVOffsets[1] = 60;
    item.lineVOffsets[15] = -3;
    item.SetText (juce::String::fromUTF8 ("2. \xc3\xa0 4."));
    item.SetSlot (12);
    ExpectRoundTrip (item);
}

TEST_F (EndingTest, DragsByPart)
{
    TDragContext c;
    c.hit.part = CEnding::kStartHook;
    // Negative is up, and the hook hangs down from the line, so this asks for 250 - 100 = 150 and
    // meets the lower limit.
    c.dy = -100;
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (item.startHeight, 200); // stops at 200
    EXPECT_EQ (item.endHeight, 200);   // follows when non-zero

    c.hit.part = CEnding::kLineStart;
    // Vertical movement is applied on each Drag call, 400 - 10 - 10 = 380, while horizontal
    // movement gathers in pendingDx. DropAt then puts the 5 + 5 into startHOffset and clears it,
    // so startHOffset does not change until the drop.
    item.BeginDrag (c);
    c.dx = 5;
    c.dy = 10;
    item.Drag (c, test::FakeContext());
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (item.vOffset, 380);
    EXPECT_EQ (item.startHOffset, 0);
    item.DropAt (c, test::FakeContext());
    EXPECT_EQ (item.startHOffset, 10);
    EXPECT_EQ (c.hit.pendingDx, 0);

    c.hit.part = CEnding::kLabel;
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (item.textHOffset, 55);
    EXPECT_EQ (item.textVOffset, -260);

    c.hit.part = CEnding::kLine + 2;
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (item.lineVOffsets[2], -10);
    EXPECT_EQ (item.LineHeight (2), 390);
    EXPECT_EQ (item.LineHeight (40), 400); // systems past the 15th share the last entry
}

// targetBar counts the start bar, so 1 means the bracket ends where it began. A drop before the
// start bar is held at 1; two bars on gives 3, and GetBarSpan reports the distance, 3 - 1 = 2.
TEST_F (EndingTest, DroppingTheEndInTheStartBarGivesOneBar)
{
    item.DropEnd (0, -20);
    EXPECT_EQ (item.targetBar, 1);
    item.DropEnd (-3, 0);
    EXPECT_EQ (item.targetBar, 1);
    item.DropEnd (2, 0);
    EXPECT_EQ (item.targetBar, 3);
    EXPECT_EQ (item.Ops().GetBarSpan (item, test::FakeContext()), 2);
}

TEST_F (EndingTest, DrawsHooksLabelAndLine)
{
    auto& s = FakeContext();
    s.barWidth = 400;
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    // The horizontal line and one hook at each end. With both heights at 0 the hooks go and the
    // line is left alone.
    EXPECT_EQ (artist.count ("DrawLine"), 3);
    ASSERT_EQ (artist.texts().size(), 1u);
    EXPECT_EQ (artist.texts()[0], "1.");
    item.endHeight = 0;
    item.startHeight = 0;
    artist.clear();
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.count ("DrawLine"), 1);
    const auto line = artist.calls ("DrawLine")[0];
    TPoint start, end;
    item.GetAnchorPoints (start, end, test::FakeContext());
    EXPECT_EQ ((int) line.arg (0), start.x);
    EXPECT_EQ ((int) line.arg (2), end.x);
    EXPECT_EQ (end.x, 400 + s.ToUnits (-36));
}

TEST_F (EndingTest, HitPartsOfTheBracket)
{
    FakeContext().barWidth = 400;
    TPoint start, end;
    item.GetAnchorPoints (start, end, test::FakeContext());
    const int space = FakeContext().GetSpaceSize();
    struct Case
    {
        TPoint p;
        bool hit;
        int part;
    };
    // The hook rows probe the lower tips, 250 hundredths of a space under the line. The last row
    // is 40 units below the line and between the hooks, so it meets nothing.
    const Case cases[] = {
        {start, true, CEnding::kLineStart},
        {{start.x, start.y + 250 * space / 100}, true, CEnding::kStartHook},
        {end, true, CEnding::kLineEnd},
        {{end.x, end.y + 250 * space / 100}, true, CEnding::kEndHook},
        {{(start.x + end.x) / 2, start.y}, true, CEnding::kLine},
        {{(start.x + end.x) / 2, start.y + 40}, false, 0},
    };
    for (const auto& c : cases)
    {
        const THit hit = item.HitBounds (c.p, test::FakeContext());
        EXPECT_EQ (hit.met, c.hit) << c.p.toString();
        if (c.hit)
            EXPECT_EQ (hit.part, c.part) << c.p.toString();
    }
}

TEST_F (EndingTest, AFollowingSystemsPieceIsItsOwnLine)
{
    // Two bars, the second on the next system: there the bracket starts at the system's
    // first measure, at that system's height, without hook or label at its start.
    auto& s = FakeContext();
    s.barWidth = 400;
    s.systemFirstBarX = 40;
    s.systemPiece = 1;
    // The bracket ends in the second bar, so its end is two widths of 400 before endHOffset is
    // applied. Its height is 400 + 100 = 500, the common vOffset plus the entry for this system.
    item.targetBar = 2;
    item.lineVOffsets[1] = 100;
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    EXPECT_TRUE (artist.texts().empty());
    ASSERT_EQ (artist.count ("DrawLine"), 2) << artist.dump(); // the line and the end hook
    TPoint start, end;
    item.GetAnchorPoints (start, end, test::FakeContext());
    EXPECT_EQ (start.x, 40);
    EXPECT_EQ (start.y, s.GetStaffTopY() - s.ToUnits (500));
    EXPECT_EQ (end.x, 800 + s.ToUnits (-36));

    // Its line is the hit part of that system, and a drag moves that system's height.
    EXPECT_EQ (test::HitPart (item.HitBounds ({(start.x + end.x) / 2, start.y}, test::FakeContext())), CEnding::kLine + 1);
    EXPECT_FALSE (item.HitBounds ({start.x, start.y + 250 * s.GetSpaceSize() / 100}, test::FakeContext())) << "no start hook";
    TDragContext c;
    c.dy = -30;
    c.hit.part = CEnding::kLine + 1;
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (item.lineVOffsets[1], 130);
    EXPECT_EQ (item.vOffset, 400);

    // A piece whose bracket goes on ends at its system's edge, without the end hook.
    s.systemRightX = 600;
    artist.clear();
    item.Draw (artist, test::FakeContext());
    ASSERT_EQ (artist.count ("DrawLine"), 1) << artist.dump();
    EXPECT_EQ ((int) artist.calls ("DrawLine")[0].arg (2), 600);
}
