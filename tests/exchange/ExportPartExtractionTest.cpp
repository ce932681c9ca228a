// Part extraction: the track names from a part's name, the tracks and voices a part
// keeps, entries that name no track, replacing a shown part document, failures, and the
// program's engraver settings.

#include "ExportTestSupport.h"

#include "exchange/PartExtraction.h"
#include "items/BarNumber.h"
#include "items/Dynamic.h"
#include "items/Ending.h"
#include "items/Expression.h"
#include "items/ItemAltered.h"
#include "items/ItemOps.h"
#include "items/ItemScratch.h"
#include "items/LineBreak.h"
#include "items/Jumper.h"
#include "items/Rest.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "items/Tie.h"
#include "items/DrawContext.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"

#include <algorithm>
#include <functional>
#include "settings/AppearancePrefs.h"
#include "support/FakeItemContext.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Checks the rules for splitting a part's name into track names. Each row gets exactly as many
// names as it has tracks: names left over are dropped ("A,B,C" for two tracks gives A and B), and
// when the separators run out the last name repeats ("Flute\Oboe" for three tracks gives Oboe
// twice).
TEST (PartNames, TheNamesOfAPartsTracks)
{
    // A line break or backslash starts a fresh name, while a comma or ampersand drops the last
    // character of the name before and appends what follows. "Violin 1,2" becomes "Violin " plus
    // "2"; by the same rule "Oboe,Horn" becomes "Obo" plus "Horn", and "Violin 1," leaves "Violin"
    // once the trailing space is trimmed.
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

// Base for the extraction tests. SetUp imports a small full score, AddPart describes a part of it,
// and ExtractParts or ShowPart then builds the part's document into `documents`, at the part's own
// index. The program's engraver settings and the model's score pointers are global, so they are
// put back after each test.
class PartExtraction : public ExportTest
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // Two tracks; the first has two voices.
        const auto v1 = "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice>"
                        "<type>whole</type></note>";
        // The backup of four quarters returns to the start of the measure, so voice 2 sounds
        // together with voice 1. Its half note fills just the first half of the measure.
        const auto v2 = "<backup><duration>4</duration></backup><note><pitch><step>E</step><octave>4</octave></pitch>"
                        "<duration>2</duration><voice>2</voice><type>half</type></note>";
        // The first track has voice 2 in its first measure alone; the second track has one voice
        // in both measures. The voice counts expected in the tests below rest on this layout.
        ASSERT_EQ (Import (Doc ({Measure ("1", kDivisions + v1 + v2) + Measure ("2", v1),
                                 Measure ("1", kDivisions + v1) + Measure ("2", v1)})),
                   kImportOk);
        score->SetPrintName ("Score");
        // Starts with no parts, so the first part a test adds has index 0, which is also its index
        // in `documents`.
        score->SetPartList ({});
        // Extraction uses the part's own engraver settings, so the program's are remembered here,
        // both for the tests to compare with and for TearDown to put back.
        saved = Prefs().Engraver;
    }
    // The part documents point back to the full score, so they are freed first. The model's
    // pointers are cleared next, before the base class tears down, so that no global pointer
    // outlasts the score a test has shown.
    void TearDown() override
    {
        documents.Free();
        Model().shownScore = Model().fullScore = nullptr;
        Prefs().Engraver = saved;
        ExportTest::TearDown();
    }
    // Each entry pairs a track's unique id with the voice to keep: 0 keeps all voices, 1 the
    // first, 2 the second. The reference returned is to the part inside the score, so a test can
    // go on changing it and the next extraction sees the change.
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
        // A value to recognise: a document that shows 77 took its engraver settings from the part
        // and not from the program or the full score.
        p.engraver.stemLineUnits = 77;
        score->InsertPart (score->GetPartCount(), p);
        return score->GetParts().back();
    }
    // Gives one entry for each note of the track, through all its measures, so the result checks
    // the number of notes as well as their voices. Voices count from 0 here: voice 2 of the
    // imported file reads as 1. Rests are passed over.
    std::vector<int> Voices (CScore& doc, int track)
    {
        std::vector<int> out;
        for (auto& cell : doc.GetTracks()[track].Cells())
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
    AddPart ("Flute 2", {{score->GetTracks()[0].uniqueId, 2}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto* doc = documents.Get (0);
    ASSERT_NE (doc, nullptr);
    // The document keeps a link to its full score; the break test further down relies on the two
    // being connected, since a break set in the part is stored in the full score.
    EXPECT_EQ (doc->GetFullScorePointer(), score.get());
    ASSERT_EQ (doc->GetTracks().Count(), 1);
    EXPECT_EQ (doc->GetBars().Count(), 2);
    EXPECT_EQ (doc->GetTracks()[0].GetName(), "Flute 2");
    // Voice 2 has a single note, in the first measure, hence one entry. The voice is not
    // renumbered to the first when it stands alone, and the second measure stays although this
    // voice has nothing in it.
    EXPECT_EQ (Voices (*doc, 0), (std::vector<int>{1})) << "only voice 2, still voice 2";
    EXPECT_EQ (doc->GetEngraver().stemLineUnits, 77);
    EXPECT_EQ (doc->GetPrintName(), "Score - Flute 2");
    EXPECT_TRUE (doc->CheckStructure().wasOk());
    EXPECT_EQ (Prefs().Engraver, saved) << "the program's engraver settings are back";
}

TEST_F (PartExtraction, TracksTakeTheNamesThePartGivesItsInstruments)
{
    // The first entry names no track. Names taken from the part's name go to the kept tracks in
    // order, so the first kept track is "Flute" although it is the second entry. The entries' own
    // names go by entry instead, so index 2 belongs to the second kept track.
    auto& part = AddPart ("Flute, Oboe", {{999, 0}, {score->GetTracks()[0].uniqueId, 0}, {score->GetTracks()[1].uniqueId, 0}});
    part.trackNames[2] = "Hautbois";
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto* doc = documents.Get (0);
    ASSERT_EQ (doc->GetTracks().Count(), 2);
    EXPECT_EQ (doc->GetTracks()[0].GetName(), "Flute") << "from the part's name";
    EXPECT_EQ (doc->GetTracks()[1].GetName(), "Hautbois") << "the entry's own name, past the one left out";
}

// An unknown id is skipped as long as another entry finds its track. With no track left, whether
// all ids are unknown or the part has no entries, extraction returns false and no document is
// stored.
TEST_F (PartExtraction, EntriesThatNameNoTrackAreLeftOut)
{
    AddPart ("Strings", {{999, 0}, {score->GetTracks()[1].uniqueId, 0}});
    AddPart ("Nothing", {{998, 0}, {997, 0}});
    AddPart ("Empty", {});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    ASSERT_EQ (documents.Get (0)->GetTracks().Count(), 1) << "the entry naming nothing copies nothing";
    // Two notes in the first voice, one in each measure, show that the second track of the score
    // was copied: the first track would have given a note of voice 2 as well.
    EXPECT_EQ (Voices (*documents.Get (0), 0), (std::vector<int>{0, 0}));
    EXPECT_FALSE (ExtractParts (*score, documents, 1));
    EXPECT_EQ (documents.Get (1), nullptr);
    EXPECT_FALSE (ExtractParts (*score, documents, 2));
    EXPECT_FALSE (ExtractParts (*score, documents, 7)) << "no such part";
    EXPECT_EQ (Prefs().Engraver, saved);
}

TEST_F (PartExtraction, ShowPartTakesTheFullScoreAndHoldsRequestsToTheParts)
{
    AddPart ("Violin", {{score->GetTracks()[0].uniqueId, 0}});
    // ShowPart changes the model's shown score, so the model must know the full score before the
    // first call.
    Model().shownScore = Model().fullScore = score.get();
    ASSERT_TRUE (ShowPart (*score, documents, 9)) << "past the last part: the last part";
    EXPECT_EQ (score->GetShownPart(), 0);
    EXPECT_EQ (Model().shownScore, documents.Get (0));
    // -1 stands for the full score. A request above the last part is brought down to it, as with 9
    // above, while ExtractParts refuses an index that has no part.
    EXPECT_TRUE (ShowPart (*score, documents, -1));
    EXPECT_EQ (score->GetShownPart(), -1);
    EXPECT_EQ (Model().shownScore, score.get());
    documents.Free();
}

TEST_F (PartExtraction, ReplacingOrFailingWhileShownShowsTheFullScore)
{
    auto& part = AddPart ("Violin", {{score->GetTracks()[0].uniqueId, 0}});
    Model().shownScore = Model().fullScore = score.get();
    ASSERT_TRUE (ShowPart (*score, documents, 0)) << "showing a part without a document extracts it";
    auto* first = documents.Get (0);
    // The pointer is held only to compare it with what the model shows; the next extraction
    // deletes this document, and it must not be used after that.
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (Model().shownScore, first);
    EXPECT_EQ (score->GetShownPart(), 0);
    // Extracting it again while shown: the full score is shown first.
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    // Extraction replaces the document the model was showing, so the display goes back to the full
    // score first. It stays there: the new document exists, but the part is shown again only when
    // ShowPart is called.
    EXPECT_EQ (Model().shownScore, score.get());
    EXPECT_EQ (score->GetShownPart(), -1);
    ASSERT_NE (documents.Get (0), nullptr);
    EXPECT_EQ (documents.Get (0)->GetTracks().Count(), 1);
    // Twice more, then shown, then a failing extraction.
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    ASSERT_TRUE (ShowPart (*score, documents, 0));
    // Changes the entry through the reference into the score's part list, so that the next
    // extraction finds no track. The old document is gone by then, and both the record and the
    // model's pointer must have let go of it.
    part.tracks[0].trackId = 12345;
    EXPECT_FALSE (ExtractParts (*score, documents, 0));
    EXPECT_EQ (documents.Get (0), nullptr) << "no record points at a deleted document";
    EXPECT_EQ (Model().shownScore, score.get());
    // With no document stored, ShowPart tries to extract one, fails again and leaves the full
    // score shown.
    EXPECT_FALSE (ShowPart (*score, documents, 0));
    EXPECT_EQ (Model().shownScore, score.get());
    EXPECT_EQ (score->GetShownPart(), -1);
    documents.Free();
    // Freeing a second time finds nothing left and must do no harm; TearDown frees once more after
    // this.
    documents.Free();
    EXPECT_EQ (Prefs().Engraver, saved);
}

TEST_F (PartExtraction, APartDocumentExports)
{
    AddPart ("Oboe\nHorn", {{score->GetTracks()[0].uniqueId, 1}, {score->GetTracks()[1].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto tree = ParseExport (ExportMusicXmlText (*documents.Get (0)));
    ASSERT_TRUE (tree != nullptr);
    std::vector<std::string> faults;
    CheckChildOrder (*tree, faults);
    // The message is evaluated only when the check fails, so front() is never asked of an empty
    // list.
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
    score->GetTracks()[0].transposeSteps = 2;
    // Starts at a value no note has, so the check below stops the test if the first voice has no
    // note in this cell.
    int concert = -1;
    for (auto* n : Notes (0, 0))
        if (n->GetVoice() == 0)
            concert = n->Head (0).pitch;
    ASSERT_EQ (concert, 72);
    // The entry takes the first voice alone, so one pitch is expected further down. The staff size
    // is set through the returned reference, on the part already in the score's list.
    AddPart ("Clarinet,Violin", {{score->GetTracks()[0].uniqueId, 1}, {score->GetTracks()[1].uniqueId, 0}}).size = 20;
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& doc = *documents.Get (0);
    ASSERT_EQ (doc.GetTracks().Count(), 2);
    std::vector<int> pitches;
    for (auto* it = doc.GetTracks()[0].Cells()[0].Items().FirstLive(); it != nullptr;
         it = doc.GetTracks()[0].Cells()[0].Items().NextLive (it))
        if (it->GetType() == ItemType::kNote)
            pitches.push_back (static_cast<CNote*> (it)->Head (0).pitch);
    // The part shows written pitch: concert 72 plus the track's 2 semitones gives 74. The notes of
    // the full score are looked at again below, because the shift must be made on the part's
    // copies.
    EXPECT_EQ (pitches, (std::vector<int>{concert + 2}));
    EXPECT_NE (doc.GetTracks()[0].displayFlags & CTrack::kTransposed, 0);
    for (auto* n : Notes (0, 0))
        if (n->GetVoice() == 0)
            EXPECT_EQ (n->Head (0).pitch, concert) << "the full score keeps its pitches";
    // Brackets and staff size are held by the staves of each system, so all systems are checked
    // and not just the first. A span of 1 or more reaches from the first staff over at least one
    // further staff.
    for (auto& line : doc.GetLines())
    {
        const auto* staff = line.GetStaff (0);
        ASSERT_NE (staff, nullptr);
        bool joined = false;
        for (const auto& b : staff->brackets)
            joined = joined || (b.type == 2 && b.staffSpan >= 1);
        EXPECT_TRUE (joined) << "one bracket over both tracks";
        EXPECT_EQ (staff->pointSize, 20);
    }
    for (auto& t : doc.GetTracks())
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
    // Importing again replaces the score made in SetUp, so the part list is emptied once more and
    // track ids are read only after this point.
    ASSERT_EQ (Import (Doc ({Measure ("1", kDivisions + tied ("start")) + Measure ("2", tied ("stop"))})), kImportOk);
    score->SetPartList ({});
    score->GetTracks()[0].transposeSteps = 2;
    AddPart ("Horn", {{score->GetTracks()[0].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& cell = documents.Get (0)->GetTracks()[0].Cells()[0];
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
    // A tie stores the staff positions of its ends apart from the notes. When G4 is written as A4
    // in the part, both ends must move up with it, or the tie would be drawn at the old height.
    // Both tied notes have the same pitch, so both ends equal the one note's position.
    EXPECT_EQ (tie->startSPos, note->Head (0).sPos);
    EXPECT_EQ (tie->endSPos, note->Head (0).sPos);
}
} // namespace

namespace
{
TEST_F (PartExtraction, TitlesAndSystemsTakeThePartsOffsets)
{
    score->SetTitleLine (0, 0, "Symphony");
    auto title = score->GetTitleBlock (0);
    title.xOffset = 50;
    score->SetTitleBlock (0, title);
    score->SetTitleLine (2, 0, ""); // an empty block stays where it is
    // Offsets of the part are added to those of the full score: 50 plus 100 gives 150 for the
    // first block. The 999 for the third block has no effect, because that block has no text.
    auto& part = AddPart ("Oboe", {{score->GetTracks()[1].uniqueId, 0}});
    part.titleItems[0].x = 100;
    part.titleItems[0].y = -200;
    part.titleItems[2].x = 999;
    part.headerItems[1].y = 30;
    // For offsets the index of a title item is the title block, but the font of item 1 is expected
    // as the second font of block 0. Items without a font leave the full score's fonts as they
    // were.
    part.titleItems[1].font = score->GetTitleBlock (0).fonts[1];
    part.titleItems[1].font.size = 31;
    TItemScratch pageText;
    pageText.Reset();
    ASSERT_NE (ConstructItemByType (ItemType::kPageText, pageText.Item(), kMaxItemSize), nullptr);
    pageText.Item()->InitItem (0, 0, 0);
    ASSERT_NE (score->GetPageItems().InsertItemSorted (*pageText.Item()), nullptr);
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    const auto& doc = *documents.Get (0);
    EXPECT_EQ (doc.GetTitleBlock (0).xOffset, 150);
    EXPECT_EQ (doc.GetTitleBlock (0).yOffset, score->GetTitleBlock (0).yOffset - 200);
    EXPECT_EQ (doc.GetTitleBlock (0).fonts[1].size, 31);
    EXPECT_EQ (doc.GetTitleBlock (0).fonts[0].size, score->GetTitleBlock (0).fonts[0].size) << "no font given: kept";
    EXPECT_EQ (doc.GetTitleBlock (2).xOffset, score->GetTitleBlock (2).xOffset);
    EXPECT_EQ (doc.GetHeaderItem (1).yOffset, score->GetHeaderItem (1).yOffset + 30);
    EXPECT_EQ (score->GetTitleBlock (0).xOffset, 50) << "the full score keeps its own";
    ASSERT_FALSE (doc.GetLines().IsEmpty());
    EXPECT_EQ (doc.GetLines()[0].hOffset, 300) << "a part of one track";
    int pageTexts = 0;
    for (auto* i = doc.GetPageItems().FirstLive(); i != nullptr; i = doc.GetPageItems().NextLive (i))
        pageTexts += i->type == ItemType::kPageText;
    EXPECT_EQ (pageTexts, 1) << "the full score's page items";
}
} // namespace

namespace
{
// The live line-break records of a full-score cell: their kinds and counts.
std::vector<std::pair<int, int>> BreakRecords (CScore& full, int track, int bar)
{
    std::vector<std::pair<int, int>> out;
    auto& items = full.GetTrkBar (track, bar)->Items();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == CLineBreak::kType)
            out.push_back ({ static_cast<CLineBreak*> (i)->lineBreak, static_cast<CLineBreak*> (i)->makeSystem });
    return out;
}

TEST_F (PartExtraction, APartsBreaksAreKeptInTheFullScoreAndComeBackWithThePart)
{
    using TRecords = std::vector<std::pair<int, int>>;
    // The full score's own breaks stay out of the part.
    score->GetBars()[0].lineBreak = 3;
    // Breaks set on the full score's measures, which the part must not take over: it starts with
    // none of them, and the flag for a split system is cleared too.
    score->GetBars()[0].makeSystem = 2;
    score->GetBars()[1].SetFlag (CBar::kSplitSystem, true);
    AddPart ("Oboe", {{score->GetTracks()[1].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto* part = documents.Get (0);
    ASSERT_NE (part, nullptr);
    EXPECT_EQ (part->GetBars()[0].lineBreak, 0);
    EXPECT_EQ (part->GetBars()[0].makeSystem, 0);
    EXPECT_FALSE (part->GetBars()[1].GetFlag (CBar::kSplitSystem));

    // A break set in the part: the full score keeps it in the cell of the part's track and
    // its own measure gives way.
    part->SetBreak (2, 0, 0, 0);
    // The break is written to two places: the part's own measure, and a record in the full score's
    // cell for the part's track, here track 1. The values 3 and 2 that the full score's measure
    // had before are set to 0.
    EXPECT_EQ (part->GetBars()[0].lineBreak, 2);
    EXPECT_EQ (BreakRecords (*score, 1, 0), (TRecords { { 2, 0 } }));
    EXPECT_TRUE (BreakRecords (*score, 0, 0).empty());
    EXPECT_EQ (score->GetBars()[0].lineBreak, 0);
    EXPECT_EQ (score->GetBars()[0].makeSystem, 0);
    EXPECT_TRUE (score->CheckStructure().wasOk());

    // The part built again has it; one made into a system replaces it.
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    // The pointer has to be fetched anew after each extraction, because the document it pointed at
    // has been replaced.
    part = documents.Get (0);
    ASSERT_NE (part, nullptr);
    EXPECT_EQ (part->GetBars()[0].lineBreak, 2);
    // With two measures, the break carried over from the record gives one measure to each system.
    EXPECT_EQ (part->GetLines().Count(), 2);
    part->SetBreak (3, 0, 0, 2);
    // One pair, not two: a new break overwrites the record for that measure. Its second number is
    // the last argument of SetBreak, which the rebuilt part shows as makeSystem.
    EXPECT_EQ (BreakRecords (*score, 1, 0), (TRecords { { 3, 2 } }));
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    part = documents.Get (0);
    EXPECT_EQ (part->GetBars()[0].lineBreak, 3);
    EXPECT_EQ (part->GetBars()[0].makeSystem, 2);

    // No break: the record goes, and the part built again has none.
    part->SetBreak (0, 0, 0, 0);
    EXPECT_TRUE (BreakRecords (*score, 1, 0).empty());
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    EXPECT_EQ (documents.Get (0)->GetBars()[0].lineBreak, 0);
    // In the full score a break is its own measure's alone.
    score->SetBreak (2, 1, 1, 0);
    // Called on the full score itself, SetBreak writes the measure alone and leaves no record in a
    // cell. This is what keeps a break of the full score from turning up in a part.
    EXPECT_EQ (score->GetBars()[1].lineBreak, 2);
    EXPECT_TRUE (BreakRecords (*score, 1, 1).empty());
}

TEST_F (PartExtraction, RehearsalMarksStandAtThePartsHeight)
{
    TItemScratch mark;
    mark.Reset();
    ASSERT_NE (ConstructItemByType (ItemType::kText, mark.Item(), kMaxItemSize), nullptr);
    mark.Item()->InitItem (0, 0, 0);
    auto& text = static_cast<CText&> (*mark.Item());
    text.textType = 2;
    text.vOffset = -300;
    // The size is worked out once the fields are filled in, and before the item goes into the
    // measure's list.
    text.size = (int16_t) text.Ops().ComputeSize (text);
    ASSERT_NE (score->GetBars()[1].Items().InsertItemSorted (text), nullptr);
    AddPart ("Oboe", {{score->GetTracks()[1].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    const auto find = [] (CBar& bar) -> const CText* {
        for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
            if (i->type == ItemType::kText)
                return static_cast<const CText*> (i);
        return nullptr;
    };
    // The mark lies in the measure's own list and not in a track's cell, so it comes along with a
    // part made from the second track alone.
    const auto* inPart = find (documents.Get (0)->GetBars()[1]);
    ASSERT_NE (inPart, nullptr);
    EXPECT_EQ (inPart->vOffset, -700);
    EXPECT_EQ (find (score->GetBars()[1])->vOffset, -300) << "the full score keeps its own";
}
} // namespace

namespace
{
// A full score of one track made from the measures, with a part list ready for parts.
class PartContent : public PartExtraction
{
protected:
    // Replaces the score from SetUp with one track. The divisions are given in the first measure
    // only, and measures are numbered from 1. Track ids must be read after this call, since the
    // tracks are new.
    void Load (const std::vector<std::string>& measures)
    {
        std::string part;
        for (size_t m = 0; m < measures.size(); ++m)
            part += Measure (std::to_string (m + 1), (m == 0 ? kDivisions : std::string()) + measures[m]);
        ASSERT_EQ (Import (Doc ({part})), kImportOk);
        score->SetPrintName ("Score");
        score->SetPartList ({});
    }
    // The head pitches of every note of the part's track, cell by cell, low to high.
    std::vector<std::vector<int>> Heads (CScore& doc, int track = 0)
    {
        std::vector<std::vector<int>> out;
        for (auto& cell : doc.GetTracks()[track].Cells())
            for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
                if (it->GetType() == ItemType::kNote)
                {
                    const auto& note = static_cast<const CNote&> (*it);
                    std::vector<int> pitches;
                    for (int h = 0; h < note.GetHeadCount(); ++h)
                        pitches.push_back (note.Head (h).pitch);
                    // Sorted so that the expected values do not depend on the order in which a
                    // chord stores its heads.
                    std::sort (pitches.begin(), pitches.end());
                    out.push_back (pitches);
                }
        return out;
    }
    // Builds an item in scratch memory and puts it into the list, returning the list's item or
    // null if either step fails. The fill function runs after InitItem, so its values are not
    // reset, and before the insertion, so the list sorts the finished item.
    CBarItem* Insert (CItemBuffer& list, int type, const std::function<void (CBarItem&)>& fill)
    {
        TItemScratch scratch;
        scratch.Reset();
        if (ConstructItemByType (type, scratch.Item(), kMaxItemSize) == nullptr)
            return nullptr;
        scratch.Item()->InitItem (0, 0, 0);
        fill (*scratch.Item());
        return list.InsertItemSorted (*scratch.Item());
    }
    static int Count (CItemBuffer& list, int type)
    {
        int n = 0;
        for (auto* it = list.FirstLive(); it != nullptr; it = list.NextLive (it))
            n += it->type == type;
        return n;
    }
};

const std::string kChord = "<chord/>";

TEST_F (PartContent, DivisiEntriesPlayTheirHeadsOfEachChord)
{
    // A three-note chord, a two-note chord and a single note.
    Load ({Note ("C", 5, 1, "quarter") + Note ("E", 5, 1, "quarter", kChord) + Note ("G", 5, 1, "quarter", kChord)
           + Note ("D", 5, 1, "quarter") + Note ("F", 5, 1, "quarter", kChord) + Note ("A", 4, 2, "half")});
    // Positions count from the top, starting at 0. In the chord 72, 76, 79, position 1 is 76, and
    // positions 0 and 2 are 79 and 72. The two-note chord has no position 2, so it gives 77 alone.
    // The single note 69 is kept in all rows, even where both chords vanish.
    const struct
    {
        int divisiType;
        std::vector<int> positions;
        std::vector<std::vector<int>> heads;
    } cases[] = {
        {0, {}, {{72, 76, 79}, {74, 77}, {69}}},
        {1, {}, {{79}, {77}, {69}}},         // the top head
        {2, {}, {{72}, {74}, {69}}},         // the bottom head
        {3, {1}, {{76}, {74}, {69}}},        // the second from the top
        {3, {0, 2}, {{72, 79}, {77}, {69}}}, // the first and third from the top
        {3, {5}, {{69}}},                    // chords without a sixth head go
    };
    for (const auto& c : cases)
    {
        // Each round starts from an empty part list, so the new part is index 0 again and its
        // extraction replaces the document of the round before.
        score->SetPartList ({});
        auto& part = AddPart ("Violin", {{score->GetTracks()[0].uniqueId, 0}});
        part.tracks[0].divisiType = c.divisiType;
        for (int p : c.positions)
            part.tracks[0].diviSelection[p] = 1;
        ASSERT_TRUE (ExtractParts (*score, documents, 0)) << c.divisiType;
        auto& doc = *documents.Get (0);
        EXPECT_EQ (Heads (doc), c.heads) << "divisi type " << c.divisiType;
        EXPECT_TRUE (doc.CheckStructure().wasOk());
        // What the part does not play is filled with rests.
        int clocks = 0;
        for (auto* it = doc.GetTracks()[0].Cells()[0].Items().FirstLive(); it != nullptr;
             it = doc.GetTracks()[0].Cells()[0].Items().NextLive (it))
            if (it->GetType() == ItemType::kNote || it->GetType() == ItemType::kRest)
                clocks += (int) static_cast<const CRawHead&> (*it).GetDuration();
        // A quarter is 480 clocks, so the measure holds 1920. In the last row the half note gives
        // 960 and the two missing quarter chords must come back as 960 clocks of rest. A chord is
        // one note with several heads, so its duration is added once.
        EXPECT_EQ (clocks, 1920) << "divisi type " << c.divisiType;
    }
    EXPECT_EQ (Heads (*score), (std::vector<std::vector<int>>{{72, 76, 79}, {74, 77}, {69}}))
        << "the full score keeps every head";
}

TEST_F (PartContent, AnExpressionsDivisiCountChoosesWhoPlaysSingleNotes)
{
    Load ({Note ("C", 5, 4, "whole"), Note ("D", 5, 4, "whole"), Note ("E", 5, 4, "whole")});
    // "Solo" from the second measure, back to all from the third.
    const auto mark = [this] (int bar, int count)
    {
        // The assertion leaves only this lambda, not the test; it needs a lambda that returns
        // nothing.
        ASSERT_NE (Insert (score->GetTracks()[0].Cells()[bar].Items(), ItemType::kExpression,
                           [count] (CBarItem& e) { static_cast<CExpression&> (e).unisonType = (uint8_t) count; }),
                   nullptr);
    };
    mark (1, 2);
    mark (2, 1);
    // The first measure comes before any expression, so all entries play its 72. Count 2 then
    // holds for the second measure and count 1 for the third: the tutti player gets 76 but not 74,
    // the solo player 74 but not 76.
    const struct
    {
        std::vector<int> plays; // the counts the entry plays (1 the tutti, 2 the solo)
        std::vector<std::vector<int>> heads;
    } cases[] = {
        {{1}, {{72}, {76}}},
        {{2}, {{72}, {74}}},
        {{1, 2}, {{72}, {74}, {76}}},
    };
    for (const auto& c : cases)
    {
        score->SetPartList ({});
        auto& part = AddPart ("Flute", {{score->GetTracks()[0].uniqueId, 0}});
        part.tracks[0].divisiType = 1;
        // Clears whatever the defaults chose, so that the entry plays exactly the counts of this
        // row. Count n is stored at index n - 1.
        std::fill (std::begin (part.tracks[0].unisonType), std::end (part.tracks[0].unisonType), 0);
        for (int p : c.plays)
            part.tracks[0].unisonType[p - 1] = 1;
        ASSERT_TRUE (ExtractParts (*score, documents, 0));
        EXPECT_EQ (Heads (*documents.Get (0)), c.heads) << c.plays.size();
    }
}

TEST_F (PartContent, ANoteOfAnotherVoiceInADivisiPassageMovesToThePartsVoice)
{
    // Only voice 2 plays, under a count the entry plays.
    Load ({Note ("G", 4, 4, "whole", "<voice>2</voice>")});
    // The expression puts the passage under count 1. The entry below takes voice 1 and plays count
    // 1, so the note of voice 2 is its music here and is moved into the first voice, 0 in the
    // document.
    ASSERT_NE (Insert (score->GetTracks()[0].Cells()[0].Items(), ItemType::kExpression,
                       [] (CBarItem& e) { static_cast<CExpression&> (e).unisonType = 1; }),
               nullptr);
    auto& part = AddPart ("Flute 1", {{score->GetTracks()[0].uniqueId, 1}});
    part.tracks[0].divisiType = 1;
    part.tracks[0].unisonType[0] = 1;
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    EXPECT_EQ (Voices (*documents.Get (0), 0), (std::vector<int>{0})) << "in the voice the entry takes";
    // The same part without its count and divisi type: the voice filter alone decides now, and the
    // only note is in the other voice, so the track is left without notes.
    part.tracks[0].unisonType[0] = 0;
    part.tracks[0].divisiType = 0;
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    EXPECT_TRUE (Voices (*documents.Get (0), 0).empty()) << "without a count the other voice goes";
}

TEST_F (PartContent, ExpressionsForEveryTrackGoIntoEachPartTrack)
{
    Load ({Note ("C", 5, 4, "whole")});
    ASSERT_NE (Insert (score->GetBars()[0].Items(), ItemType::kExpression,
                       [] (CBarItem& e) { static_cast<CExpression&> (e).SetFlag2 (0x01, true); }),
               nullptr);
    // Both entries name the same track, which is allowed. An expression meant for all tracks lies
    // in the measure's list in the full score; in the part it leaves that list, and each track's
    // cell gets a copy.
    AddPart ("Horn 1,2", {{score->GetTracks()[0].uniqueId, 0}, {score->GetTracks()[0].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& doc = *documents.Get (0);
    EXPECT_EQ (Count (doc.GetBars()[0].Items(), ItemType::kExpression), 0);
    for (auto& track : doc.GetTracks())
        EXPECT_EQ (Count (track.Cells()[0].Items(), ItemType::kExpression), 1);
    EXPECT_EQ (Count (score->GetBars()[0].Items(), ItemType::kExpression), 1) << "the full score keeps its own";
}

TEST_F (PartContent, EmptyMeasuresBecomeMultiMeasureRestsWhenThePartAsksForThem)
{
    const auto rest = std::string ("<note><rest/><duration>4</duration><voice>1</voice><type>whole</type></note>");
    Load ({Note ("C", 5, 4, "whole"), rest, rest, rest, rest, Note ("C", 5, 4, "whole")});
    auto& part = AddPart ("Tuba", {{score->GetTracks()[0].uniqueId, 0}});
    part.multiRests = true;
    part.minMulti = 2;
    part.maxMulti = 16;
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    {
        auto& doc = *documents.Get (0);
        // The four resting measures, indices 1 to 4, lie within the limits of 2 and 16. The first
        // of them carries the count of 4, the other three stay in the document but are hidden, and
        // the notes around them remain visible.
        EXPECT_EQ (doc.GetBars()[1].multiBarAmount, 4);
        for (int b = 2; b <= 4; ++b)
            EXPECT_TRUE (doc.GetBars()[b].GetFlag (CBar::kHidden)) << b;
        EXPECT_FALSE (doc.GetBars()[5].GetFlag (CBar::kHidden));
        EXPECT_TRUE (doc.CheckStructure().wasOk());
    }
    // The full score's own rests do not come into a part that keeps every measure.
    score->MakeMultiRests (0, score->GetBars().Count(), 2, 16, nullptr);
    // Makes sure the full score really has a rest of four measures; without it the loop below
    // would pass with nothing to remove. The part must undo the count, the hidden flags and the
    // rest items alike.
    ASSERT_EQ (score->GetBars()[1].multiBarAmount, 4);
    part.multiRests = false;
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& doc = *documents.Get (0);
    for (int b = 0; b < doc.GetBars().Count(); ++b)
    {
        EXPECT_EQ (doc.GetBars()[b].multiBarAmount, 0) << b;
        EXPECT_FALSE (doc.GetBars()[b].GetFlag (CBar::kHidden)) << b;
        EXPECT_EQ (Count (doc.GetTracks()[0].Cells()[b].Items(), ItemType::kMultiRest), 0) << b;
    }
    EXPECT_EQ (score->GetBars()[1].multiBarAmount, 4) << "the full score keeps its rests";
}

TEST_F (PartContent, BarNumbersEndingsAndMarksOfThePart)
{
    Load ({Note ("C", 5, 4, "whole"), Note ("C", 5, 4, "whole")});
    ASSERT_NE (Insert (score->GetBars()[1].Items(), ItemType::kBarNumber,
                       [] (CBarItem& n) { static_cast<CBarNumber&> (n).Init (test::FakeContext()); }),
               nullptr);
    // Items put straight into the list are not yet known to the measure's lookups for its number,
    // ending and jumps. The cache is updated so that they can be found.
    score->GetBars()[1].UpdateItemCache();
    auto numbers = score->GetBarNumberSettings();
    numbers.type = 2;
    numbers.interval = 5;
    score->SetBarNumberSettings (numbers);
    ASSERT_NE (Insert (score->GetBars()[0].Items(), ItemType::kEnding,
                       [] (CBarItem& e)
                       {
                           static_cast<CEnding&> (e).SetDefaults (CEnding::kFirstEnding, kUnplacedContext);
                           static_cast<CEnding&> (e).vOffset = 900;
                       }),
               nullptr);
    ASSERT_NE (Insert (score->GetBars()[1].Items(), ItemType::kTextJumper,
                       [] (CBarItem& j)
                       {
                           static_cast<CTextJumper&> (j).SetDefaults (CJumper::kFine);
                           static_cast<CTextJumper&> (j).textVOffset = 500;
                       }),
               nullptr);
    for (auto& bar : score->GetBars())
        bar.UpdateItemCache();
    AddPart ("Viola", {{score->GetTracks()[0].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& doc = *documents.Get (0);
    for (int b = 0; b < 2; ++b)
    {
        auto* number = doc.GetBars()[b].GetBarNumber();
        ASSERT_NE (number, nullptr) << "the first measure gets one; the second keeps its own";
        // Both numbers take the type and interval set on the score, the one added by the
        // extraction as well as the one copied with its measure.
        EXPECT_EQ (static_cast<CBarNumber*> (number)->showType, 2);
        EXPECT_EQ (static_cast<CBarNumber*> (number)->interval, 5);
    }
    EXPECT_EQ (score->GetBars()[0].GetBarNumber(), nullptr) << "the full score gets none";
    auto* ending = doc.GetBars()[0].GetEnding();
    ASSERT_NE (ending, nullptr);
    // A part places these marks at its own heights, 300 for an ending and 100 for a jump's text,
    // whatever the full score uses: 900 and 500 here.
    EXPECT_EQ (static_cast<CEnding*> (ending)->vOffset, 300);
    EXPECT_EQ (static_cast<CEnding*> (score->GetBars()[0].GetEnding())->vOffset, 900);
    ASSERT_EQ (doc.GetBars()[1].GetJumperCount(), 1);
    EXPECT_EQ (static_cast<CTextJumper*> (doc.GetBars()[1].GetJumper (0))->textVOffset, 100);
}

TEST_F (PartContent, PartAlterationsMoveTheirItemsInThePartOnly)
{
    Load ({Note ("C", 5, 1, "quarter") + Note ("D", 5, 1, "quarter") + Note ("E", 5, 2, "half")});
    auto* tempo = Insert (score->GetBars()[0].Items(), ItemType::kTempo,
                          [] (CBarItem& t) { static_cast<CTempo&> (t).hOffset = 40; });
    ASSERT_NE (tempo, nullptr);
    // The id ties the tempo to its alteration: the last number of the key below must be the same
    // 3.
    tempo->SetAlterId (3);
    auto* alter = score->GetPartAlter (ItemType::kTempo, 0, CScore::PartAlterKey (0, 0, 0, 3), true);
    ASSERT_NE (alter, nullptr);
    // The first value is added to the horizontal offset in the part: 40 plus 150 gives the 190
    // expected below.
    static_cast<CItemAltered*> (alter)->values[0] = 150;
    // A record for an item that had no id keeps its key.
    ASSERT_NE (score->GetPartAlter (ItemType::kNote, 0, CScore::PartAlterKey (0, 0, 0, 0), true), nullptr);
    AddPart ("Cello", {{score->GetTracks()[0].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& doc = *documents.Get (0);
    const CTempo* moved = nullptr;
    for (auto* it = doc.GetBars()[0].Items().FirstLive(); it != nullptr; it = doc.GetBars()[0].Items().NextLive (it))
        if (it->type == ItemType::kTempo)
            moved = static_cast<const CTempo*> (it);
    ASSERT_NE (moved, nullptr);
    EXPECT_EQ (moved->hOffset, 190);
    EXPECT_EQ (Count (doc.GetTracks()[0].Cells()[0].Items(), ItemType::kItemAltered), 0) << "applied, then gone";
    // The records are kept in the track's cell, also the one for the tempo, which itself lies in
    // the measure's list. Extraction applies them to the part's copies and drops them there; here
    // both must remain, as the next extraction needs them again.
    EXPECT_EQ (Count (score->GetTracks()[0].Cells()[0].Items(), ItemType::kItemAltered), 2) << "the full score keeps them";
    EXPECT_NE (score->GetPartAlter (ItemType::kNote, 0, CScore::PartAlterKey (0, 0, 0, 0), false), nullptr)
        << "no alteration record is given an id of its own";
    for (auto* it = score->GetBars()[0].Items().FirstLive(); it != nullptr; it = score->GetBars()[0].Items().NextLive (it))
        if (it->type == ItemType::kTempo)
        {
            EXPECT_EQ (static_cast<const CTempo*> (it)->hOffset, 40);
        }
    // The full score's notes carry alteration ids of their own, for later alterations.
    std::vector<int> ids;
    for (auto* n : Notes (0, 0))
        ids.push_back (n->GetAlterId());
    // The notes' ids begin at 1 and run through 3 although the tempo already has id 3, so an id
    // alone does not identify an item; the lookup takes the item's type too.
    EXPECT_EQ (ids, (std::vector<int>{1, 2, 3}));
}
} // namespace

namespace
{
TEST_F (PartContent, SystemsHoldThePartsNumberOfMeasures)
{
    Load (std::vector<std::string> (7, Note ("C", 5, 4, "whole")));
    const int fullSystems = score->GetLines().Count();
    auto& part = AddPart ("Harp", {{score->GetTracks()[0].uniqueId, 0}});
    part.barsPerSystem = true;
    // Seven measures at two to a system make three full systems and a last one with the single
    // measure left over: 2, 2, 2, 1.
    part.maxBarsPerSystem = 2;
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& doc = *documents.Get (0);
    ASSERT_EQ (doc.GetLines().Count(), 4);
    for (int l = 0; l < doc.GetLines().Count(); ++l)
        EXPECT_EQ (doc.GetLines()[l].numBars, l < 3 ? 2 : 1) << l;
    EXPECT_EQ (score->GetLines().Count(), fullSystems) << "the full score keeps its systems";
    EXPECT_TRUE (doc.CheckStructure().wasOk());
}
} // namespace

namespace
{
TEST_F (PartContent, EndingsAndMarksRiseClearOfHighNotes)
{
    // High notes under the first measure's ending and the second's mark; low notes under
    // the third's ending.
    const auto high = Note ("C", 7, 1, "quarter");
    Load ({high + high + high + high, high + high + high + high, Note ("C", 4, 4, "whole")});
    for (int b : {0, 2})
        ASSERT_NE (Insert (score->GetBars()[b].Items(), ItemType::kEnding,
                           [] (CBarItem& e) { static_cast<CEnding&> (e).SetDefaults (CEnding::kFirstEnding, kUnplacedContext); }),
                   nullptr);
    ASSERT_NE (Insert (score->GetBars()[1].Items(), ItemType::kTextJumper,
                       [] (CBarItem& j)
                       {
                           static_cast<CTextJumper&> (j).SetDefaults (CJumper::kSegno);
                           static_cast<CTextJumper&> (j).SetText ("#1");
                       }),
               nullptr);
    for (auto& bar : score->GetBars())
        bar.UpdateItemCache();
    AddPart ("Piccolo", {{score->GetTracks()[0].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& doc = *documents.Get (0);
    // Where a measure item is drawn, and the highest top of the measure's notes under it.
    const auto clears = [&doc] (int b, CBarItem& item)
    {
        // The frames must be set up for this measure before bounds are asked for, since the bounds
        // are worked out from them.
        CCellItemContext items;
        doc.GetBars()[b].GetLine()->SetItemFrames (0, b, items);
        TRect box;
        item.Ops().GetBounds (item, box, items);
        int under = 0;
        for (auto* it = doc.GetTracks()[0].Cells()[b].Items().FirstLive(); it != nullptr;
             it = doc.GetTracks()[0].Cells()[b].Items().NextLive (it))
            if (it->type == ItemType::kNote)
            {
                TRect note;
                it->Ops().GetBounds (*it, note, items);
                // Only notes that share horizontal space with the item count, with 20 units of
                // margin on both sides. Y grows downwards, so the item is clear when its bottom is
                // no greater than the note's top.
                if (note.getX() < box.getRight() + 20 && box.getX() - 20 < note.getRight())
                {
                    ++under;
                    EXPECT_LE (box.getBottom(), note.getY()) << "measure " << b;
                }
            }
        // Returns how many notes were compared. The callers require more than 0, since with no
        // note under the item the check would pass without testing anything.
        return under;
    };
    auto& ending = static_cast<CEnding&> (*doc.GetBars()[0].GetEnding());
    // A larger offset stands higher. 300 is the height a part gives an ending with nothing in its
    // way, which the ending over the low note keeps; for a jump's text the height is 100.
    EXPECT_GT (ending.vOffset, 300);
    EXPECT_GT (clears (0, ending), 0);
    EXPECT_EQ (static_cast<CEnding&> (*doc.GetBars()[2].GetEnding()).vOffset, 300) << "nothing under it";
    auto& mark = static_cast<CTextJumper&> (*doc.GetBars()[1].GetJumper (0));
    EXPECT_GT (mark.textVOffset, 100);
    EXPECT_GT (clears (1, mark), 0);
}
} // namespace

namespace
{
TEST_F (PartContent, NeighbouringEndingsAndJumpsLineUp)
{
    // A first ending over high notes and a second ending right after it over low ones, on
    // one system; a D.C. before the first ending.
    const auto high = Note ("C", 7, 1, "quarter");
    Load ({Note ("C", 4, 4, "whole"), high + high + high + high, Note ("C", 4, 4, "whole")});
    for (int b : {1, 2})
        ASSERT_NE (Insert (score->GetBars()[b].Items(), ItemType::kEnding,
                           [] (CBarItem& e) { static_cast<CEnding&> (e).SetDefaults (CEnding::kFirstEnding, kUnplacedContext); }),
                   nullptr);
    ASSERT_NE (Insert (score->GetBars()[0].Items(), ItemType::kTextJumper,
                       [] (CBarItem& j) { static_cast<CTextJumper&> (j).SetDefaults (CJumper::kDCalFine); }),
                   nullptr);
    for (auto& bar : score->GetBars())
        bar.UpdateItemCache();
    AddPart ("Oboe", {{score->GetTracks()[0].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    auto& doc = *documents.Get (0);
    // The two endings line up because they share a system, so the test first makes sure that the
    // layout put them on one.
    ASSERT_EQ (doc.GetBars()[1].GetLine(), doc.GetBars()[2].GetLine());
    const int first = static_cast<CEnding&> (*doc.GetBars()[1].GetEnding()).vOffset;
    EXPECT_GT (first, 300);
    // The second ending has a low note under it and would stand at 300 on its own; it is raised to
    // match its neighbour.
    EXPECT_EQ (static_cast<CEnding&> (*doc.GetBars()[2].GetEnding()).vOffset, first) << "the second takes the first's";
    // The jump keeps the usual gap between the two kinds of mark: an ending stands at 300 and a
    // jump at 100, so it follows the raised ending 200 lower.
    EXPECT_EQ (static_cast<CTextJumper&> (*doc.GetBars()[0].GetJumper (0)).textVOffset, first - 200);
}
} // namespace

namespace
{
TEST_F (PartContent, APartsDynamicsExportWhereThePartMovedThem)
{
    Load ({"<direction placement=\"below\"><direction-type><dynamics><mf/></dynamics></direction-type></direction>"
           + Note ("C", 5, 4, "whole")});
    auto dynamics = Items (0, 0, ItemType::kDynamic);
    ASSERT_EQ (dynamics.size(), 1u);
    // The part's correction, kept in the full score's copy of the dynamic.
    static_cast<CDynamic*> (dynamics[0])->childOffset[1] = 150;
    AddPart ("Oboe", {{score->GetTracks()[0].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    // Returns 99999 if the export cannot be parsed, has no single dynamics element or gives it no
    // height. The full score's value is checked against that number first, so a failed export
    // cannot pass as a height.
    const auto heightIn = [] (CScore& doc)
    {
        auto tree = ParseExport (ExportMusicXmlText (doc));
        if (tree == nullptr)
            return 99999;
        const auto found = FindAll (*tree, "dynamics");
        return found.size() == 1 ? found[0]->getIntAttribute ("default-y", 99999) : 99999;
    };
    const int full = heightIn (*score);
    ASSERT_NE (full, 99999);
    // The stored offset counts downwards and the exported height upwards, so the offset is
    // subtracted. The full score's own export does not include the correction, though it is stored
    // there.
    EXPECT_EQ (heightIn (*documents.Get (0)), full - 15) << "150 hundredths of a space lower: 15 tenths";
}
} // namespace

namespace
{
TEST_F (PartContent, TheRestsOfAVoiceOnItsOwnStandAtTheMiddle)
{
    // The lower voice's rest sits low beside the upper voice.
    Load ({Note ("C", 5, 4, "whole", "<voice>1</voice>") + "<backup><duration>4</duration></backup>"
           "<note><rest><display-step>D</display-step><display-octave>4</display-octave></rest><duration>2</duration>"
           "<voice>2</voice><type>half</type></note>"
           + Note ("E", 4, 2, "half", "<voice>2</voice>")});
    const auto restPlaces = [] (CScore& doc)
    {
        std::vector<int> places;
        for (auto* it = doc.GetTracks()[0].Cells()[0].Items().FirstLive(); it != nullptr;
             it = doc.GetTracks()[0].Cells()[0].Items().NextLive (it))
            if (it->type == ItemType::kRest && it->GetVoice() == 1)
                places.push_back (static_cast<const CRest&> (*it).GetSPos());
        return places;
    };
    ASSERT_EQ (restPlaces (*score).size(), 1u);
    // The imported rest must stand away from the middle, position 0, or the check on the part
    // would prove nothing.
    ASSERT_NE (restPlaces (*score)[0], 0);
    AddPart ("Alto", {{score->GetTracks()[0].uniqueId, 2}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    EXPECT_EQ (restPlaces (*documents.Get (0)), (std::vector<int>{0}));
    // The rest moves to the middle because the voice is alone, but the voice itself keeps its
    // number, 1 for the second voice.
    EXPECT_EQ (Voices (*documents.Get (0), 0), (std::vector<int>{1}));
}
} // namespace

namespace
{
TEST_F (PartContent, AGrandStaffKeepsTheDistanceBetweenItsStaves)
{
    const auto grand = "<attributes><divisions>1</divisions><staves>2</staves><clef number=\"1\"><sign>G</sign>"
                       "<line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    ASSERT_EQ (Import (Doc ({Measure ("1", grand + Note ("C", 5, 4, "whole", "<staff>1</staff>"))})), kImportOk);
    score->SetPartList ({});
    ASSERT_EQ (score->GetTracks()[0].GetNumStaves(), 2);
    auto* staff = score->GetLines()[0].GetStaff (0);
    ASSERT_NE (staff, nullptr);
    // Sets an unusual distance for the second staff, index 1, so that finding it in the part shows
    // it was copied from the full score and not taken from a default.
    staff->SetDistanceAt (1, 2345);
    AddPart ("Piano", {{score->GetTracks()[0].uniqueId, 0}});
    ASSERT_TRUE (ExtractParts (*score, documents, 0));
    for (auto& line : documents.Get (0)->GetLines())
        EXPECT_EQ (line.GetStaff (0)->GetDistanceAt (1), 2345);
}
} // namespace

namespace
{
// The top of the first staff of a document's first page, in drawing units.
int FirstStaffTop (CScore& doc)
{
    // The document is made current before its staff is measured. It stays current afterwards, so a
    // caller has to switch back itself.
    doc.MakeCurrent();
    const auto* first = doc.GetPage (0)->GetFirstLine();
    return first->GetStaff (CLine::kFirstVisible)->GetTopY (TStaffFrame (*first), 0);
}

// A part's first system stands as far down its page as the full score's (whose title
// blocks it shares, shown or empty), and below the part's name at the top of the page: a
// part of one track and a part of two, under an untitled and a titled score.
TEST_F (PartExtraction, APartsFirstSystemStandsBelowItsTitlesAsTheFullScoresDoes)
{
    AddPart ("Oboe", {{score->GetTracks()[1].uniqueId, 0}});
    AddPart ("Winds", {{score->GetTracks()[0].uniqueId, 0}, {score->GetTracks()[1].uniqueId, 0}});
    score->GetLines()[0].vOffset = 1500; // the file's distance of its first system
    // The offset was written directly into the system, so the score is laid out again before
    // anything is measured.
    score->Update (TScoreUpdate::Measures());
    for (const bool titled : {false, true})
    {
        SCOPED_TRACE (titled ? "titled" : "untitled");
        score->SetTitleLine (0, 0, titled ? "Symphony" : "");
        score->SetTitleLine (2, 0, titled ? "A Composer" : "");
        score->Update (TScoreUpdate::Measures());
        const int fullTop = FirstStaffTop (*score);
        for (int p = 0; p < 2; ++p)
        {
            SCOPED_TRACE (p);
            // Starts each round without documents, so no part built under the earlier titles is
            // left when this one is extracted and measured.
            documents.Free();
            ASSERT_TRUE (ExtractParts (*score, documents, p));
            auto& doc = *documents.Get (p);
            const int top = FirstStaffTop (doc);
            // The part may stand lower than the full score but not higher, with one unit of
            // tolerance.
            EXPECT_GE (top, fullTop - 1) << "as far down as the full score's";
            auto& page = *doc.GetPage (0);
            for (int b = 0; b < 3; ++b)
                EXPECT_LT (page.GetTitleBlockRect (b).getBottom(), top) << "title block " << b;
            const auto name = page.GetPartTitleRect();
            // Index 0 is the part of one track, whose name takes no space at the top of the page;
            // the part of two tracks has a name there, which must end above the first staff.
            EXPECT_EQ (name.isEmpty(), p == 0) << "a part of two tracks shows its name";
            EXPECT_LT (name.getBottom(), top) << "the part's name " << name.toString();
            // Measuring made the part's document current. The full score takes its place again
            // before the next round frees that document.
            score->MakeCurrent();
        }
    }
}
} // namespace
