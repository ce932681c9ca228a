/*
 * Tests saving and opening whole scores, both through CScoreFile with files in a temporary folder
 * and through CScoreXml with element trees in memory. The usual path is to fill a score, save it,
 * open the result in a second score and compare fields or the inflated text. Other tests feed in
 * damaged or odd files and expect a given open result, or make a save fail at a chosen step and
 * expect the old file to stay. Files() is state shared by the tests: it carries the last error,
 * the message hook and the save output, so a test that points it at a local object must reset it
 * before that object goes.
 */
#include "support/FailingSaveOutput.h"
#include "support/CheckedXmlOut.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "files/ScoreXml.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Tempo.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"
#include "support/TestData.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <cstring>


using namespace kantorel;

namespace
{
// Gives each test a folder of its own and collects the messages shown to the user as
// "title|message" strings, so a test can check them without a window.
struct FilesTest : ::testing::Test
{
    // Supplies just an unused path in the temporary area; SetUp makes a folder there, not a file.
    juce::TemporaryFile tempDir;
    juce::File dir;
    juce::StringArray shown;

    void SetUp() override
    {
        // The hook captures this fixture, so it is installed again for each test and adds to that
        // test's own list.
        Files().showMessage = [this] (const juce::String& t, const juce::String& m) { shown.add (t + "|" + m); };
        dir = tempDir.getFile();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE (dir.createDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }

    // Writes UTF-8 without a byte order mark and, through the null line ending, leaves line ends
    // as they are. Text with CRLF pairs therefore reaches the disk unchanged.
    juce::File Write (const juce::String& name, const juce::String& text)
    {
        auto f = dir.getChildFile (name);
        f.replaceWithText (text, false, false, nullptr);
        return f;
    }
    // Makes a .kntx file the way a save stores one, as a single zlib stream. A cutBytes above 0
    // drops that many bytes from the end, which gives a truncated stream; it must not exceed the
    // compressed size, as the subtraction is unsigned.
    juce::File WriteCompressed (const juce::String& name, const juce::String& text, int cutBytes = 0)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (DeflateZlib (text.toRawUTF8(), text.getNumBytesAsUTF8(), out));
        auto f = dir.getChildFile (name);
        f.replaceWithData (out.getData(), out.getDataSize() - (size_t) cutBytes);
        return f;
    }
    // Returns the XML text of a compressed file, so that comparisons show differing text instead
    // of differing packed bytes. A failed inflate is reported with its reason, but the function
    // still returns what it has.
    static juce::String Inflated (const juce::File& f)
    {
        juce::MemoryBlock raw, plain;
        f.loadFileAsData (raw);
        juce::String why;
        EXPECT_TRUE (InflateZlib (raw.getData(), raw.getSize(), plain, why)) << why;
        return plain.toString();
    }
};

// Builds a small document with one page and one system of two measures. The counts come from the
// caller and are not matched to the body, so a test can claim 200 tracks or five measures and see
// how the reader handles the difference. The tag is used at both ends, so the XML stays well
// formed under another root name.
juce::String Minimal (const juce::String& rootAttributes, const juce::String& tag = "Score")
{
    return "<?xml version=\"1.0\"?>\n<" + tag + " " + rootAttributes
           + "><Pages><Page topLine=\"0\" numLines=\"1\"/></Pages><Systems><System firstBar=\"0\" numBars=\"2\" "
             "numPhysicalBars=\"2\" pageNumber=\"0\" numStaves=\"1\"/></Systems></"
           + tag + ">";
}
// These counts agree with the body that Minimal writes, so the two together make a file that
// opens. A bad case can then differ from it in one thing.
const juce::String kCounts = "numTracks=\"1\" numPages=\"1\" numLines=\"1\" numBars=\"2\"";

// Fills a score of 3 tracks and 9 measures with values in several records, so that a lost field
// shows up after a round trip. It returns void because ASSERT_TRUE needs that; a failure there
// leaves this function but not the calling test.
void FillSample (CScore& score)
{
    ASSERT_TRUE (score.InitNew (3, 9, false));
    score.SetShowRulers (true);
    int32_t colours[8]{0, 5, 77, 66, 85, 95, 6, 72};
    score.SetVoiceColors (colours);
    auto paper = score.GetPaper();
    paper.leftMargin = 321;
    score.SetPaper (paper);
    score.SetTitleLine (0, 0, "Sonata");
    score.SetTitleLine (0, 1, "in G");
    // Two of these letters take two bytes each in UTF-8, which shows whether the text keeps its
    // encoding on the way through the file.
    score.SetTitleLine (2, 0, juce::String::fromUTF8 ("Dvo\xc5\x99\xc3\xa1k"));
    auto header = score.GetHeaderItem (3);
    header.SetText ("#P of #L");
    score.SetHeaderItem (3, header);
    score.GetTracks()[1].SetName ("Viola");
    score.GetTracks()[2].trackType = 3;
    score.GetTracks()[2].drumMap[5].pitch = 38;
    score.UpdateBarStates(); // as the editor holds a document: its measure states made
    score.RelinkLayout();     // and its systems laid out
}
} // namespace

TEST_F (FilesTest, SaveThenOpenGivesByteIdenticalXml)
{
    CScore score;
    FillSample (score);
    const auto first = dir.getChildFile ("first.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (score, first.getFullPathName()).wasOk()) << Files().lastError;

    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, first), kOpenOk) << Files().lastError;
    EXPECT_EQ (back.GetTracks().Count(), 3);
    EXPECT_EQ (back.GetBars().Count(), 9);
    EXPECT_EQ (back.GetTracks()[1].GetName(), "Viola");
    EXPECT_EQ (back.GetTracks()[2].drumMap[5].pitch, 38);
    EXPECT_EQ (back.GetTitleBlock (0).GetLine (1), "in G");
    EXPECT_EQ (back.GetTitleBlock (2).GetLine (0), juce::String::fromUTF8 ("Dvo\xc5\x99\xc3\xa1k"));
    EXPECT_EQ (back.GetHeaderItem (3).text, "#P of #L");
    EXPECT_EQ (back.GetPaper().leftMargin, 321);
    // The three tracks of a new score have the ids 0, 1 and 2, so the next free id after opening
    // is 3.
    EXPECT_EQ (back.GetNextTrackId(), 3);
    EXPECT_EQ (back.GetFilePath(), first.getFullPathName());

    // Saving the opened score again shows whether reading changed anything the writer puts out.
    // The text alone would not reveal a field missing from both saves, which is why single fields
    // are checked above as well.
    const auto second = dir.getChildFile ("second.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (back, second.getFullPathName()).wasOk());
    EXPECT_EQ (Inflated (first), Inflated (second));
}

