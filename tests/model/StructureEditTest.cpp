/*
 * Edits the structure of a score and checks that everything hanging on it follows: measures,
 * systems, pages and tracks are inserted, deleted, moved or broken anew, and cells, staves,
 * brackets, groups and parts must stay in step. The fixture gives each test a current score of two
 * tracks and seven measures, and tests that need another shape build it again in the same object.
 * CheckConsistency and the XML text of the score serve as the general checks. Most tests call the
 * score directly; the undo test goes through Run and CEditTask, which save the old state before
 * the edit.
 */
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"
#include "ModelTestSupport.h"

#include "edit/ScoreTask.h"
#include "items/KeySig.h"
#include "items/PageText.h"
#include "model/StructureViews.h"
#include "edit/UndoList.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Goes through the checked XML writer and returns the tree as text. Two states count as equal when
// their texts match, so a difference that the XML does not hold goes unnoticed.
juce::String ScoreXml (const CScore& score)
{
    XmlTree tree ("Root");
    test::WriteChecked (*tree.Root(), [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
    return Text (*tree.Root());
}

// Turns any function on a score into an undoable task, so that one class serves every row of the
// undo test's table.
class CEditTask : public CScoreTask
{
public:
    // The edit, and the contents it removes or moves (first track, first measure, last
    // track, last measure; none when first track is -1): a structure save holds no
    // contents, so a deletion saves the cells and measures from its start to the end.
    CEditTask (std::function<void (CScore&)> edit, std::array<int, 4> removed)
        : edit (std::move (edit)), removed (removed)
    {
    }
    // The saves must come before the edit, since they record the state that undo brings back. A
    // failing ASSERT returns from this method, so the score is not edited when a save fails.
    void Execute() override
    {
        ASSERT_TRUE (SaveAll());
        // With {0, 1, 1, 9} this saves the cells of tracks 0 to 1 in measures 1 to 9, then
        // measures 1 to 9 themselves. SaveBars has no use for the track numbers, so it takes only
        // elements 1 and 3.
        if (removed[0] >= 0)
        {
            ASSERT_TRUE (SaveCells (removed[0], removed[1], removed[2], removed[3]));
            ASSERT_TRUE (SaveBars (removed[1], removed[3]));
        }
        edit (*GetScore());
        SetChanged();
    }

private:
    std::function<void (CScore&)> edit;
    std::array<int, 4> removed;
};

// Measures per system in score order, so that a whole layout compares as one list: seven measures
// at four to a system give { 4, 3 }.
std::vector<int> LineCounts (const CScore& s)
{
    std::vector<int> out;
    for (const auto& l : s.GetLines())
        out.push_back (l.numBars);
    return out;
}

// As a macro it reports a failure at the line of the test that uses it. The message is built only
// on failure, so the check runs a second time only then; the argument must therefore be an
// expression that can be evaluated twice.
#define EXPECT_CONSISTENT(s) EXPECT_TRUE ((s).CheckConsistency().wasOk()) << (s).CheckConsistency().getErrorMessage()

class StructureEdit : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Two tracks and seven measures, at most four measures to a system and two systems to a
        // page: systems of 4 and 3 on a single page.
        score.BuildEmpty (2, 7, 4, 2);
        score.MakeCurrent();
    }
    void TearDown() override
    {
        // The undo list is emptied while the score and the base fixture are still in place; the
        // score itself is destroyed only after TearDown.
        score.ClearUndoList();
        ModelTest::TearDown();
    }
    // Begins the task on the score and hands its ownership to the undo list, which executes it.
    // The default for the second argument means that the edit removes no contents. A failed ASSERT
    // inside the task ends only Execute, so the calling test goes on to its own checks.
    void Run (std::function<void (CScore&)> edit, std::array<int, 4> removed = {-1, 0, 0, 0})
    {
        auto task = std::make_unique<CEditTask> (std::move (edit), removed);
        task->Begin (&score, "Edit");
        CUndoList (score).DoTask (std::move (task));
    }
    CScore score;
};
} // namespace

