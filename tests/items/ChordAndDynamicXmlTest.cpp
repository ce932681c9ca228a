// XML round trips of the dynamics, hairpins, expressions, guitar frames, legacy chords
// and chord suffixes, and the checks of what they read from damaged input.

#include "items/Utf8Field.h"
#include "items/Chord.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/ItemScratch.h"
#include "items/Suffix.h"
#include "settings/FontTable.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace kantorel;

namespace
{
// A fresh record of a code in its own scratch, with this family's defaults.
struct Record
{
    TItemScratch scratch;
    explicit Record (int code)
    {
        scratch.Reset();
        // The round trips compare raw memory, including any padding between fields, so each byte
        // has to start from a known value.
        std::memset (scratch.bytes, 0, sizeof (scratch.bytes));
        ConstructItemByType (code, scratch.Item(), kMaxItemSize);
    }
    // Unchecked cast: T has to match the code the record was built with.
    template <class T> T& As() { return *reinterpret_cast<T*> (scratch.bytes); }
};

// Goes through the text form, so number formatting and escaping are tested and not just the tree
// in memory.
XmlTreePtr Reparse (const XmlNode& e)
{
    return XmlTree::FromText (e.toString());
}

// Writes, parses the text back and reads into a new scratch; the bytes must be equal.
void ExpectRoundTrip (CScoreItem& item, const char* what)
{
    // The ASSERT checks leave only this helper when they fail. The calling test carries on with
    // its next statement.
    auto element = WriteItemXml (item);
    ASSERT_NE (element, nullptr) << what;
    auto parsed = Reparse (*element);
    ASSERT_NE (parsed, nullptr) << what;
    TItemScratch back;
    ASSERT_TRUE (ReadItemXml (*parsed, back).wasOk()) << what;
    // Sizes are compared first, so memcmp never runs over records of different lengths.
    ASSERT_EQ (back.Item()->GetSize(), item.GetSize()) << what << "\n" << element->toString();
    EXPECT_EQ (std::memcmp (back.bytes, item.Bytes(), (size_t) item.GetSize()), 0) << what << "\n"
                                                                                   << element->toString();
}

XmlTreePtr Parse (const juce::String& text)
{
    return XmlTree::FromText (text);
}
} // namespace

// The fields get mostly different values, some negative, so a swapped attribute or a lost sign
// shows up in the byte comparison.
TEST (ChordAndDynamicXml, DynamicRoundTrips)
{
    Record r (CDynamic::kType);
    auto& d = r.As<CDynamic>();
    d.InitItem (2, 480, 300);
    d.allVoices = 1;
    d.opaque = 1;
    d.playType = 1;
    d.index = 12;
    d.value = 99;
    d.vOffset = -250;
    d.hOffset = 40;
    d.ctrl = 11;
    d.voiceNum = 3;
    d.repelHOffset = 5;
    d.repelVOffset = -7;
    d.childOffset[0] = 12;
    d.childOffset[1] = -3;
    ExpectRoundTrip (d, "dynamic");
}

TEST (ChordAndDynamicXml, DynamicDefaultsAndDamagedIndex)
{
    // Damaged numbers are repaired and do not make the read fail: "ctrl" is missing, and index 40
    // and value 300 are out of range.
    auto xml = Parse ("<Dynamic clock=\"0\" slot=\"0\" playType=\"0\" index=\"40\" value=\"300\" voiceNum=\"0\"/>");
    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (*xml, s).wasOk());
    auto& d = *reinterpret_cast<CDynamic*> (s.bytes);
    EXPECT_EQ (d.GetType(), CDynamic::kType);
    EXPECT_EQ (d.ctrl, 7);    // missing "ctrl"
    EXPECT_EQ (d.index, 3);   // no 41st mark: the default "p"
    EXPECT_EQ (d.value, 127); // clamped to MIDI
    EXPECT_EQ (d.GetSize(), CDynamic::kSize);
}