// The save streams its text without a tree: the file holds exactly the text of the tree
// the same writer builds.
TEST_F (FilesTest, StreamedSaveHoldsTheTextOfTheWholeTree)
{
    CScore sample;
    FillSample (sample);
    CScore fixture;
    ASSERT_EQ (CScoreFile::Open (fixture, test::fixture ("scores/small-score.kntx")), kOpenOk) << Files().lastError;
    // Both scores are saved under the same name, so the second save also replaces an existing
    // file. One score is made in code and the other comes from a stored fixture.
    for (auto* score : { &sample, &fixture })
    {
        const auto file = dir.getChildFile ("streamed.kntx");
        ASSERT_TRUE (CScoreFile::SaveXml (*score, file.getFullPathName()).wasOk()) << Files().lastError;
        XmlTree tree ("Score");
        XmlTreeOut out (*tree.Root());
        // The same writer runs here against a tree instead of the stream, so a difference in the
        // texts points to the output side and not to what the writer chose to write.
        CScoreXml::WriteXml (*score, out);
        EXPECT_EQ (Inflated (file), ScoreElementToText (*tree.Root()));
    }
}

// Items of a measure at the same clock (a tempo mark beside the beat chart) keep their
// order through any number of opens and saves.
TEST_F (FilesTest, OpenSaveOpenSaveIsByteStable)
{
    CScore score;
    FillSample (score);
    // The item is built in place in this buffer, so it needs the largest item size and an
    // alignment that suits the item types.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* tempo = reinterpret_cast<CBarItem*> (bytes.data());
    // The bytes first become a bare end marker of header size; ConstructItemByType then makes a
    // tempo item in the same place. The cast to CTempo below is valid only after that step.
    tempo->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kTempo, tempo, kMaxItemSize);
    tempo->InitItem (0, 0, 0);
    static_cast<CTempo*> (tempo)->InitTempo (9000, 2, false);
    ASSERT_NE (score.GetBars()[3].AddItem (*tempo), nullptr);
    // The bar states are made again after the item is added, so that the first save sees the score
    // as the editor would hold it.
    score.UpdateBarStates();
    std::vector<juce::String> saves;
    juce::File last = dir.getChildFile ("0.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (score, last.getFullPathName()).wasOk()) << Files().lastError;
    saves.push_back (Inflated (last));
    // Each pass opens the file that the pass before saved, which gives three texts in all.
    for (int cycle = 1; cycle <= 2; ++cycle)
    {
        CScore back;
        ASSERT_EQ (CScoreFile::Open (back, last), kOpenOk) << Files().lastError;
        last = dir.getChildFile (juce::String (cycle) + ".kntx");
        ASSERT_TRUE (CScoreFile::SaveXml (back, last.getFullPathName()).wasOk()) << Files().lastError;
        saves.push_back (Inflated (last));
    }
    // Neighbouring saves are compared, not just the first with the last: if each pass swapped two
    // items, the second swap would undo the first and saves 0 and 2 would still be equal.
    EXPECT_EQ (saves[0], saves[1]);
    EXPECT_EQ (saves[1], saves[2]);
}

