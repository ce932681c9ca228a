// Set Tempo: a new mark at the current place, a mark edited in place, one mark over a
// range removing the marks there, the default range up to the next other tempo, and a
// refused Done answered with the alert; each one undo step.

#include "EditFixture.h"

#include "edit/EditState.h"
#include "edit/ItemDialogs.h"
#include "edit/TempoTask.h"
#include "edit/UndoList.h"
#include "model/Bar.h"
#include "model/PlaybackLink.h"
#include "support/CountingPrompt.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Drives the Set Tempo task with a replaced dialog and a prompt that counts alerts. A test places
// marks with AddMark, sets the reply with Answer or its own runDialog, calls Run, and then
// compares shown, the marks and the score's XML.
class TempoTaskTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetPrompt (&prompt);
    }
    void TearDown() override
    {
        // The prompt is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        SetPrompt (nullptr);
        EditTest::TearDown();
    }
    // Builds the mark in a local buffer and inserts it into the measure's list, then refreshes the
    // item cache for the new content. The buffer is gone on return, so tests reach the mark
    // through Marks. A failed ASSERT here leaves this helper but not the test that called it.
    void AddMark (int bar, int value, int clock = 0)
    {
        alignas (8) uint8_t bytes[CTempo::kSize + 16] {};
        auto* mark = reinterpret_cast<CTempo*> (ConstructItemByType (CTempo::kType, reinterpret_cast<CScoreItem*> (bytes), (int) sizeof bytes));
        mark->InitTempo (value, 3, false);
        mark->InitItem (0, clock, 0);
        ASSERT_NE (score.GetBars()[bar].Items().InsertItemSorted (*mark), nullptr);
        score.GetBars()[bar].UpdateItemCache();
    }
    // Collects the measure's tempo marks in list order, passing over deleted items. The pointers
    // lead into the list, so they are fetched again after a task has run.
    std::vector<CTempo*> Marks (int bar)
    {
        std::vector<CTempo*> out;
        score.GetBars()[bar].Items().ForEachLive ([&] (CBarItem& i)
                                             {
                                                 if (i.type == CTempo::kType)
                                                     out.push_back (static_cast<CTempo*> (&i));
                                             });
        return out;
    }
    // Answers with a tempo (and a range when given, 0-based).
    void Answer (int value, int first = -1, int last = -1)
    {
        // The numbers are captured by value because the hook is called long after Answer has
        // returned.
        TempoHooks().runDialog = [=, this] (TTempoChoice& c)
        {
            // Stored before the reply is written, so shown is what the dialog would have opened
            // with.
            shown = c;
            c.Mark().SetValue (value);
            // Without a first measure the range the task proposed stays as it is, and last is
            // ignored.
            if (first >= 0)
                c.firstBar = first, c.lastBar = last;
            return true;
        };
    }
    // Start shows the dialog and returns false on Cancel, in which case the task is dropped and
    // never reaches the undo list. Otherwise true means that exactly one step was added.
    bool Run()
    {
        auto task = std::make_unique<CTempoTask>();
        if (! task->Start (&score, "Set Tempo", cmd::SetTempo, 0))
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    CountingPrompt prompt;
    TTempoChoice shown;
};