TEST (ChordAndDynamicXml, HairpinRoundTripsAsCrescendoAndDecrescendo)
{
    // The direction is carried by the tag name, so both types have to be written and read back.
    for (int type : {0, 1})
    {
        Record r (CHairpin::kType);
        auto& h = r.As<CHairpin>();
        h.InitItem (0, 0, 100);
        h.type = (int16_t) type;
        h.isBoth = 1;
        h.allVoices = 1;
        h.hasDash = 1;
        h.playType = 1;
        h.controller = 11;
        h.vOffset = -400;
        h.topVOffset = 60;
        h.botVOffset = 40;
        h.endBar = 2;
        h.endSlot = 700;
        h.startHOffset = 10;
        h.endHOffset = -20;
        // Values 20 to 26 are all different, so a value stored at the wrong index is noticed.
        for (int k = 0; k < 7; ++k)
            h.values[k] = (int16_t) (20 + k);
        h.font = {1, 11, 2, 0};
        h.SetText ("cresc.");
        h.useText = 1;
        // Marks 0 and 2 are set and the middle one is left empty, so the reader has to restore
        // each mark to its own index.
        h.dynType[0] = 3;
        h.dynType[2] = 6;
        h.dynHOffset[2] = 15;
        h.dynVOffset[0] = -9;
        h.repelHOffset = 4;
        h.childOffsets[4] = 8;
        auto element = WriteItemXml (h);
        EXPECT_EQ (element->getTagName(), type == 0 ? "Crescendo" : "Decrescendo");
        ExpectRoundTrip (h, type == 0 ? "crescendo" : "decrescendo");
    }
}

TEST (ChordAndDynamicXml, HairpinTextRules)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    // useText only counts together with a text. With an empty one neither attribute is written.
    h.useText = 1; // with an empty text the wedge is drawn
    auto element = WriteItemXml (h);
    EXPECT_FALSE (element->hasAttribute ("useText"));
    EXPECT_FALSE (element->hasAttribute ("text"));

    // Three kinds of damage at once: a text of 40 characters, a child with index 3 although the
    // marks run from 0 to 2, and a mark type of 77.
    auto xml = Parse ("<Crescendo clock=\"0\" slot=\"0\" text=\"" + juce::String::repeatedString ("x", 40) +
                      "\"><Dynamic index=\"3\" type=\"5\"/><Dynamic index=\"1\" type=\"77\"/></Crescendo>");
    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (*xml, s).wasOk());
    auto& back = *reinterpret_cast<CHairpin*> (s.bytes);
    EXPECT_EQ (back.GetText().length(), 31); // 31 bytes and the terminator
    // The XML has no "useText" attribute. The presence of a text turns it on.
    EXPECT_EQ (back.useText, 1);
    EXPECT_EQ (back.dynType[0], 0);
    EXPECT_EQ (back.dynType[1], 0); // a kind outside the 16 marks: none
    EXPECT_EQ (back.dynType[2], 0);
    EXPECT_EQ (back.font.size, 12); // size 0 becomes 12
}

TEST (ChordAndDynamicXml, ExpressionRoundTripsWithAndWithoutText)
{
    // The empty text covers the record without a text part, the other two cover short and long
    // text behind the fixed fields.
    for (const char* text : {"", "pizz.", "molto espressivo e cantabile"})
    {
        Record r (CExpression::kType);
        auto& x = r.As<CExpression>();
        x.InitItem (1, 960, 512);
        x.hOffset = 20;
        x.vOffset = 300;
        x.endBar = 1;
        x.endSlot = 200;
        x.endHOffset = -15;
        x.endVOffset = 5;
        x.SetKind (2);
        x.SetFlag1 (0x01, true);
        x.SetFlag1 (0x02, true);
        // Mask 0x01 is used in both flag groups, so a mix-up between the two would show.
        x.SetFlag2 (0x01, true);
        x.SetLineType (2);
        x.SetEndCap (3);
        x.opaque = 1;
        x.unisonType = 2;
        x.repelHOffset = 3;
        x.font = {0, 14, 3, 0};
        x.startTempo = 12000;
        x.endTempo = 9000;
        // The values differ from each other, and 700 does not fit into one byte, so a field
        // written too narrowly would fail the comparison.
        x.data = {1, 2, 3, 4, 5, 6, 700, 8, 9, 10, 11, 12, 13, 14, 0};
        x.enclosure = {1, 0, 10, 20, 0, 0, 16};
        if (*text != 0)
        {
            x.SetFlag1 (0x08, true);
            // The size is raised to the full 256 bytes of text space before the copy, since the
            // text lies behind the fixed part. ComputeSize then trims the record to what the text
            // needs.
            x.size = CExpression::kFixedSize + 256;
            CopyUtf8Field (text, x.TextBytes(), 256);
        }
        x.size = (int16_t) x.ComputeSize();
        ExpectRoundTrip (x, text);
    }
}

