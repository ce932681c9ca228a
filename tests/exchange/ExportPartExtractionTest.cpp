// Part extraction: the track names from a part's name, the tracks and voices a part
// keeps, entries that name no track, replacing a shown part document, failures, and the
// program's engraver settings.

#include "ExportTestSupport.h"

#include "exchange/PartExtraction.h"
#include "items/ItemOps.h"
#include "items/Text.h"
#include "items/Tie.h"
#include "settings/AppearancePrefs.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
TEST (PartNames, TheNamesOfAPartsTracks)
{
    const struct
    {
        const char* name;
        int tracks;
        std::vector<juce::String> names;
    } cases[] = {
        {"Violin 1,2", 2, {"Violin 1", "Violin 2"}},
        {"Horn", 2, {"Horn", "Horn"}},
        {"Flute\nOboe", 2, {"Flute", "Oboe"}},
        {"Flute\\Oboe", 3, {"Flute", "Oboe", "Oboe"}},
        {"Violin 1,", 2, {"Violin 1", "Violin"}},
        {",,", 2, {"", ""}},
        {"&", 1, {""}},
        {"Trumpet 1&2&3", 3, {"Trumpet 1", "Trumpet 2", "Trumpet 3"}},
        {"", 2, {"", ""}},
        {"A,B,C", 2, {"A", "B"}},
        {"Oboe,Horn", 2, {"Oboe", "OboHorn"}}, // the comma continues from the name before
    };
    for (const auto& c : cases)
        EXPECT_EQ (PartTrackNames (c.name, c.tracks), c.names) << juce::String (c.name).replace ("\n", "\\n");
}

class PartExtraction : public ExportTest
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // Two tracks; the first has two voices.
        const auto v1 = "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice>"
                        "<type>whole</type></note>";
        const auto v2 = "<backup><duration>4</duration></backup><note><pitch><step>E</step><octave>4</octave></pitch>"
                        "<duration>2</duration><voice>2</voice><type>half</type></note>";
        ASSERT_EQ (Import (Doc ({Measure ("1", kDivisions + v1 + v2) + Measure ("2", v1),
                                 Measure ("1", kDivisions + v1) + Measure ("2", v1)})),
                   kImportOk);
        score->printName = "Score";
        score->parts = std::make_unique<std::vector<TPartInfo>>();
        saved = Prefs().Engraver;
    }
    void TearDown() override
    {
        documents.Free();
        Model().shownScore = Model().fullScore = nullptr;
        Prefs().Engraver = saved;
        ExportTest::TearDown();
    }
    TPartInfo& AddPart (const juce::String& name, std::vector<std::pair<int, int>> entries)
    {
        TPartInfo p;
        p.SetDefaults();
        p.name = name;
        p.trackCount = (int) entries.size();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            p.tracks[i].trackId = entries[i].first;
            p.tracks[i].splitVoices = entries[i].second;
        }
        p.engraver.stemLineUnits = 77;
        score->parts->push_back (p);
        return score->parts->back();
    }
    std::vector<int> Voices (CScore& doc, int track)
    {
        std::vector<int> out;
        for (auto& cell : doc.tracks[track].Cells())
            for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
                if (it->GetType() == ItemType::kNote)
                    out.push_back (it->GetVoice());
        return out;
    }
    CPartDocuments documents;
    EngraverSettings saved;
};

