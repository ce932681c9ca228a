// Edit Harp Pedal: a double-clicked harp pedal marking takes the dialog's pedals and
// display kind as one undo step; a cancelled dialog or another current item changes nothing.

#include "EditFixture.h"

#include "edit/HarpTask.h"
#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "items/HarpPed.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Puts a harp pedal marking beside the note of track 1, measure 1. Tests replace
// HarpHooks().runDialog, so the lambda plays the part of the user.
class HarpTaskTest : public EditTest
{
protected:
    // InstallHarpTask hands over its makers by name; they are kept here so that Run can create the
    // task by its registered name.
    std::map<juce::String, TEditTaskMaker> makers;

    void SetUp() override
    {
        EditTest::SetUp();
        InstallHarpTask ([this] (const juce::String& name, TEditTaskMaker maker) { makers[name] = maker; });
        score.GetTrkBar (1, 1)->AddItem (*TRecord (ItemType::kHarpPedal, 480));
        score.Relayout();
    }
    // Looks the marking up on each call; a reference kept across a task or an undo could name a
    // replaced record.
    CHarpPed& Harp() { return *static_cast<CHarpPed*> (Items (score, 1, 1, ItemType::kHarpPedal)[0]); }
    // Makes the marking (or the note of the cell) current and runs the task.
    bool Run (bool onHarp = true)
    {
        score.SetCurrent (1, 1, 0);
        score.GetCurrentPos().item = onHarp ? static_cast<CBarItem*> (&Harp()) : Items (score, 1, 1, ItemType::kNote)[0];
        const int before = score.GetUndoCount();
        // The made task goes straight to DoTask, so a refusal or a cancelled dialog shows up as an
        // undo count that did not grow.
        CUndoList (score).DoTask (makers["CHarpTask"](score, "Edit Harp Pedal", cmd::EditHarpPedal, -1));
        return score.GetUndoCount() == before + 1;
    }
};

TEST_F (HarpTaskTest, TheDialogsPedalsAndKindGoIntoTheMarkingAndUndoGivesItBack)
{
    EXPECT_EQ (ItemEditCommand (ItemType::kHarpPedal), cmd::EditHarpPedal) << "a double click opens the editor";
    const auto before = ScoreXml (score);
    HarpHooks().runDialog = [] (CHarpPed& h, juce::Rectangle<int>)
    {
        h.data[0] = -1; // D flat
        h.data[4] = 5;  // any other setting is sharp
        // Out of range on purpose: the task has to correct what the dialog leaves, so 9 is stored
        // as 3, just as the 5 above becomes 1.
        h.pedalType = 9;
        return true;
    };
    ASSERT_TRUE (Run());
    EXPECT_EQ (Harp().data[0], -1);
    EXPECT_EQ (Harp().data[4], 1);
    EXPECT_EQ (Harp().data[1], 0);
    EXPECT_EQ (Harp().pedalType, 3) << "the kind is held to the four there are";
    // One bit per pedal, set where the setting moved: pedals 0 and 4 give 1 + 16 = 17.
    EXPECT_EQ (Harp().change, (1 << 0) | (1 << 4)) << "the moved pedals are the changed ones";
    const auto edited = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), edited);
}

TEST_F (HarpTaskTest, ACancelledDialogOrAnotherCurrentItemMakesNoStep)
{
    const auto before = ScoreXml (score);
    bool asked = false;
    HarpHooks().runDialog = [&] (CHarpPed& h, juce::Rectangle<int>)
    {
        asked = true;
        // Changed before the refusal, so a cancelled edit that leaked would show in the final
        // comparison.
        h.data[0] = -1;
        return false;
    };
    EXPECT_FALSE (Run());
    EXPECT_TRUE (asked);
    // Reset so that the second run proves the dialog stays closed for a note, not merely that its
    // answer was dropped.
    asked = false;
    EXPECT_FALSE (Run (false)) << "the note is no harp pedal";
    EXPECT_FALSE (asked);
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace
