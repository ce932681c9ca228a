/*
 * Checks that a score's part list survives being written as an "ActiveParts" element and read
 * back. Most tests work on an element tree in memory: WriteActiveParts fills the root through an
 * XmlOut, the test may look at the attributes, and ReadActiveParts loads the root into a score.
 * One test reads hand-made text to pin down what missing elements and attributes give, and the
 * last sends a part list through CScoreFile and a real file.
 */
#include "support/CheckedXmlOut.h"
#include "files/ScoreFile.h"
#include "files/OpenResult.h"
#include "files/PartsXml.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (PartsXml, DocumentWithoutPartsWritesNone)
{
    CScore score;
    XmlTree rootTree ("Score");
    auto& root = *rootTree.Root();
    test::WriteChecked (root, [&] (XmlOut& out) { CPartsXml::WriteActiveParts (score, out); });
    EXPECT_EQ (root.getNumChildElements(), 0);
    // Reading a root with no "ActiveParts" child leaves the score without a part list, rather than
    // giving it an empty one.
    CPartsXml::ReadActiveParts (score, root);
    EXPECT_FALSE (score.HasPartList());
}

TEST (PartsXml, PartRecordRoundTripsWithItsFileRules)
{
    CScore score;
    score.SetPartList ({});
    TPartInfo p;
    p.SetDefaults();
    p.SetName ("Violin I");
    p.minBarsPerSystem = 2;
    p.maxBarsPerSystem = 4;
    // Slot 1 is used here and for the track below, so a reader that fills just the first slot
    // fails.
    p.titleItems[1] = { 120, -40, { 0, 14, 1, 0 } };
    p.trackCount = 2;
    p.tracks[1].trackId = 3;
    p.tracks[1].diviSelection[7] = 5;
    p.trackNames[1] = "Viola da gamba";
    p.landScape = true;
    score.InsertPart (score.GetPartCount(), p);
    auto numbers = score.GetBarNumberSettings();
    numbers.interval = 5;
    numbers.always = false;
    numbers.showAtStart = true;
    score.SetBarNumberSettings (numbers);

    XmlTree rootTree ("Score");
    auto& root = *rootTree.Root();
    test::WriteChecked (root, [&] (XmlOut& out) { CPartsXml::WriteActiveParts (score, out); });
    const auto* active = root.getChildByName ("ActiveParts");
    ASSERT_NE (active, nullptr);
    const auto* bn = active->getChildByName ("barNumber");
    ASSERT_NE (bn, nullptr);
    // A false "always" is left out of the element instead of being written as 0, so the reader has
    // to take its absence as false.
    EXPECT_FALSE (bn->hasAttribute ("always"));
    EXPECT_FALSE (bn->hasAttribute ("type"));
    EXPECT_EQ (bn->getIntAttribute ("interval"), 5);
    EXPECT_EQ (active->getChildByName ("part")->getChildByName ("layout")->getIntAttribute ("maxBarsPerSystem"), 4);

    CScore back;
    // The flag is set to true before reading, so the check for false further down proves that the
    // missing attribute clears an old value.
    auto stale = back.GetBarNumberSettings();
    stale.always = true;
    back.SetBarNumberSettings (stale);
    CPartsXml::ReadActiveParts (back, root);
    ASSERT_TRUE (back.HasPartList());
    ASSERT_EQ (back.GetParts().size(), 1u);
    const auto& q = back.GetParts()[0];
    EXPECT_EQ (q.name, "Violin I");
    // The minimum went in as 2 but comes back equal to the maximum, 4; the two do not make the
    // trip independently.
    EXPECT_EQ (q.minBarsPerSystem, 4);
    EXPECT_EQ (q.maxBarsPerSystem, 4);
    EXPECT_EQ (q.titleItems[1].x, 120);
    EXPECT_EQ (q.titleItems[1].font.size, 14);
    EXPECT_EQ (q.trackCount, 2);
    EXPECT_EQ (q.tracks[1].trackId, 3);
    EXPECT_EQ (q.tracks[1].diviSelection[7], 5);
    EXPECT_EQ (q.trackNames[0], "") << "an unnamed entry shows its track's own name";
    EXPECT_EQ (q.trackNames[1], "Viola da gamba") << "the name the part gives its instrument is kept";
    EXPECT_EQ (q.tracks[1].unisonType[0], 1); // "values" is always written
    EXPECT_TRUE (q.landScape);
    EXPECT_FALSE (back.GetBarNumberSettings().always);
    EXPECT_TRUE (back.GetBarNumberSettings().showAtStart);
    EXPECT_EQ (back.GetBarNumberSettings().interval, 5);
}