TEST_F (PartExtraction, APartOfOneVoiceKeepsThatVoiceAndItsSettings)
{
    AddPart ("Flute 2", {{score->tracks[0].uniqueId, 2}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto* doc = documents.Get (0);
    ASSERT_NE (doc, nullptr);
    EXPECT_EQ (doc->fullScore, score.get());
    ASSERT_EQ (doc->tracks.Count(), 1);
    EXPECT_EQ (doc->bars.Count(), 2);
    EXPECT_EQ (doc->tracks[0].GetName(), "Flute 2");
    EXPECT_EQ (Voices (*doc, 0), (std::vector<int>{1})) << "only voice 2, still voice 2";
    EXPECT_EQ (doc->engraver.stemLineUnits, 77);
    EXPECT_EQ (doc->printName, "Score - Flute 2");
    EXPECT_TRUE (doc->CheckStructure().wasOk());
    EXPECT_EQ (Prefs().Engraver, saved) << "the program's engraver settings are back";
}

TEST_F (PartExtraction, EntriesThatNameNoTrackAreLeftOut)
{
    AddPart ("Strings", {{999, 0}, {score->tracks[1].uniqueId, 0}});
    AddPart ("Nothing", {{998, 0}, {997, 0}});
    AddPart ("Empty", {});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    ASSERT_EQ (documents.Get (0)->tracks.Count(), 1) << "the entry naming nothing copies nothing";
    EXPECT_EQ (Voices (*documents.Get (0), 0), (std::vector<int>{0, 0}));
    EXPECT_FALSE (ExtractParts (*score, documents, 1));
    EXPECT_EQ (documents.Get (1), nullptr);
    EXPECT_FALSE (ExtractParts (*score, documents, 2));
    EXPECT_FALSE (ExtractParts (*score, documents, 7)) << "no such part";
    EXPECT_EQ (Prefs().Engraver, saved);
}

TEST_F (PartExtraction, ShowPartTakesTheFullScoreAndHoldsRequestsToTheParts)
{
    AddPart ("Violin", {{score->tracks[0].uniqueId, 0}});
    Model().shownScore = Model().fullScore = score.get();
    ASSERT_TRUE (ShowPart (*score, documents, 9)) << "past the last part: the last part";
    EXPECT_EQ (score->shownPart, 0);
    EXPECT_EQ (Model().shownScore, documents.Get (0));
    EXPECT_TRUE (ShowPart (*score, documents, -1));
    EXPECT_EQ (score->shownPart, -1);
    EXPECT_EQ (Model().shownScore, score.get());
    documents.Free();
}

TEST_F (PartExtraction, ReplacingOrFailingWhileShownShowsTheFullScore)
{
    auto& part = AddPart ("Violin", {{score->tracks[0].uniqueId, 0}});
    Model().shownScore = Model().fullScore = score.get();
    ASSERT_TRUE (ShowPart (*score, documents, 0)) << "showing a part without a document extracts it";
    auto* first = documents.Get (0);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (Model().shownScore, first);
    EXPECT_EQ (score->shownPart, 0);
    // Extracting it again while shown: the full score is shown first.
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    EXPECT_EQ (Model().shownScore, score.get());
    EXPECT_EQ (score->shownPart, -1);
    ASSERT_NE (documents.Get (0), nullptr);
    EXPECT_EQ (documents.Get (0)->tracks.Count(), 1);
    // Twice more, then shown, then a failing extraction.
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    ASSERT_TRUE (ShowPart (*score, documents, 0));
    part.tracks[0].trackId = 12345;
    EXPECT_FALSE (ExtractParts (*score, documents, 0));
    EXPECT_EQ (documents.Get (0), nullptr) << "no record points at a deleted document";
    EXPECT_EQ (Model().shownScore, score.get());
    EXPECT_FALSE (ShowPart (*score, documents, 0));
    EXPECT_EQ (Model().shownScore, score.get());
    EXPECT_EQ (score->shownPart, -1);
    documents.Free();
    documents.Free();
    EXPECT_EQ (Prefs().Engraver, saved);
}

TEST_F (PartExtraction, APartDocumentExports)
{
    AddPart ("Oboe\nHorn", {{score->tracks[0].uniqueId, 1}, {score->tracks[1].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto tree = ParseExport (ExportMusicXmlText (*documents.Get (0)));
    ASSERT_TRUE (tree != nullptr);
    std::vector<std::string> faults;
    CheckChildOrder (*tree, faults);
    EXPECT_TRUE (faults.empty()) << faults.front();
    const auto names = FindAll (*tree, "part-name");
    ASSERT_EQ (names.size(), 2u);
    EXPECT_EQ (names[0]->getAllSubText(), "Oboe");
    EXPECT_EQ (names[1]->getAllSubText(), "Horn");
}
} // namespace

namespace
{
TEST_F (PartExtraction, APartShowsTransposingTracksTransposedAndBracketsItsTracks)
{
    // The full score shows concert pitch; its first track sounds a tone below written.
    score->tracks[0].transposeSteps = 2;
    int concert = -1;
    for (auto* n : Notes (0, 0))
        if (n->GetVoice() == 0)
            concert = n->Head (0).pitch;
    ASSERT_EQ (concert, 72);
    AddPart ("Clarinet,Violin", {{score->tracks[0].uniqueId, 1}, {score->tracks[1].uniqueId, 0}}).size = 20;
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& doc = *documents.Get (0);
    ASSERT_EQ (doc.tracks.Count(), 2);
    std::vector<int> pitches;
    for (auto* it = doc.tracks[0].Cells()[0].Items().FirstLive(); it != nullptr;
         it = doc.tracks[0].Cells()[0].Items().NextLive (it))
        if (it->GetType() == ItemType::kNote)
            pitches.push_back (static_cast<CNote*> (it)->Head (0).pitch);
    EXPECT_EQ (pitches, (std::vector<int>{concert + 2}));
    EXPECT_NE (doc.tracks[0].displayFlags & CTrack::kTransposed, 0);
    for (auto* n : Notes (0, 0))
        if (n->GetVoice() == 0)
            EXPECT_EQ (n->Head (0).pitch, concert) << "the full score keeps its pitches";
    for (auto& line : doc.lines)
    {
        const auto* staff = line.GetStaff (0);
        ASSERT_NE (staff, nullptr);
        bool joined = false;
        for (const auto& b : staff->brackets)
            joined = joined || (b.type == 2 && b.staffSpan >= 1);
        EXPECT_TRUE (joined) << "one bracket over both tracks";
        EXPECT_EQ (staff->pointSize, 20);
    }
    for (auto& t : doc.tracks)
        EXPECT_NE (t.displayFlags & CTrack::kShowName, 0);
}

TEST_F (PartExtraction, TiesFollowTheirNotesIntoThePart)
{
    // A tie across the barline of the first track, in a full score shown transposed
    // there is nothing to move; in concert pitch its ends move with the notes.
    const auto tied = [] (const char* type) {
        return std::string ("<note><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration>"
                            "<voice>1</voice><type>whole</type><notations><tied type=\"")
               + type + "\"/></notations></note>";
    };
    ASSERT_EQ (Import (Doc ({Measure ("1", kDivisions + tied ("start")) + Measure ("2", tied ("stop"))})), kImportOk);
    score->parts = std::make_unique<std::vector<TPartInfo>>();
    score->tracks[0].transposeSteps = 2;
    AddPart ("Horn", {{score->tracks[0].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& cell = documents.Get (0)->tracks[0].Cells()[0];
    const CTie* tie = nullptr;
    const CNote* note = nullptr;
    for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
    {
        if (it->GetType() == ItemType::kTie)
            tie = static_cast<const CTie*> (it);
        if (it->GetType() == ItemType::kNote)
            note = static_cast<const CNote*> (it);
    }
    ASSERT_NE (tie, nullptr);
    ASSERT_NE (note, nullptr);
    EXPECT_EQ (tie->startSPos, note->Head (0).sPos);
    EXPECT_EQ (tie->endSPos, note->Head (0).sPos);
}
} // namespace

namespace
{
TEST_F (PartExtraction, TitlesAndSystemsTakeThePartsOffsets)
{
    score->titleBlocks[0].text = "Symphony";
    score->titleBlocks[0].xOffset = 50;
    score->titleBlocks[2].text = ""; // an empty block stays where it is
    auto& part = AddPart ("Oboe", {{score->tracks[1].uniqueId, 0}});
    part.titleItems[0].x = 100;
    part.titleItems[0].y = -200;
    part.titleItems[2].x = 999;
    part.headerItems[1].y = 30;
    part.titleItems[1].font = score->titleBlocks[0].fonts[1];
    part.titleItems[1].font.size = 31;
    TItemScratch pageText;
    pageText.Reset();
    ASSERT_NE (ConstructItemByType (ItemType::kPageText, pageText.Item(), kMaxItemSize), nullptr);
    pageText.Item()->InitItem (0, 0, 0);
    ASSERT_NE (score->pageItems.InsertItemSorted (*pageText.Item()), nullptr);
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    const auto& doc = *documents.Get (0);
    EXPECT_EQ (doc.titleBlocks[0].xOffset, 150);
    EXPECT_EQ (doc.titleBlocks[0].yOffset, score->titleBlocks[0].yOffset - 200);
    EXPECT_EQ (doc.titleBlocks[0].fonts[1].size, 31);
    EXPECT_EQ (doc.titleBlocks[0].fonts[0].size, score->titleBlocks[0].fonts[0].size) << "no font given: kept";
    EXPECT_EQ (doc.titleBlocks[2].xOffset, score->titleBlocks[2].xOffset);
    EXPECT_EQ (doc.headerItems[1].yOffset, score->headerItems[1].yOffset + 30);
    EXPECT_EQ (score->titleBlocks[0].xOffset, 50) << "the full score keeps its own";
    ASSERT_FALSE (doc.lines.IsEmpty());
    EXPECT_EQ (doc.lines[0].hOffset, 300) << "a part of one track";
    int pageTexts = 0;
    for (auto* i = doc.pageItems.FirstLive(); i != nullptr; i = doc.pageItems.NextLive (i))
        pageTexts += i->type == ItemType::kPageText;
    EXPECT_EQ (pageTexts, 1) << "the full score's page items";
}
} // namespace

namespace
{
TEST_F (PartExtraction, RehearsalMarksStandAtThePartsHeight)
{
    TItemScratch mark;
    mark.Reset();
    ASSERT_NE (ConstructItemByType (ItemType::kText, mark.Item(), kMaxItemSize), nullptr);
    mark.Item()->InitItem (0, 0, 0);
    auto& text = static_cast<CText&> (*mark.Item());
    text.textType = 2;
    text.vOffset = -300;
    text.size = (int16_t) text.Ops().ComputeSize (text);
    ASSERT_NE (score->bars[1].Items().InsertItemSorted (text), nullptr);
    AddPart ("Oboe", {{score->tracks[1].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    const auto find = [] (CBar& bar) -> const CText* {
        for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
            if (i->type == ItemType::kText)
                return static_cast<const CText*> (i);
        return nullptr;
    };
    const auto* inPart = find (documents.Get (0)->bars[1]);
    ASSERT_NE (inPart, nullptr);
    EXPECT_EQ (inPart->vOffset, -700);
    EXPECT_EQ (find (score->bars[1])->vOffset, -300) << "the full score keeps its own";
}
} // namespace