TEST_F (FilesTest, CompressedFileHasZlibHeaderDeclarationAndVersions)
{
    CScore score;
    FillSample (score);
    const auto f = dir.getChildFile ("s.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (score, f.getFullPathName()).wasOk());
    juce::MemoryBlock raw;
    f.loadFileAsData (raw);
    ASSERT_GT (raw.getSize(), 2u);
    // These are the two header bytes of a zlib stream. Read as one number, 0x78DA is 30938, which
    // is 31 times 998; the format requires a multiple of 31.
    EXPECT_EQ ((uint8_t) raw[0], 0x78);
    EXPECT_EQ ((uint8_t) raw[1], 0xDA);
    const auto text = Inflated (f);
    // The match stops after "minVersion", so attributes may follow it on the root. The line ends
    // are CRLF, with an empty line between the declaration and the root.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Score version=\"5.19\" minVersion=\"5.0\""))
        << text.substring (0, 120);
    EXPECT_TRUE (text.endsWith ("</Score>\r\n"));
    // A save that succeeds leaves the document marked as unchanged; the failing saves further down
    // check the opposite.
    EXPECT_FALSE (score.IsModified());
    // No temporary file is left beside the target.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 1);

    // The plain form of the same text reads the same.
    const auto plain = Write ("s.kxml", text);
    CScore back;
    EXPECT_EQ (CScoreFile::Open (back, plain), kOpenOk) << Files().lastError;
}

TEST_F (FilesTest, SettingsAndItsRecordsReadBackEveryField)
{
    // Every field away from its default (the flags of "Settings" that default to on are
    // off), written and read into a fresh document.
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 1, false));
    auto c = score.GetChordOptions();
    c.replaceOmit = c.bassBelow = c.largeChords = c.showFrames = c.solidBarre = c.nashville = c.showLegend = c.halfDim =
        true;
    c.belowStyle = 2, c.alterations = 1, c.modifiers = 2, c.major7th = 3;
    for (int k = 0; k < TChordOptions::kKinds; ++k)
        c.kinds[k] = { (int16_t) (k + 1), (int16_t) (k + 2), (int16_t) (60 + k) };
    score.SetChordOptions (c);
    score.SetTimeCode ({ 2, 1, 3, 1, 1, 1, 25, 1500, -40 });
    score.SetPaper ({ 12240, 15840, 700, 800, 900, 1000, 1, true, 2 });
    score.SetHollywoodLines ({ 20, 5, -6, 7, 8 });
    score.SetShowMargins (false), score.SetLeftEdge (false), score.SetFilledRests (false), score.SetDoubleBarAtEnd (false);
    score.SetTransposed (true), score.SetSeparations (true), score.SetShowRulers (true), score.SetShowGrid (true), score.SetShowVoiceColors (true);
    score.SetCenterSingleNotes (true), score.SetRightJustifyTrackNames (true), score.StoreShowGroupNames (true), score.SetShowGroupAbbr (true);
    score.SetShowAsBooklet (true), score.SetShowInvisibles (true), score.SetWingedRepeats (true), score.SetLoweredAccidentals (true);
    score.SetPlayRepeats (1), score.SetPlayStyle (2), score.SetCapoPos (3), score.SetCapoTextPos (1);
    score.SetMultiRestPct (70), score.StoreFontType (1), score.SetPageZoom (150), score.SetViewType (2), score.StorePrintPct (60);
    score.SetBackground (9), score.SetPartBackground (10);
    // The eight colours get the distinct values 100 to 107, so two entries stored in the wrong
    // order would be noticed.
    int32_t colours[8];
    for (int i = 0; i < 8; ++i)
        colours[i] = 100 + i;
    score.SetVoiceColors (colours);
    // The note spacing's 24 stored values: every duration, normal, dotted and triplet.
    auto spacing = score.GetNoteSpacingTable();
    // Each entry gets its own number: duration 2 with variant 1 is 300 + 20 + 1 = 321, and the
    // last entry is 372. Swapped rows or columns therefore cannot pass.
    for (int d = 0; d < 8; ++d)
        for (int v = 0; v < 3; ++v)
            spacing.entry[d][v] = (int16_t) (300 + 10 * d + v);
    score.SetNoteSpacingTable (spacing);

    XmlTree tree ("Score");
    test::WriteChecked (*tree.Root(), [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
    const auto* timeCode = tree->getChildByName ("Settings")->getChildByName ("TimeCode");
    ASSERT_NE (timeCode, nullptr);
    EXPECT_EQ (timeCode->getIntAttribute ("start"), 2); // the same field as "pos"
    // This score has had no InitNew, so the values compared below must come from the tree or from
    // the constructor, not from a prepared document.
    CScore back;
    ASSERT_EQ (CScoreXml::ReadXml (back, *tree.Root()), kOpenOk) << Files().lastError;
    EXPECT_TRUE (back.GetChordOptions() == score.GetChordOptions());
    EXPECT_TRUE (back.GetTimeCode() == score.GetTimeCode());
    EXPECT_TRUE (back.GetPaper() == score.GetPaper());
    EXPECT_TRUE (back.GetHollywoodLines() == score.GetHollywoodLines());
    // Collects the flags in one fixed order for both scores. When the vectors differ, the position
    // of the difference tells which flag was lost.
    const auto flags = [] (const CScore& s) {
        return std::vector<bool> { s.GetShowMargins(),          s.GetLeftEdge(),        s.GetFilledRests(),
                                   s.GetDoubleBarAtEnd(),  s.GetTransposed(),      s.GetSeparations(),
                                   s.GetShowRulers(),           s.GetShowGrid(),             s.GetShowVoiceColors(),
                                   s.GetCenterSingleNotes(), s.GetRightJustifyTrackNames(),
                                   s.GetShowGroupNames(),  s.GetShowGroupAbbr(),   s.GetShowAsBooklet(),
                                   s.GetShowInvisibles(),       s.GetWingedRepeats(),   s.GetLoweredAccidentals() };
    };
    EXPECT_EQ (flags (back), flags (score));
    EXPECT_EQ (back.GetPlayRepeats(), 1);
    EXPECT_EQ (back.GetPlayStyle(), 2);
    EXPECT_EQ (back.GetCapoPos(), 3);
    EXPECT_EQ (back.GetCapoTextPos(), 1);
    EXPECT_EQ (back.GetMultiRestPct(), 70);
    EXPECT_EQ (back.GetFontType(), 1);
    EXPECT_EQ (back.GetPageZoom(), 150);
    EXPECT_EQ (back.GetViewType(), 2);
    // The percentage set with StorePrintPct is read back through its stored form, so the check
    // concerns the value kept in the document.
    EXPECT_EQ (back.GetStoredPrintPct(), 60);
    EXPECT_EQ (back.GetBackground(), 9);
    EXPECT_EQ (back.GetPartBackground(), 10);
    // Compares the whole array of eight 32-bit colours at once.
    EXPECT_EQ (std::memcmp (back.GetVoiceColors(), score.GetVoiceColors(), 8 * sizeof (int32_t)), 0);
    for (int d = 0; d < 8; ++d)
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ (back.GetNoteSpacingTable().entry[d][v], 300 + 10 * d + v) << "note spacing " << d << " " << v;

    // Flags written only when set: absent at their defaults.
    CScore plain;
    // A second score with nothing changed shows the other side of the rule: the writer leaves
    // these two flags out altogether instead of writing them as 0.
    ASSERT_TRUE (plain.InitNew (1, 1, false));
    XmlTree plainTree ("Score");
    test::WriteChecked (*plainTree.Root(), [&] (XmlOut& out) { CScoreXml::WriteXml (plain, out); });
    EXPECT_FALSE (plainTree->getChildByName ("Settings")->hasAttribute ("wingedRepeats"));
    EXPECT_FALSE (plainTree->getChildByName ("Settings")->hasAttribute ("loweredAccidentals"));
}

TEST_F (FilesTest, TheFullScoresLayoutLimitsSurviveSaveAndReopen)
{
    // Measures per system, systems per page and multi-measure rests of the full score.
    const auto limits = [] (const CScore& s) {
        // The order of this list is a contract: the numbers in the cases and the setter calls in
        // the loop use the same positions. A new limit has to be added in the same place in each
        // of them.
        return std::vector<int> { s.GetMultiRests(),        s.GetMinMulti(),         s.GetMaxMulti(),
                                  s.GetBarsPerSystem(),     s.GetBarsEvenly(),       s.GetMinBarsPerSystem(),
                                  s.GetMaxBarsPerSystem(),  s.GetSystemsPerPage(),   s.GetMinSystemsPerPage(),
                                  s.GetMaxSystemsPerPage() };
    };
    CScore fresh;
    ASSERT_TRUE (fresh.InitNew (1, 1, false));
    // Taken from a new score rather than written as numbers, so the last check of the loop still
    // holds if a default changes.
    const auto defaults = limits (fresh);
    struct Case
    {
        const char* what;
        std::vector<int> set;
        // Holds the values expected after the round trip where they differ from those set.
        std::vector<int> read; // empty: as set
    };
    // In the second case the least rest count 0 becomes 1 and the most 5000 becomes 999. The least
    // measures per system, 9, comes down to the most, 5, and the least systems per page, -4, rises
    // to 1. Values already in range, such as the most systems per page, 2, stay.
    const Case cases[] = {
        { "every value away from its default", { 0, 5, 12, 1, 1, 3, 6, 1, 4, 7 }, {} },
        { "counts outside 1 to 999 and a least above the most", { 1, 0, 5000, 1, 0, 9, 5, 1, -4, 2 },
          { 1, 1, 999, 1, 0, 5, 5, 1, 1, 2 } },
    };
    for (const auto& c : cases)
    {
        CScore score;
        ASSERT_TRUE (score.InitNew (1, 1, false));
        // The short name keeps the setter calls in step with the list above: v[0] to v[9] follow
        // the order in which the limits are read back.
        const auto& v = c.set;
        score.SetMultiRests (v[0]), score.SetMinMulti (v[1]), score.SetMaxMulti (v[2]);
        score.SetBarsPerSystem (v[3]), score.SetBarsEvenly (v[4]), score.SetMinBarsPerSystem (v[5]);
        score.SetMaxBarsPerSystem (v[6]), score.SetSystemsPerPage (v[7]), score.SetMinSystemsPerPage (v[8]);
        score.SetMaxSystemsPerPage (v[9]);
        XmlTree tree ("Score");
        test::WriteChecked (*tree.Root(), [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
        CScore back;
        ASSERT_EQ (CScoreXml::ReadXml (back, *tree.Root()), kOpenOk) << Files().lastError;
        EXPECT_EQ (limits (back), c.read.empty() ? c.set : c.read) << c.what;

        // A file written before the element existed reads a new score's values.
        auto* settings = tree->getChildByName ("Settings");
        // Both elements must exist before one is removed; otherwise the removal would do nothing
        // and the test would say little about a file without "Layout".
        ASSERT_NE (settings, nullptr);
        ASSERT_NE (settings->getChildByName ("Layout"), nullptr);
        settings->removeChildElement (settings->getChildByName ("Layout"));
        CScore older;
        ASSERT_EQ (CScoreXml::ReadXml (older, *tree.Root()), kOpenOk) << Files().lastError;
        // The result is compared with the defaults and not with the values of the case, since
        // nothing of them is left in the tree.
        EXPECT_EQ (limits (older), defaults) << c.what;
    }
}

TEST_F (FilesTest, HandWrittenFixtureReadsItsDefaults)
{
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, test::fixture ("files/minimal.kxml")), kOpenOk) << Files().lastError;
    EXPECT_TRUE (score.GetShowRulers());
    EXPECT_FALSE (score.GetShowGrid());
    EXPECT_FALSE (score.GetChordOptions().showFrames); // "framesOff" 1 with no "showFrames"
    EXPECT_EQ (score.GetPaper().leftMargin, 600);
    EXPECT_EQ (score.GetPaper().topMargin, 500);
    EXPECT_EQ (score.GetPaper().rightMargin, 400);
    EXPECT_EQ (score.GetPaper().bottomMargin, 300);
    EXPECT_EQ (score.GetHollywoodLines().lineWidth, 12);
    EXPECT_EQ (score.GetTracks()[0].GetName(), "Flute");
    EXPECT_EQ (score.GetNextTrackId(), 5);
    // The file opened is minimal.kxml, yet the score's path ends in .kntx: a document read from
    // the plain form takes on the name of the compressed form.
    EXPECT_TRUE (score.GetFilePath().endsWith ("minimal.kntx"));
    // Measures the file leaves out play at a new score's tempo, 120 quarter notes a
    // minute (not the record's 100 breves), so its two measures last four seconds.
    for (const auto& bar : score.GetBars())
        EXPECT_EQ (std::make_pair ((int) bar.tempo, bar.tempoNoteHead), std::make_pair (12000, 3));
    // At 120 quarter notes a minute each takes 500 ms, so 4000 ms is eight of them, four to a
    // measure. Bar index 1 at clock 1920 is the end of the second measure.
    EXPECT_NEAR (score.ClockToTime (1, 1920), 4000.0, 1.0);
}

TEST_F (FilesTest, OlderVersionRulesAndShortArrays)
{
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, test::fixture ("files/old-version.kxml")), kOpenOk) << Files().lastError;
    EXPECT_EQ (score.GetBars().Count(), 8); // 6 "Measure" children, 8 measures
    // Measures 6 and 7 have no element of their own, so they take the tempo of measure 5, the last
    // one that was read.
    EXPECT_EQ (score.GetBars()[7].tempoNoteHead, score.GetBars()[5].tempoNoteHead); // as the last one read
    EXPECT_EQ (score.GetBars()[7].tempo, score.GetBars()[5].tempo);
    // The tracks must get a cell for each added measure too, or bars and cells would no longer
    // match.
    EXPECT_EQ (score.GetTracks()[1].Cells().Count(), 8);
    EXPECT_EQ (score.GetChordOptions().kinds[0].baseline, 1);
    EXPECT_EQ (score.GetChordOptions().kinds[0].scale, 80);
    EXPECT_EQ (score.GetEngraver().tieXOffset, 20);
    EXPECT_EQ (score.GetEngraver().tieYOffset, 20);
    EXPECT_EQ (score.GetNextTrackId(), 10);
    // After opening, the score carries the current version and not the older one that the file
    // states.
    EXPECT_EQ (score.GetVersion(), kFileVersion);
}