TEST_F (StructureEdit, AMeasureInsertedFirstTakesTheMeterAndTheOldFirstLosesItsShownMeter)
{
    // All measures get the same meter, three pulses in 1440 clocks, and an actual length that
    // agrees with it.
    for (auto& b : score.GetBars())
        b.meter.SetPreset (0, false), b.meter.numPulses = 3, b.meter.barClocks = 1440, b.actualLength = 1440;
    score.GetBars()[0].SetFlag (CBar::kAlwaysShowMeter | CBar::kShowMeter, true);
    score.GetBars()[0].tempo = 12000;
    score.GetBars()[0].tempoNoteHead = 3; // quarter-note beat, dotted: the copy keeps the beat's value
    score.GetBars()[0].tempoNoteDot = 2;
    // The old first measure has index 1 from here on, so the flags set on it above are looked for
    // there and must be gone.
    auto* bar = score.InsertBar (0);
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ (score.GetBars().Count(), 8);
    EXPECT_EQ (score.GetBars()[0].meter.barClocks, 1440);
    EXPECT_EQ (score.GetBars()[0].tempo, 12000);
    EXPECT_EQ (score.GetBars()[0].tempoNoteHead, 3);
    // The dot field is 2 in the old first measure and 1 in the new one, while the note head stays
    // 3: the tempo is not copied field for field.
    EXPECT_EQ (score.GetBars()[0].tempoNoteDot, 1);
    EXPECT_TRUE (score.GetBars()[0].GetFlag (CBar::kAlwaysShowMeter));
    EXPECT_FALSE (score.GetBars()[1].GetFlag (CBar::kAlwaysShowMeter));
    EXPECT_FALSE (score.GetBars()[1].GetFlag (CBar::kShowMeter));
    for (const auto& t : score.GetTracks())
        EXPECT_EQ (t.Cells().Count(), 8);
    // The cached count has to follow the insertion as well, from 7 to 8.
    EXPECT_EQ (score.GetCachedCount (3), 8);
}

TEST_F (StructureEdit, AppendedMeasuresFillTheLastSystemThenOpenNewOnes)
{
    // This is a copy of the settings, so the new limit reaches the score only through SetEngraver.
    auto engraver = score.GetEngraver();
    engraver.barsPerLine = 4;
    score.SetEngraver (engraver);
    ASSERT_EQ (LineCounts (score), (std::vector<int> { 4, 3 }));
    // An index equal to the number of measures is valid for an insertion and means appending.
    ASSERT_NE (score.InsertBars (score.GetBars().Count(), 5), nullptr);
    EXPECT_EQ (score.GetBars().Count(), 12);
    // The last system takes one measure, the other four go to a new system.
    EXPECT_EQ (LineCounts (score), (std::vector<int> { 4, 4, 4 }));
    EXPECT_CONSISTENT (score);
    // Asking for no measures gives null, even at a valid index.
    EXPECT_EQ (score.InsertBars (0, 0), nullptr);
}

TEST_F (StructureEdit, DeletingMeasuresRemovesEmptiedSystemsAndPagesButNeverTheLastMeasure)
{
    score.BuildEmpty (1, 5, 4, 1); // systems of 4 and 1, one page each
    ASSERT_EQ (score.GetPages().Count(), 2);
    // Measure 4 is the only one in the second system, and that system the only one on the second
    // page, so both go with it.
    score.DeleteBars (4, 1);
    EXPECT_EQ (score.GetBars().Count(), 4);
    EXPECT_EQ (score.GetLines().Count(), 1);
    EXPECT_EQ (score.GetPages().Count(), 1);
    EXPECT_CONSISTENT (score);
    // The count runs far past the end and the range starts at 0, so every measure is asked for;
    // one is kept, along with its cell in the track.
    score.DeleteBars (0, 100);
    EXPECT_EQ (score.GetBars().Count(), 1);
    EXPECT_EQ (score.GetTracks()[0].Cells().Count(), 1);
    EXPECT_CONSISTENT (score);
}