TEST (ChordAndDynamicXml, ExpressionSizes)
{
    // The fixed part is 84 bytes, and text plus terminator is rounded up to an even length. "abc"
    // needs 4 and gives 88, "abcd" needs 5, takes 6 and gives 90. An empty text adds nothing, even
    // with hasText set.
    for (auto [text, size] : {std::pair{"", 84}, std::pair{"abc", 88}, std::pair{"abcd", 90}})
    {
        auto xml = Parse (juce::String ("<Expression clock=\"0\" slot=\"0\" hasText=\"1\" text=\"") + text + "\"/>");
        TItemScratch s;
        ASSERT_TRUE (ReadItemXml (*xml, s).wasOk());
        EXPECT_EQ (s.Item()->GetSize(), size) << text;
    }
    // A text longer than 255 bytes keeps 255 and the terminator.
    auto xml = Parse ("<Expression hasText=\"1\" text=\"" + juce::String::repeatedString ("y", 400) + "\"/>");
    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (*xml, s).wasOk());
    // 255 bytes and the terminator make 256, already even, so there is no padding.
    EXPECT_EQ (s.Item()->GetSize(), 84 + 256);
    EXPECT_EQ (reinterpret_cast<CExpression*> (s.bytes)->GetText().length(), 255);
}

TEST (ChordAndDynamicXml, ExpressionPlaybackMissingAttributesKeepValues)
{
    TExprPlayback p{};
    // These two are set beforehand and are absent from the element, so the reader has to leave
    // them as they are.
    p.velType = 4;
    p.durValue = 9;
    auto xml = Parse ("<Data bank=\"2\"/>");
    p.ReadXml (*xml);
    EXPECT_EQ (p.bank, 2);
    EXPECT_EQ (p.ksVelocity, 80);
    EXPECT_EQ (p.velType, 4);
    EXPECT_EQ (p.durValue, 9);
}

TEST (ChordAndDynamicXml, GuitarFrameRoundTrips)
{
    Record r (CGuitarFrame::kType);
    auto& f = r.As<CGuitarFrame>();
    // The defaults of a fresh frame are checked first, before the assignments below overwrite some
    // of them.
    EXPECT_EQ (f.numStrings, 6);
    EXPECT_EQ (f.numFrets, 4);
    EXPECT_EQ (f.velocity, 80);
    EXPECT_EQ (f.duration, 480);
    EXPECT_EQ (f.pageNumber, -1);
    f.InitItem (0, 240, 128);
    f.root = 9;
    f.type = 42;
    f.bass = 7;
    f.tuning = 2;
    f.startFret = 5;
    f.bassBelow = 1;
    f.alwaysShow = 1;
    f.frameOnly = 1;
    // -1 is written as the unsigned byte 255 and has to come back as -1, or the byte comparison at
    // the end fails.
    f.fretPos[0] = -1;
    f.fretPos[1] = 3;
    f.barre[1] = 2;
    f.fingerPos[4] = 6;
    f.SetText ("Am7/G");
    f.uniqueID = 1161;
    f.hOffset = 30;
    f.vOffset = -40;
    f.capo = 3;
    f.SetShowCapo (2);
    f.SetFlag (CGuitarFrame::kShowParenBit, true);
    f.SetFlag (CGuitarFrame::kUseInternalTextBit, true);
    f.SetFlag (CGuitarFrame::kBassOnlyBit, true);
    f.enharmonic = 1;
    f.bassEnharmonic = 2;
    f.rollStartClock = -5;
    f.rollEndClock = 20;
    f.row = 2;
    f.childOffset[0] = -8;
    auto element = WriteItemXml (f);
    EXPECT_TRUE (element->getStringAttribute ("fretPos").startsWith ("255,3,"));
    ExpectRoundTrip (f, "guitar frame");
}

