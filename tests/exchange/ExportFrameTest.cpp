// The MusicXML export's frame: number formats, the document type and line ends, the
// header and part list, and writing the file through a temporary file.

#include "support/FailingSaveOutput.h"
#include "ExportTestSupport.h"

#include "files/ScoreFile.h"
#include "settings/FontTable.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
TEST (ExportNumbers, TenthsAndRealNumbers)
{
    CMusicXmlWriter w;
    const struct
    {
        int value;
        const char* integer;
        const char* decimal;
    } cases[] = {
        {10200, "1360", "1360"}, {13200, "1760", "1760"}, {600, "80", "80"}, {12, "1", "1.60"},
        {100, "13", "13.33"},    {-200, "-26", "-26.67"}, {7, "0", "0.93"},  {0, "0", "0"},
        {50, "6", "6.67"},       {16, "2", "2.13"},       {59, "7", "7.87"}, {-10, "-1", "-1.33"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (w.FormatTenths (c.value, true), c.integer) << c.value;
        EXPECT_EQ (w.FormatTenths (c.value, false), c.decimal) << c.value;
    }
    const struct
    {
        double value;
        const char* text;
    } reals[] = {{480, "480"}, {160, "160"}, {96, "96"}, {1920.0 * 4 / 7, "1097.14"}, {90.5, "90.5"}};
    for (const auto& r : reals)
        EXPECT_EQ (CMusicXmlWriter::FormatReal (r.value), r.text);
}

TEST (ExportNumbers, KeysClefsAndEndingNumbers)
{
    const std::pair<int, int> fifths[] = {{0, 0}, {1, -1}, {7, -7}, {8, 1}, {10, 3}, {14, 7}, {15, 0}};
    for (const auto& [key, f] : fifths)
        EXPECT_EQ (MusicXmlFifthsOf (key), f) << key;
    const struct
    {
        int clef;
        std::string sign;
        int line, octave;
    } clefs[] = {{0, "G", 2, 0},   {1, "F", 4, 0},           {3, "C", 4, 0},    {7, "G", 2, 1},
                 {10, "F", 4, -1}, {11, "percussion", 1, 0}, {13, "TAB", 1, 0}, {40, "G", 2, 0}};
    for (const auto& c : clefs)
    {
        const auto row = MusicXmlClefOf (c.clef);
        EXPECT_EQ (row.sign, c.sign) << c.clef;
        EXPECT_EQ (row.line, c.line) << c.clef;
        EXPECT_EQ (row.octaveChange, c.octave) << c.clef;
    }
    const std::pair<int, const char*> endings[] = {{1, "1"}, {2, "2"}, {3, "1, 2"}, {5, "1, 3"}, {0, "1"}};
    for (const auto& [mask, list] : endings)
        EXPECT_EQ (EndingNumberList (mask), list) << mask;
}

TEST_F (ExportTest, DocumentTypeVersionAndLineEnds)
{
    auto tree = RoundOut (Doc ({Measure ("1", kDivisions + Note ("C", 4, 4, "whole"))}));
    ASSERT_TRUE (tree != nullptr);
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE score-partwise PUBLIC "
                           "\"-//Recordare//DTD MusicXML 3.0 Partwise//EN\" "
                           "\"http://www.musicxml.org/dtds/partwise.dtd\">\r\n",
                           0),
               0u);
    EXPECT_EQ (tree->Tag(), "score-partwise");
    EXPECT_EQ (tree->getStringAttribute ("version"), "3.0");
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            ASSERT_TRUE (i > 0 && text[i - 1] == '\r') << "a line end without CR at byte " << i;
}

