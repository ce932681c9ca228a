/*
 * Erases notes, chord heads, barlines and hit points through their tasks, and checks what is left,
 * what undo restores and which hits are refused. The hit record in EditState() is the input: a
 * test fills it, Run starts the task and hands it to the undo list, and the task works on whatever
 * the record names. A successful erase clears the record, so it has to be filled again before the
 * next one. Snapshots from ScoreXml taken before and after show whether the score changed or came
 * back exactly.
 */
#include "EditFixture.h"

#include "edit/EraseTask.h"
#include "edit/TieTask.h"
#include "util/CommandIds.h"
#include "model/TrkBar.h"
#include "edit/UndoList.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class EraseTaskTest : public EditTest
{
protected:
    // The result of Start is not looked at and the task goes to DoTask in either case, so refusals
    // are judged by an unchanged score and an undo count of 0.
    template <class Task> void Run (const char* name, int cmd)
    {
        auto task = std::make_unique<Task>();
        task->Start (&score, name, cmd, -1);
        CUndoList (score).DoTask (std::move (task));
    }
    // With the default index the hit means the whole item; an index from 0 up means one head of a
    // chord. Clear comes first so that no kind or measure from an earlier hit stays in the record.
    void HitItem (CBarItem* i, int index = -0x7fff)
    {
        auto& hit = EditState().hit;
        hit.Clear();
        hit.item = i;
        hit.index = index;
        hit.valid = true;
    }
};

TEST_F (EraseTaskTest, ErasingANoteLeavesARestInItsPlaceAndUndoRestoresIt)
{
    // A second note at clock 480 stays behind, so the cell is not emptied and the rest has to fill
    // the gap from clock 0 up to it.
    score.GetTrkBar (1, 2)->AddItem (*TRecord (ItemType::kNote, 480, 0, 80));
    score.GetTrkBar (1, 2)->RecalcClocks();
    // The cell of the hit has to be current: a note of another cell is refused, as the test of
    // stale hits below shows.
    score.SetCurrent (1, 2, -1);
    const auto before = ScoreXml (score);
    HitItem (Items (score, 1, 2, ItemType::kNote)[0]);
    Run<CEraseTask> ("Delete Items", EditCommand::kEraseItem);
    ASSERT_EQ (Items (score, 1, 2, ItemType::kNote).size(), 1u);
    EXPECT_EQ (Pitch (1, 2), 80);
    ASSERT_FALSE (Items (score, 1, 2, ItemType::kRest).empty()) << "the gap is filled with rests";
    EXPECT_EQ (Items (score, 1, 2, ItemType::kRest)[0]->clock, 0);
    EXPECT_FALSE (EditState().hit.valid) << "the hit record is cleared after the erase";
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (EraseTaskTest, OneHeadOfAChordGoes)
{
    auto* cell = score.GetTrkBar (0, 0);
    // Head (0) is copied into a local, so changing its pitch and staff position leaves the
    // existing head alone until AddHeadSlots adds the copy as a second one.
    auto head = static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0])->Head (0);
    head.pitch = 64;
    head.sPos = 1;
    cell->AddHeadSlots (Items (score, 0, 0, ItemType::kNote)[0], &head, 1);
    // Looks the chord up on each use, because an erase or an undo may replace the record it stands
    // in.
    auto chord = [this] { return static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0]); };
    ASSERT_EQ (chord()->GetHeadCount(), 2);
    // Either head erased leaves the other, whichever index it had; undo brings both back.
    for (int hit : { 1, 0 })
    {
        // Both pitches are read as plain numbers before the erase, since the heads move up
        // afterwards: with head 0 erased, the kept head 1 is found at index 0.
        const int erased = chord()->Head (hit).pitch, kept = chord()->Head (1 - hit).pitch;
        ASSERT_NE (erased, kept);
        HitItem (chord(), hit);
        Run<CEraseTask> ("Delete Items", EditCommand::kEraseItem);
        auto notes = Items (score, 0, 0, ItemType::kNote);
        ASSERT_EQ (notes.size(), 1u) << "head " << hit;
        ASSERT_EQ (chord()->GetHeadCount(), 1) << "head " << hit;
        EXPECT_EQ (chord()->Head (0).pitch, kept) << "head " << hit << " (pitch " << erased << ") went";
        // Gives the chord its two heads back, which the next pass needs.
        CUndoList (score).Undo();
        ASSERT_EQ (chord()->GetHeadCount(), 2);
    }
}

