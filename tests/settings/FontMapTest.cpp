/*
 * Checks font maps as XML and as stored binary chunks, and how stored font numbers are matched to
 * the fonts of the running program. The helpers build big-endian chunks byte by byte, so a case
 * can make the count, the tag or the length disagree with the data. A failed read has to leave its
 * output argument untouched, which the cases show by planting a value beforehand. The last test
 * depends on the order of its steps, because resolving changes both the stored table and the
 * description passed in, and the keepUnknown switch is shared.
 */
#include "support/CheckedXmlOut.h"
#include "SettingsTestSupport.h"
#include "settings/ChunkReader.h"
#include "settings/FontMap.h"
#include "util/Xml.h"

#include <algorithm>
#include <cstring>

using namespace kantorel;
using kantorel::test::SettingsFixture;

namespace
{
// The layout is a 4-byte tag, a 32-bit length and the body. The length counts the body only, not
// the 8 bytes before it, and the tag needs at least four characters.
juce::MemoryBlock chunk (const char* tag, const juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out;
    out.write (tag, 4);
    out.writeIntBigEndian ((int) body.getSize());
    out.write (body.getData(), body.getSize());
    return out.getMemoryBlock();
}

void writeName (juce::MemoryOutputStream& out, const char* name)
{
    // The field is a fixed 32 bytes padded with zeros; a name of 32 or more characters fills it
    // and leaves no terminator.
    char buffer[32] = {};
    std::memcpy (buffer, name, std::min (std::strlen (name), sizeof buffer));
    out.write (buffer, sizeof buffer);
}

// The count is passed apart from the entries so that it can lie about them. Each entry takes 34
// bytes: a 2-byte number and a 32-byte name.
juce::MemoryBlock fontStorageBody (int count, std::initializer_list<std::pair<int, const char*>> entries,
                                   bool skipTwo)
{
    juce::MemoryOutputStream out;
    // ReadFontStorageChunk expects two bytes ahead of the count, ReadFontStorageChunkV2 does not.
    if (skipTwo)
        out.writeShortBigEndian (0);
    out.writeShortBigEndian ((short) count);
    for (auto [number, name] : entries)
    {
        out.writeShortBigEndian ((short) number);
        writeName (out, name);
    }
    return out.getMemoryBlock();
}

TFontMapEntry entry (uint16_t symbol, int16_t family, int16_t size, int16_t ch, int16_t x, int16_t y)
{
    TFontMapEntry e;
    e.symbol = symbol;
    e.family = family;
    e.fontSize = size;
    e.fontChar = ch;
    e.xOffset = x;
    e.yOffset = y;
    return e;
}

bool same (const TFontMapEntry& a, const TFontMapEntry& b)
{
    // This compares raw bytes, so anything in the struct that entry() does not set has to match
    // too.
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

using FontMaps = SettingsFixture;

TEST_F (FontMaps, ElementReadGivesDefaultsAndFallbacks)
{
    auto xml = XmlTree::FromText (R"(<FontMap>
        <character fontName="Arial" symbol="100" fontSize="30" fontChar="65" xOffset="-4" yOffset="9"/>
        <character fontName="Arial"/>
        <whatever fontName="Not Installed" fontSize="12"/>
        <character/>
    </FontMap>)");
    ASSERT_NE (xml, nullptr);
    CFontMap map;
    // Reading replaces the map: this entry must be gone afterwards, leaving the four from the XML.
    map.Add (entry (1, 1, 1, 1, 1, 1));
    ASSERT_EQ (ReadFontMapXml (map, *xml), 4);
    const int arial = FindFontFamily ("Arial", false);
    const int16_t music = FontTable().musicFont.family;
    EXPECT_TRUE (same (map.entries[0], entry (100, (int16_t) arial, 30, 65, -4, 9)));
    // Without a symbol attribute the entry gets its index plus 32, here 1 + 32 = 33, and the size
    // falls back to 24.
    EXPECT_TRUE (same (map.entries[1], entry (33, (int16_t) arial, 24, 0, 0, 0)));
    // The tag name of a child is not checked, and a font that is not installed falls back to the
    // music font, as does an absent name.
    EXPECT_TRUE (same (map.entries[2], entry (34, music, 12, 0, 0, 0)));
    EXPECT_TRUE (same (map.entries[3], entry (35, music, 24, 0, 0, 0)));

    XmlTree emptyTree ("FontMap");
    auto& empty = *emptyTree.Root();
    EXPECT_EQ (ReadFontMapXml (map, empty), 0);
    EXPECT_EQ (map.GetCount(), 0);
}

TEST_F (FontMaps, WriteReadRoundTripAndFiles)
{
    CFontMap map;
    // The code 0xE050 passes through an int16_t parameter as -8112, so the round trip also covers
    // a character above 0x7FFF.
    map.Add (entry (57, 1, 20, 0xE050, 3, -2));
    map.Add (entry (200, 2, 16, 66, 0, 0));
    XmlTree eTree ("FontMap");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { WriteFontMapXml (map, out); });
    ASSERT_EQ (e.getNumChildElements(), 2);
    // Family index 1 is written as a font name, and loading turns the name back into an index.
    EXPECT_EQ (e.getChildElement (0)->getStringAttribute ("fontName"), "Arial");
    EXPECT_EQ (e.getChildElement (0)->getTagName(), "character");

    ASSERT_TRUE (SaveFontMapFile (map, file ("map.xml")));
    CFontMap back;
    ASSERT_TRUE (LoadFontMapFile (back, file ("map.xml")));
    ASSERT_EQ (back.GetCount(), 2);
    EXPECT_TRUE (same (back.entries[0], map.entries[0]));
    EXPECT_TRUE (same (back.entries[1], map.entries[1]));

    for (const char* text : { "", "<Engraver/>", "<FontMap><character", "\xff\xfe" })
    {
        auto kept = map;
        EXPECT_FALSE (LoadFontMapFile (kept, write ("bad.xml", text)));
        EXPECT_EQ (kept.GetCount(), 2);
    }
    // One message for each of the four bad texts; the save and the load that succeeded added none.
    EXPECT_EQ (messageCount(), 4);
}

TEST_F (FontMaps, StoredFontTableIsBoundedByTheChunk)
{
    {
        // The stream must keep its own copy (true), because the block returned by chunk() is a
        // temporary that is gone after this statement.
        juce::MemoryInputStream in (chunk ("FNTS", fontStorageBody (2, { { 7, "Times" }, { 9, "Vardelo" } }, true)),
                                    true);
        CChunkReader reader (in);
        FontStorageTable table;
        ASSERT_TRUE (ReadFontStorageChunk (table, reader));
        ASSERT_EQ (table.size(), 2u);
        EXPECT_EQ (table[0].number, 7);
        EXPECT_EQ (table[1].GetName(), "Vardelo");
    }
    {
        juce::MemoryInputStream in (chunk ("FNTS", fontStorageBody (1, { { 3, "Arial" } }, false)), true);
        CChunkReader reader (in);
        FontStorageTable table;
        ASSERT_TRUE (ReadFontStorageChunkV2 (table, reader));
        ASSERT_EQ (table.size(), 1u);
        EXPECT_EQ (table[0].GetName(), "Arial");
    }

    struct Bad
    {
        const char* label;
        juce::MemoryBlock data;
    };
    // A count of 3 would need 102 bytes of entries where only 34 follow. The body without a count
    // ends after the two leading bytes, and the last case has a sound body under another tag.
    const Bad bad[] = {
        { "negative count", chunk ("FNTS", fontStorageBody (-1, { { 1, "Arial" } }, true)) },
        { "count beyond the chunk", chunk ("FNTS", fontStorageBody (3, { { 1, "Arial" } }, true)) },
        { "no count", chunk ("FNTS", juce::MemoryBlock (2, true)) },
        { "other chunk", chunk ("FMAP", fontStorageBody (1, { { 1, "Arial" } }, true)) },
    };
    for (const auto& b : bad)
    {
        juce::MemoryInputStream in (b.data, true);
        CChunkReader reader (in);
        FontStorageTable table (1);
        table[0].number = 55;
        EXPECT_FALSE (ReadFontStorageChunk (table, reader)) << b.label;
        ASSERT_EQ (table.size(), 1u) << b.label;
        EXPECT_EQ (table[0].number, 55) << b.label;
    }

    // A name filling all 32 bytes has no terminator; it is read to the 32nd byte only.
    TFontStorage full;
    std::memset (full.name, 'A', sizeof full.name);
    EXPECT_EQ (full.GetName().length(), 32);
    full.name[0] = (char) 0xe9; // 8-bit name from an older file
    // The zero ends the name here, although the bytes after it still hold 'A'.
    full.name[1] = 0;
    EXPECT_EQ (full.GetName(), juce::String::charToString ((juce::juce_wchar) 0xe9));
}

TEST_F (FontMaps, LegacyFontMapChunk)
{
    juce::MemoryOutputStream body;
    // Three header values take 6 bytes and the 256 entries 10 bytes each, so a full body is 2566
    // bytes.
    body.writeShortBigEndian (1);
    body.writeShortBigEndian (2);
    body.writeShortBigEndian (3);
    for (int i = 0; i < 256; ++i)
    {
        body.writeByte ((char) i);
        // This second byte scales the offsets: each is multiplied by 5 x 100 / 120, which takes
        // 32767 to about 136529 and so past 16 bits.
        body.writeByte (5);
        body.writeShortBigEndian ((short) (i * 2));
        body.writeShortBigEndian (-1);
        // Offsets past what the converted value can hold (entry 0) and just within it.
        body.writeShortBigEndian ((short) (i == 0 ? 32767 : i == 1 ? 7864 : 12));
        body.writeShortBigEndian ((short) (i == 0 ? -32768 : i == 1 ? -7864 : -7));
    }
    {
        juce::MemoryInputStream in (chunk ("FMAP", body.getMemoryBlock()), true);
        CChunkReader reader (in);
        TLegacyFontMap map;
        ASSERT_TRUE (ReadLegacyFontMapChunk (map, reader));
        EXPECT_EQ (map.header[2], 3);
        EXPECT_EQ (map.entries[200].byte1, 200);
        EXPECT_EQ (map.entries[200].value1, 400);
        EXPECT_EQ (map.entries[255].xOffset, 50); // 12 x 5 x 100 / 120
        EXPECT_EQ (map.entries[255].yOffset, -29); // -7 x 5 x 100 / 120 = -29.17, truncated
        EXPECT_EQ (map.entries[0].xOffset, 32767); // held at the limits
        EXPECT_EQ (map.entries[0].yOffset, -32768);
        EXPECT_EQ (map.entries[1].xOffset, 32766); // 32766.67
        EXPECT_EQ (map.entries[1].yOffset, -32766);
    }
    auto shortBody = body.getMemoryBlock();
    // One byte less makes 2565. chunk() writes the matching length, so the chunk itself is
    // consistent and only too short for the table.
    shortBody.setSize (shortBody.getSize() - 1);
    juce::MemoryInputStream in (chunk ("FMAP", shortBody), true);
    CChunkReader reader (in);
    TLegacyFontMap map;
    map.header[0] = 99;
    EXPECT_FALSE (ReadLegacyFontMapChunk (map, reader));
    // The header was complete in the data, yet none of it may reach the map when the entries fall
    // short.
    EXPECT_EQ (map.header[0], 99);
}

TEST_F (FontMaps, StoredFontsResolveAgainstTheFontTable)
{
    FontStorageTable table (4);
    table[0].number = 10;
    table[0].SetName ("Times");
    table[1].number = 11;
    table[1].SetName ("Vardelo New");
    table[2].number = 12;
    table[2].SetName ("Arial");
    table[3].number = 13;
    table[3].SetName ("Not Installed");
    const auto& fonts = FontTable();

    TFontDesc d { 10, 0, 1 };
    // The result tells whether the font is the music font. A stored "Times" maps to "Times New
    // Roman", and a size of 0 takes the default text size.
    EXPECT_FALSE (ResolveStoredFont (table, d));
    EXPECT_EQ (GetFontFamilyName (d.family), "Times New Roman");
    EXPECT_EQ (d.size, fonts.defaultTextFont.size);

    d = { 11, 16, 0 };
    EXPECT_TRUE (ResolveStoredFont (table, d));
    EXPECT_EQ (d.family, fonts.musicFont.family);
    // Resolving also renames the stored entry to the installed music font.
    EXPECT_EQ (table[1].GetName(), GetFontFamilyName (fonts.musicFont.family));

    d = { 12, 9, 0 };
    EXPECT_FALSE (ResolveStoredFont (table, d));
    EXPECT_EQ (GetFontFamilyName (d.family), "Arial");

    d = { 13, 9, 0 };
    ResolveStoredFont (table, d);
    EXPECT_EQ (d.family, fonts.defaultFontFamily);
    FontTable().keepUnknown = true;
    // The description is filled in anew because the call before replaced the stored number 13 with
    // a family index.
    d = { 13, 9, 0 };
    ResolveStoredFont (table, d);
    EXPECT_EQ (d.family, -1);

    // No entry: the family is kept only when it indexes the table and unknown fonts are
    // kept; an entry for it is added either way.
    d = { 1, 9, 0 };
    ResolveStoredFont (table, d);
    EXPECT_EQ (d.family, 1);
    FontTable().keepUnknown = false;
    d = { 40, 9, 0 };
    ResolveStoredFont (table, d);
    EXPECT_EQ (d.family, fonts.defaultFontFamily);
    // The four original entries are joined by one for number 1 and one for number 40, appended in
    // that order.
    ASSERT_EQ (table.size(), 6u);
    EXPECT_EQ (table[5].number, 40);
}
