/*
 * Runs edits on a small score through its undo list and compares the score's XML text before the
 * edit, after it, and after undo and redo. An edit is a function wrapped in a task: the fixture
 * begins the task on its score, DoTask runs it, and the function saves each part before changing
 * it, since undo gives back what was saved. UndoTask and RedoTask take no score and work on the
 * current one, which the fixture sets. Further tests cover which entries the list keeps under its
 * count and memory limits, the current task, repaint areas and audition.
 */
#include "support/CheckedXmlOut.h"
#include "ModelTestSupport.h"

#include "edit/ScoreTask.h"
#include "items/RawNote.h"
#include "util/Xml.h"
#include "edit/UndoList.h"

#include <cstring>
#include <functional>
#include <stdexcept>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The document's structure and contents as XML text.
juce::String DocumentXml (const CScore& score)
{
    // Two scores count as equal in these tests when this text is equal. Of a track it holds the
    // name and the cells; page items and hit points are not in it, so their test checks them
    // directly.
    XmlTree rootTree ("Document");
    auto& root = *rootTree.Root();
    for (const auto& t : score.GetTracks())
    {
        auto* e = root.createNewChildElement ("Track");
        e->setAttribute ("name", t.GetName());
        for (const auto& c : t.Cells())
            test::WriteChecked (*e, [&] (XmlOut& out) { c.WriteXml (out); });
    }
    for (const auto& b : score.GetBars())
        test::WriteChecked (root, [&] (XmlOut& out) { b.WriteXml (out); });
    for (const auto& l : score.GetLines())
        test::WriteChecked (root, [&] (XmlOut& out) { l.WriteXml (out); });
    for (const auto& p : score.GetPages())
        test::WriteChecked (root, [&] (XmlOut& out) { p.WriteXml (out); });
    // With the current bar in the text, an undo that left the position where the edit moved it
    // would fail the comparison.
    root.setAttribute ("currentBar", score.GetCurrentPos().bar);
    return Text (root);
}

// A task whose change is a function; it counts its deletions.
class CTestTask : public CScoreTask
{
public:
    CTestTask (std::function<void (CTestTask&)> change, int* deleted = nullptr, bool cancel = false)
        : change (std::move (change)), deleted (deleted), cancel (cancel)
    {
    }
    ~CTestTask() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    // False stands for a cancelled dialog: DoTask then deletes the task without running or pushing
    // it.
    bool RunDialog() override { return ! cancel; }
    void Execute() override
    {
        // A change that throws never reaches SetChanged. One whose save was refused does, so it is
        // the task's own not-ok state that keeps it off the list.
        change (*this);
        SetChanged();
    }
    // The score is the one given to Begin, so Begin has to come first.
    CScore& Doc() { return *GetScore(); }

private:
    std::function<void (CTestTask&)> change;
    int* deleted;
    bool cancel;
};

class Undo : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Two tracks of six measures; the tests below count on both numbers.
        score.BuildEmpty (2, 6, 2, 2);
        // Each cell gets one item whose second value differs from cell to cell: cell 4 of track 1
        // gets 41, cell 4 of track 0 gets 40. The tests rely on the cell not being empty when they
        // ask for its first live item.
        for (auto& t : score.GetTracks())
            for (auto& c : t.Cells())
                c.AddItem (*TItem (20, c.GetIndex() * 10 + t.GetIndex(), 1).Bar());
        score.MakeCurrent();
    }
    void TearDown() override
    {
        score.ClearUndoList();
        ModelTest::TearDown();
    }
    std::unique_ptr<CTestTask> Task (const juce::String& name, std::function<void (CTestTask&)> change,
                                     int* deleted = nullptr, bool cancel = false)
    {
        auto task = std::make_unique<CTestTask> (std::move (change), deleted, cancel);
        // From here on the task is the score's running entry, even though it is not on the list
        // until DoTask or AddTask takes it.
        task->Begin (&score, name);
        return task;
    }
    CScore score;
};