TEST_F (ExportTest, HeaderWithoutTextsKeepsTheEncoding)
{
    ASSERT_EQ (Import (Doc ({Measure ("1", kDivisions + Note ("C", 4, 4, "whole"))})), kImportOk);
    for (int b = 0; b < 4; ++b)
    {
        auto block = score->GetTitleBlock (b);
        block.text = {};
        score->SetTitleBlock (b, block);
    }
    auto e = score->GetEngraver();
    e.stemLineUnits = e.staffLineUnits = e.legerLineUnits = e.barLineUnits = e.tupletThickness = 12;
    e.beamLineUnits = 50;
    e.beamGapUnits = 25;
    e.hairpinThickness = 16;
    e.gracePct = 60;
    score->SetEngraver (e);
    score->SetPaper (TPaper{});
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    EXPECT_EQ (ChildTags (*tree).substr (0, 34), "identification defaults part-list ") << "no work";
    const auto* id = tree->getChildByName ("identification");
    EXPECT_EQ (ChildTags (*id), "encoding") << "no creator and no rights";
    const auto* encoding = id->getChildByName ("encoding");
    EXPECT_EQ (ChildText (*encoding, "software"), "Kantorel 5");
    EXPECT_TRUE (ChildText (*encoding, "encoding-date").matchesWildcard ("2???-??-??", true));
    const auto supports = FindAll (*encoding, "supports");
    ASSERT_EQ (supports.size(), 2u);
    EXPECT_EQ (supports[0]->getStringAttribute ("attribute"), "new-system");
    EXPECT_EQ (supports[1]->getStringAttribute ("attribute"), "new-page");
    const auto* page = tree->getChildByName ("defaults")->getChildByName ("page-layout");
    EXPECT_EQ (ChildText (*page, "page-height"), "1760");
    EXPECT_EQ (ChildText (*page, "page-width"), "1360");
    for (const char* m : {"left-margin", "right-margin", "top-margin", "bottom-margin"})
        EXPECT_EQ (ChildText (*page->getChildByName ("page-margins"), m), "80") << m;
    std::vector<std::string> appearance;
    for (const auto* c : tree->getChildByName ("defaults")->getChildByName ("appearance")->getChildIterator())
        appearance.push_back (std::string (c->Tag()) + " " + c->getStringAttribute ("type").toStdString() + " " +
                              c->getAllSubText().toStdString());
    const std::vector<std::string> expected = {"line-width stem 1.60",
                                               "line-width beam 6.67",
                                               "line-width staff 1.60",
                                               "line-width leger 1.60",
                                               "line-width light barline 1.60",
                                               "line-width wedge 2.13",
                                               "line-width tuplet bracket 1.60",
                                               "note-size grace 60",
                                               "distance beam 7.87"};
    EXPECT_EQ (appearance, expected);
}

