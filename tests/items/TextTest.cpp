/*
 * Checks text records and fixed UTF-8 fields for size, styling, XML round trips, drawing, dragging
 * and the upgrade of older data. A text record varies in length: 76 fixed bytes, the text with its
 * terminator padded to even, then either one font of 6 bytes or a block of style runs and line
 * breaks. A change of text therefore moves whatever lies behind it, and the stored size has to
 * follow. The drawing tests place the shared fake context first and then read back the calls the
 * recording artist kept.
 */
#include "items/Text.h"
#include "items/PageText.h"
#include "items/Utf8Field.h"
#include "support/FakeItemContext.h"

#include "util/Xml.h"
#include "TextAndJumpTestSupport.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class TextItem : public TextAndJumpFixture
{
protected:
    Record<CText> text{CText::kCode};
    void SetUp() override
    {
        // The override hides the base version, so it has to be called by hand. Without it a bar
        // position or space set by one drawing test would still be in the shared context for the
        // next.
        TextAndJumpFixture::SetUp();
        text->InitDefaults();
        // The font is set after the defaults so that the tests rest on a known one, whatever the
        // defaults choose. The second number is the size, the 12 that the single-font drawing test
        // expects.
        text->SetFont ({0, 12, 0, 0});
    }
    static bool IsValidUtf8 (const juce::String& s)
    {
        const char* p = s.toRawUTF8();
        return juce::CharPointer_UTF8::isValidString (p, (int) std::strlen (p));
    }
};

// Together the scripts use sequences of one to four bytes: plain Latin takes one, accented letters
// two, CJK three and emoji four.
const char* const kScripts[] = {
    "Allegro ma non troppo",   // Latin
    "Grüße, œuvre, naïve",     // Latin with accents
    "歌詞のテキスト 第一楽章", // CJK
    "שלום עולם",               // Hebrew (right to left)
    "مرحبا بالعالم",           // Arabic (right to left)
    "🎵🎶 cresc. 🎻",             // emoji (4-byte sequences)
    "Ελληνικά и кириллица",    // Greek and Cyrillic
};
} // namespace

TEST_F (TextItem, DataLengthIsTheBytesPlusTerminatorRoundedToEven)
{
    struct Case
    {
        const char* text;
        int dataLength;
    };
    // The terminator is counted before rounding: "abc" is 3 + 1 = 4, "abcd" is 5 and becomes 6,
    // and "ü" is 2 + 1 = 3 and becomes 4. Even an empty text takes 2 bytes.
    for (const Case& c : {Case{"", 2}, Case{"a", 2}, Case{"abc", 4}, Case{"abcd", 6}, Case{"ü", 4}, Case{"歌", 4}})
    {
        text->SetText (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (text->dataLength, c.dataLength) << c.text;
        // The 6 bytes at the end are the single font that follows the text when no styles are set.
        EXPECT_EQ (text->GetSize(), 76 + c.dataLength + 6) << c.text;
        EXPECT_EQ (text->ComputeSize(), text->GetSize());
        EXPECT_EQ (text->GetText(), juce::String::fromUTF8 (c.text));
    }
}

TEST_F (TextItem, SettingTheTextKeepsTheFontAndStylesBehindIt)
{
    text->SetText ("ab");
    text->SetFont ({1, 14, 2, 0});
    // The data length grows from 4 to 32 bytes here, so the font has to move 28 bytes back before
    // the longer text is written over its old place.
    text->SetText ("a much longer text than before");
    EXPECT_EQ (text->GetSingleFont(), (TFontDesc{1, 14, 2, 0}));

    const std::vector<TTextStyleRun> runs{{0, {0, 10, 0, 0}}, {4, {1, 12, 1, 0}}};
    // A line is given as position, width, height and ascent.
    const std::vector<TTextLine> lines{{0, 500, 300, 200}, {7, 400, 300, 200}};
    text->SetStyles (runs, lines);
    text->SetText ("xy");
    ASSERT_EQ (text->GetStyleCount(), 2);
    ASSERT_EQ (text->GetBreakCount(), 2);
    // The run at 4 and the line at 7 now lie beyond the two letters of "xy". SetText moves the
    // block but does not clip or drop its positions.
    EXPECT_EQ (text->GetStyle (1).startPosition, 4);
    EXPECT_EQ (text->GetStyle (1).font, (TFontDesc{1, 12, 1, 0}));
    EXPECT_EQ (text->GetBreak (1).position, 7);
    // The terms are the fixed part, the 4 bytes of "xy", the 4 bytes of the block's own counts,
    // and two runs and two lines of 8 bytes each.
    EXPECT_EQ (text->GetSize(), 76 + 4 + 4 + 8 * 4);
}

TEST_F (TextItem, StylesBlockIsPlacedBehindTheTextWhateverTheFileSaysItsLengthIs)
{
    // The file claims a dataLength of 2 for a long text; the block must still land behind
    // the text, and the counts in the file must not stretch the record.
    auto e = XmlTree::FromText (R"(<Text status="29" length="68" type="0" align="0" location="0" pageAlign="0"
        boxWidth="0" boxHeight="0" pageNumber="0" dataLength="2" sequenceStart="-1" sequenceType="0"
        text="Dolce e cantabile, sempre legato">
        <Styles numStyles="2" style0-startPosition="0" style0-font="Arial,12,1"
                style1-startPosition="6" style1-font="Times New Roman,10,0"
                numBreaks="1" break0-position="0" break0-width="900" break0-height="400" break0-ascent="300"/>
      </Text>)");
    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (*e, s).wasOk());
    const auto& t = *reinterpret_cast<const CText*> (s.bytes);
    EXPECT_EQ (t.GetText(), "Dolce e cantabile, sempre legato");
    // The text has 32 letters; with the terminator that is 33, rounded up to 34. The 2 in the file
    // plays no part.
    EXPECT_EQ (t.dataLength, 34);
    ASSERT_EQ (t.GetStyleCount(), 2);
    EXPECT_EQ (t.GetStyle (1).startPosition, 6);
    EXPECT_EQ (GetFontFamilyName (t.GetStyle (0).font.family), "Arial");
    ASSERT_EQ (t.GetBreakCount(), 1);
    EXPECT_EQ (t.GetBreak (0).width, 900);
    EXPECT_EQ (t.GetSize(), 76 + 34 + 4 + 8 * 3);
}

TEST_F (TextItem, HugeCountsAndTextsAreCappedAndKeepTheRecordInBounds)
{
    juce::String longText;
    for (int i = 0; i < 4000; ++i)
        longText += juce::String::fromUTF8 ("歌"); // 3 bytes each: 12,000 bytes
    XmlTree eTree ("Text");
    auto& e = *eTree.Root();
    e.setAttribute ("status", 29);
    e.setAttribute ("text", longText);
    auto* styles = e.createNewChildElement ("Styles");
    // Only the counts are given, without a single run or line, and the record still takes as many
    // of each as it may hold.
    styles->setAttribute ("numStyles", 1000000);
    styles->setAttribute ("numBreaks", 70000);

    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (e, s).wasOk());
    const auto& t = *reinterpret_cast<const CText*> (s.bytes);
    EXPECT_LE (t.GetSize(), kMaxItemSize);
    // Below 32768 the size still fits a signed 16-bit number.
    EXPECT_LT (t.GetSize(), 32768);
    EXPECT_EQ (t.GetStyleCount(), CText::kMaxStyles);
    EXPECT_EQ (t.GetBreakCount(), CText::kMaxBreaks);
    EXPECT_EQ (t.GetSize(), t.ComputeSize());
    const juce::String back = t.GetText();
    EXPECT_TRUE (IsValidUtf8 (back));
    // The kept text has to be the beginning of the long one, so the cut may only take away from
    // the end.
    EXPECT_TRUE (longText.startsWith (back));
    EXPECT_EQ (std::strlen (back.toRawUTF8()) % 3, 0u); // whole characters only
    EXPECT_LE ((int) std::strlen (back.toRawUTF8()), CText::kMaxTextBytes);
}