void EditCellAndBar (CTestTask& t)
{
    auto& doc = t.Doc();
    // Saved before the change, or undo would have nothing to put back. A failing ASSERT leaves
    // just this function; the task and the test that called it go on.
    ASSERT_TRUE (t.SaveTrackBar (1, 3));
    doc.GetTrkBar (1, 3)->AddItem (*TItem (19, 480).Bar());
    // If this save replaced the first copy, undo would bring back a cell that already has the
    // added item.
    ASSERT_TRUE (t.SaveTrackBar (1, 3)); // a second save keeps the first copy
    doc.GetTrkBar (1, 3)->Items().FirstLive()->SetColour (5);
    ASSERT_TRUE (t.SaveBar (2));
    doc.GetBars()[2].AddItem (*TItem (10, 0).Bar());
    // Moves the position as well, so undo must return to the old bar, which DocumentXml records.
    doc.SetCurrent (1, 3, 480);
    doc.Renumber();
}
} // namespace

TEST_F (Undo, UndoAndRedoGiveBackTheDocumentExactly)
{
    const auto before = DocumentXml (score);
    CUndoList (score).DoTask (Task ("Edit", EditCellAndBar));
    const auto after = DocumentXml (score);
    // Without a visible change the comparisons after undo and redo would pass for nothing.
    ASSERT_NE (before, after);
    EXPECT_TRUE (score.IsModified());

    UndoTask();
    EXPECT_EQ (DocumentXml (score), before);
    RedoTask();
    EXPECT_EQ (DocumentXml (score), after);
    // A second undo shows that redo put the old state back into the task and did not use it up.
    UndoTask();
    EXPECT_EQ (DocumentXml (score), before);
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
}

TEST_F (Undo, UndoAndRedoAfterASaveMarkTheDocumentChanged)
{
    CUndoList (score).DoTask (Task ("Edit", EditCellAndBar));
    // The order counts: redo has something to do because undo ran just before it.
    const std::pair<const char*, void (*)()> steps[] = {{"undo", UndoTask}, {"redo", RedoTask}};
    for (const auto& [name, step] : steps)
    {
        // As a save leaves the document.
        score.SetModifiedAndUnsaved (false);
        step();
        EXPECT_TRUE (score.IsModified()) << name;
        EXPECT_TRUE (score.IsModifiedSinceSave()) << name;
    }
    // Nothing left to redo: nothing changes, nothing is marked.
    score.SetModified (false);
    RedoTask();
    EXPECT_FALSE (score.IsModified());
}

TEST_F (Undo, StructureChangesAreUndoneAndCellsNotSavedStayLive)
{
    const auto before = DocumentXml (score);
    CUndoList (score).DoTask (Task ("Add Measure",
                        [] (CTestTask& t)
                        {
                            ASSERT_TRUE (t.SaveAll());
                            auto& doc = t.Doc();
                            doc.AppendBar();
                            // The appended measure must belong to a system, so the last one takes
                            // it in; the measure counts of the systems then still add up.
                            doc.GetLines()[doc.GetLines().Count() - 1].numBars += 1;
                            doc.Renumber();
                        }));
    ASSERT_EQ (score.GetBars().Count(), 7);
    const auto after = DocumentXml (score);
    UndoTask();
    EXPECT_EQ (score.GetBars().Count(), 6);
    EXPECT_EQ (DocumentXml (score), before);

    // An unsaved edit of a cell made while the task is undone stays across the redo.
    score.GetTrkBar (0, 0)->Items().FirstLive()->SetColour (9);
    RedoTask();
    EXPECT_EQ (score.GetBars().Count(), 7);
    EXPECT_EQ (score.GetTrkBar (0, 0)->Items().FirstLive()->colour, 9);
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
    // The colour is the one thing that differs from the text taken after the edit; with it back at
    // 0 the texts can be compared.
    score.GetTrkBar (0, 0)->Items().FirstLive()->SetColour (0);
    EXPECT_EQ (DocumentXml (score), after);
}

// Cells and measures saved whole before the structure is saved take their places in the
// saved structure, so the state from before the edit comes back in either order.
TEST_F (Undo, SavesBeforeAndAfterTheStructureGiveBackTheDocument)
{
    for (const bool structureFirst : { false, true })
    {
        SCOPED_TRACE (structureFirst ? "structure first" : "cells first");
        // Taken anew on each pass; the first pass ends undone, so both start from the same
        // document.
        const auto before = DocumentXml (score);
        CUndoList (score).DoTask (Task ("Edit and add",
                            [structureFirst] (CTestTask& t)
                            {
                                if (structureFirst)
                                    ASSERT_TRUE (t.SaveAll());
                                EditCellAndBar (t);
                                // By now cell (1, 3) already holds the added item and the new
                                // colour. The structure saved here has to take the earlier copy of
                                // that cell, or undo would restore the edited one.
                                if (! structureFirst)
                                    ASSERT_TRUE (t.SaveAll());
                                auto& doc = t.Doc();
                                doc.AppendBar();
                                doc.GetLines()[doc.GetLines().Count() - 1].numBars += 1;
                                doc.Renumber();
                            }));
        const auto after = DocumentXml (score);
        ASSERT_NE (before, after);
        UndoTask();
        EXPECT_EQ (DocumentXml (score), before);
        RedoTask();
        EXPECT_EQ (DocumentXml (score), after);
        UndoTask();
        EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
        // Drops the undone entry, so the second pass starts with an empty list.
        score.ClearUndoList();
    }
}

// A task that changes one cell holds that cell and its measure, whatever the size of the
// score.
TEST_F (Undo, AOneCellTaskHoldsWhatItSavedNotTheScore)
{
    std::vector<int64_t> held;
    for (const int measures : { 6, 600 })
    {
        CScore doc;
        doc.BuildEmpty (8, measures, 2, 2);
        doc.MakeCurrent();
        auto task = std::make_unique<CTestTask> (
            [] (CTestTask& t)
            {
                ASSERT_TRUE (t.SaveTrackBar (3, 4));
                t.Doc().GetTrkBar (3, 4)->AddItem (*TItem (20, 0).Bar());
            });
        // Begun by hand because the fixture's helper ties a task to the fixture's own score.
        task->Begin (&doc, "Note");
        CUndoList (doc).DoTask (std::move (task));
        ASSERT_EQ (doc.GetUndoCount(), 1);
        held.push_back (doc.GetUndoBytes());
        CUndoList (doc).Undo();
        // BuildEmpty leaves the cells empty and this score does not get the fixture's items, so
        // undo must end at 0.
        EXPECT_EQ (doc.GetTrkBar (3, 4)->CountItems(), 0);
        CUndoList (doc).Redo();
        EXPECT_EQ (doc.GetTrkBar (3, 4)->CountItems(), 1);
        doc.ClearUndoList();
    }
    // Equal sizes for 6 and 600 measures show that the cost does not grow with the score; the
    // limit on the next line rules out a cost that is constant but large.
    EXPECT_EQ (held[0], held[1]);
    EXPECT_LT (held[1], 64 * 1024);
}

// Past the memory budget the oldest entries go 99 at a time, as the count rule drops them.
TEST_F (Undo, TheMemoryBudgetDropsTheOldest)
{
    int deleted = 0;
    const auto push = [this, &deleted] (int i)
    { CUndoList (score).DoTask (Task (juce::String (i), [] (CTestTask& t) { t.SaveTrackBar (0, 0); }, &deleted)); };
    // One entry is pushed first to measure what an entry costs; the later ones save the same cell.
    push (0);
    const int64_t each = score.GetUndoBytes();
    ASSERT_GT (each, 0);
    // Room for 150 entries and a half. Task 150 is the 151st entry and goes past it, so 99 are
    // dropped and 52 stay; tasks 151 to 199 add 49 more, which gives 101 with task 99 as the
    // oldest.
    score.SetUndoBudget (each * 150 + each / 2);
    for (int i = 1; i < 200; ++i)
        push (i);
    EXPECT_EQ (deleted, 99);
    EXPECT_EQ (score.GetUndoCount(), 101);
    EXPECT_EQ (score.GetUndoIndex(), 101);
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "99");
    EXPECT_LE (score.GetUndoBytes(), score.GetUndoBudget());
    // One entry larger than the budget stays: it is the one the user can undo.
    score.SetUndoBudget (1);
    push (200);
    EXPECT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo 200");
}

// A step pushed before its change (the command floor's named steps) saves after it is
// listed: the budget still sees what it saved.
TEST_F (Undo, TheMemoryBudgetCountsWhatAStepSavedAfterItWasPushed)
{
    const auto pushThenSave = [this] (int i, int cells)
    {
        auto task = Task (juce::String (i), [] (CTestTask&) {});
        // AddTask takes over the task, so a plain pointer is kept to save through it once the list
        // owns it.
        auto* listed = task.get();
        CUndoList (score).AddTask (std::move (task));
        for (int b = 0; b < cells; ++b)
            ASSERT_TRUE (listed->SaveTrackBar (0, b));
    };
    pushThenSave (0, 0);
    const int64_t empty = score.GetUndoBytes();
    score.ClearUndoList();
    pushThenSave (0, 6);
    const int64_t full = score.GetUndoBytes();
    score.ClearUndoList();
    ASSERT_GT (full, empty);
    // Room for two full steps, an empty one and half the difference. If a full step took 10 and an
    // empty one 2, the budget would be 26: steps 1 to 3 take 22, step 4 fits while it is empty
    // with 24, and its saves then raise the total to 32.
    score.SetUndoBudget (full * 2 + empty + (full - empty) / 2);
    pushThenSave (1, 6);
    pushThenSave (2, 6);
    pushThenSave (3, 0);
    EXPECT_EQ (score.GetUndoCount(), 3); // two full steps and an empty one fit
    pushThenSave (4, 6);
    pushThenSave (5, 0); // the fourth step's saves put the list past the budget
    EXPECT_LE (score.GetUndoBytes(), score.GetUndoBudget());
    // The list is shorter than the 99 dropped at a time, so everything but the newest entry goes.
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "5");
    // Undo and erasing the redo tail keep the running total with the list.
    CUndoList (score).Undo();
    // Step 5 was undone, so this push erases it from the redo tail; its bytes have to leave the
    // total too. Steps 6 and 7 are what remains.
    pushThenSave (6, 1);
    pushThenSave (7, 0);
    EXPECT_EQ (score.GetUndoCount(), 2);
    // The newest entry is counted by hand, since no later push has come to count what it saved.
    score.RecountUndoEntry (*CUndoList (score).GetTaskAt (1));
    // Read before the full recount, which would set the total right whatever the pushes and drops
    // had made of it.
    const int64_t counted = score.GetCountedUndoBytes();
    score.RecountUndoEntries();
    EXPECT_EQ (counted, score.GetUndoBytes());
    EXPECT_EQ (score.GetCountedUndoBytes(), score.GetUndoBytes());
}

TEST_F (Undo, PageItemsAndHitPointsComeBack)
{
    score.GetPageItems().InsertAt (0, *TItem (20, 5).Bar());
    CHitPoint hit {};
    // Fills the hit point from the bytes of a raw item with the hit point's code, so it starts as
    // a record of the right kind before its text is set.
    std::memcpy (static_cast<void*> (&hit), TItem (CHitPoint::kCode, 0).Bar(), sizeof hit);
    hit.SetText ("Door");
    score.AddHitPoint (hit);
    CUndoList (score).DoTask (Task ("Page items",
                        [] (CTestTask& t)
                        {
                            ASSERT_TRUE (t.SavePageItems());
                            ASSERT_TRUE (t.SaveHitPoints());
                            auto& doc = t.Doc();
                            doc.GetPageItems().InsertAt (1, *TItem (19, 7).Bar());
                            doc.GetPageItems().FirstLive()->SetColour (3);
                            std::vector<CHitPoint> none;
                            // Swaps in an empty list. The old hit points end in the local vector
                            // and go with it, so undo can get them back from the saved copy alone.
                            doc.ExchangeHitPoints (none);
                        }));
    ASSERT_EQ (score.GetPageItems().Count(), 2);
    UndoTask();
    ASSERT_EQ (score.GetPageItems().Count(), 1);
    EXPECT_EQ (Codes (score.GetPageItems()), std::vector<int> { 20 });
    // The colour was set on the live item after the save; 0 here shows that the saved copy was not
    // changed along with it.
    EXPECT_EQ (score.GetPageItems().FirstLive()->colour, 0);
    ASSERT_EQ (score.GetHitPoints().size(), 1u);
    EXPECT_EQ (score.GetHitPoints()[0].GetText(), "Door");
    RedoTask();
    EXPECT_EQ (score.GetPageItems().Count(), 2);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
    EXPECT_EQ (Codes (score.GetPageItems()), (std::vector<int> { 20, 19 }));
    EXPECT_TRUE (score.GetHitPoints().empty());
}

TEST_F (Undo, PointersIntoTheModelDoNotOutliveAnExchange)
{
    CUndoList (score).DoTask (Task ("Structure", [] (CTestTask& t) { ASSERT_TRUE (t.SaveAll()); }));
    // Set after the task was pushed, so the position points into the very arrays that the undo is
    // about to swap out.
    score.SetCurrent (1, 4, 0);
    UndoTask();
    // The arrays the position pointed into now belong to the task; freeing the task
    // frees them. Reading through the position afterwards is only safe when the
    // exchange refreshed it.
    score.ClearUndoList();
    ASSERT_NE (score.GetCurrentPos().trkBarPtr, nullptr);
    EXPECT_EQ (score.GetCurrentPos().trkBarPtr->CountItems(), 1);
    // With -1 for both, the cell is looked up again at the current position, so a pointer left on
    // the old arrays would differ from it.
    EXPECT_EQ (score.GetCurrentPos().trkBarPtr, score.GetTrkBar (-1, -1));
}

TEST_F (Undo, APushDropsTheRedoTail)
{
    int deleted = 0;
    for (auto name : { "A", "B", "C" })
        CUndoList (score).DoTask (Task (name, [] (CTestTask& t) { t.SaveTrackBar (0, 0); }, &deleted));
    UndoTask();
    UndoTask();
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo A");
    EXPECT_EQ (CUndoList (score).GetRedoText(), "Redo B");
    CUndoList (score).DoTask (Task ("D", [] (CTestTask&) {}, &deleted));
    // After two undos just A is still done; pushing D deletes B and C and leaves A and D.
    EXPECT_EQ (deleted, 2);
    EXPECT_EQ (score.GetUndoCount(), 2);
    EXPECT_EQ (score.GetUndoIndex(), 2);
    EXPECT_EQ (CUndoList (score).GetRedoText(), "Redo");
}

TEST_F (Undo, TheLimitDropsTheOldest)
{
    int deleted = 0;
    for (int i = 0; i < CScore::kUndoLimit; ++i)
        CUndoList (score).AddTask (Task (juce::String (i), [] (CTestTask&) {}, &deleted));
    EXPECT_EQ (score.GetUndoIndex(), 1000);
    // The 1001st entry is one too many: 99 go and 902 stay. Tasks 0 to 98 are gone, so the first
    // is now "99".
    CUndoList (score).AddTask (Task ("last", [] (CTestTask&) {}, &deleted));
    EXPECT_EQ (deleted, 99);
    EXPECT_EQ (score.GetUndoCount(), 902);
    EXPECT_EQ (score.GetUndoIndex(), 902);
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "99");
}