// One input that Open has to refuse, with the result it must give. The make function runs only
// when the loop reaches its case and receives the fixture as an argument, so the functions in the
// table need no captures.
struct BadCase
{
    const char* name;
    const char* file;
    std::function<juce::File (FilesTest&)> make;
    int expected;
};

TEST_F (FilesTest, BadInputGivesItsErrorAndLeavesNothingOpen)
{
    // Most bad files here start from a body that opens and change one thing, so the result can be
    // put down to that change. The version test comes before the body is judged: a broken body
    // that asks for version 5.20 still reports a later version. Very large version numbers must
    // also compare as later and not wrap round to a small or negative value. Counts out of range
    // give the damaged result, while text that cannot be read as a score gives the unknown type.
    const std::vector<BadCase> cases = {
        { "not XML", "a.kxml", [] (FilesTest& t) { return t.Write ("a.kxml", "hello, world"); }, kOpenUnknownType },
        { "empty", "b.kxml", [] (FilesTest& t) { return t.Write ("b.kxml", ""); }, kOpenUnknownType },
        { "wrong root", "c.kxml", [] (FilesTest& t) { return t.Write ("c.kxml", Minimal (kCounts, "Song")); }, kOpenUnknownType },
        { "root in other case", "d.kxml", [] (FilesTest& t) { return t.Write ("d.kxml", Minimal (kCounts, "score")); }, kOpenUnknownType },
        { "later minor", "e.kxml", [] (FilesTest& t) { return t.Write ("e.kxml", Minimal (kCounts + " minVersion=\"5.20\"")); }, kOpenLaterVersion },
        { "bare major", "f.kxml", [] (FilesTest& t) { return t.Write ("f.kxml", Minimal (kCounts + " minVersion=\"6\"")); }, kOpenLaterVersion },
        { "major that wraps 16 bits", "g.kxml", [] (FilesTest& t) { return t.Write ("g.kxml", Minimal (kCounts + " minVersion=\"128.0\"")); }, kOpenLaterVersion },
        { "huge major", "h.kxml", [] (FilesTest& t) { return t.Write ("h.kxml", Minimal (kCounts + " minVersion=\"99999999999999999999.0\"")); }, kOpenLaterVersion },
        { "later version, broken body", "i.kntx", [] (FilesTest& t) { return t.WriteCompressed ("i.kntx", "<Score minVersion=\"5.20\"><a></b>"); }, kOpenLaterVersion },
        { "plain text as kntx", "j.kntx", [] (FilesTest& t) { return t.Write ("j.kntx", Minimal (kCounts)); }, kOpenUnknownType },
        { "truncated kntx", "k.kntx", [] (FilesTest& t) { return t.WriteCompressed ("k.kntx", Minimal (kCounts), 9); }, kOpenUnknownType },
        { "corrupted kntx", "l.kntx", [] (FilesTest& t) {
              // Starts from a valid stream and flips bits in each seventh byte from index 10 on.
              // The zlib header and the last four bytes, which hold the checksum, stay as they
              // were, so the damage lies in the packed data itself.
              auto f = t.WriteCompressed ("l.kntx", Minimal (kCounts));
              juce::MemoryBlock b;
              f.loadFileAsData (b);
              for (size_t i = 10; i < b.getSize() - 4; i += 7)
                  b[i] = (char) (b[i] ^ 0x5a);
              f.replaceWithData (b.getData(), b.getSize());
              return f; }, kOpenUnknownType },
        { "bytes after the stream", "m.kntx", [] (FilesTest& t) {
              // The stream itself is complete and valid, so what makes the open fail is the four
              // bytes that follow it.
              auto f = t.WriteCompressed ("m.kntx", Minimal (kCounts));
              f.appendText ("junk");
              return f; }, kOpenUnknownType },
        { "too many tracks", "n.kxml", [] (FilesTest& t) { return t.Write ("n.kxml", Minimal ("numTracks=\"200\" numPages=\"1\" numLines=\"1\" numBars=\"2\"")); }, kOpenDamaged },
        { "no tracks", "o.kxml", [] (FilesTest& t) { return t.Write ("o.kxml", Minimal ("numTracks=\"0\" numPages=\"1\" numLines=\"1\" numBars=\"2\"")); }, kOpenDamaged },
        { "absurd measure count", "p.kxml", [] (FilesTest& t) { return t.Write ("p.kxml", Minimal ("numTracks=\"1\" numPages=\"1\" numLines=\"1\" numBars=\"2000000000\"")); }, kOpenDamaged },
        { "negative count", "q.kxml", [] (FilesTest& t) { return t.Write ("q.kxml", Minimal ("numTracks=\"1\" numPages=\"-4\" numLines=\"1\" numBars=\"2\"")); }, kOpenDamaged },
        { "missing counts", "s.kxml", [] (FilesTest& t) { return t.Write ("s.kxml", Minimal ("")); }, kOpenDamaged },
        { "deep nesting", "t.kxml", [] (FilesTest& t) {
              // The 100000 elements are opened and never closed. The reader has to give an error
              // result here and must not run out of stack by recursing into each level.
              juce::String s = "<Score " + kCounts + ">";
              for (int i = 0; i < 100000; ++i)
                  s << "<a>";
              return t.Write ("t.kxml", s); }, kOpenUnknownType },
        { "a folder", "u.kxml", [] (FilesTest& t) { auto f = t.dir.getChildFile ("u.kxml"); f.createDirectory(); return f; }, kOpenNoFile },
        { "no such file", "v.kntx", [] (FilesTest& t) { return t.dir.getChildFile ("v.kntx"); }, kOpenNoFile },
        { "empty path", "", [] (FilesTest&) { return juce::File(); }, kOpenNoFile },
        { "sibling plain form", "w.txml", [] (FilesTest& t) { return t.Write ("w.txml", Minimal (kCounts)); }, kOpenUnknownType },
        { "binary form without its reader", "x.knt", [] (FilesTest& t) { return t.Write ("x.knt", "TWSC...."); }, kOpenUnknownType },
        { "other extension", "y.doc", [] (FilesTest& t) { return t.Write ("y.doc", Minimal (kCounts)); }, kOpenUnknownType },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = c.make (*this);
        // A new score for each case keeps the check for emptiness below from being affected by the
        // case before.
        CScore score;
        EXPECT_EQ (CScoreFile::Open (score, f), c.expected) << Files().lastError;
        // A refused file must leave no half-built document: whatever was made before the error was
        // found has to be gone again.
        EXPECT_TRUE (score.GetTracks().IsEmpty() && score.GetBars().IsEmpty() && score.GetLines().IsEmpty());
        // For damaged files the message alone says little, so the reader must also leave a reason
        // in lastError.
        if (c.expected == kOpenDamaged)
            EXPECT_TRUE (Files().lastError.isNotEmpty());
    }
    // Each was refused by a check, none by an exception leaving a reader.
    EXPECT_EQ (Files().readerFaults, 0);
}

