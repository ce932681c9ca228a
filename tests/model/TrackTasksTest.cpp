/*
 * Runs the track edits that work through the installed track tasks: changing a drum part's voice,
 * and turning the raw notes of a selection into notes. The fixture builds one track of three bars
 * and installs the tasks for the length of a test. The tests make an edit, count the entries of
 * the score's undo list and, where undo is the point, step back and forward while reading the bar
 * cells again.
 */
#include "NoteFixture.h"

#include "edit/ScoreTask.h"
#include "edit/TrackTasks.h"
#include "model/TrackTasks.h"
#include "edit/UndoList.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class TrackTasksTest : public ModelTest
{
protected:
    CScore s;
    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (1, 3, 4, 4);
        Model().shownScore = &s;
        InstallTrackTasks();
    }
    void TearDown() override
    {
        // The tasks are reached through a global, so they are taken out before the next fixture
        // starts.
        SetTrackTasks (nullptr);
        ModelTest::TearDown();
    }
    CTrkBar& Cell (int b) { return *s.GetTrkBar (0, b); }
    // Lists the voices of the notes in cell order and leaves out raw notes and rests, so one
    // comparison checks both the number of notes and their voices.
    std::vector<int> VoicesOf (int b)
    {
        std::vector<int> out;
        for (auto* n : LiveOf (Cell (b), 144))
            out.push_back (n->GetVoice());
        return out;
    }
};

TEST_F (TrackTasksTest, ADrumVoiceChangeIsOneUndoEntry)
{
    // Once the task has run, the tests below fetch the track from the score again instead of using
    // this reference.
    auto& t = s.GetTracks()[0];
    t.trackType = 3;
    t.drumMap[4] = TDrumPart{42, 6, 5, 0, 0};
    Cell (0).Items().InsertItemSorted (*TNoteOf (144, 0, 3, 42, 5, 0).Bar());
    Cell (2).Items().InsertItemSorted (*TNoteOf (144, 0, 3, 42, 5, 0).Bar());
    // This note has another pitch than part 4, so it must stay in voice 0 while its neighbour in
    // the same bar moves.
    Cell (2).Items().InsertItemSorted (*TNoteOf (144, 480, 3, 36, -7, 0).Bar());

    t.SetDrumPartVoice (4, 1);
    // Notes change in two bars and the part changes in the track, yet one undo has to take all of
    // it back.
    EXPECT_EQ (s.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (s).GetUndoText(), "Undo Change Voice");
    EXPECT_EQ (s.GetTracks()[0].GetDrumPartVoice (4), 1);
    EXPECT_EQ (VoicesOf (0), (std::vector<int>{1}));
    EXPECT_EQ (VoicesOf (2), (std::vector<int>{1, 0}));
    // The cell keeps its own record of the voices in use, which has to follow the moved note.
    EXPECT_EQ (Cell (2).usedVoices[1], 1);

    CUndoList (s).Undo();
    EXPECT_EQ (s.GetTracks()[0].GetDrumPartVoice (4), 0);
    EXPECT_EQ (VoicesOf (0), (std::vector<int>{0}));
    EXPECT_EQ (VoicesOf (2), (std::vector<int>{0, 0}));

    CUndoList (s).Redo();
    EXPECT_EQ (s.GetTracks()[0].GetDrumPartVoice (4), 1);
    EXPECT_EQ (VoicesOf (2), (std::vector<int>{1, 0}));
}

TEST_F (TrackTasksTest, NotationOfTheSelectionLeavesVoicesWithoutRawNotesAlone)
{
    // An empty voice gains no rests, and a raw note becomes a note.
    Cell (1).Items().InsertItemSorted (*TNoteOf (112, 0, 3, 60, -6, 2).Bar());
    s.GetSelection().SelectTrackRange (0, 0, 0, 8, false);
    TrackTasks()->NotateSelection (s);
    EXPECT_TRUE (LiveOf (Cell (1), 112).empty());
    ASSERT_FALSE (LiveOf (Cell (1), 144).empty());
    // Notation may add rests around the new note, but only in voice 2, where the raw note was.
    for (int b = 0; b < 3; ++b)
        for (auto* i : LiveOf (Cell (b), 128))
            EXPECT_EQ (i->GetVoice(), 2);
}

// The notation is undone: by an entry of its own, or with the task being built.
TEST_F (TrackTasksTest, NotationOfTheSelectionIsUndone)
{
    for (bool inTask : {false, true})
    {
        Cell (1).Items().InsertItemSorted (*TNoteOf (112, 0, 3, 60, -6, 0).Bar());
        s.GetSelection().SelectTrackRange (0, 0, 0, 8, false);
        std::unique_ptr<CScoreTask> outer;
        if (inTask)
        {
            // The outer task is begun before the notation runs, so that the notation joins it and
            // adds no entry of its own.
            outer = std::make_unique<CScoreTask>();
            ASSERT_TRUE (outer->Begin (&s, "Drum Map"));
        }
        TrackTasks()->NotateSelection (s);
        ASSERT_TRUE (LiveOf (Cell (1), 112).empty()) << inTask;
        if (outer != nullptr)
        {
            EXPECT_EQ (s.GetUndoCount(), 0) << "the task being built holds the notation";
            // The task is marked as changed before the undo list takes ownership of it; outer is
            // null afterwards.
            outer->SetChanged();
            CUndoList (s).AddTask (std::move (outer));
        }
        ASSERT_EQ (s.GetUndoCount(), 1) << inTask;
        CUndoList (s).Undo();
        EXPECT_EQ (LiveOf (Cell (1), 112).size(), 1u) << inTask;
        EXPECT_TRUE (LiveOf (Cell (1), 144).empty()) << inTask;
        CUndoList (s).Redo();
        EXPECT_TRUE (LiveOf (Cell (1), 112).empty()) << inTask;
        // The second pass needs the same empty start. The undo list is dropped first, then the
        // items are marked deleted and removed by Compact.
        s.ClearUndoList();
        for (int b = 0; b < 3; ++b)
        {
            Cell (b).MarkAllDeleted();
            Cell (b).Compact();
        }
    }
    // A document that is not shown (one being imported) opens notated, with no step.
    Cell (1).Items().InsertItemSorted (*TNoteOf (112, 0, 3, 60, -6, 0).Bar());
    s.GetSelection().SelectTrackRange (0, 0, 0, 8, false);
    Model().shownScore = nullptr;
    // The flag is cleared after the insertion, so a modified score at the end could only come from
    // the notation.
    s.SetModified (false);
    TrackTasks()->NotateSelection (s);
    EXPECT_TRUE (LiveOf (Cell (1), 112).empty());
    EXPECT_EQ (s.GetUndoCount(), 0);
    EXPECT_FALSE (s.IsModified());
}
} // namespace