TEST_F (TextItem, TextsInAnyScriptRoundTripByteForByte)
{
    for (const char* script : kScripts)
    {
        const juce::String s = juce::String::fromUTF8 (script);
        text->SetText (s);
        RoundTrip trip (*text);
        ASSERT_TRUE (trip.result.wasOk()) << script;
        const auto& back = trip.Back<CText>();
        EXPECT_STREQ (back.GetText().toRawUTF8(), script);
        EXPECT_EQ (trip.first, trip.second) << script;
        EXPECT_EQ (back.GetSize(), text->GetSize());
        // The first 12 bytes are left out of the comparison. From there on each byte counts,
        // including the one that pads a text with an even number of bytes after its terminator.
        EXPECT_EQ (std::memcmp (back.Bytes() + 12, text->Bytes() + 12, (size_t) text->GetSize() - 12), 0) << script;
    }
}

TEST_F (TextItem, EveryFieldOfAStyledTextRoundTrips)
{
    // The line feed has to survive as part of an attribute value, where an XML reader turns a raw
    // one into a space. It is character 4, so the second run and line start at 5, on the "m".
    text->SetText ("Rit.\nmolto");
    text->SetStyles ({{0, {1, 11, 1, 0}}, {5, {0, 9, 2, 0}}}, {{0, 300, 250, 180}, {5, 420, 250, 180}});
    text->showEnclosure = 1;
    text->opaque = 1;
    text->inConductor = 1;
    text->align = 2;
    text->textType = 1;
    text->hOffset = -40;
    text->vOffset = 250;
    text->baseLine = 1600;
    text->repelHOffset = 3;
    text->repelVOffset = -7;
    text->boxWidth = 700;
    text->boxHeight = 520;
    text->pageNumber = 3;
    text->sequenceStart = 2;
    text->sequenceType = 1;
    text->enclosure = {2, 0, 5, 6, -1, 2, 8};
    text->SetStaff (1);
    text->SetVoice (3);
    text->clock = 960;
    text->slot = 300;

    RoundTrip trip (*text);
    ASSERT_TRUE (trip.result.wasOk());
    EXPECT_EQ (trip.first, trip.second);
    EXPECT_EQ (std::memcmp (trip.Back<CText>().Bytes() + 12, text->Bytes() + 12, (size_t) text->GetSize() - 12), 0);
}

TEST_F (TextItem, AbsentAttributesTakeTheirDocumentedDefaults)
{
    // These values differ from the defaults expected below, so a field that ReadXml leaves alone
    // shows up. The element is read straight into this record, which is why align can keep its old
    // value.
    text->repelHOffset = 12;
    text->repelVOffset = 5;
    text->baseLine = 99;
    text->sequenceStart = 4;
    text->align = 1;
    auto e = XmlTree::FromText (R"(<Text status="29" noStyles="1" text="abc"/>)");
    text->ReadXml (*e);
    EXPECT_EQ (text->repelHOffset, 0);
    EXPECT_EQ (text->repelVOffset, 0);
    EXPECT_EQ (text->baseLine, 0);
    EXPECT_EQ (text->sequenceStart, -1);
    EXPECT_EQ (text->align, 1); // kept
    text->textType = 2;
    text->sequenceNumber = 5;
    // A sequenceStart of -1 switches the sequence off, even though the type and number are set for
    // one.
    EXPECT_EQ (text->GetLineText (test::FakeContext()), "abc"); // no sequence
}