// The stored pages and systems are what the document shows after opening: two systems of
// two measures on one page stay two systems, though four measures would fit one.
TEST_F (FilesTest, OpenKeepsTheStoredPagesAndSystems)
{
    const juce::String text = "<?xml version=\"1.0\"?>\n<Score numTracks=\"1\" numPages=\"2\" numLines=\"3\" numBars=\"5\">"
                              "<Pages><Page topLine=\"0\" numLines=\"2\"/><Page topLine=\"2\" numLines=\"1\"/></Pages><Systems>"
                              "<System firstBar=\"0\" numBars=\"2\" numPhysicalBars=\"2\" pageNumber=\"0\" numStaves=\"1\"/>"
                              "<System firstBar=\"2\" numBars=\"2\" numPhysicalBars=\"2\" pageNumber=\"0\" numStaves=\"1\"/>"
                              "<System firstBar=\"4\" numBars=\"1\" numPhysicalBars=\"1\" pageNumber=\"1\" numStaves=\"1\"/>"
                              "</Systems></Score>";
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, Write ("layout.kxml", text)), kOpenOk) << Files().lastError;
    ASSERT_EQ (score.GetPages().Count(), 2);
    ASSERT_EQ (score.GetLines().Count(), 3);
    EXPECT_EQ (score.GetPages()[0].numLines, 2);
    EXPECT_EQ (score.GetPages()[1].numLines, 1);
    // The expected values are indexed by system, so the third system, for example, starts at
    // measure 4, holds one measure and lies on page 1.
    const int firstBars[] = { 0, 2, 4 }, numBars[] = { 2, 2, 1 }, pageOf[] = { 0, 0, 1 };
    for (int l = 0; l < 3; ++l)
    {
        SCOPED_TRACE (l);
        EXPECT_EQ (score.GetLines()[l].firstBar, firstBars[l]);
        EXPECT_EQ (score.GetLines()[l].numBars, numBars[l]);
        EXPECT_EQ (score.GetLines()[l].GetPageIndex(), pageOf[l]);
        // No width is stored in the text above, so a value over 0 shows that the systems were laid
        // out after reading.
        EXPECT_GT (score.GetLines()[l].width, 0); // laid out again
    }
    EXPECT_TRUE (score.CheckStructure().wasOk()) << score.CheckStructure().getErrorMessage();
}