TEST_F (StructureEdit, OnThePagesADeletedMeasureLeavesTheSystemThatHeldIt)
{
    // The systems after the one holding the measure keep theirs; that system spreads
    // what it has left over its width.
    struct TCase
    {
        // The first deleted measure and how many go, counted in the starting layout of 4, 4 and 2.
        int at, n;
        std::vector<int> counts;
    };
    // In {2, 3} measures 2 and 3 leave the first system and measure 4 the second, which gives 2,
    // 3, 2. In {0, 4} the first system is emptied and disappears. In {3, 6} the first loses one,
    // the second all four and the third one of two, which leaves 3 and 1.
    const TCase cases[] = {
        {1, 1, {3, 4, 2}},
        {4, 1, {4, 3, 2}},
        {2, 3, {2, 3, 2}},
        {0, 4, {4, 2}},
        {8, 2, {4, 4}},
        {3, 6, {3, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "at " << c.at << " n " << c.n);
        score.BuildEmpty (1, 10, 4, 2);
        // The spans below are read from the positions and widths of the measures, so each system
        // is laid out before the deletion.
        for (auto& l : score.GetLines())
            l.Relayout();
        ASSERT_EQ (LineCounts (score), (std::vector<int> { 4, 4, 2 }));
        std::vector<std::pair<int, int>> spans; // each system's measures, left and right edge
        for (const auto& l : score.GetLines())
        {
            const auto& a = score.GetBars()[l.firstBar];
            const auto& z = score.GetBars()[l.firstBar + l.numBars - 1];
            spans.emplace_back (a.xPos, z.xPos + z.width);
        }
        score.DeleteBars (c.at, c.n);
        EXPECT_EQ (LineCounts (score), c.counts);
        EXPECT_CONSISTENT (score);
        // The system to look at is the one holding the measure now at the deletion point. When the
        // end of the score was deleted there is no such measure and the last one is used: for {8,
        // 2} eight remain, so index 7 is taken.
        const auto& line = *score.GetBars()[std::min (c.at, score.GetBars().Count() - 1)].line;
        const auto& z = score.GetBars()[line.firstBar + line.numBars - 1];
        // The right edge must be that of the system which had this index before the deletion, so
        // the remaining measures fill the same width.
        EXPECT_EQ (z.xPos + z.width, spans[(size_t) std::min<int> (line.GetIndex(), (int) spans.size() - 1)].second);
        // Inside the system each measure begins where the one before it ends, give or take one
        // unit, so spreading leaves neither gaps nor overlaps.
        for (int b = line.firstBar + 1; b < line.firstBar + line.numBars; ++b)
            EXPECT_NEAR (score.GetBars()[b].xPos, score.GetBars()[b - 1].xPos + score.GetBars()[b - 1].width, 1) << b;
    }
}

TEST_F (StructureEdit, BadIndicesAndCountsChangeNothing)
{
    // One comparison at the end covers all the calls, so a call that changes anything the XML
    // holds makes the test fail.
    const auto before = ScoreXml (score);
    score.DeleteBars (-1, 3);
    // The measures are 0 to 6, so 7 is the first index past the end: allowed for an insertion,
    // where it appends, but not for a deletion.
    score.DeleteBars (7, 1);
    score.DeleteBars (2, 0);
    score.DeleteBars (2, -4);
    score.DeleteLine (99, true);
    score.DeleteLine (-1, true);
    score.DeletePage (5);
    score.DeletePage (-1);
    EXPECT_EQ (score.InsertLine (99, nullptr), nullptr);
    EXPECT_EQ (score.InsertLine (-1, nullptr), nullptr);
    EXPECT_EQ (score.InsertLineOnPage (0, 9), nullptr);
    EXPECT_EQ (score.InsertPage (9), nullptr);
    EXPECT_FALSE (score.InsertPageLike (9, true));
    EXPECT_EQ (score.InsertBarInLine (0, 9), nullptr);
    score.DeleteTrack (5);
    score.DeleteTrack (-1);
    score.MoveTrack (0, 9);
    score.MoveTrack (-1, 0);
    score.DeleteTrackCell (9, 0);
    score.DeleteTrackCell (0, 99);
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (StructureEdit, DeletingTheFirstPageKeepsTheFirstSystemsOffsetsAndTextsOnEveryPage)
{
    score.BuildEmpty (1, 8, 2, 2); // two pages of two systems
    score.GetLines()[0].SetHOffset (300);
    score.GetLines()[0].SetDistance (700);
    // Three page texts: one bound to the first page, one with location 1 that belongs to every
    // page, and one that is put on page 1 below. Only the first may vanish with page 0.
    TItem onPage0 (CPageText::kCode, 0), everyPage (CPageText::kCode, 0), onPage1 (CPageText::kCode, 0);
    static_cast<CPageText*> (onPage0.Bar())->location = 0;
    static_cast<CPageText*> (everyPage.Bar())->location = 1;
    static_cast<CPageText*> (onPage1.Bar())->location = 0;
    CScore::SetPageItemPage (*onPage1.Bar(), 1);
    score.GetPageItems().AppendItem (*onPage0);
    score.GetPageItems().AppendItem (*everyPage);
    score.GetPageItems().AppendItem (*onPage1);

    score.DeletePage (0);
    EXPECT_EQ (score.GetPages().Count(), 1);
    EXPECT_EQ (score.GetBars().Count(), 4);
    // The system that is first now had index 2 before. It takes the offset and distance of the
    // deleted first system, so the top of the score stays where it was.
    EXPECT_EQ (score.GetLines()[0].GetHOffset(), 300);
    EXPECT_EQ (score.GetLines()[0].GetDistance(), 700);
    ASSERT_EQ (score.GetPageItems().CountItems(), 2);
    auto* first = score.GetPageItems().FirstLive();
    EXPECT_EQ (static_cast<CPageText*> (first)->location, 1);
    EXPECT_EQ (CScore::PageItemPage (*score.GetPageItems().NextLive (first)), 0); // moved down a page
    EXPECT_CONSISTENT (score);
    score.DeletePage (0); // the last page stays
    EXPECT_EQ (score.GetPages().Count(), 1);
}

TEST_F (StructureEdit, APageLikeAnotherGetsSystemsOfTheSameMeasureCounts)
{
    score.BuildEmpty (2, 4, 4, 1);
    score.SetSystemBreaks (false, { 1, 3 }); // pages broken again: keep both on page 0
    score.ClearPageLines();
    // The page array is put together by hand. Pages are removed from the end, so page 0 keeps its
    // index; it is then given both systems, and Renumber comes last to work from the finished
    // counts.
    while (score.GetPages().Count() > 1)
        score.GetPages().Remove (score.GetPages().Count() - 1);
    score.GetPages()[0].numLines = 2;
    score.Renumber();
    ASSERT_EQ (score.GetPages().Count(), 1);
    ASSERT_TRUE (score.InsertPageLike (0, true));
    EXPECT_EQ (score.GetBars().Count(), 8);
    EXPECT_EQ (score.GetPages().Count(), 2);
    ASSERT_EQ (score.GetPages()[1].numLines, 2);
    // The new page repeats the 1 and 3 measures of page 0. The old page holds measures 0 to 3, so
    // the new one starts at measure 4 and the score grows from 4 to 8.
    EXPECT_EQ (score.GetLines()[score.GetPages()[1].topLine].numBars, 1);
    EXPECT_EQ (score.GetLines()[score.GetPages()[1].topLine + 1].numBars, 3);
    EXPECT_EQ (score.GetLines()[score.GetPages()[1].topLine].firstBar, 4);
    for (const auto& t : score.GetTracks())
        EXPECT_EQ (t.Cells().Count(), 8);
    EXPECT_CONSISTENT (score);
}

TEST_F (StructureEdit, SystemBreaksMakeTheGivenSystems)
{
    score.BuildEmpty (1, 10, 3, 10);
    // The given counts replace the systems of at most three measures. They add up to the ten
    // measures of the score, and the third system starts at 4 + 4 = 8.
    score.SetSystemBreaks (false, { 4, 4, 2 });
    EXPECT_EQ (LineCounts (score), (std::vector<int> { 4, 4, 2 }));
    EXPECT_EQ (score.GetLines()[2].firstBar, 8);
    EXPECT_TRUE (score.GetLines()[2].IsLast());
    EXPECT_FALSE (score.GetLines()[1].IsLast());
    EXPECT_CONSISTENT (score);
}

// A later instrument's transposition stays with the measure it starts in: measures
// inserted before it move it on, a deleted measure hands it to the one after, and it goes
// with the last measure.
TEST_F (StructureEdit, ChangesOfTranspositionStayWithTheirMeasures)
{
    auto& track = score.GetTracks()[0];
    track.transposeSteps = 2;
    // Each entry is a starting measure and the steps that hold from there on; before measure 2 the
    // track's own 2 steps apply. The second entry has 2 - 12 = -10 steps.
    track.transpositionChanges = {{2, 7}, {4, 2 - 12}};
    const auto changes = [&track]
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : track.transpositionChanges)
            out.emplace_back (c.bar, c.steps);
        return out;
    };
    // Two measures go in before measure 1, so the changes at 2 and 4 move to 4 and 6. Measure 3
    // still has the track's own steps, and measure 5 lies under the first change.
    ASSERT_NE (score.InsertBars (1, 2), nullptr);
    EXPECT_EQ (changes(), (std::vector<std::pair<int, int>> {{4, 7}, {6, -10}}));
    EXPECT_EQ (track.GetTransposeStepsAt (3), 2);
    EXPECT_EQ (track.GetTransposeStepsAt (5), 7);
    EXPECT_EQ (track.GetTransposeStepsAt (8), -10);
    // Measure 4 is where the change to 7 starts. The measure after it moves down to 4 and takes
    // that change over, while the later change goes from 6 to 5.
    score.DeleteBars (4, 1);
    EXPECT_EQ (changes(), (std::vector<std::pair<int, int>> {{4, 7}, {5, -10}}));
    // The change to 7 would again pass to the next measure, but that one already starts a change
    // of its own, which wins.
    score.DeleteBars (4, 1);
    EXPECT_EQ (changes(), (std::vector<std::pair<int, int>> {{4, -10}})) << "the later change takes the measure";
    // Seven measures are left, so this deletes 3 to 6. No measure follows to take over the change
    // at 4, and it is dropped.
    score.DeleteBars (score.GetBars().Count() - 4, 4);
    EXPECT_TRUE (track.transpositionChanges.empty());
    EXPECT_EQ (track.GetTransposeStepsAt (2), 2);
    // The track's own steps are still 2, so the 0 comes from the track type alone.
    track.trackType = 3;
    EXPECT_EQ (track.GetTransposeStepsAt (2), 0) << "drums never transpose";
}

