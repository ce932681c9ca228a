// "Set Ending" on the current ending: the dialog's passes, text and font are written back
// as one undo step; only a live ending opens the dialog; long texts keep whole characters.

#include "EditFixture.h"

#include "edit/EndingTask.h"
#include "edit/UndoList.h"
#include "items/Ending.h"
#include "model/Bar.h"
#include "util/CommandIds.h"

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Puts an ending with pass 1 and text "1." into measure 1 before a test runs. Tests replace
// EndingHooks().runDialog with a lambda that edits the copy and returns the user's answer, then
// call Run.
class EndingTaskTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        TRecord r (ItemType::kEnding, 0);
        auto& e = reinterpret_cast<CEnding&> (*r.Bar());
        e.numPasses = 1;
        e.SetText ("1.");
        ASSERT_NE (score.GetBars()[1].Items().InsertItemSorted (*r.Bar()), nullptr);
        score.GetBars()[1].UpdateItemCache();
    }
    // Searches measure 1 afresh on every call and gives null when no live ending is left. Call it
    // again after a task, an undo or a redo: the measure's buffer may have been exchanged, and a
    // pointer from before then names no live item.
    CEnding* Ending()
    {
        for (auto* i = score.GetBars()[1].Items().FirstLive(); i != nullptr; i = score.GetBars()[1].Items().NextLive (i))
            if (i->type == ItemType::kEnding)
                return static_cast<CEnding*> (i);
        return nullptr;
    }
    // Runs the task with the item current; true when it was pushed.
    bool Run (CBarItem* current)
    {
        // SetCurrent chooses track 0, measure 1; the item is then written straight into the
        // position, so a test can pass null, a deleted item or a record that belongs to no
        // measure.
        score.SetCurrent (0, 1, -1);
        score.GetCurrentPos().item = current;
        auto task = std::make_unique<CEndingTask>();
        // A refused Start ends here: the task is dropped without reaching the undo list, so Run
        // gives false.
        if (! task->Start (&score, "Set Ending", cmd::EditEnding, -1))
            return false;
        // The count is compared as well, so a task that DoTask runs but does not record gives
        // false too.
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
};

