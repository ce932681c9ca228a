#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"
#include "../model/ModelTestSupport.h"

#include "commands/Dispatcher.h"
#include "commands/TrackCommands.h"
#include "edit/StructureTasks.h"
#include "exchange/MusicXmlReader.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "items/Tempo.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/ScoreServices.h"
#include "edit/UndoList.h"
#include "support/TestData.h"

#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
juce::String ScoreXml (const CScore& score)
{
    XmlTree tree ("Root");
    test::WriteChecked (*tree.Root(), [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
    return Text (*tree.Root());
}

#define EXPECT_CONSISTENT(s) EXPECT_TRUE ((s).CheckConsistency().wasOk()) << (s).CheckConsistency().getErrorMessage()

class StructureTasks : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        InstallStructureTasks (SetTaskMaker);
        ScoreServices().warn = [this] (const juce::String&, const juce::String& m) { warnings.push_back (m); };
        Build (2, 10);
    }
    void TearDown() override
    {
        score.ClearUndoList();
        ModelTest::TearDown();
    }
    // Every cell holds a rest whose clock names its track and measure, every measure a
    // tempo mark of its own, so that contents moved to the wrong place show in the XML.
    void Build (int tracks, int bars)
    {
        score.ClearUndoList();
        score.BuildEmpty (tracks, bars, 4, 2);
        for (int t = 0; t < tracks; ++t)
        {
            score.GetTracks()[t].SetName (juce::String ("T") + juce::String (t));
            score.GetTracks()[t].uniqueId = 100 + t;
            for (int b = 0; b < bars; ++b)
                score.GetTrkBar (t, b)->Items().AppendItem (*TItem (ItemType::kRest, t * 10 + b));
        }
        for (int b = 0; b < bars; ++b)
        {
            TItem mark (CTempo::kType, 0);
            static_cast<CTempo*> (mark.Bar())->InitTempo (6000 + b * 100, 3, false);
            score.GetBars()[b].Items().AppendItem (*mark);
            score.GetBars()[b].UpdateItemCache();
        }
        score.Renumber();
        score.MakeCurrent();
    }
    CScore score;
    std::vector<juce::String> warnings;
};
} // namespace