TEST_F (Undo, NothingToUndoOrRedoChangesNothing)
{
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo");
    EXPECT_EQ (CUndoList (score).GetRedoText(), "Redo");
    const auto before = DocumentXml (score);
    UndoTask();
    RedoTask();
    CUndoList (score).DoTask (Task ("Edit", EditCellAndBar));
    // The edit is the newest entry and is done, so there is no redo and the index stays at 1.
    RedoTask();
    EXPECT_EQ (score.GetUndoIndex(), 1);
    UndoTask();
    // The second undo finds the index at 0 and must not move it below.
    UndoTask();
    EXPECT_EQ (score.GetUndoIndex(), 0);
    EXPECT_EQ (DocumentXml (score), before);
}

TEST_F (Undo, CancelledFailedAndThrowingTasksAreNotPushed)
{
    int deleted = 0;
    const auto before = DocumentXml (score);
    CUndoList (score).DoTask (Task ("Cancelled", EditCellAndBar, &deleted, true));
    EXPECT_EQ (deleted, 1);
    EXPECT_FALSE (score.IsModified());

    // A refused save leaves the task not ok: it runs but is never pushed.
    CUndoList (score).DoTask (Task ("Refused", [] (CTestTask& t) { EXPECT_FALSE (t.SaveTrackBar (0, 99)); }, &deleted));
    EXPECT_EQ (deleted, 2);

    // The exception does not leave DoTask. The edit made before the throw is taken back from its
    // saves, which the comparison with the first text proves.
    CUndoList (score).DoTask (Task ("Throws",
                        [] (CTestTask& t)
                        {
                            EditCellAndBar (t);
                            throw std::runtime_error ("fails half way");
                        },
                        &deleted));
    EXPECT_EQ (deleted, 3);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (DocumentXml (score), before);
    // The tasks are deleted, so the score must not go on naming one of them.
    EXPECT_EQ (score.GetCurrentTask(), nullptr);
}

TEST_F (Undo, TheRunningEntryIsTheCurrentTaskNotYetOnTheDocumentsList)
{
    auto task = Task ("A", [] (CTestTask&) {});
    auto* a = task.get();
    EXPECT_EQ (score.GetRunningEntry(), a); // begun, not pushed
    CUndoList (score).AddTask (std::move (task));
    EXPECT_EQ (score.GetCurrentTask(), a);
    EXPECT_EQ (score.GetRunningEntry(), nullptr);
    // Another document whose current task is this list's entry (a part view's step on
    // the full score's list) still runs it.
    CScore other;
    other.SetCurrentTask (a);
    // The same task is running for one document and not for the other: what decides is whether the
    // document's own list holds it.
    EXPECT_EQ (other.GetRunningEntry(), a);
    // The other score does not own the task, which is deleted with the entry below, so its pointer
    // is cleared first.
    other.SetCurrentTask (nullptr);
    // Dropping the entry leaves no current task naming it.
    score.RemoveLastTask();
    EXPECT_EQ (score.GetCurrentTask(), nullptr);
    EXPECT_EQ (score.GetRunningEntry(), nullptr);
}

TEST_F (Undo, RemovingTheLastTaskKeepsTheIndexInTheList)
{
    for (auto name : { "A", "B", "C" })
        CUndoList (score).AddTask (Task (name, [] (CTestTask&) {}));
    UndoTask();
    UndoTask(); // index 1; B and C undone
    // Removes C, the last entry of the list, although it is undone; the index of 1 still fits the
    // two that remain.
    RemoveLastTask();
    EXPECT_EQ (score.GetUndoCount(), 2);
    EXPECT_EQ (score.GetUndoIndex(), 1); // B stays undone and can be redone
    EXPECT_EQ (CUndoList (score).GetRedoText(), "Redo B");
    // Three calls for two entries: B goes, then A, which takes the index from 1 to 0, and the
    // third finds an empty list.
    RemoveLastTask();
    RemoveLastTask();
    RemoveLastTask();
    EXPECT_EQ (score.GetUndoIndex(), 0);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo");
}

