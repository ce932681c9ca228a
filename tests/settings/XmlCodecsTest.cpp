/*
 * Checks the helpers that turn XML attributes into numbers, flags, number lists and font
 * descriptors, and back. Writing goes through an XmlOut inside test::WriteChecked(), after which
 * the attribute is read from the same element. Reading is lenient: bad or missing list entries
 * become 0, and list values wrap to the width of their target. An absent attribute fills a list
 * with zeros but leaves a font descriptor as it was.
 */
#include "support/CheckedXmlOut.h"
#include "settings/FontXml.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kantorel;

TEST (XmlCodecs, LeadingNumbersAndFlags)
{
    // Reading stops at the first character that cannot belong to a whole number, so 3.9 gives 3.
    // Without digits the result is 0, and a value too large for 64 bits becomes the largest one.
    const std::pair<const char*, int64_t> numbers[] = {
        { "12", 12 }, { "12abc", 12 }, { "abc", 0 }, { "", 0 },         { " -5", -5 },
        { "+7", 7 },  { "-", 0 },      { "3.9", 3 }, { "99999999999999999999999", std::numeric_limits<int64_t>::max() },
    };
    for (auto [text, value] : numbers)
        EXPECT_EQ (XmlLeadingNumber (text), value) << text;

    // Besides nonzero numbers, the words true and yes and the single letters T and Y count as
    // true; empty text is false.
    const std::pair<const char*, bool> flags[] = { { "1", true },  { "true", true }, { "T", true },  { "yes", true },
                                                   { "Y", true },  { "0", false },   { "no", false }, { "", false },
                                                   { " 1", true }, { "2", true },  { "false", false } };
    for (auto [text, value] : flags)
        EXPECT_EQ (XmlTextIsTrue (text), value) << text;
}

TEST (XmlCodecs, IntListsReadAndWrite)
{
    XmlTree eTree ("X");
    auto& e = *eTree.Root();
    const int32_t values[] = { 3, -1, 40 };
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetIntList (out, "list", values, 3); });
    EXPECT_EQ (e.getStringAttribute ("list"), "3,-1,40");

    struct Case
    {
        const char* text;
        int32_t expected[3];
    };
    const Case cases[] = { { "5,,7", { 5, 0, 7 } },      { "5", { 5, 0, 0 } },      { "1,2,3,4,5", { 1, 2, 3 } },
                           { "", { 0, 0, 0 } },          { "a,-2,x9", { 0, -2, 0 } }, { "5,", { 5, 0, 0 } },
                           { ",,9", { 0, 0, 9 } } };
    for (const auto& c : cases)
    {
        e.setAttribute ("list", c.text);
        // Filled with 11 so that an entry the reader leaves alone would show.
        int32_t out[3] = { 11, 11, 11 };
        XmlGetIntList (e, "list", out, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (out[i], c.expected[i]) << c.text << " entry " << i;
    }
}

TEST (XmlCodecs, ByteAndShortListsWrapToTheirWidth)
{
    XmlTree eTree ("X");
    auto& e = *eTree.Root();
    // 300 - 256 = 44, -1 becomes 255 and 256 becomes 0.
    e.setAttribute ("b", "300,-1,255,256");
    uint8_t bytes[4] = {};
    XmlGetByteList (e, "b", bytes, 4);
    EXPECT_EQ (bytes[0], 44);
    EXPECT_EQ (bytes[1], 255);
    EXPECT_EQ (bytes[2], 255);
    EXPECT_EQ (bytes[3], 0);

    e.setAttribute ("s", "-50,70000,32767");
    int16_t shorts[3] = {};
    XmlGetShortList (e, "s", shorts, 3);
    EXPECT_EQ (shorts[0], -50);
    // 70000 - 65536 = 4464.
    EXPECT_EQ (shorts[1], (int16_t) 4464);
    EXPECT_EQ (shorts[2], 32767);

    const int16_t signedValues[] = { -50, 7 };
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetShortList (out, "s2", signedValues, 2); });
    EXPECT_EQ (e.getStringAttribute ("s2"), "-50,7");
    const uint8_t byteValues[] = { 200, 0 };
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetByteList (out, "b2", byteValues, 2); });
    // Bytes are written unsigned: 200, not -56.
    EXPECT_EQ (e.getStringAttribute ("b2"), "200,0");
}

TEST (XmlCodecs, EmptyListIsNotWrittenAndReadsAsZeros)
{
    XmlTree eTree ("X");
    auto& e = *eTree.Root();
    const int32_t values[] = { 1 };
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetIntList (out, "none", values, 0); });
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetIntList (out, "negative", values, -3); });
    EXPECT_FALSE (e.hasAttribute ("none"));
    EXPECT_FALSE (e.hasAttribute ("negative"));
    // Not zero beforehand, so the zeros below must come from reading the absent attribute.
    int32_t out[2] = { 9, 9 };
    XmlGetIntList (e, "none", out, 2);
    EXPECT_EQ (out[0], 0);
    EXPECT_EQ (out[1], 0);
}

TEST (XmlCodecs, FontDescriptors)
{
    const int arial = FindFontFamily ("Arial", false);
    // The expected values below use this index, so a missing family ends the test here.
    ASSERT_GE (arial, 0);

    XmlTree eTree ("X");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetItemFontAttribute (out, "font", TFontDesc { 0, 10, 1 }); });
    EXPECT_EQ (e.getStringAttribute ("font"), "Times New Roman,10,1");
    // Family 99 has no name, so that part is written empty; size and style go out as they are,
    // without a range check.
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetItemFontAttribute (out, "bad", TFontDesc { 99, -3, 200 }); });
    EXPECT_EQ (e.getStringAttribute ("bad"), ",-3,200");

    struct Case
    {
        const char* text;
        TFontDesc expected;
    };
    // Absent numbers become 0, text after the third part is ignored, an unknown name gives the
    // default text family, and 258 wraps to 2 in the style.
    const Case cases[] = {
        { "Arial,12", { (int16_t) arial, 12, 0 } },
        { "Times New Roman,10,1", { 0, 10, 1 } },
        { "Arial,14,2,extra", { (int16_t) arial, 14, 2 } },
        { "No Such Font,9,3", { FontTable().defaultTextFont.family, 9, 3 } },
        { "Arial", { (int16_t) arial, 0, 0 } },
        { "Arial,12,258", { (int16_t) arial, 12, 2 } },
    };
    for (const auto& c : cases)
    {
        e.setAttribute ("font", c.text);
        TFontDesc d { 5, 5, 5 };
        XmlGetItemFontAttribute (e, "font", d);
        EXPECT_EQ (d, c.expected) << c.text;
    }

    // Neither an absent nor an empty attribute may touch the descriptor, so a caller can set its
    // defaults before reading.
    TFontDesc kept { 1, 20, 2 };
    XmlGetItemFontAttribute (e, "missing", kept);
    e.setAttribute ("empty", "");
    XmlGetItemFontAttribute (e, "empty", kept);
    EXPECT_EQ (kept, (TFontDesc { 1, 20, 2 }));
}