TEST_F (StructureTasks, MeasureAndPageCommandsUndoAndRedoToTheExactXml)
{
    struct TCase
    {
        const char* name;
        int id, param, bar, page;
        int bars, pages; // counts after the command
    };
    const TCase cases[] = {
        {"insert measures", 0x2400, 3, 2, 0, 13, -1},
        {"insert one before", 0x2401, 0, 0, 0, 11, -1},
        {"insert after the last", 0x2402, 1, 9, 0, 11, -1},
        {"delete measures", 0x2403, 4, 1, 0, 6, -1},
        {"delete past the end", 0x2403, 50, 7, 0, 7, -1},
        {"insert page like", 0x2200, 0, 0, 0, -1, 3},
        {"insert blank page", 0x2202, 0, 0, 1, 10, 3},
        {"delete first page", 0x2201, 0, 0, 0, 2, 1},
        {"delete last page", 0x2201, 0, 0, 1, 8, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Build (2, 10);
        score.SetCurrent (0, c.bar, 0);
        score.GetCurrentPos().page = c.page;
        const auto before = ScoreXml (score);
        DispatchCommand (c.id, c.param);
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_CONSISTENT (score);
        if (c.bars >= 0)
            EXPECT_EQ (score.GetBars().Count(), c.bars);
        if (c.pages >= 0)
            EXPECT_EQ (score.GetPages().Count(), c.pages);
        const auto after = ScoreXml (score);
        EXPECT_NE (after, before);
        UndoTask();
        EXPECT_EQ (ScoreXml (score), before);
        EXPECT_CONSISTENT (score);
        RedoTask();
        EXPECT_EQ (ScoreXml (score), after);
        UndoTask();
        EXPECT_EQ (ScoreXml (score), before);
    }
}

namespace
{
// The largest height by which an item of a system's last staff reaches into an item of the
// next system's first staff on the same page (0: none meet). The staff lines themselves,
// the first rectangle of each list, are left out.
int WorstMeetingOfSystems (CScore& score)
{
    int worst = 0;
    for (int l = 0; l + 1 < score.GetLines().Count(); ++l)
    {
        auto& upper = score.GetLines()[l];
        auto& lower = score.GetLines()[l + 1];
        if (upper.GetPage() != lower.GetPage())
            continue;
        std::vector<TRect> above, below;
        int top = 0, bottom = 0;
        upper.GetStaffExtent (upper.GetLastVisibleStaff(), above, top, bottom);
        lower.GetStaffExtent (lower.GetFirstVisibleStaff(), below, top, bottom);
        for (size_t a = 1; a < above.size(); ++a)
            for (size_t b = 1; b < below.size(); ++b)
                if (const auto meet = above[a].getIntersection (below[b]); ! meet.isEmpty())
                    worst = std::max (worst, meet.getHeight());
    }
    return worst;
}
} // namespace

// Inserted measures carry the measures after them to other systems: a system's staves move
// clear of the items moved in next to them, above and below.
TEST_F (StructureTasks, ItemsCarriedToAnotherSystemByInsertedMeasuresKeepClearOfTheirNeighbours)
{
    // 31a: a dynamic above the staff moves to the next system, under the texts below the
    // staff of the system above.
    InstallMusicXmlImport();
    score.ClearUndoList();
    ASSERT_EQ (CScoreFile::Open (score, test::corpusDir().getChildFile ("musicxml-testsuite/31a-Directions.xml")), kOpenOk);
    ASSERT_EQ (WorstMeetingOfSystems (score), 0);
    const auto before = ScoreXml (score);
    score.SetCurrent (0, 0, 0);
    DispatchCommand (0x2401, 1);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (WorstMeetingOfSystems (score), 0);
    EXPECT_CONSISTENT (score);
    UndoTask();
    EXPECT_EQ (ScoreXml (score), before);
}

// Deleted measures leave the other measures of their system spread over its width: its
// staves move clear of the items that then meet the system below.
TEST_F (StructureTasks, ItemsSpreadByDeletedMeasuresKeepClearOfTheNextSystem)
{
    // 31a: the third system holds measures 6 to 8; with two or three of them gone, the
    // items of the one left meet the staff of the system below unless the staves move.
    InstallMusicXmlImport();
    ASSERT_EQ (CScoreFile::Open (score, test::corpusDir().getChildFile ("musicxml-testsuite/31a-Directions.xml")), kOpenOk);
    ASSERT_EQ (WorstMeetingOfSystems (score), 0);
    const auto before = ScoreXml (score);
    for (const auto [at, n] : {std::pair {5, 2}, std::pair {4, 3}})
    {
        SCOPED_TRACE (testing::Message() << n << " measures from " << at);
        score.ClearUndoList();
        score.SetCurrent (0, at, 0);
        DispatchCommand (0x2403, n);
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (score.GetBars().Count(), 15 - n);
        EXPECT_EQ (WorstMeetingOfSystems (score), 0);
        EXPECT_CONSISTENT (score);
        UndoTask();
        EXPECT_EQ (ScoreXml (score), before);
    }
}

TEST_F (StructureTasks, InTheScrollViewMeasuresComeAndGoOnItsOneSystem)
{
    // Insert Measure(s) and Delete Measure(s), their undo and redo, with the score shown as
    // one long system: every measure stays on it, spaced one after another.
    Build (2, 10);
    score.Relayout();
    score.SetScrollView (true, false);
    const auto onScrollSystem = [this] (int count)
    {
        ASSERT_EQ (score.GetBars().Count(), count);
        EXPECT_EQ (score.GetScrollLine().numBars, count);
        for (int b = 0; b < count; ++b)
            EXPECT_EQ (score.GetBars()[b].GetLine(), &score.GetScrollLine()) << b;
        for (int b = 0; b + 1 < count; ++b)
            EXPECT_NEAR (score.GetBars()[b + 1].xPos, score.GetBars()[b].xPos + score.GetBars()[b].width, 1) << b;
    };
    score.SetCurrent (0, 2, 0);
    DispatchCommand (0x2400, 3);
    onScrollSystem (13);
    UndoTask();
    onScrollSystem (10);
    RedoTask();
    onScrollSystem (13);
    score.SetCurrent (0, 1, 0);
    DispatchCommand (0x2403, 4);
    onScrollSystem (9);
    UndoTask();
    onScrollSystem (13);
    score.SetScrollView (false, false);
    EXPECT_CONSISTENT (score);
}

TEST_F (StructureTasks, CommandsThatChangeNothingLeaveNoUndoStep)
{
    Build (1, 1);
    DispatchCommand (0x2403, 1); // the last measure stays
    score.GetCurrentPos().page = 0;
    DispatchCommand (0x2201, 0); // and the last page
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (score.GetBars().Count(), 1);
}

TEST_F (StructureTasks, InsertTrackCommandPlacesTracksAndUndoesWithPartsAndGroupNames)
{
    score.SetPartList ({});
    for (int t = 0; t < 2; ++t)
    {
        TPartInfo part;
        part.SetName (score.GetTracks()[t].name);
        part.tracks[0].trackId = score.GetTracks()[t].uniqueId;
        score.InsertPart (score.GetPartCount(), part);
    }
    auto groups = score.GetGroupNames();
    groups.push_back ({});
    groups.back().topTrack = 0;
    groups.back().bottomTrack = 1;
    score.SetGroupNames (groups);
    const auto before = ScoreXml (score);
    const auto partsBefore = score.GetParts().size();

    TInsertTrackRequest request;
    request.position = 0;
    request.below = true;
    request.countCode = 29999 + 2; // two tracks
    EXPECT_EQ (InsertTrack (request), 2);
    ASSERT_EQ (score.GetTracks().Count(), 4);
    EXPECT_EQ (juce::String (score.GetTracks()[0].name), "T0");
    EXPECT_EQ (juce::String (score.GetTracks()[3].name), "T1");
    EXPECT_EQ (score.GetTrkBar (3, 4)->Items().FirstLive()->clock, 14); // T1's cells moved with it
    EXPECT_EQ (score.GetGroupNames()[0].bottomTrack, 3);
    // Each new track is a part of its own, in track order.
    ASSERT_EQ (score.GetParts().size(), partsBefore + 2);
    for (int t : { 1, 2 })
        EXPECT_GE (score.FindPartOfTrack (t), 0) << "track " << t;
    EXPECT_CONSISTENT (score);
    const auto after = ScoreXml (score);

    UndoTask();
    EXPECT_EQ (ScoreXml (score), before);
    ASSERT_TRUE (score.HasPartList());
    EXPECT_EQ (score.GetParts().size(), partsBefore);
    EXPECT_EQ (score.GetGroupNames()[0].bottomTrack, 1);
    RedoTask();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (StructureTasks, AScoreOfOneTrackGetsItsPartsWhenATrackIsInserted)
{
    // A new score from the piano template has one track and no parts; with a second
    // track both are parts, so the parts can be extracted and shown; undo takes them back.
    Build (1, 2);
    score.InitParts();
    ASSERT_EQ (score.GetPartCount(), 0);
    const auto before = ScoreXml (score);
    TInsertTrackRequest request;
    request.position = 0;
    request.below = true;
    EXPECT_EQ (InsertTrack (request), 1);
    ASSERT_EQ (score.GetPartCount(), 2);
    EXPECT_EQ (score.FindPartOfTrack (0), 0);
    EXPECT_EQ (score.FindPartOfTrack (1), 1);
    UndoTask();
    EXPECT_EQ (score.GetPartCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
    RedoTask();
    EXPECT_EQ (score.GetPartCount(), 2);
}

TEST_F (StructureTasks, ANewFirstTrackIsASuccessAndTheTrackLimitIsRefusedWithItsReason)
{
    const auto before = ScoreXml (score);
    TInsertTrackRequest first;
    first.position = 0;
    first.below = false;
    EXPECT_EQ (InsertTrack (first), 1);
    ASSERT_EQ (score.GetTracks().Count(), 3);
    EXPECT_EQ (juce::String (score.GetTracks()[1].name), "T0"); // the new track is index 0
    EXPECT_EQ (score.GetUndoCount(), 1);
    UndoTask();
    EXPECT_EQ (ScoreXml (score), before);

    Build (1, 2);
    while (score.GetTracks().Count() < CScore::kMaxTracks)
        score.AppendTrack();
    score.Renumber();
    const auto full = ScoreXml (score);
    // The command counts what fits; the task itself refuses, and says why.
    auto task = std::make_unique<CInsertTrackTask> (InsertTrackParam (3, true, 1));
    ASSERT_TRUE (task->Begin (&score, "Insert Track"));
    CUndoList (score).DoTask (std::move (task));
    EXPECT_EQ (score.GetTracks().Count(), CScore::kMaxTracks);
    EXPECT_EQ (score.GetUndoCount(), 0);
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0], "A score holds at most 128 tracks.");
    EXPECT_EQ (ScoreXml (score), full);
}

TEST_F (StructureTasks, MovingAndDeletingTracksUndoExactly)
{
    struct TCase
    {
        const char* name;
        std::function<std::unique_ptr<CScoreTask>()> make;
        int tracksAfter;
    };
    Build (3, 6);
    const TCase cases[] = {
        {"move down", [] { return std::make_unique<CMoveTrackTask> (0, 2); }, 3},
        {"move up", [] { return std::make_unique<CMoveTrackTask> (2, 0); }, 3},
        {"delete middle", [] { return std::make_unique<CTrackDeleteStep> (1); }, 2},
        {"delete first", [] { return std::make_unique<CTrackDeleteStep> (0); }, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Build (3, 6);
        const auto before = ScoreXml (score);
        auto task = c.make();
        ASSERT_TRUE (task->Begin (&score, "Edit"));
        CUndoList (score).DoTask (std::move (task));
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (score.GetTracks().Count(), c.tracksAfter);
        EXPECT_CONSISTENT (score);
        const auto after = ScoreXml (score);
        UndoTask();
        EXPECT_EQ (ScoreXml (score), before);
        RedoTask();
        EXPECT_EQ (ScoreXml (score), after);
    }
}

TEST_F (StructureTasks, DeletingAPartIsUndoneOnTheFullScoreWhicheverDocumentIsShown)
{
    for (int t = 0; t < 2; ++t)
        score.AssignTrackId (t);
    score.InitParts();
    ASSERT_EQ (score.GetPartCount(), 2);
    int told = 0;
    ScoreServices().partsChanged = [&told] { ++told; };
    const auto before = ScoreXml (score);

    // A part view is shown; the step still goes to the full score's list.
    CScore view;
    view.BuildEmpty (1, 10);
    view.SetFullScore (&score);
    view.MakeCurrent();
    EXPECT_TRUE (DeletePart (view, 0, nullptr));
    EXPECT_EQ (score.GetPartCount(), 1);
    EXPECT_EQ (score.GetPart (0)->name, "T1");
    EXPECT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (view.GetUndoCount(), 0);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Delete Parts");
    UndoTask();
    ASSERT_EQ (score.GetPartCount(), 2);
    EXPECT_EQ (score.GetPart (0)->name, "T0");
    EXPECT_EQ (ScoreXml (score), before);
    RedoTask();
    EXPECT_EQ (score.GetPartCount(), 1);
    EXPECT_EQ (told, 3);
    score.MakeCurrent();

    EXPECT_FALSE (DeletePart (score, 5, nullptr));
    EXPECT_FALSE (DeletePart (score, -1, nullptr));
    EXPECT_EQ (score.GetUndoIndex(), 1);
}

TEST_F (StructureTasks, ATrackInsertThatReachesTheLimitKeepsWhatFitAndSaysWhy)
{
    Build (1, 2);
    while (score.GetTracks().Count() < CScore::kMaxTracks - 2)
        score.AppendTrack();
    score.Renumber();
    const auto before = ScoreXml (score);
    auto task = std::make_unique<CInsertTrackTask> (InsertTrackParam (0, true, 5));
    auto* raw = task.get();
    ASSERT_TRUE (task->Begin (&score, "Insert Track"));
    CUndoList (score).DoTask (std::move (task));
    EXPECT_EQ (score.GetTracks().Count(), CScore::kMaxTracks);
    EXPECT_EQ (raw->GetFirstInserted(), 1);
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0], "A score holds at most 128 tracks.");
    ASSERT_EQ (score.GetUndoCount(), 1);
    UndoTask();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (StructureTasks, DeleteMeasureInTheScrollViewTakesTheMeasureFromItsPageSystem)
{
    // Delete Measure(s) in the scroll view takes the measure off the page system that
    // held it: back on the pages, the other systems are as they were; undo restores it.
    Build (2, 10);
    score.Relayout();
    std::vector<int> perLine;
    for (auto& l : score.GetLines())
        perLine.push_back (l.numBars);
    ASSERT_GE (perLine.size(), 2u);
    ASSERT_GE (perLine[0], 2);
    score.SetScrollView (true, false);
    score.SetCurrent (0, 1, 0);
    DispatchCommand (0x2403, 1);
    ASSERT_EQ (score.GetBars().Count(), 9);
    score.SetScrollView (false, false);
    ASSERT_EQ (score.GetLines().Count(), (int) perLine.size());
    EXPECT_EQ (score.GetLines()[0].numBars, perLine[0] - 1);
    for (int l = 1; l < score.GetLines().Count(); ++l)
        EXPECT_EQ (score.GetLines()[l].numBars, perLine[(size_t) l]) << l;
    EXPECT_CONSISTENT (score);
    UndoTask();
    EXPECT_EQ (score.GetBars().Count(), 10);
    for (int l = 0; l < score.GetLines().Count(); ++l)
        EXPECT_EQ (score.GetLines()[l].numBars, perLine[(size_t) l]) << l;
    EXPECT_CONSISTENT (score);
}
