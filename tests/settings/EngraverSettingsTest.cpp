/*
 * Takes engraver settings through XML attributes, numbered positions and files on disk. The common
 * starting point is a value filled by SetEngraverDefaults, and whole values are compared with ==,
 * so a change to a neighbouring field shows up as well. Reading XML overlays the settings it is
 * given, so a caller fills in the defaults first. The file cases also watch the message count of
 * the fixture, because a failed load or save must be reported and must leave its target as it was.
 */
#include "support/CheckedXmlOut.h"
#include "SettingsTestSupport.h"
#include "settings/EngraverSettings.h"
#include "support/TestData.h"
#include "util/Xml.h"

using namespace kantorel;
using kantorel::test::SettingsFixture;

namespace
{
EngraverSettings defaults()
{
    EngraverSettings s;
    SetEngraverDefaults (s);
    return s;
}
} // namespace

TEST (EngraverSettings, ElementHoldsEveryAttributeWithItsDefault)
{
    XmlTree eTree ("Engraver");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { WriteEngraverXml (defaults(), out); });
    // The count covers the whole element, while the table below checks the values of 33 of the 44
    // attributes.
    ASSERT_EQ (e.getNumAttributes(), 44);
    EXPECT_EQ (e.getAttributeName (0), "barsPerLine");
    EXPECT_EQ (e.getAttributeName (43), "hyphenSpaces");
    const std::pair<const char*, const char*> expected[] = {
        { "barsPerLine", "4" },       { "linesPerPage", "5" },       { "staffSpace", "700" },
        { "systemSpace", "1200" },    { "groupSpace", "800" },        { "emptyBarMinSpace", "1400" },
        { "barLineUnits", "12" },     { "beamGapUnits", "25" },       { "beamLineUnits", "50" },
        { "staffIndent", "1800" },    { "keyToNote", "250" },         { "keyToOther", "150" },
        { "meterToOther", "250" },    { "hyphenSpaces", "8" },        { "bracketToName", "100" },
        { "accToNote", "0" },         { "gracePct", "60" },           { "smallClefPct", "65" },
        { "minMultiBar", "2" },       { "maxMultiBar", "16" },        { "hairpinThickness", "16" },
        { "tieXOffset", "25" },       { "tieHeight", "50" },          { "tieThickness", "16" },
        { "slurXOffset", "12" },      { "slurYOffset", "40" },        { "slurStemXOffset", "30" },
        { "slurStemYOffset", "-50" }, { "tupletThickness", "12" },    { "tupletSide", "0" },
        { "tupletAvoidStaff", "1" },  { "dynamicAlign", "1" },        { "dynamicHOffset", "0" },
    };
    for (auto [name, value] : expected)
        EXPECT_EQ (e.getStringAttribute (name), value) << name;
    const int thickness = [&] {
        for (int i = 0; i < e.getNumAttributes(); ++i)
            if (e.getAttributeName (i) == "tieThickness")
                return i;
        // If the attribute were absent, -1 + 1 would look up attribute 0, which is barsPerLine, so
        // the check below would still fail.
        return -1;
    }();
    // The written order is fixed and differs from the order of the table above.
    EXPECT_EQ (e.getAttributeName (thickness + 1), "tieXOffset");
}

TEST (EngraverSettings, ReadChangesOnlyWhatIsPresent)
{
    XmlTree eTree ("Engraver");
    auto& e = *eTree.Root();
    e.setAttribute ("staffSpace", "650");
    auto s = defaults();
    ReadEngraverXml (s, e);
    auto expected = defaults();
    expected.staffSpace = 650;
    EXPECT_EQ (s, expected);

    const std::pair<const char*, bool> flags[] = { { "0", false }, { "yes", true }, { "1", true }, { "no", false } };
    // s carries over from one round to the next: "0" has to turn the default flag off, "yes" turns
    // it on again, "1" keeps it on and "no" turns it off.
    for (auto [text, value] : flags)
    {
        XmlTree fTree ("Engraver");
    auto& f = *fTree.Root();
        f.setAttribute ("tupletAvoidStaff", text);
        ReadEngraverXml (s, f);
        EXPECT_EQ (s.tupletAvoidStaff, value) << text;
    }

    XmlTree gTree ("Engraver");
    auto& g = *gTree.Root();
    g.setAttribute ("slurStemYOffset", "-50");
    g.setAttribute ("tieHeight", "junk");     // no number: 0
    g.setAttribute ("staffIndent", "70000"); // beyond 16 bits: kept
    s = defaults();
    ReadEngraverXml (s, g);
    EXPECT_EQ (s.slurStemYOffset, -50);
    EXPECT_EQ (s.tieHeight, 0);
    // Text that is no number and a number out of range end differently: tieHeight drops from 50 to
    // 0, while staffIndent stays at its default instead of wrapping to 4464.
    EXPECT_EQ (s.staffIndent, 1800);
}