TEST_F (TextItem, RehearsalMarksAppendTheirRunningSequence)
{
    struct Case
    {
        int type, number;
        const char* stored;
        const char* shown;
    };
    text->textType = 2;
    text->sequenceStart = 0;
    // Numbers count from 0. With type 0 the letter is doubled after Z, so 27 is the second letter
    // of the second round, "BB"; with type 4 the number is shown one higher, so 27 gives "28".
    for (const Case& c :
         {Case{0, 27, "", "BB"}, Case{1, 27, "", "B2"}, Case{4, 27, "", "28"}, Case{0, 0, "", "A"},
          Case{2, 25, "", "z"}, Case{3, 26, "", "a1"}, Case{0, 1, "Sec. ", "Sec. B"}, Case{4, 0, "Sec. ", "1"}})
    {
        text->SetText (c.stored);
        text->sequenceType = (uint8_t) c.type;
        text->sequenceNumber = (int16_t) c.number;
        EXPECT_EQ (text->GetLineText (test::FakeContext()), c.shown) << c.type << " " << c.number;
    }
    text->showBarNumber = 1;
    text->SetText ("m");
    text->sequenceType = 4;
    // The bar passed in is counted from 0, so 11 is shown as 12. It takes the place of the
    // sequence number, which is still 0 from the last case and would have given "m1".
    EXPECT_EQ (text->GetLineText (test::FakeContext(), 11), "m12");
}

TEST_F (TextItem, SingleFontTextDrawsAtItsAnchor)
{
    ScopedCurrentArtist current (artist);
    auto& ctx = FakeContext();
    ctx.barX = 100;
    ctx.barWidth = 1024;
    ctx.space = 10;
    ctx.PlaceStaffAt (200); // middle line at 220
    text->slot = 512;
    text->hOffset = 150; // 1.5 spaces
    text->vOffset = 300; // 3 spaces below the middle line
    text->baseLine = 100;
    text->boxHeight = 1;
    text->SetText ("dolce");
    text->Draw (artist, test::FakeContext());
    ASSERT_EQ (artist.texts().size(), 1u);
    const auto calls = TopCalls (artist, "DrawText");
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].text, "dolce");
    // In a bar 1024 units wide one slot is one unit, so slot 512 lies 512 units in; 150 hundredths
    // of a 10-unit space add 15.
    EXPECT_EQ (calls[0].arg (0), 100 + 512 + 15);
    // The vertical offset and the base line add up: 300 + 100 hundredths are 4 spaces, or 40
    // units.
    EXPECT_EQ (calls[0].arg (1), 220 + 40 + 1);
    EXPECT_FLOAT_EQ (calls[0].font.size, 12.0f);
}

TEST_F (TextItem, StyledTextDrawsEachRunInItsFontOnItsLine)
{
    ScopedCurrentArtist current (artist);
    auto& ctx = FakeContext();
    ctx.space = 10;
    text->SetText ("one\ntwo");
    // Character 3 is the line feed, so the second run and the second line both start at 4. The
    // line feed itself must not reach the artist, which gets just the two words.
    text->SetStyles ({{0, {0, 10, 0, 0}}, {4, {1, 14, 1, 0}}}, {{0, 200, 300, 200}, {4, 200, 300, 200}});
    text->boxWidth = 300;
    text->boxHeight = 600;
    text->Draw (artist, test::FakeContext());
    const auto calls = TopCalls (artist, "DrawText");
    ASSERT_EQ (calls.size(), 2u) << artist.dump();
    EXPECT_EQ (calls[0].text, "one");
    EXPECT_EQ (calls[1].text, "two");
    EXPECT_FLOAT_EQ (calls[0].font.size, 10.0f);
    EXPECT_FLOAT_EQ (calls[1].font.size, 14.0f);
    EXPECT_EQ (calls[1].arg (1) - calls[0].arg (1), 30); // one line height (3 spaces) lower
    EXPECT_EQ (calls[0].arg (0), calls[1].arg (0));      // both lines start at the box's left
}

TEST_F (TextItem, ASingleCharacterGetsASquareBoxAndFrame)
{
    ScopedCurrentArtist current (artist);
    text->SetText ("A");
    TRect box;
    // DrawBody fills in the box and returns the value that EnclosureRect needs, so it has to run
    // first.
    const int m = text->DrawBody (artist, box, test::FakeContext());
    EXPECT_EQ (box.getWidth(), box.getHeight());
    const TRect frame = text->EnclosureRect (box, m, false);
    // The frame may be larger than the box, but by the same amount both ways, which keeps it
    // square.
    EXPECT_EQ (frame.getWidth() - box.getWidth(), frame.getHeight() - box.getHeight());
}