namespace
{
// The refresh turns cell, system and page entries into repaint areas of their pages.
TEST_F (Undo, RefreshRepaintsTheAreasOfCellsSystemsAndPages)
{
    score.Relayout();
    auto task = Task ("Areas", [] (CTestTask&) {});
    const int lastBar = score.GetBars().Count() - 1;
    task->AddCellUpdate (1, lastBar);
    task->AddLineUpdate (0);
    task->AddKindUpdate (7, 0);
    task->AddCellUpdate (5, 0);     // no such track: no area
    task->AddUpdate ({ 0, 0, 0, {} }); // kind 0 adds nothing
    task->Refresh();
    const auto& seen = task->GetRepaintAreas();
    // Five updates give three areas, in the order they were added; track 5 does not exist in a
    // score of two tracks.
    ASSERT_EQ (seen.size(), 3u);
    EXPECT_EQ (seen[0].page, score.GetPageOfBar (lastBar));
    EXPECT_GT (seen[0].area.getWidth(), 0);
    EXPECT_GT (seen[0].area.getHeight(), 0);
    EXPECT_GT (seen[1].area.getWidth(), seen[0].area.getWidth()); // the system is wider than a measure
    EXPECT_TRUE (seen[2].area.contains (seen[1].area.getCentre()));
}
} // namespace

TEST_F (Undo, AuditionPlaysTheHeadsOfNotesOfPitchedTracksOnly)
{
    struct TPlayed
    {
        int pitch, velocity, voice;
        bool operator== (const TPlayed&) const = default;
    };
    std::vector<TPlayed> played;
    // The audition settings are shared by all tasks, so the test has to put them back at the end.
    auto& audition = CScoreTask::GetAudition();
    audition.enabled = true;
    audition.playNote = [&played] (CTrack&, int pitch, int velocity, int voice)
    { played.push_back ({pitch, velocity, voice}); };

    TItem chord (144, 0, 2);
    auto& n = static_cast<CRawNote&> (*chord.Bar());
    n.headCount = 2;
    n.Head (0).pitch = 60;
    n.Head (0).onVelocity = 90;
    n.Head (1).pitch = 64;
    n.Head (1).onVelocity = 70;
    // The size of a note depends on its head count, so it is computed again once the heads are
    // filled in.
    n.SetSize (n.ComputeSize());
    auto task = Task ("Audition", [] (CTestTask&) {});
    score.SetCurrent (0, 0, 0);

    task->AuditionHead (n, 1);
    task->AuditionHead (n, CScoreTask::kAllHeads, false);
    task->AuditionHead (n, 5); // no such head
    task->AuditionHead (*TItem (20, 0).Bar(), 0); // not a note
    // Head 1 sounds with its own velocity. With all heads and false, each head is sent with
    // velocity 0. The missing head and the item that is not a note add nothing.
    EXPECT_EQ (played, (std::vector<TPlayed>{{64, 70, 2}, {60, 0, 2}, {64, 0, 2}}));

    played.clear();
    score.GetTracks()[0].trackType = 4; // drum kit
    task->AuditionHead (n, 0);
    // Back to a pitched track, so that in the next call the disabled audition alone keeps it
    // silent.
    score.GetTracks()[0].trackType = 0;
    audition.enabled = false;
    task->AuditionHead (n, 0);
    EXPECT_TRUE (played.empty());
    // The playNote function refers to the local list of played notes, so it must not stay set
    // after this test.
    audition.Reset();
}

TEST_F (Undo, OrphanNodesAreKeptExceptMinusOne)
{
    auto task = Task ("Nodes", [] (CTestTask&) {});
    for (int id : {3, -1, 7})
        task->AddOrphanNode (id);
    EXPECT_EQ (task->GetOrphanNodes(), (std::vector<int32_t>{3, 7}));
}