TEST_F (EraseTaskTest, AnErasedHeadOrNoteTakesItsTieAndTheFlagAtTheOtherEnd)
{
    // A chord C4 + C#4 in measure 0, its C#4 tied to the C#4 that starts measure 1.
    auto* cell = score.GetTrkBar (0, 0);
    // The added head gets pitch 61 and the staff position of the first note in measure 1, so the
    // two can be tied. The other head has pitch 60 and no partner there, hence one tie in all.
    auto head = static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0])->Head (0);
    head.pitch = 61;
    head.sPos = static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0])->Head (0).sPos;
    cell->AddHeadSlots (Items (score, 0, 0, ItemType::kNote)[0], &head, 1);
    score.Relayout();
    score.GetSelection().ExtendBounds (*Items (score, 0, 0, ItemType::kNote)[0], -1, cell);
    // The tie is made by its own task rather than by hand, so the tie item and the flag on the
    // next note are set together.
    Run<CAddTieTask> ("Tie", cmd::TieForward);
    score.GetSelection().DeselectAll();
    // Emptied so that the erase below is step 1 and its undo cannot reach back to the tie.
    score.ClearUndoList();
    auto chord = [this] { return static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0]); };
    auto next = [this] { return static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0]); };
    ASSERT_EQ (Items (score, 0, 0, ItemType::kTie).size(), 1u);
    ASSERT_TRUE (next()->Head (0).TieIn());
    // The order of the two heads is not taken for granted: the tied one is found by its pitch.
    const int tied = chord()->Head (0).pitch == 61 ? 0 : 1;
    const auto before = ScoreXml (score);
    // The tied head alone, then the whole chord.
    for (const int index : { tied, -0x7fff })
    {
        SCOPED_TRACE (index);
        score.SetCurrent (0, 0, -1);
        HitItem (chord(), index);
        Run<CEraseTask> ("Delete Items", EditCommand::kEraseItem);
        const auto notes = Items (score, 0, 0, ItemType::kNote);
        // One erased head leaves the chord's other head, pitch 60; the default index takes the
        // whole chord.
        if (index >= 0)
        {
            ASSERT_EQ (notes.size(), 1u);
            ASSERT_EQ (chord()->GetHeadCount(), 1);
            EXPECT_EQ (chord()->Head (0).pitch, 60);
        }
        else
            EXPECT_TRUE (notes.empty());
        EXPECT_TRUE (Items (score, 0, 0, ItemType::kTie).empty()) << "the tie went with its head";
        EXPECT_FALSE (next()->Head (0).TieIn()) << "the tied note is no longer tied in";
        ASSERT_EQ (score.GetUndoCount(), 1);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << "undo brings the head, its tie and the flag back";
        // The second pass expects a count of 1 again.
        score.ClearUndoList();
    }
}

TEST_F (EraseTaskTest, StaleOrOutOfRangeHitChangesNothing)
{
    const auto before = ScoreXml (score);
    struct Case
    {
        // A function rather than a finished record, because all cases share the one hit record and
        // it has to be filled just before its own run.
        const char* what;
        std::function<void()> hit;
    };
    TRecord stray (ItemType::kNote, 0);
    // The records are complete and marked valid except in the first case, so the flag alone is not
    // enough: the item's buffer, its cell and the head index have to be checked too.
    const Case cases[] = {
        { "no hit", [] { EditState().hit.Clear(); } },
        { "an item of another buffer", [&] { HitItem (stray.Bar()); } },
        { "a head the note does not have", [&] { HitItem (Items (score, 0, 0, ItemType::kNote)[0], 9); } },
        { "a note of another cell", [&] { HitItem (Items (score, 1, 3, ItemType::kNote)[0]); } },
    };
    for (const auto& c : cases)
    {
        c.hit();
        Run<CEraseTask> ("Delete Items", EditCommand::kEraseItem);
        EXPECT_EQ (ScoreXml (score), before) << c.what;
        EXPECT_EQ (score.GetUndoCount(), 0) << c.what;
    }
}

TEST_F (EraseTaskTest, RepeatingAnEraseAfterUndoFindsNoStaleRecord)
{
    HitItem (Items (score, 0, 0, ItemType::kNote)[0]);
    Run<CEraseTask> ("Delete Items", EditCommand::kEraseItem);
    CUndoList (score).Undo();
    const auto after = ScoreXml (score);
    // Run again without a new HitItem: the undo brought the note back but not the record, so the
    // repeat finds nothing to erase.
    Run<CEraseTask> ("Delete Items", EditCommand::kEraseItem);
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (EraseTaskTest, BarlineEraseClearsLeftThenRight)
{
    score.SetCurrent (0, 1, -1);
    score.GetBars()[1].SetLeftType (2);
    score.GetBars()[1].SetRightType (3);
    auto& hit = EditState().hit;
    // The hit is the same in both passes; what the measure still has decides the side. The types
    // go from 2 and 3 to 0 and 3, then to 0 and 0, one undo step each time.
    for (auto expected : { std::pair { 0, 3 }, std::pair { 0, 0 } })
    {
        hit.Clear();
        hit.kind = 1;
        hit.bar = 1;
        hit.valid = true;
        Run<CEraseBarTask> ("Delete Measure Item", EditCommand::kEraseBarItem);
        EXPECT_EQ (score.GetBars()[1].GetLeftType(), expected.first);
        EXPECT_EQ (score.GetBars()[1].GetRightType(), expected.second);
    }
    EXPECT_EQ (score.GetUndoCount(), 2);
    CUndoList (score).Undo();
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetBars()[1].GetLeftType(), 2);
    EXPECT_EQ (score.GetBars()[1].GetRightType(), 3);
}

TEST_F (EraseTaskTest, HitPointOutOfRangeIsRefusedAndAGoodOneRenamesTheStep)
{
    auto& hit = EditState().hit;
    hit.kind = 9;
    // The list holds no hit points yet, so index 3 is out of range and no step is made.
    hit.index = 3;
    hit.valid = true;
    Run<CEraseBarTask> ("Delete Measure Item", EditCommand::kEraseBarItem);
    EXPECT_EQ (score.GetUndoCount(), 0);
    score.AddHitPoint (CHitPoint {});
    hit.kind = 9;
    hit.index = 0;
    hit.valid = true;
    Run<CEraseBarTask> ("Delete Measure Item", EditCommand::kEraseBarItem);
    EXPECT_TRUE (score.GetHitPoints().empty());
    // The task was started as "Delete Measure Item"; the step carries the name of what was really
    // removed.
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Remove Hit Point");
}
} // namespace