TEST_F (FilesTest, MeasuresBeyondTheSystemsGetSystemsOfTheirOwn)
{
    // Five measures, one stored system of two: systems of two are appended for the rest.
    CScore score;
    // The stored system covers measures 0 and 1. The three left over need two more systems, one
    // with two measures and one with a single measure, which makes the three lines expected below.
    ASSERT_EQ (CScoreFile::Open (score, Write ("r.kxml", Minimal ("numTracks=\"1\" numPages=\"1\" numLines=\"1\" numBars=\"5\""))), kOpenOk)
        << Files().lastError;
    EXPECT_EQ (score.GetBars().Count(), 5);
    EXPECT_EQ (score.GetLines().Count(), 3);
    EXPECT_TRUE (score.CheckStructure().wasOk()) << score.CheckStructure().getErrorMessage();
}

TEST_F (FilesTest, UnusualNamesOpen)
{
    // The name mixes a space, a letter of two bytes and two characters of three bytes each, with
    // the extension in capitals.
    const auto f = Write (juce::String::fromUTF8 ("Sch\xc3\xb6n \xe6\x97\xa5\xe6\x9c\xac.KXML"), Minimal (kCounts));
    CScore score;
    EXPECT_EQ (CScoreFile::Open (score, f), kOpenOk) << Files().lastError; // capital extension too
    // The print name is the file's name without folder and extension.
    EXPECT_EQ (score.GetPrintName(), juce::String::fromUTF8 ("Sch\xc3\xb6n \xe6\x97\xa5\xe6\x9c\xac"));
}

TEST_F (FilesTest, DocNameWithoutFile)
{
    CScore score;
    // The second argument is an index from 0 and is shown one higher. A negative index gives the
    // bare name without a number, and a name passed in wins over the index.
    EXPECT_EQ (score.GetDocName ({}, 0), "Untitled-1");
    EXPECT_EQ (score.GetDocName ({}, 2), "Untitled-3");
    EXPECT_EQ (score.GetDocName ({}, -1), "Untitled");
    EXPECT_EQ (score.GetDocName ("Mine", 4), "Mine");
}

