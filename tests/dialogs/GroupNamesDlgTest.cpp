/*
 * Checks that group names over a range of tracks can be created, edited and removed as undo steps,
 * and that the dialog and the page menu lead to those same steps. The fixture builds a score of
 * four named tracks and turns its group list and both display flags into one string, which the
 * tests compare across undo and redo. Dialog tests queue their clicks first and then start the
 * modal run, which delivers them. The menu test replaces the menu hook with one that records the
 * items and returns a fixed choice.
 */
#include "../widgets/WidgetTestSupport.h"
#include "dialogs/GroupNamesDlg.h"
#include "edit/EditState.h"
#include "edit/GroupNamesTask.h"
#include "edit/UndoList.h"
#include "model/Score.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Gives the dialog inside the modal frame, or null when nothing is modal or the frame holds
// another type.
template <class Dialog> Dialog* ModalDialog()
{
    auto* frame = juce::Component::getCurrentlyModalComponent();
    return frame != nullptr ? dynamic_cast<Dialog*> (frame->getChildComponent (0)) : nullptr;
}

struct GroupNames : ::testing::Test
{
    CScore score;
    GroupNames()
    {
        score.BuildEmpty (4, 2, 2, 2);
        for (int t = 0; t < 4; ++t)
            score.GetTracks()[t].SetName ("Violin " + juce::String (t + 1));
        score.MakeCurrent();
        score.Relayout();
    }
    ~GroupNames() override
    {
        // The menu hook may capture a test's local variables by reference, so it must not outlive
        // the test.
        score.ClearUndoList();
        EditState().showMenu = nullptr;
    }
    // What the undo round trip compares: the list and both flags.
    juce::String State() const
    {
        juce::String s;
        for (const auto& g : score.GetGroupNames())
            s << g.name << "/" << g.abbr << " " << g.topTrack << "-" << g.bottomTrack << " " << g.nameHOffset << ";";
        return s + (score.GetShowGroupNames() ? " names" : "") + (score.GetShowGroupAbbr() ? " abbr" : "");
    }
};
} // namespace

TEST_F (GroupNames, CreateEditRemoveAreUndoStepsWithTheirFlags)
{
    TGroupName g;
    g.name = "Strings";
    g.abbr = "Str.";
    // Tracks 3 and 1 are swapped on the way in, so the state reads 1-3.
    g.topTrack = 3; // bottom above top: put in order
    g.bottomTrack = 1;
    g.nameHOffset = -120;
    const auto empty = State();
    ASSERT_TRUE (CreateGroupName (score, g, true));
    EXPECT_EQ (State(), "Strings/Str. 1-3 -120; names abbr");
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Create Group Name");
    g.name = "Violins";
    ASSERT_TRUE (EditGroupName (score, 0, g, false));
    EXPECT_EQ (State(), "Violins/Str. 1-3 -120; names");
    ASSERT_TRUE (RemoveGroupName (score, 0));
    EXPECT_EQ (State(), "") << "the last group gone, the names are not shown";
    EXPECT_EQ (score.GetUndoCount(), 3);
    UndoTask();
    EXPECT_EQ (State(), "Violins/Str. 1-3 -120; names") << "undo brings the group and the flag back";
    UndoTask();
    EXPECT_EQ (State(), "Strings/Str. 1-3 -120; names abbr");
    UndoTask();
    EXPECT_EQ (State(), empty);
    // Three redos repeat create, edit and remove, which ends with no group and both flags off
    // again.
    RedoTask();
    RedoTask();
    RedoTask();
    EXPECT_EQ (State(), "");
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
}

TEST_F (GroupNames, RefusedEditsLeaveNoStep)
{
    TGroupName g;
    g.name = "  ";
    EXPECT_FALSE (CreateGroupName (score, g, false)) << "an empty name";
    g.name = "Winds";
    EXPECT_FALSE (EditGroupName (score, 0, g, false)) << "no such group";
    EXPECT_FALSE (RemoveGroupName (score, -1));
    // Unlike the refusals above, tracks outside the score are corrected: 40 and -3 are held to 3
    // and 0 and then put in order. This is the one step that the undo count finds.
    g.topTrack = 40;
    g.bottomTrack = -3;
    ASSERT_TRUE (CreateGroupName (score, g, false));
    EXPECT_EQ (score.GetGroupNames()[0].topTrack, 0);
    EXPECT_EQ (score.GetGroupNames()[0].bottomTrack, 3) << "tracks held to the score";
    EXPECT_EQ (score.GetUndoCount(), 1);
}

TEST_F (GroupNames, AnEmptyNameKeepsTheDialogOpen)
{
    TGroupName g;
    bool abbr = false;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CGroupNamesDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->topTrack.getNumItems(), 4);
        EXPECT_EQ (d->topTrack.getItemText (1), "2. Violin 2");
        d->doneButton.triggerClick();
        // triggerClick posts its click instead of running it at once. This second message is
        // queued behind the click, so the checks see the dialog after Done was handled and
        // refused.
        juce::MessageManager::callAsync ([d] {
            ASSERT_EQ (ModalDialog<CGroupNamesDlg>(), d) << "still open";
            EXPECT_TRUE (d->NameMarked());
            d->name.setText ("Brass", juce::sendNotificationSync);
            EXPECT_FALSE (d->NameMarked()) << "a typed name clears the mark";
            d->nameX.SetValue (900);
            // Combo ids are one above the track index, so id 3 gives track 2. No notification is
            // sent, so the value is picked up from the control itself.
            d->bottomTrack.setSelectedId (3, juce::dontSendNotification);
            d->showAbbr.triggerClick();
            d->doneButton.triggerClick();
        });
    });
    ASSERT_TRUE (RunGroupNamesDialog (score, g, abbr, "Create Group Name"));
    EXPECT_EQ (g.name, "Brass");
    EXPECT_EQ (g.nameHOffset, 800) << "offsets are held to -800..800";
    EXPECT_EQ (g.bottomTrack, 2);
    EXPECT_TRUE (abbr);
}

TEST_F (GroupNames, ThePageMenuCreatesAndRemoves)
{
    std::vector<juce::String> offered;
    int choice = 1;
    // Stands in for the popup: it notes each item, marking the disabled ones, and answers with the
    // number in choice, 1 for create and 3 for remove.
    EditState().showMenu = [&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        offered.clear();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            offered.push_back (it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
        return choice;
    };
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CGroupNamesDlg>();
        ASSERT_NE (d, nullptr);
        d->name.setText ("Choir", juce::dontSendNotification);
        d->doneButton.triggerClick();
    });
    // Track 2 has no group yet, so edit and remove are off, and the new group starts at that
    // track.
    ShowGroupNameMenu (score, 2, {});
    EXPECT_EQ (offered, (std::vector<juce::String> {"Create Group Name", "Edit Group Name (off)", "Remove Group Name (off)"}));
    ASSERT_EQ (score.GetGroupNames().size(), 1u);
    EXPECT_EQ (score.GetGroupNames()[0].topTrack, 2);
    choice = 3;
    ShowGroupNameMenu (score, 2, {});
    EXPECT_EQ (offered[2], "Remove Group Name");
    EXPECT_TRUE (score.GetGroupNames().empty());
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Remove Group Name");
}