TEST_F (EndingTaskTest, DoneWritesMaskTextAndFontAndUndoRestoresThem)
{
    auto* e = Ending();
    ASSERT_NE (e, nullptr);
    const auto font = e->font;
    const auto before = ScoreXml (score);
    // Starts at -1, which no mask of the fixture equals, so the later check for 1 also proves that
    // the hook ran.
    int shown = -1;
    EndingHooks().runDialog = [&] (CEnding& copy)
    {
        shown = copy.numPasses;
        // 0x0A has bits 1 and 3 set, which are passes 2 and 4 and match the text "2,4.".
        copy.numPasses = 0x0A;
        copy.SetText ("2,4.");
        // The new size is taken from the old one, so it differs whatever the default is. The sum
        // is an int and has to be cast back to the field's 16 bits.
        copy.font.size = (int16_t) (font.size + 3);
        return true;
    };
    ASSERT_TRUE (Run (e));
    EXPECT_EQ (shown, 1) << "the dialog edits a copy of the live ending";
    // Looked up again, since the pointer from before the task may no longer name the live ending.
    e = Ending();
    EXPECT_EQ (e->numPasses, 0x0A);
    EXPECT_EQ (e->GetText(), "2,4.");
    EXPECT_EQ (e->font.size, font.size + 3);
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Set Ending");
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    e = Ending();
    EXPECT_EQ (e->numPasses, 1);
    EXPECT_EQ (e->GetText(), "1.");
    EXPECT_EQ (e->font.size, font.size);
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (EndingTaskTest, ACancelledDialogChangesNothing)
{
    const auto before = ScoreXml (score);
    EndingHooks().runDialog = [] (CEnding& copy)
    {
        // The copy is changed before the refusal, so the comparison below would show it if the
        // change reached the score.
        copy.numPasses = 0xFF;
        return false;
    };
    EXPECT_FALSE (Run (Ending()));
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (EndingTaskTest, OnlyALiveEndingOfAMeasureOpensTheDialog)
{
    // Counts openings of the dialog. The hook accepts, so a refusal below has to come from the
    // check made before the dialog, not from its answer.
    int runs = 0;
    EndingHooks().runDialog = [&] (CEnding&)
    {
        ++runs;
        return true;
    };
    // A note, nothing, a deleted ending and a record that only looks like an ending.
    auto* note = Items (score, 0, 1, ItemType::kNote)[0];
    EXPECT_FALSE (Run (note));
    EXPECT_FALSE (Run (nullptr));
    // The record has the right type, so a test of the type alone would let it through; what it
    // lacks is a place in a measure.
    TRecord stray (ItemType::kEnding, 0);
    EXPECT_FALSE (Run (stray.Bar())) << "not in any measure's buffer";
    Ending()->MarkDeleted();
    // Ending() walks live items and would skip the deleted one, so its address is taken from the
    // start of the measure's buffer.
    auto* deleted = reinterpret_cast<CBarItem*> (score.GetBars()[1].Items().Data());
    EXPECT_FALSE (Run (deleted));
    EXPECT_EQ (runs, 0);
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (EndingTaskTest, ACurrentItemKeptFromBeforeAnUndoOpensNothing)
{
    int runs = 0;
    EndingHooks().runDialog = [&] (CEnding& copy)
    {
        ++runs;
        copy.numPasses = 3;
        return true;
    };
    auto* kept = Ending();
    ASSERT_TRUE (Run (kept));
    CUndoList (score).Undo();
    // Repeat Last Command runs the edit again on whatever the position still names: the
    // measure's buffer was exchanged, so the old pointer names no live ending.
    const bool moved = Ending() != kept;
    // Both outcomes are allowed for. If the undo gave the ending another address, the kept pointer
    // is refused and runs stays 1; if the address is the same, the pointer names a live ending
    // again and the dialog opens a second time.
    EXPECT_EQ (Run (kept), ! moved);
    EXPECT_EQ (runs, moved ? 1 : 2);
}

TEST_F (EndingTaskTest, ALongMultiByteTextKeepsWholeCharactersAndItsTerminator)
{
    // 20 two-byte characters: 40 bytes for a 32-byte field.
    juce::String longText;
    for (int k = 0; k < 20; ++k)
        longText += juce::String::charToString ((juce::juce_wchar) 0x00E9);
    EndingHooks().runDialog = [&] (CEnding& copy)
    {
        copy.SetText (longText);
        return true;
    };
    ASSERT_TRUE (Run (Ending()));
    const auto* e = Ending();
    // Index 31 is the last byte of the field. Fifteen characters take 15 * 2 = 30 bytes; a
    // sixteenth would fill bytes 30 and 31 and leave no room for the zero.
    EXPECT_EQ (e->text[31], 0) << "terminated";
    EXPECT_EQ (std::strlen (e->text), 30u) << "15 whole characters";
    EXPECT_EQ (e->GetText(), longText.substring (0, 15));
}

TEST_F (EndingTaskTest, TheOpenHookMakesTheEndingCurrentAndSendsTheEditCommand)
{
    int sent = 0;
    EXPECT_TRUE (OpenEndingEditor (score, *Ending(), [&] (int id, int) { sent = id; }));
    EXPECT_EQ (sent, cmd::EditEnding);
    EXPECT_EQ (score.GetCurrent().bar, 1);
    EXPECT_EQ (score.GetCurrent().item, Ending());
    auto* note = Items (score, 0, 1, ItemType::kNote)[0];
    // This lambda stores id + 1, so a command sent for the note would change sent and fail the
    // next check.
    EXPECT_FALSE (OpenEndingEditor (score, *note, [&] (int id, int) { sent = id + 1; }));
    EXPECT_EQ (sent, cmd::EditEnding);
}

TEST (EndingText, TicksGiveTheirNumbersInOrder)
{
    // Bit k stands for the number k + 1: 0x05 has bits 0 and 2 and gives "1,3.". With no bit set
    // the closing period is left out as well.
    EXPECT_EQ (EndingTextOfMask (0), "");
    EXPECT_EQ (EndingTextOfMask (0x01), "1.");
    EXPECT_EQ (EndingTextOfMask (0x05), "1,3.");
    EXPECT_EQ (EndingTextOfMask (0x0A), "2,4.");
    EXPECT_EQ (EndingTextOfMask (0xFF), "1,2,3,4,5,6,7,8.");
}
} // namespace