TEST (ChordAndDynamicXml, GuitarFrameDamagedIndicesAndMissingPage)
{
    // Each number here is out of range. Indices such as root 14 go back to 0, while the string
    // count is clamped to its maximum of 16.
    auto xml = Parse ("<GuitarFrame clock=\"0\" slot=\"0\" root=\"14\" type=\"200\" bass=\"30\" tuning=\"99\""
                      " numStrings=\"40\" enharmonic=\"7\" row=\"9\" text=\"0123456789abcdefghij\"/>");
    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (*xml, s).wasOk());
    auto& f = *reinterpret_cast<CGuitarFrame*> (s.bytes);
    EXPECT_EQ (f.root, 0);
    EXPECT_EQ (f.type, 0);
    EXPECT_EQ (f.bass, 0);
    EXPECT_EQ (f.tuning, 0);
    EXPECT_EQ (f.numStrings, 16);
    EXPECT_EQ (f.enharmonic, 0);
    EXPECT_EQ (f.row, 0);
    // A freshly built frame has -1 here, so reading without the attribute gives a different result
    // from constructing.
    EXPECT_EQ (f.pageNumber, 0); // no "pageNumber": attached to page 0
    // The text of 20 characters is cut to 15.
    EXPECT_EQ (f.GetText(), "0123456789abcde");
}

TEST (ChordAndDynamicXml, LegacyChordWritesBarItemAttributesOnly)
{
    Record r (CChord::kType);
    auto& c = r.As<CChord>();
    // Only the fields set by InitItem are filled. The chord's own data is not written, so a root
    // set here would be lost and the round trip would fail.
    c.InitItem (1, 480, 256);
    auto element = WriteItemXml (c);
    EXPECT_EQ (element->getTagName(), "Chord");
    EXPECT_FALSE (element->hasAttribute ("root"));
    ExpectRoundTrip (c, "chord");
}

// The elements actually present decide the count, so a wrong "numElements" cannot make the record
// claim data it does not have.
TEST (ChordAndDynamicXml, SuffixReadsTheElementsPresent)
{
    // The second element has no "xOffset" and is still accepted.
    auto xml = Parse ("<CSuffix uniqueID=\"7\" upperRoot=\"1\" numElements=\"3\" numPitches=\"4\" scaleBits=\"145\">"
                      "<Elements><element hOffset=\"1\" vOffset=\"2\" eIndex=\"3\" xOffset=\"Arial,12,1\"/>"
                      "<element hOffset=\"4\" vOffset=\"5\" eIndex=\"6\"/></Elements></CSuffix>");
    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (*xml, s).wasOk());
    auto& suffix = *reinterpret_cast<CSuffix*> (s.bytes);
    EXPECT_EQ (suffix.numElements, 2); // "numElements" says 3, two are present
    // Each element takes 14 bytes, so two add 28 to the offset where the elements begin.
    EXPECT_EQ (suffix.GetSize(), CSuffix::kElementsOffset + 2 * 14);
    EXPECT_EQ (suffix.Elements()[1].eIndex, 6);
    EXPECT_EQ (suffix.scaleBits, 145);
    ExpectRoundTrip (suffix, "suffix");

    // A suffix without elements still writes an empty "Elements" child, and its record is just the
    // fixed part.
    auto empty = Parse ("<CSuffix numElements=\"0\"/>");
    TItemScratch e;
    ASSERT_TRUE (ReadItemXml (*empty, e).wasOk());
    auto written = WriteItemXml (*e.Item());
    ASSERT_NE (written->getChildByName ("Elements"), nullptr);
    EXPECT_EQ (written->getChildByName ("Elements")->getNumChildElements(), 0);
    EXPECT_EQ (e.Item()->GetSize(), CSuffix::kFixedSize);
}