TEST_F (ExportTest, TitlesFontsAndPartList)
{
    ASSERT_EQ (Import (Doc ({Measure ("1", kDivisions), Measure ("1", kDivisions), Measure ("1", kDivisions)})),
               kImportOk);
    score->SetTitleLine (0, 0, "Etude & Air");
    score->SetTitleLine (2, 0, "A. Composer");
    score->SetTitleLine (3, 0, "(c) 2026");
    score->GetTracks()[1].SetName ("Violin 1,");
    score->GetTracks()[2].SetName ("");
    const std::tuple<int, int, const char*, const char*> voices[] = {
        {127, -64, "100", "-90"}, {64, 63, "50", "88"}, {-1, -1, nullptr, "-1"}};
    for (int t = 0; t < 3; ++t)
    {
        score->GetTracks()[t].voices[0].volume = (int8_t) std::get<0> (voices[t]);
        score->GetTracks()[t].voices[0].pan = (int8_t) std::get<1> (voices[t]);
        score->GetTracks()[t].voices[0].channel = (uint8_t) t;
        score->GetTracks()[t].voices[0].patchId = t == 2 ? -1 : 40 + t;
    }
    const int set = juce::jlimit (0, 2, (int) score->GetFontType());
    auto measure = score->GetFontOfSet (set, CScore::kMeasureFont), lyric = score->GetFontOfSet (set, CScore::kLyricFont);
    measure.style = 3;
    measure.size = 12;
    lyric.style = TFontDesc::kBold;
    score->SetFontOfSet (set, CScore::kMeasureFont, measure);
    score->SetFontOfSet (set, CScore::kLyricFont, lyric);
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    EXPECT_EQ (ChildText (*tree->getChildByName ("work"), "work-title"), "Etude & Air");
    const auto* creator = tree->getChildByName ("identification")->getChildByName ("creator");
    ASSERT_NE (creator, nullptr);
    EXPECT_EQ (creator->getStringAttribute ("type"), "composer");
    EXPECT_EQ (creator->getAllSubText(), "A. Composer");
    EXPECT_EQ (ChildText (*tree->getChildByName ("identification"), "rights"), "(c) 2026");
    const auto* word = tree->getChildByName ("defaults")->getChildByName ("word-font");
    EXPECT_EQ (word->getStringAttribute ("font-size"), "12");
    EXPECT_FALSE (word->hasAttribute ("font-weight")) << "style 3 is neither bold nor italic";
    EXPECT_FALSE (word->hasAttribute ("font-style"));
    EXPECT_EQ (tree->getChildByName ("defaults")->getChildByName ("lyric-font")->getStringAttribute ("font-weight"),
               "bold");
    EXPECT_EQ (tree->getChildByName ("defaults")->getChildByName ("music-font")->getStringAttribute ("font-family"),
               GetFontFamilyName (FontTable().musicFont.family));

    const auto parts = FindAll (*tree->getChildByName ("part-list"), "score-part");
    ASSERT_EQ (parts.size(), 3u);
    EXPECT_EQ (ChildText (*parts[1], "part-name"), "Violin 1,");
    EXPECT_EQ (parts[2]->getStringAttribute ("id"), "P3");
    EXPECT_EQ (ChildText (*parts[2], "part-name"), "Track 3") << "an unnamed track";
    EXPECT_EQ (parts[2]->getChildByName ("score-instrument")->getStringAttribute ("id"), "P3-I1");
    EXPECT_EQ (ChildText (*parts[2]->getChildByName ("score-instrument"), "instrument-name"), "Track 3");
    for (int t = 0; t < 3; ++t)
    {
        const auto* midi = parts[(size_t) t]->getChildByName ("midi-instrument");
        EXPECT_EQ (midi->getStringAttribute ("id"), "P" + juce::String (t + 1) + "-I1");
        EXPECT_EQ (ChildText (*midi, "midi-channel"), juce::String (t + 1));
        EXPECT_EQ (ChildText (*midi, "midi-program"), t == 2 ? "<none>" : juce::String (41 + t))
            << "a track without a program writes none";
        const char* volume = std::get<2> (voices[t]);
        EXPECT_EQ (ChildText (*midi, "volume"), volume != nullptr ? volume : "<none>");
        EXPECT_EQ (ChildText (*midi, "pan"), std::get<3> (voices[t]));
    }
    EXPECT_EQ (FindAll (*tree, "part").size(), 3u);
    EXPECT_EQ (FindAll (*tree, "part")[2]->getStringAttribute ("id"), "P3");
}

using test::TFailingOutput;

class ExportFileTest : public ExportTest
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        dir = juce::File::createTempFile ("mxexport");
        dir.createDirectory();
        Files().showMessage = [this] (const juce::String& title, const juce::String& message)
        { shown.add (title + ": " + message); };
        ASSERT_EQ (Import (Doc ({Measure ("1", kDivisions + Note ("C", 4, 4, "whole"))})), kImportOk);
    }
    void TearDown() override
    {
        Files().saveOutput = nullptr;
        dir.deleteRecursively();
        ExportTest::TearDown();
    }
    juce::File dir;
    juce::StringArray shown;
};