TEST_F (TextItem, DraggingWithAltMovesTheEnclosureNotTheText)
{
    FakeContext().space = 10;
    TDragContext c;
    c.dy = 20;
    text->BeginDrag (c);
    DragState().alt = true;
    text->Drag (c, test::FakeContext());
    EXPECT_EQ (text->vOffset, 0);
    // The frame offset takes the 20 drawing units as they are, while the text offset below is
    // converted to hundredths of a space.
    EXPECT_EQ (text->enclosure.yOffset, 20);
    // The key is read at each Drag call, so the same drag can go over from the frame to the text.
    DragState().alt = false;
    text->Drag (c, test::FakeContext());
    EXPECT_EQ (text->vOffset, 200); // 2 spaces in hundredths
}

TEST (Utf8Field, CutsAtWholeCharactersAndKeepsTheTerminator)
{
    struct Case
    {
        const char* text;
        int field;
        const char* kept;
    };
    // A character is kept only if it fits whole with the terminator behind it: "aü" needs 3 + 1
    // bytes, so a field of 3 keeps just "a" and a field of 4 keeps both.
    for (const Case& c : {Case{"abcdef", 4, "abc"}, Case{"aü", 3, "a"}, Case{"aü", 4, "aü"}, Case{"歌詞", 6, "歌"},
                          Case{"🎵x", 4, ""}, Case{"🎵x", 5, "🎵"}, Case{"", 1, ""}})
    {
        char field[16];
        // The filler shows both a terminator that was not written and a write past the end of the
        // field.
        std::memset (field, 'Z', sizeof field);
        CopyUtf8Field (juce::String::fromUTF8 (c.text), field, c.field);
        EXPECT_STREQ (field, c.kept) << c.text << " in " << c.field;
        EXPECT_EQ (field[c.field - 1], 0);
        EXPECT_EQ (field[c.field], 'Z'); // nothing written past the field
    }
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ (ReadUtf8Field (unterminated, 4), "abcd");
}

TEST_F (TextItem, OlderFilesScaleFontsAndLines)
{
    text->SetText ("two\nlines");
    text->SetStyles ({{0, {0, 20, 0, 0}}, {4, {1, 15, 0, 0}}}, {{0, 500, 250, 199}, {4, 500, 250, 199}});
    // Font sizes go to seven tenths, 20 to 14 and 15 to 10.5, and line heights to four fifths, 250
    // to 200. Widths are left alone.
    text->UpgradeLegacyData (1024);
    EXPECT_EQ (text->GetStyle (0).font.size, 14);
    EXPECT_EQ (text->GetStyle (1).font.size, 11); // 10.5 rounds up
    EXPECT_EQ (text->GetBreak (1).height, 200);
    EXPECT_EQ (text->GetBreak (1).ascent, 179); // truncated
    EXPECT_EQ (text->GetBreak (1).width, 500);
    text->UpgradeLegacyData (1280);
    // Another scaling would have brought the 14 down to about 10.
    EXPECT_EQ (text->GetStyle (0).font.size, 14);
}

TEST_F (TextItem, RehearsalBoxesFollowTheSetting)
{
    ScopedCurrentArtist current (artist);
    text->showEnclosure = 1;
    text->textType = 2;
    text->SetText ("A");
    const bool saved = Prefs().NoRehearsalBox;
    Prefs().NoRehearsalBox = true;
    EXPECT_FALSE (text->DrawsEnclosure());
    text->Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.texts(), (std::vector<juce::String>{"A"})); // the text still is drawn
    text->textType = 0;
    EXPECT_TRUE (text->DrawsEnclosure());
    // The preferences are shared, so the old value has to come back. The checks above are EXPECT,
    // not ASSERT, so that a failure still reaches this line.
    Prefs().NoRehearsalBox = saved;
}