TEST_F (StructureEdit, EditsInATaskUndoToTheSameXml)
{
    struct TCase
    {
        const char* name;
        std::function<void (CScore&)> edit;
        std::array<int, 4> removed {-1, 0, 0, 0};
    };
    // Only the deletions name contents to save. Deleting measures 1 to 4 also moves those behind
    // them, so the save runs to measure 9, the last one; deleting track 1 saves just that track.
    const TCase cases[] = {
        {"insert measures", [] (CScore& s) { s.InsertBars (2, 3); }},
        {"delete measures", [] (CScore& s) { s.DeleteBars (1, 4); }, {0, 1, 1, 9}},
        {"insert page like", [] (CScore& s) { s.InsertPageLike (0, false); }},
        {"delete page", [] (CScore& s) { s.DeletePage (0); }, {0, 0, 1, 9}},
        {"insert track", [] (CScore& s) { s.InsertTrack (0, false); }},
        {"delete track", [] (CScore& s) { s.DeleteTrack (1); }, {1, 0, 1, 9}},
        {"move track", [] (CScore& s) { s.MoveTrack (0, 1); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The list is emptied before the score is built anew, so that no task from the previous
        // row is left and the count of 1 below holds for this row alone.
        score.ClearUndoList();
        score.BuildEmpty (2, 10, 4, 2);
        score.GetTracks()[0].SetName ("One");
        score.GetTracks()[1].SetName ("Two");
        score.GetTracks()[0].transpositionChanges = {{2, 5}, {6, -3}};
        const auto before = ScoreXml (score);
        Run (c.edit, c.removed);
        EXPECT_CONSISTENT (score);
        ASSERT_EQ (score.GetUndoCount(), 1);
        const auto after = ScoreXml (score);
        // Without this check an edit that did nothing would pass, since undo and redo would then
        // have nothing to bring back.
        EXPECT_NE (after, before);
        UndoTask();
        EXPECT_EQ (ScoreXml (score), before);
        RedoTask();
        EXPECT_EQ (ScoreXml (score), after);
    }
}

// ---- tracks

TEST_F (StructureEdit, InsertedTracksGoWhereAskedAndANewFirstTrackIsNoFailure)
{
    score.GetTracks()[0].SetName ("A");
    score.GetTracks()[1].SetName ("B");
    // Index -1 appends, and the result is the index of the new track.
    const int appended = score.InsertTrack (-1, false);
    EXPECT_EQ (appended, 2);
    const int first = score.InsertTrack (0, false);
    EXPECT_EQ (first, 0); // index 0 is a track, not a failure
    EXPECT_GE (first, 0);
    EXPECT_TRUE (CScore::InsertTrackProblem (first).isEmpty());
    ASSERT_EQ (score.GetTracks().Count(), 4);
    EXPECT_EQ (score.GetTracks()[1].GetName(), "A");
    EXPECT_EQ (score.GetTracks()[2].GetName(), "B");
    // With true as second argument the track goes after the given one, so asking at 3 gives 4;
    // with false it takes the given index itself.
    const int afterLast = score.InsertTrack (3, true);
    EXPECT_EQ (afterLast, 4);
    for (const auto& line : score.GetLines())
        EXPECT_EQ (line.numStaves, 5);
    for (const auto& t : score.GetTracks())
        EXPECT_EQ (t.Cells().Count(), 7);
    // Every track has its own id, taken from the growing counter.
    std::set<int> ids;
    // Indices 0, 3 and 4 are the three tracks inserted above, as A and B now stand at 1 and 2.
    // Equal ids would merge in the set and make it smaller than 3.
    for (const auto& t : score.GetTracks())
        if (t.GetIndex() == 0 || t.GetIndex() == 3 || t.GetIndex() == 4)
            ids.insert (t.uniqueId);
    EXPECT_EQ (ids.size(), 3u);
    EXPECT_CONSISTENT (score);
}

TEST_F (StructureEdit, The129thTrackIsRefusedWithAReason)
{
    // One track below the limit, so the next insertion still succeeds and takes the last free
    // index.
    score.BuildEmpty (CScore::kMaxTracks - 1, 1, 4, 4);
    EXPECT_EQ (score.InsertTrack (-1, false), CScore::kMaxTracks - 1);
    const auto before = ScoreXml (score);
    // Appending, inserting first, inserting after the last track and an index out of range all get
    // the same refusal once the score is full.
    for (const auto& args : std::vector<std::pair<int, bool>> {{-1, false}, {0, false}, {127, true}, {200, false}})
    {
        const int r = score.InsertTrack (args.first, args.second);
        EXPECT_EQ (r, CScore::kTrackRefused);
        EXPECT_FALSE (CScore::InsertTrackProblem (r).isEmpty());
    }
    EXPECT_EQ (score.GetTracks().Count(), CScore::kMaxTracks);
    EXPECT_EQ (ScoreXml (score), before);
    // Index 0 is a valid result of an insertion, so the failure code must differ from it.
    EXPECT_NE (CScore::kTrackFailed, 0);
    EXPECT_FALSE (CScore::InsertTrackProblem (CScore::kTrackFailed).isEmpty());
}

TEST_F (StructureEdit, ABracketSpanningTheInsertionPointTakesTheNewStaff)
{
    // Each pair is an insertion index and the span expected afterwards. The bracket covers staves
    // 0 and 1. Inserting at 1 falls inside it, and at 2 directly below its last staff; both widen
    // it to 3. Index 3 lies beyond it, and index 0 only pushes it down.
    for (const auto& c : std::vector<std::pair<int, int>> {{1, 3}, {2, 3}, {3, 2}, {0, 2}})
    {
        SCOPED_TRACE (c.first);
        score.BuildEmpty (4, 2, 4, 4);
        auto& bracket = score.GetLines()[0].GetStaffArray()->operator[] (0).brackets[0];
        bracket.type = 1;
        bracket.staffSpan = 2;
        score.InsertTrack (c.first, false);
        // The array is fetched again, since the bracket reference above was taken before the
        // insertion.
        const auto& staves = *score.GetLines()[0].GetStaffArray();
        // Inserted first, the bracket's staff moves down to 1.
        const auto& b = staves[c.first == 0 ? 1 : 0].brackets[0];
        EXPECT_EQ (b.staffSpan, c.second);
    }
}

TEST_F (StructureEdit, ANewTrackTakesTheKeyChangesOfTheScore)
{
    score.BuildEmpty (2, 7, 4, 2);
    // The real key change is in track 1 and the courtesy signature in track 0, so the new track
    // has to gather keys from the whole score and leave courtesy ones out.
    TItem key (CKeySig::kType, 0);
    auto* k = static_cast<CKeySig*> (key.Bar());
    k->key = 3;
    k->concertKey = 3;
    score.GetTrkBar (1, 5)->AddItem (*key);
    TItem courtesy (CKeySig::kType, 0);
    static_cast<CKeySig*> (courtesy.Bar())->SetFlag (CKeySig::kCourtesy, true);
    score.GetTrkBar (0, 3)->AddItem (*courtesy);
    const int t = score.InsertTrack (-1, false);
    ASSERT_EQ (t, 2);
    const auto codes5 = Codes (score.GetTrkBar (2, 5)->Items());
    EXPECT_EQ (std::count (codes5.begin(), codes5.end(), (int) CKeySig::kType), 1);
    EXPECT_EQ (static_cast<CKeySig*> (score.GetTrkBar (2, 5)->Items().FirstLive())->key, 3);
    const auto codes3 = Codes (score.GetTrkBar (2, 3)->Items());
    EXPECT_EQ (std::count (codes3.begin(), codes3.end(), (int) CKeySig::kType), 0);
}

TEST_F (StructureEdit, DeletingTracksKeepsStavesGroupsAndPartsInStep)
{
    score.BuildEmpty (3, 4, 4, 4);
    // The parts below name their tracks by id, so each track needs one of its own first.
    for (int t = 0; t < 3; ++t)
        score.AssignTrackId (t);
    // Only staff 1 is visible in the system.
    auto& staves = *score.GetLines()[0].GetStaffArray();
    staves[0].SetVisible (false);
    staves[1].SetVisible (true);
    staves[2].SetVisible (false);
    score.SetGroupNames ({TGroupName {}, TGroupName {}});
    auto groups = score.GetGroupNames();
    groups[0].topTrack = 0, groups[0].bottomTrack = 1;
    groups[1].topTrack = 2, groups[1].bottomTrack = 2;
    score.SetGroupNames (groups);
    score.SetPartList ({});
    // One part holds only the track to be deleted, the other holds it together with track 2. The
    // first must disappear and the second shrink to one track.
    TPartInfo only1, both;
    only1.trackCount = 1;
    only1.tracks[0].trackId = score.GetTracks()[1].uniqueId;
    both.trackCount = 2;
    both.tracks[0].trackId = score.GetTracks()[1].uniqueId;
    both.tracks[1].trackId = score.GetTracks()[2].uniqueId;
    score.InsertPart (score.GetPartCount(), only1);
    score.InsertPart (score.GetPartCount(), both);

    score.DeleteTrack (1);
    ASSERT_EQ (score.GetTracks().Count(), 2);
    EXPECT_EQ (score.GetLines()[0].numStaves, 2);
    EXPECT_TRUE ((*score.GetLines()[0].GetStaffArray())[1].IsVisible()); // the next staff shows
    // The second group had a single track from the start and is kept; only the group that shrinks
    // to one is dropped.
    ASSERT_EQ (score.GetGroupNames().size(), 1u); // the first group now holds one track
    EXPECT_EQ (score.GetGroupNames()[0].topTrack, 1); // the later group moved up
    ASSERT_EQ (score.GetParts().size(), 1u);
    EXPECT_EQ (score.GetParts()[0].trackCount, 1);
    // The remaining entry still names the former track 2, which now has index 1.
    EXPECT_EQ (score.GetParts()[0].tracks[0].trackId, score.GetTracks()[1].uniqueId);
    EXPECT_CONSISTENT (score);

    // The remaining track moves up to index 0, so deleting index 0 twice empties the score.
    // Measures and systems go with the last track, but one page stays.
    score.DeleteTrack (0);
    score.DeleteTrack (0);
    EXPECT_TRUE (score.GetTracks().IsEmpty());
    EXPECT_TRUE (score.GetBars().IsEmpty());
    EXPECT_TRUE (score.GetLines().IsEmpty());
    EXPECT_EQ (score.GetPages().Count(), 1);
    // A track inserted into the empty document makes a new score of four measures.
    EXPECT_EQ (score.InsertTrack (-1, false), 0);
    EXPECT_EQ (score.GetTracks().Count(), 1);
    EXPECT_EQ (score.GetBars().Count(), 4);
}

TEST_F (StructureEdit, MovingATrackReordersTracksStavesAndParts)
{
    score.BuildEmpty (3, 4, 4, 4);
    const char* names[] = {"T0", "T1", "T2"};
    for (int t = 0; t < 3; ++t)
    {
        score.GetTracks()[t].SetName (names[t]);
        score.AssignTrackId (t);
        (*score.GetLines()[0].GetStaffArray())[t].SetKey (1 + t); // a mark that moves with the staff
    }
    score.SetPartList ({});
    for (int t = 0; t < 3; ++t)
    {
        TPartInfo p;
        p.name = names[t];
        p.tracks[0].trackId = score.GetTracks()[t].uniqueId;
        score.InsertPart (score.GetPartCount(), p);
    }
    // Records each notification as text, so that the number, kind and arguments of the calls are
    // compared at once.
    struct CViews : IStructureViews
    {
        std::vector<std::string> calls;
        void TrackInserted (CScore&, int t) override { calls.push_back ("insert " + std::to_string (t)); }
        void TrackDeleted (CScore&, int t) override { calls.push_back ("delete " + std::to_string (t)); }
        void TrackMoved (CScore&, int a, int b) override
        {
            calls.push_back ("move " + std::to_string (a) + " " + std::to_string (b));
        }
    } views;
    SetStructureViews (&views);
    score.MoveTrack (0, 2);
    score.MoveTrack (1, 1); // nothing
    EXPECT_EQ (views.calls, (std::vector<std::string> {"move 0 2"}));
    // The tracks between the two places move up by one: T0, T1, T2 becomes T1, T2, T0.
    EXPECT_EQ (score.GetTracks()[0].GetName(), "T1");
    EXPECT_EQ (score.GetTracks()[1].GetName(), "T2");
    EXPECT_EQ (score.GetTracks()[2].GetName(), "T0");
    // Staff keys were set to 1, 2 and 3, so key 1 in the last staff shows that the staff moved
    // with its track.
    EXPECT_EQ ((*score.GetLines()[0].GetStaffArray())[2].GetKey(), 1);
    EXPECT_EQ ((*score.GetLines()[0].GetStaffArray())[0].GetKey(), 2);
    EXPECT_EQ (score.GetParts()[0].name, "T1");
    EXPECT_EQ (score.GetParts()[2].name, "T0");
    // The current position ends on the moved track at its new index.
    EXPECT_EQ (score.GetCurrentPos().track, 2);
    EXPECT_CONSISTENT (score);
}