TEST (PartsXml, MissingPiecesTakeTheirValues)
{
    // Ten "t" children, of which just the tenth has an id, test the limit of eight. The second
    // part is spelt "PART" and still counts, so the case of that name does not matter.
    auto xml = XmlTree::FromText (
        "<Score><ActiveParts><part name=\"Horn\"><instrumentItems><offset x=\"1\"/><offset x=\"2\"/><offset x=\"3\"/>"
        "<offset x=\"4\"/></instrumentItems><tracks><t/><t/><t/><t/><t/><t/><t/><t/><t/><t trackId=\"9\"/></tracks>"
        "</part><PART name=\"Bass\"><staff/><layout/></PART></ActiveParts></Score>");
    ASSERT_NE (xml, nullptr);
    CScore score;
    // These fonts must be set before the read, because a part whose file lacks them takes them
    // from the score's title blocks and header items.
    auto composer = score.GetTitleBlock (2);
    composer.fonts[2] = { 0, 17, 0, 0 };
    score.SetTitleBlock (2, composer);
    auto header = score.GetHeaderItem (3);
    header.font = { 0, 9, 0, 0 };
    score.SetHeaderItem (3, header);
    CPartsXml::ReadActiveParts (score, *xml);
    ASSERT_TRUE (score.HasPartList());
    ASSERT_EQ (score.GetParts().size(), 2u);
    const auto& horn = score.GetParts()[0];
    EXPECT_EQ (horn.instrumentItems[1].x, 2);
    EXPECT_EQ (horn.trackCount, 8); // children beyond the eighth are ignored
    // The eighth child has no "trackId" and reads as 0; the 9 of the tenth child must not end up
    // in the last slot.
    EXPECT_EQ (horn.tracks[7].trackId, 0);
    EXPECT_EQ (horn.width, 10200); // no "page": the defaults
    EXPECT_EQ (horn.topMargin, 600);
    EXPECT_EQ (horn.scoreSize, 80);
    EXPECT_EQ (horn.titleItems[2].font.size, 17); // from line 3 of the Composer block
    EXPECT_EQ (horn.headerItems[3].font.size, 9);
    // Its "staff" and "layout" elements are there but empty. Missing attributes then read as 0 or
    // false, apart from leftEdge, which reads as true; a whole missing "page", as in the horn,
    // gives the defaults instead.
    const auto& bass = score.GetParts()[1];
    EXPECT_TRUE (bass.leftEdge);
    EXPECT_EQ (bass.size, 0);
    EXPECT_FALSE (bass.multiRests);
    EXPECT_EQ (bass.maxMulti, 0);
    EXPECT_EQ (bass.trackCount, 1);
}

TEST (PartsXml, PartsSurviveTheScoreFile)
{
    juce::TemporaryFile temp (".kntx");
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    // The first part stays as constructed, without SetDefaults, so the count of two below shows
    // that such a record is kept too.
    score.SetPartList (std::vector<TPartInfo> (2));
    score.GetParts()[1].SetDefaults();
    score.GetParts()[1].SetName ("Cello");
    ASSERT_TRUE (CScoreFile::SaveXml (score, temp.getFile().getFullPathName()).wasOk());
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, temp.getFile()), kOpenOk) << Files().lastError;
    ASSERT_TRUE (back.HasPartList());
    ASSERT_EQ (back.GetParts().size(), 2u);
    EXPECT_EQ (back.GetParts()[1].name, "Cello");
}