TEST_F (FilesTest, MessagesGoThroughTheMessageHook)
{
    // The text for code 8 has the path worked into it. Code 4 has no text of its own and gets the
    // general one.
    const std::pair<int, const char*> cases[] = {
        { 2, "Memory Error!" },
        { 3, "Unknown file type" },
        { 5, "This score was created with a later version than the program you have.\nYou need to update your program to "
             "the later version to read this score." },
        { 8, "/x/y.kntx was not Found!" },
        { 10, "The file is corrupted and can not be read!" },
        { 4, "Unknown Error!" },
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ (OpenErrorMessage (code, "/x/y.kntx"), text);
    // The box names the file and the reason the open left.
    Files().lastError = "the root element is \"x\", not \"Score\"";
    // Codes 0 and 1 show no box at all, so these five calls leave just three messages and the
    // first one collected belongs to code 3.
    ShowFileOpenError (0, "/x/a.kntx");
    ShowFileOpenError (1, "/x/a.kntx");
    ShowFileOpenError (3, "/x/a.kntx");
    ShowFileOpenError (8, "/x/a.kntx");
    Files().lastError = {};
    ShowFileOpenError (10, "/x/b.kntx");
    ASSERT_EQ (shown.size(), 3);
    // The box adds the path and then the reason, with its first letter raised to a capital and a
    // full stop put at the end.
    EXPECT_EQ (shown[0], "File Open Error|Unknown file type\n\n/x/a.kntx\nThe root element is \"x\", not \"Score\".");
    // The reason is still set at this point, but it is not shown for a file that was not found;
    // the path is already part of the message.
    EXPECT_EQ (shown[1], "File Open Error|/x/a.kntx was not Found!");
    // With lastError cleared beforehand, the box ends after the path and has no empty line for a
    // reason.
    EXPECT_EQ (shown[2], "File Open Error|The file is corrupted and can not be read!\n\n/x/b.kntx");
}

TEST_F (FilesTest, FailedSaveLeavesTheOldFileAndTheDocumentChanged)
{
    CScore score;
    FillSample (score);
    const auto target = Write ("old.kntx", "the old content");
    // The flag is set by hand so that the check after the failed saves can tell whether one of
    // them cleared it.
    score.SetModifiedAndUnsaved (true);

    // Into a folder that does not exist, and over a folder.
    EXPECT_TRUE (CScoreFile::SaveXml (score, dir.getChildFile ("none/x.kntx").getFullPathName()).failed());
    // A folder that already has the target's name cannot be replaced by a file, so the save has to
    // report a failure here.
    auto folder = dir.getChildFile ("folder.kntx");
    folder.createDirectory();
    EXPECT_TRUE (CScoreFile::SaveXml (score, folder.getFullPathName()).failed());
    EXPECT_TRUE (score.IsModified());
    EXPECT_EQ (target.loadFileAsString(), "the old content");

}

using test::TFailingOutput;

// Every failure point of a save: the old file stays byte for byte, no temporary file is
// left, the document stays changed, and the message names the step and its cause.
TEST_F (FilesTest, EveryFailurePointOfASaveKeepsTheOldFile)
{
    CScore score;
    FillSample (score);
    juce::MemoryOutputStream whole;
    {
        // A first save without failures gives the size of the file this score makes. The cases
        // need that number to fail half way and one byte before the end.
        const auto probe = dir.getChildFile ("probe.kntx");
        ASSERT_TRUE (CScoreFile::SaveXml (score, probe.getFullPathName()).wasOk());
        const int64_t size = probe.getSize();
        // Makes sure that the failure points at size / 2 and size - 1 are real and differ from
        // those at 0 and 1.
        ASSERT_GT (size, 100);
        // The probe has to go, because the loop counts the files in the folder and expects the
        // target alone.
        probe.deleteFile();

        struct Case
        {
            const char* name;
            TFailingOutput::Step step;
            // How many bytes the output accepts before a write fails; it matters only for the
            // write step.
            int64_t bytes;
            const char* cause;
            const char* message; // the start of the system's message
        };
        // The cases follow a save in its order: open the temporary file, write, flush, then rename
        // it over the target. Write and flush failures share one message start, since in both the
        // data did not get to the file completely.
        const Case cases[] = {
            { "read-only folder", TFailingOutput::kOpen, 0, "Read-only file system", "The temporary file could not be created in " },
            { "disk full at once", TFailingOutput::kWrite, 0, "No space left on device", "The file could not be written completely: " },
            { "disk full after a byte", TFailingOutput::kWrite, 1, "No space left on device", "The file could not be written completely: " },
            { "disk full half way", TFailingOutput::kWrite, size / 2, "No space left on device", "The file could not be written completely: " },
            { "disk full at the last byte", TFailingOutput::kWrite, size - 1, "No space left on device", "The file could not be written completely: " },
            { "flush fails", TFailingOutput::kFlush, 0, "Input/output error", "The file could not be written completely: " },
            { "rename fails", TFailingOutput::kRename, 0, "Permission denied", "The file could not replace " },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // The old file and the changed flag are set up again for each case, so one case cannot
            // hide a fault left by another.
            const auto target = Write ("old.kntx", "the old content");
            score.SetModifiedAndUnsaved (true);
            TFailingOutput output;
            output.step = c.step;
            output.bytesBeforeFailure = c.bytes;
            output.cause = c.cause;
            // The save uses this local object through a bare pointer, so the pointer is cleared
            // straight after the call, before the object goes out of scope at the end of the pass.
            Files().saveOutput = &output;
            const auto result = CScoreFile::SaveXml (score, target.getFullPathName());
            Files().saveOutput = nullptr;
            EXPECT_TRUE (result.failed());
            // The message begins with the step that failed and ends with the system's cause;
            // between them there may be a path, as with "could not replace".
            EXPECT_TRUE (result.getErrorMessage().startsWith (c.message)) << result.getErrorMessage();
            EXPECT_TRUE (result.getErrorMessage().endsWith (c.cause)) << result.getErrorMessage();
            EXPECT_EQ (Files().lastError, result.getErrorMessage());
            EXPECT_TRUE (score.IsModified());
            EXPECT_TRUE (score.IsModifiedSinceSave());
            // The flag that marks a running save must be cleared on failure too, not just when the
            // save succeeds.
            EXPECT_FALSE (Files().saving);
            EXPECT_EQ (target.loadFileAsString(), "the old content");
            EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary file stays
        }
        // The same steps without a failure replace the file and clear the flags.
        const auto target = Write ("old.kntx", "the old content");
        // No step is chosen here, so the same test output lets the save run through to its end.
        TFailingOutput output;
        Files().saveOutput = &output;
        EXPECT_TRUE (CScoreFile::SaveXml (score, target.getFullPathName()).wasOk());
        Files().saveOutput = nullptr;
        // A single rename puts the finished file in the target's place. The size equals that of
        // the probe, so the whole content arrived.
        EXPECT_EQ (output.renames, 1);
        EXPECT_EQ (target.getSize(), size);
        EXPECT_FALSE (score.IsModified());
    }
}

// Opening a document leaves other documents' settings alone: a new score lays out by its
// own engraver settings.
TEST_F (FilesTest, OpeningAScoreKeepsItsEngraverSettingsToItself)
{
    CScore wide;
    FillSample (wide);
    auto wideEngraver = wide.GetEngraver();
    wideEngraver.barsPerLine = 2;
    wide.SetEngraver (wideEngraver);
    const auto f = dir.getChildFile ("wide.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (wide, f.getFullPathName()).wasOk());
    CScore opened;
    ASSERT_EQ (CScoreFile::Open (opened, f), kOpenOk) << Files().lastError;
    EXPECT_EQ (opened.GetEngraver().barsPerLine, 2);
    CScore fresh;
    ASSERT_TRUE (fresh.InitNew (1, 8, false));
    // Opening the score with 2 measures a line must not alter the settings that a score made
    // afterwards starts with.
    EXPECT_NE (fresh.GetEngraver().barsPerLine, 2);
    // This rounds the division up: with 4 measures a line, (8 + 3) / 4 gives 2 lines. Using the
    // score's own setting keeps the check right whatever its default is.
    EXPECT_EQ (fresh.GetLines().Count(), (8 + fresh.GetEngraver().barsPerLine - 1) / fresh.GetEngraver().barsPerLine);
}

TEST_F (FilesTest, NewScoreSkeletonCounts)
{
    struct Case
    {
        int tracks, bars, systems, pages, lastPageSystems;
    };
    // With 4 measures a line, 13 measures need 4 systems. With 3 tracks a system takes 3 of the 10
    // staves a page holds, so 3 systems fit and the fourth goes to a second page. A system of 11
    // tracks is larger than a page allows and still gets placed, one to a page.
    const Case cases[] = { { 1, 8, 2, 1, 2 }, { 3, 9, 3, 1, 3 }, { 3, 13, 4, 2, 1 }, { 11, 8, 2, 2, 1 }, { 2, 3, 1, 1, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tracks) + " tracks, " + juce::String (c.bars) + " measures");
        CScore score;
        auto engraver = score.GetEngraver();
        // Both limits are fixed here, before InitNew, because the new score is laid out by them
        // and the table's numbers depend on them.
        engraver.barsPerLine = 4;
        engraver.linesPerPage = 10;
        score.SetEngraver (engraver);
        ASSERT_TRUE (score.InitNew (c.tracks, c.bars, false));
        EXPECT_EQ (score.GetLines().Count(), c.systems);
        EXPECT_EQ (score.GetPages().Count(), c.pages);
        EXPECT_EQ (score.GetPages()[score.GetPages().Count() - 1].numLines, c.lastPageSystems);
        EXPECT_EQ (score.GetPrintName(), "untitled");
        // A new score numbers its tracks from 0 in order, which the next free id in the round-trip
        // test relies on.
        for (int t = 0; t < c.tracks; ++t)
            EXPECT_EQ (score.GetTracks()[t].uniqueId, t);
        EXPECT_TRUE (score.CheckStructure().wasOk()) << score.CheckStructure().getErrorMessage();
    }
}

TEST (TitlePage, LinesAndFieldLimits)
{
    TTitleBlock block;
    // The text is split at its line end, CRLF counting as one, and the pieces fill the block from
    // the given line on.
    block.SetLines (0, "one\r\ntwo");
    EXPECT_EQ (block.GetLine (0), "one");
    EXPECT_EQ (block.GetLine (1), "two");
    block.SetLines (1, {}); // an empty text clears just that line
    EXPECT_EQ (block.GetLine (1), "");
    EXPECT_EQ (block.GetLine (0), "one");
    block.SetLines (2, "a\nb\nc\nd");
    EXPECT_EQ (block.GetLine (2), "a");
    EXPECT_EQ (block.GetLine (3), "b");

    // One hundred letters of two bytes make 200 bytes, well over what the field holds.
    juce::String longText;
    for (int i = 0; i < 100; ++i)
        longText << juce::String::fromUTF8 ("\xc3\xa9"); // two bytes each
    THeaderItem header;
    header.SetText (longText);
    EXPECT_LE (header.text.getNumBytesAsUTF8(), 127u);
    // 63 letters take 126 bytes; a 64th would need 128 and pass the limit of 127. The text is thus
    // cut between letters and never in the middle of one.
    EXPECT_EQ (header.text.length(), 63);

    XmlTree pageTree ("TitlePage");
    auto& page = *pageTree.Root();
    for (int i = 0; i < 3; ++i)
        page.createNewChildElement ("Header")->setAttribute ("text", "h" + juce::String (i));
    CScore score;
    XmlTree tTree ("Title");
    auto& t = *tTree.Root();
    t.setAttribute ("line-1", "first\nsecond");
    auto title = score.GetTitleBlock (0);
    // The block is filled beforehand, so an empty line after reading shows that it was cleared and
    // not merely left as it was.
    title.SetLines (0, "x\ny\nz");
    title.ReadXml (t);
    score.SetTitleBlock (0, title);
    EXPECT_EQ (score.GetTitleBlock (0).GetLine (0), "first");
    EXPECT_EQ (score.GetTitleBlock (0).GetLine (1), ""); // the absent line-2 clears it
}