TEST (EngraverSettings, ValuesByPositionIncludeTheFlag)
{
    auto s = defaults();
    // Positions count from 1, not 0, and do not follow the attribute order: slurStemYOffset is at
    // 48 and the flag at 51.
    EXPECT_EQ (s.GetValue (1), 4);
    EXPECT_EQ (s.GetValue (3), 700);
    EXPECT_EQ (s.GetValue (48), -50);
    EXPECT_EQ (s.GetValue (51), 1);
    EXPECT_EQ (s.GetValue (53), 0);
    EXPECT_EQ (s.GetValue (0), 0);
    EXPECT_EQ (s.GetValue (54), 0);
    // A nonzero value does not by itself set the flag: 0x0200 turns it off yet reads back whole,
    // whereas 7 turns it on and reads back as 1.
    s.SetValue (51, 0x0200);
    EXPECT_FALSE (s.tupletAvoidStaff);
    EXPECT_EQ (s.GetValue (51), 0x0200);
    s.SetValue (51, 7);
    EXPECT_TRUE (s.tupletAvoidStaff);
    EXPECT_EQ (s.GetValue (51), 1);
    s.SetValue (7, 33);
    // A reserved position still stores what it is given, so values set there are not lost.
    EXPECT_EQ (s.reserved7, 33);
}

using EngraverFiles = SettingsFixture;

TEST_F (EngraverFiles, SaveThenLoadRestoresEveryValue)
{
    auto s = defaults();
    // All three differ from the defaults (700, -50 and true), so the copy that starts from
    // defaults can match only if the file carried them.
    s.staffSpace = 640;
    s.slurStemYOffset = -70;
    s.tupletAvoidStaff = false;
    const auto f = file ("mine.xml");
    ASSERT_TRUE (SaveEngraverSettingsFile (s, f));
    EXPECT_TRUE (f.loadFileAsString().contains ("encoding=\"UTF-8\""));
    auto back = defaults();
    ASSERT_TRUE (LoadEngraverSettingsFile (back, f));
    EXPECT_EQ (back, s);
    EXPECT_EQ (messageCount(), 0);
}

TEST_F (EngraverFiles, DamagedFilesChangeNothingAndAreReported)
{
    // The truncated text and the one with the instruction hold a readable staffSpace before the
    // damage, so applying attributes before the whole text has parsed would show up as 650 or 1.
    const std::pair<const char*, const char*> files[] = {
        { "empty", "" },
        { "not xml", "this is not xml" },
        { "wrong root", "<NoteSpacing staffSpace=\"1\"/>" },
        { "truncated", "<Engraver staffSpace=\"650\" barsPerLine=\"" },
        { "binary", "\x01\x02\x03" },
        { "instruction in an element", "<Engraver staffSpace=\"1\"><a><?pi?>text</a></Engraver>" },
    };
    for (auto [label, text] : files)
    {
        auto s = defaults();
        const int before = messageCount();
        EXPECT_FALSE (LoadEngraverSettingsFile (s, write ("bad.xml", text))) << label;
        EXPECT_EQ (s, defaults()) << label;
        // One message for each failed load, neither none nor several.
        EXPECT_EQ (messageCount(), before + 1) << label;
    }
    auto s = defaults();
    EXPECT_FALSE (LoadEngraverSettingsFile (s, file ("missing.xml")));
    EXPECT_EQ (s, defaults());

    // Root compared without regard to case.
    EXPECT_TRUE (LoadEngraverSettingsFile (s, write ("lower.xml", "<engraver staffSpace=\"1\"/>")));
    EXPECT_EQ (s.staffSpace, 1);
}

TEST_F (EngraverFiles, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    // A directory where the file should be cannot be replaced.
    auto target = file ("taken.xml");
    ASSERT_TRUE (target.createDirectory().wasOk());
    EXPECT_FALSE (SaveEngraverSettingsFile (defaults(), target));
    EXPECT_EQ (messageCount(), 1);
    EXPECT_TRUE (target.isDirectory());

    // A folder that cannot be created (its parent is a file).
    auto blocker = write ("blocker", "x");
    EXPECT_FALSE (SaveEngraverSettingsFile (defaults(), blocker.getChildFile ("inner.xml")));
    EXPECT_EQ (messageCount(), 2);
    // The file in the way keeps its content; it and the directory taken.xml are the two entries
    // counted below.
    EXPECT_EQ (blocker.loadFileAsString(), "x");
    // No temporary files are left beside the targets.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (EngraverFiles, ShippedDefaultFileHoldsTheDefaults)
{
    // This value does not go through SetEngraverDefaults, so that call cannot cover for an
    // attribute the file lacks.
    EngraverSettings read;
    ASSERT_TRUE (LoadEngraverSettingsFile (
        read, test::sourceDir().getChildFile ("resources/data/Libraries/Engraving/Default.xml")));
    EXPECT_EQ (read, defaults());
}