TEST_F (TempoTaskTest, ANewMarkGoesIntoTheCurrentMeasure)
{
    const auto before = ScoreXml (score);
    score.SetCurrent (0, 1, 0);
    Answer (9000, 1, 1);
    ASSERT_TRUE (Run());
    EXPECT_FALSE (shown.editing);
    ASSERT_EQ (Marks (1).size(), 1u);
    EXPECT_EQ (Marks (1)[0]->GetValue(), 9000);
    // Offsets grow downwards, so a mark above the staff has a negative one.
    EXPECT_LT (Marks (1)[0]->vOffset, -200) << "a new mark stands above the staff's top line";
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Set Tempo");
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

// The existing mark and the current position are both at clock 0 of measure index 1, so the task
// takes that mark over instead of adding another.
TEST_F (TempoTaskTest, TheMarkAtTheCurrentClockIsEditedInPlace)
{
    AddMark (1, 12000);
    const auto before = ScoreXml (score);
    score.SetCurrent (0, 1, 0);
    Answer (15000, 1, 1);
    ASSERT_TRUE (Run());
    EXPECT_TRUE (shown.editing);
    // shown was copied before Answer wrote 15000, hence the old value.
    EXPECT_EQ (shown.Mark().GetValue(), 12000) << "the dialog opens on the mark";
    ASSERT_EQ (Marks (1).size(), 1u) << "no second mark";
    EXPECT_EQ (Marks (1)[0]->GetValue(), 15000);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (TempoTaskTest, TheDialogOpensBesideTheEditedMarkElseAtTheCurrentSlot)
{
    const juce::Rectangle<int> slot (300, 180, 1, 1), markRect (420, 150, 60, 30);
    const CBarItem* placed = nullptr;
    TempoHooks().currentSlotOnScreen = [slot] { return slot; };
    // Records which item the task asks about, which tells the two ways of placing the dialog
    // apart.
    ItemDialogs().itemRectOnScreen = [&] (juce::Rectangle<int>& out, const CScoreItem& item)
    {
        placed = static_cast<const CBarItem*> (&item);
        out = markRect;
        return true;
    };
    score.SetCurrent (0, 1, 0);
    Answer (9000, 1, 1);
    ASSERT_TRUE (Run());
    EXPECT_EQ (shown.beside, slot) << "a new mark: at the current slot";
    // Still null: with no mark to edit, no item rectangle was requested.
    EXPECT_EQ (placed, nullptr);
    // The mark now at the current clock is edited: beside it.
    Answer (10000, 1, 1);
    ASSERT_TRUE (Run());
    EXPECT_TRUE (shown.editing);
    EXPECT_EQ (shown.beside, markRect);
    EXPECT_EQ (placed, Marks (1)[0]);
    // The second hook refers to locals of this test, so both are removed before those go out of
    // scope.
    TempoHooks().currentSlotOnScreen = nullptr;
    ItemDialogs().itemRectOnScreen = nullptr;
}

TEST_F (TempoTaskTest, AMarkEditedInPlaceKeepsItsFlagsColourAndScale)
{
    AddMark (1, 12000, 240);
    auto* mark = Marks (1)[0];
    mark->SetHidden (true);
    mark->colour = 4;
    mark->scalePct = 150;
    mark->slot = 200;
    // Copies the header bytes, since the mark itself is about to be edited. The tempo value lies
    // outside the header, which is why the headers can match although the value changes.
    const auto header = std::vector<uint8_t> (reinterpret_cast<uint8_t*> (mark), reinterpret_cast<uint8_t*> (mark) + kBarItemHeaderSize);
    // The mark sits at clock 240, so it is named through the hit state and not found through the
    // current position.
    auto& hit = EditState().hit;
    hit.valid = true;
    hit.item = mark;
    hit.bar = 1;
    Answer (15000, 1, 1);
    ASSERT_TRUE (Run());
    ASSERT_EQ (Marks (1).size(), 1u);
    mark = Marks (1)[0];
    EXPECT_EQ (mark->GetValue(), 15000);
    EXPECT_EQ (std::vector<uint8_t> (reinterpret_cast<uint8_t*> (mark), reinterpret_cast<uint8_t*> (mark) + kBarItemHeaderSize), header)
        << "hidden, colour, scale and place as they were";
}

TEST_F (TempoTaskTest, ARangeRemovesTheMarksInItAndTheDefaultRangeStopsAtAnotherTempo)
{
    AddMark (2, 8000);
    AddMark (3, 7000);
    const auto before = ScoreXml (score);
    score.SetCurrent (0, 1, 0);
    // Accepts the choice untouched, so shown reveals the range the task proposes by itself.
    TempoHooks().runDialog = [&] (TTempoChoice& c)
    {
        shown = c;
        return true;
    };
    ASSERT_TRUE (Run());
    EXPECT_EQ (shown.firstBar, 1);
    EXPECT_EQ (shown.lastBar, 1) << "the mark of measure 3 ends the default range";
    // Takes the first run back, so that the second one starts with the marks of measure indexes 2
    // and 3 in place and an empty undo list.
    CUndoList (score).Undo();
    score.ClearUndoList();

    // The range includes both ends: one mark is written at its start, index 1, and the marks at 2
    // and 3 go.
    Answer (10000, 1, 3);
    ASSERT_TRUE (Run());
    EXPECT_EQ (Marks (1).size(), 1u);
    EXPECT_TRUE (Marks (2).empty());
    EXPECT_TRUE (Marks (3).empty());
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (TempoTaskTest, ThroughBelowMeasureIsRefusedWithTheAlertAndAskedAgain)
{
    int asked = 0;
    // The first reply ends before it starts, 2 to 0, which brings the alert and a second call. By
    // then the task has set the end equal to the start, so accepting gives the range 2 to 2 and
    // the mark lands in measure index 2.
    TempoHooks().runDialog = [&] (TTempoChoice& c)
    {
        ++asked;
        if (asked == 1)
            c.firstBar = 2, c.lastBar = 0;
        else
            EXPECT_EQ (c.lastBar, c.firstBar);
        return true;
    };
    ASSERT_TRUE (Run());
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (prompt.alerts, 1);
    EXPECT_EQ (Marks (2).size(), 1u);
}

TEST_F (TempoTaskTest, ACancelledDialogLeavesTheScoreAlone)
{
    AddMark (1, 12000);
    const auto before = ScoreXml (score);
    score.SetCurrent (0, 1, 0);
    TempoHooks().runDialog = [] (TTempoChoice& c)
    {
        // Changing the choice and then cancelling shows that the dialog works on a copy and not on
        // the mark in the score.
        c.Mark().SetValue (20000);
        return false;
    };
    EXPECT_FALSE (Run());
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace

// While the dialog is open, a mark the user hit can show the dialog's state on the page. The
// preview must not survive: Cancel has to bring back the old bytes, and Done has to write the
// final choice as a step whose undo brings them back too.
TEST_F (TempoTaskTest, TheHitMarkShowsTheDialogsStateAndIsPutBackAfterIt)
{
    AddMark (2, 12000, 480);
    auto* mark = Marks (2)[0];
    const std::vector<uint8_t> original (reinterpret_cast<uint8_t*> (mark), reinterpret_cast<uint8_t*> (mark) + CTempo::kSize);
    const auto bytesOf = [] (CTempo* m) { return std::vector<uint8_t> (reinterpret_cast<uint8_t*> (m), reinterpret_cast<uint8_t*> (m) + CTempo::kSize); };
    int repaints = 0;
    TempoHooks().repaintViews = [&] { ++repaints; };
    for (const bool done : { false, true })
    {
        SCOPED_TRACE (done ? "Done" : "Cancel");
        auto& hit = EditState().hit;
        hit.valid = true;
        hit.item = Marks (2)[0];
        hit.bar = 2;
        // The current position is moved to another measure, so the mark can be found through the
        // hit alone.
        score.SetCurrent (0, 0, 0);
        int seen = 0;
        TempoHooks().runDialog = [&] (TTempoChoice& c)
        {
            EXPECT_TRUE (c.preview) << "the hit mark is previewed on";
            if (! c.preview)
                return false;
            // The preview is made from a second choice, which leaves the dialog's own mark without
            // the parentheses and the 6000.
            TTempoChoice copy;
            copy.bytes = c.bytes;
            auto& shown = copy.Mark();
            shown.SetValue (6000);
            shown.SetFlag (CTempo::kHasParen, true);
            c.preview (shown);
            // Read from the score while the dialog is still running, as the preview is gone once
            // it returns.
            seen = Marks (2)[0]->GetValue();
            EXPECT_TRUE (Marks (2)[0]->Has (CTempo::kHasParen));
            EXPECT_EQ (Marks (2)[0]->GetClock(), 480) << "the mark keeps its place";
            // A value other than the previewed 6000, so the checks after the run can tell which of
            // the two was written.
            c.Mark().SetValue (7000);
            c.firstBar = c.lastBar = 2;
            return done;
        };
        repaints = 0;
        const bool pushed = Run();
        EXPECT_EQ (seen, 6000) << "the page shows the dialog's tempo while it runs";
        EXPECT_GE (repaints, 2) << "the preview and the mark put back are repainted";
        ASSERT_EQ (Marks (2).size(), 1u);
        if (done)
        {
            EXPECT_TRUE (pushed);
            EXPECT_EQ (Marks (2)[0]->GetValue(), 7000) << "Done writes the choice, not the preview";
            EXPECT_FALSE (Marks (2)[0]->Has (CTempo::kHasParen));
            CUndoList (score).Undo();
        }
        else
            EXPECT_FALSE (pushed);
        // Reached after Cancel directly and after Done by way of the undo; both must end in the
        // same bytes.
        EXPECT_EQ (bytesOf (Marks (2)[0]), original) << "the mark byte for byte as it was";
    }
    // A mark found at the current clock (not hit) is not previewed on.
    EditState().hit = {};
    score.SetCurrent (0, 2, 0);
    bool previewed = true;
    TempoHooks().runDialog = [&] (TTempoChoice& c)
    {
        previewed = (bool) c.preview;
        return false;
    };
    Run();
    EXPECT_FALSE (previewed);
}