TEST_F (ExportFileTest, AFailedExportKeepsTheOldFileAndSaysSo)
{
    const auto size = (int64_t) ExportMusicXmlText (*score).size();
    const std::pair<TFailingOutput::Step, int64_t> cases[] = {
        {TFailingOutput::kOpen, 0},         {TFailingOutput::kWrite, 0},        {TFailingOutput::kWrite, 1},
        {TFailingOutput::kWrite, size / 2}, {TFailingOutput::kWrite, size - 1}, {TFailingOutput::kFlush, 0},
        {TFailingOutput::kRename, 0},
    };
    for (const auto& [step, bytes] : cases)
    {
        SCOPED_TRACE (juce::String ((int) step) + " after " + juce::String (bytes));
        const auto target = dir.getChildFile ("old.xml");
        ASSERT_TRUE (target.replaceWithText ("the old content"));
        shown.clear();
        TFailingOutput output;
        output.step = step;
        output.bytesBeforeFailure = bytes;
        Files().saveOutput = &output;
        EXPECT_FALSE (ExportMusicXml (*score, target));
        Files().saveOutput = nullptr;
        EXPECT_EQ (target.loadFileAsString(), "the old content");
        EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file stays";
        ASSERT_EQ (shown.size(), 1);
        EXPECT_TRUE (shown[0].startsWith ("File Write Error: ")) << shown[0];
        EXPECT_FALSE (Files().saving);
    }
}

TEST_F (ExportFileTest, FoldersAndMissingFoldersAreRefused)
{
    const auto folder = dir.getChildFile ("a folder.xml");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_FALSE (ExportMusicXml (*score, folder));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_FALSE (ExportMusicXml (*score, dir.getChildFile ("missing").getChildFile ("x.xml")));
    ASSERT_EQ (shown.size(), 2);
    EXPECT_TRUE (shown[0].startsWith ("File Write Error: "));
    EXPECT_TRUE (shown[1].startsWith ("File Write Error: "));
}

TEST_F (ExportFileTest, ExportingTwiceReplacesTheFile)
{
    const auto target = dir.getChildFile ("twice.xml");
    ASSERT_TRUE (target.replaceWithText (std::string (100000, 'x')));
    ASSERT_TRUE (ExportMusicXml (*score, target));
    ASSERT_TRUE (ExportMusicXml (*score, target));
    EXPECT_EQ (target.loadFileAsString().toStdString(), ExportMusicXmlText (*score));
    EXPECT_TRUE (shown.isEmpty());
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (ExportFileTest, TheShownDocumentIsExported)
{
    const auto target = dir.getChildFile ("shown.xml");
    Model().shownScore = nullptr;
    EXPECT_FALSE (ExportMusicXml (target)) << "nothing shown, nothing written";
    Model().shownScore = score.get();
    EXPECT_TRUE (ExportMusicXml (target));
    Model().shownScore = nullptr;
    EXPECT_EQ (target.loadFileAsString().toStdString(), ExportMusicXmlText (*score));
}

TEST_F (ExportTest, EmptyScoresMadeInCodeExport)
{
    score = std::make_unique<CScore>();
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    EXPECT_TRUE (FindAll (*tree, "part").empty());
    EXPECT_NE (tree->getChildByName ("part-list"), nullptr);

    // Tracks and measures without any item: every measure with its number, the first
    // with divisions, key, time and clef.
    score->BuildEmpty (2, 3);
    tree = Out();
    ASSERT_TRUE (tree != nullptr);
    for (int p = 0; p < 2; ++p)
    {
        const auto m = Measures (*tree, p);
        ASSERT_EQ (m.size(), 3u);
        EXPECT_EQ (m[2]->getStringAttribute ("number"), "3");
        ASSERT_NE (m[0]->getChildByName ("attributes"), nullptr);
        EXPECT_EQ (ChildTags (*m[0]->getChildByName ("attributes")), "divisions key time clef");
        EXPECT_TRUE (FindAll (*m[0], "note").empty());
    }
}
} // namespace
