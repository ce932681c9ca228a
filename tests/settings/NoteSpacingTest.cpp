/*
 * Exercises the note spacing table along its ways in and out: computed from a curve, read and
 * written as XML, read from an older binary chunk, and loaded from or saved to files. The tests
 * share one pattern: fill a table, run one operation, then compare it with a table built
 * separately or copied beforehand. Failed reads must leave the caller's table exactly as it was.
 * The file tests also count the messages shown to the user.
 */
#include "support/CheckedXmlOut.h"
#include "SettingsTestSupport.h"
#include "settings/ChunkReader.h"
#include "settings/Library.h"
#include "settings/NoteSpacing.h"
#include "support/TestData.h"
#include "util/Xml.h"

using namespace kantorel;
using kantorel::test::SettingsFixture;

namespace
{
struct Triple
{
    int normal, dotted, triplet;
};

// The fourth column of an entry carries no spacing value and must stay 0, both after a preset and
// after reading a chunk whose rows have a fourth number.
void expectEntry (const TNoteSpacing& t, int k, Triple v, const char* label)
{
    EXPECT_EQ (t.entry[k][0], v.normal) << label << " entry " << k;
    EXPECT_EQ (t.entry[k][1], v.dotted) << label << " entry " << k;
    EXPECT_EQ (t.entry[k][2], v.triplet) << label << " entry " << k;
    EXPECT_EQ (t.entry[k][3], 0) << label << " entry " << k;
}

// Builds a tag of four bytes, a big-endian length and the body. INT32_MIN stands for "use the real
// size", which leaves other negative numbers such as -2 free to be declared as a wrong length.
juce::MemoryBlock chunk (const char* tag, const juce::MemoryBlock& body, int declaredLength = INT32_MIN)
{
    juce::MemoryOutputStream out;
    out.write (tag, 4);
    out.writeIntBigEndian (declaredLength == INT32_MIN ? (int) body.getSize() : declaredLength);
    out.write (body.getData(), body.getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock shorts (std::initializer_list<int> values)
{
    juce::MemoryOutputStream out;
    for (int v : values)
        out.writeShortBigEndian ((short) v);
    return out.getMemoryBlock();
}
} // namespace

// Dotted is the scaled normal value plus 40 and triplet is that value minus 10, with 120 as the
// floor applied last. Factor 0.7 on 130 gives 91, so normal becomes 120, dotted 131 and triplet
// 120. Adding 40 after the floor would give 160 instead.
TEST (NoteSpacing, CurvesGiveTheirValues)
{
    struct Case
    {
        float factor;
        int curve;
        int entry;
        Triple value;
    };
    // Curve 9 does not exist and gives 800 at entry 2, which continues the halving of curve 2 from
    // 3200 and 1600.
    const Case cases[] = {
        { 1.0f, 0, 0, { 1056, 1096, 1046 } }, { 1.0f, 0, 3, { 350, 390, 340 } },  { 1.0f, 0, 7, { 130, 170, 120 } },
        { 0.7f, 0, 7, { 120, 131, 120 } },    { 1.0f, 1, 0, { 1482, 1521, 1471 } }, { 1.0f, 1, 6, { 120, 150, 120 } },
        { 1.0f, 2, 0, { 3200, 3240, 3190 } }, { 1.0f, 9, 2, { 800, 839, 790 } },  { 1.3f, 2, 1, { 2080, 2120, 2070 } },
    };
    for (const auto& c : cases)
    {
        TNoteSpacing t;
        t.entry[8][0] = 77;
        SetNoteSpacingPreset (t, c.factor, c.curve);
        expectEntry (t, c.entry, c.value, "preset");
        EXPECT_EQ (t.entry[8][0], 77); // the 128th entry is not part of the curves
    }
}

TEST (NoteSpacing, LookupClampsAndPrefersDotted)
{
    TNoteSpacing t;
    SetNoteSpacingPreset (t, 1.0f, 0);
    // Index 9 ends at entry 7, the last one a preset fills, and -4 ends at entry 0.
    EXPECT_EQ (GetNoteSpacingValue (t, 9, false, false), 130);
    EXPECT_EQ (GetNoteSpacingValue (t, -4, false, false), 1056);
    EXPECT_EQ (GetNoteSpacingValue (t, 3, true, true), 390);
    EXPECT_EQ (GetNoteSpacingValue (t, 3, false, true), 340);
}

TEST (NoteSpacing, ElementRoundTripAndPartialRead)
{
    TNoteSpacing t;
    SetNoteSpacingPreset (t, 1.0f, 1);
    XmlTree eTree ("NoteSpacing");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { WriteNoteSpacingXml (t, out); });
    // Three attributes for each of eight durations, breve to 64th.
    EXPECT_EQ (e.getNumAttributes(), 24);
    EXPECT_EQ (e.getAttributeName (0), "BreveNormal");
    EXPECT_EQ (e.getStringAttribute ("QuarterNormal"), "350");
    EXPECT_TRUE (e.hasAttribute ("SixtyFourthTriplet"));
    TNoteSpacing back;
    ReadNoteSpacingXml (back, e);
    EXPECT_EQ (back, t);

    XmlTree onlyTree ("NoteSpacing");
    auto& only = *onlyTree.Root();
    only.setAttribute ("HalfDotted", "999");
    only.setAttribute ("halfnormal", "1"); // names compare exactly
    // Starting from a filled table shows that attributes missing from the element keep their old
    // values; only the half note's dotted value may change.
    auto changed = t;
    ReadNoteSpacingXml (changed, only);
    auto expected = t;
    expected.entry[2][1] = 999;
    EXPECT_EQ (changed, expected);
}

TEST (NoteSpacing, OlderChunkIsBoundedByItsBytes)
{
    // Eight rows of four values. They go to entries 1 to 8 multiplied by 5, so the first row 1, 2,
    // 3 becomes 5, 10, 15 in entry 1, and entry 0 has no row.
    std::initializer_list<int> values = { 1,  2,  3,  0,  4,  5,  6,  0,  7,  8,  9,  0,  10, 11, 12, 0,
                                          13, 14, 15, 0,  16, 17, 18, 0,  19, 20, 21, 0, 22, 23, 7000, 0 };
    {
        // The true makes the stream keep its own copy, needed because the block from chunk() is
        // gone after this statement.
        juce::MemoryInputStream in (chunk ("ALOT", shorts (values)), true);
        CChunkReader reader (in);
        TNoteSpacing t;
        t.entry[0][0] = 42;
        ASSERT_TRUE (ReadNoteSpacingChunk (t, reader));
        EXPECT_EQ (t.entry[0][0], 42);
        expectEntry (t, 1, { 5, 10, 15 }, "chunk");
        EXPECT_EQ (t.entry[8][1], 115);
        // 7000 * 5 is 35000, which wraps to -30536 in a signed 16-bit value.
        EXPECT_EQ (t.entry[8][2], (int16_t) (uint16_t) (7000 * 5)); // 16-bit arithmetic
    }

    struct Bad
    {
        const char* label;
        juce::MemoryBlock data;
    };
    // Each case must be refused before the table is touched. The second declares 64 bytes, as a
    // full chunk would, but only 4 follow.
    const Bad bad[] = {
        { "other tag", chunk ("FNTS", shorts (values)) },
        { "length beyond the stream", chunk ("ALOT", shorts ({ 1, 2 }), 64) },
        { "negative length", chunk ("ALOT", shorts ({ 1, 2 }), -2) },
        { "truncated header", juce::MemoryBlock ("ALO", 3) },
    };
    for (const auto& b : bad)
    {
        juce::MemoryInputStream in (b.data, true);
        CChunkReader reader (in);
        TNoteSpacing t;
        SetNoteSpacingPreset (t, 1.0f, 0);
        const auto before = t;
        EXPECT_FALSE (ReadNoteSpacingChunk (t, reader)) << b.label;
        EXPECT_EQ (t, before) << b.label;
        EXPECT_EQ (in.getPosition(), 0) << b.label; // the stream is where it was
    }

    // A chunk shorter than its 32 values is passed over without a change.
    juce::MemoryInputStream in (chunk ("ALOT", shorts ({ 1, 2, 3 })), true);
    CChunkReader reader (in);
    TNoteSpacing t;
    SetNoteSpacingPreset (t, 1.0f, 0);
    const auto before = t;
    EXPECT_FALSE (ReadNoteSpacingChunk (t, reader));
    EXPECT_EQ (t, before);
}

using NoteSpacingFiles = SettingsFixture;

TEST_F (NoteSpacingFiles, FilesLoadSaveAndReportDamage)
{
    TNoteSpacing t;
    SetNoteSpacingPreset (t, 0.85f, 2);
    ASSERT_TRUE (SaveNoteSpacingFile (t, file ("s.xml")));
    TNoteSpacing back;
    ASSERT_TRUE (LoadNoteSpacingFile (back, file ("s.xml")));
    EXPECT_EQ (back, t);

    // An empty file, a wrong root, a broken element and plain text each fail with one message,
    // which makes four.
    for (const char* text : { "", "<Engraver/>", "<NoteSpacing BreveNormal=", "garbage" })
    {
        auto kept = t;
        EXPECT_FALSE (LoadNoteSpacingFile (kept, write ("bad.xml", text))) << text;
        EXPECT_EQ (kept, t);
    }
    EXPECT_EQ (messageCount(), 4);
    // The target is a folder, so the save fails and adds the fifth message.
    EXPECT_FALSE (SaveNoteSpacingFile (t, folder));
    EXPECT_EQ (messageCount(), 5);
}

// Ties the shipped files to the code: changing a curve without writing its file anew, or the
// reverse, fails here.
TEST_F (NoteSpacingFiles, ShippedLibraryFilesMatchTheCurvesAndDefaults)
{
    const auto libraries = test::sourceDir().getChildFile ("resources/data/Libraries");
    const std::pair<const char*, int> curves[] = { { "Standard", 0 }, { "Fibonacci", 1 }, { "Proportional", 2 } };
    for (auto [name, curve] : curves)
    {
        TNoteSpacing expected;
        SetNoteSpacingPreset (expected, 1.0f, curve);
        TNoteSpacing read;
        ASSERT_TRUE (LoadNoteSpacingFile (read, libraries.getChildFile ("Note Spacing").getChildFile (
                                                    juce::String (name) + ".xml")))
            << name;
        EXPECT_EQ (read, expected) << name;
    }
}

TEST_F (NoteSpacingFiles, TheLoadMenuOffersTheUsersOwnSettingsToo)
{
    // What "Save Settings As" wrote into the user's libraries folder of an installed program.
    const auto own = GetUserLibrariesFolder().getChildFile ("Note Spacing");
    ASSERT_TRUE (own.createDirectory());
    TNoteSpacing t;
    SetNoteSpacingPreset (t, 1.2f, 1);
    ASSERT_TRUE (SaveNoteSpacingFile (t, own.getChildFile ("Mine.xml")));
    // This name collides with a shipped file, so the menu must leave the user's copy out.
    ASSERT_TRUE (SaveNoteSpacingFile (t, own.getChildFile ("Standard.xml")));
    ASSERT_TRUE (own.getChildFile ("Other.xml").replaceWithText ("<Engraver/>"));
    juce::StringArray names;
    juce::Array<juce::File> mine;
    for (const auto& f : ListLibraryFiles (0))
    {
        names.add (f.getFileNameWithoutExtension());
        if (f.isAChildOf (own))
            mine.add (f);
    }
    EXPECT_EQ (mine, juce::Array<juce::File> {own.getChildFile ("Mine.xml")})
        << "a shipped name is offered once, another root not at all: " << names.joinIntoString (", ");
    // The last position proves the order: shipped files come first, the user's own after them.
    EXPECT_EQ (names.indexOf ("Mine"), names.size() - 1) << "after the shipped files";
    TNoteSpacing back;
    ASSERT_TRUE (LoadNoteSpacingFile (back, mine[0]));
    EXPECT_EQ (back, t);
}
