/*
 * Fills a dialog from a group name record, reads it back, and hangs both on a popup menu.
 * ShowGroupNameMenu finds the group of the pressed track, runs the dialog on a local record, and
 * after Done hands that record to the create or edit function. Track numbers count from 0 in the
 * record and from 1 as combo box ids, so FillTracks adds one and GetGroup takes it off again. The
 * score is read only to fill the dialog; changes to it go through the three group name functions
 * called at the end.
 */
#include "dialogs/GroupNamesDlg.h"

#include "edit/GroupNamesTask.h"
#include "edit/PagePane.h"
#include "model/Score.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr int kOffsetRange = 800;

// Item ids are the track index plus one, because JUCE's combo box uses id 0 for "nothing
// selected".
void FillTracks (CComboBox& box, const CScore& score, int selected)
{
    for (int t = 0; t < score.GetTracks().Count(); ++t)
        box.addItem (juce::String (t + 1) + ". " + score.GetTracks()[t].GetName(), t + 1);
    // An index outside the score is pulled to the nearest track: 5 in a score of three tracks
    // becomes 2, so id 3. With no tracks the inner max keeps the upper bound at 0, as std::clamp
    // needs a high bound not below the low one.
    box.setSelectedId (std::clamp (selected, 0, std::max (score.GetTracks().Count() - 1, 0)) + 1, juce::dontSendNotification);
}
} // namespace

CGroupNamesDlg::CGroupNamesDlg (const CScore& score, const TGroupName& group, bool abbrOn, const juce::String& title)
    : CDialog (title)
{
    SetDialogSize (360, 170);
    BuildControls();
    AddStaticText (&xLabel, {220, 6, 50, 16}, true, "X", juce::Justification::centred);
    AddStaticText (&yLabel, {280, 6, 50, 16}, true, "Y", juce::Justification::centred);
    AddStaticText (&nameLabel, {10, 24, 50, 19}, true, "Name", juce::Justification::centredLeft);
    AddEditLabel (&name, this, {60, 24, 150, 19}, true);
    AddNumeric (&nameX, this, {220, 24, 50, 19}, true, false);
    AddNumeric (&nameY, this, {280, 24, 50, 19}, true, false);
    AddStaticText (&abbrLabel, {10, 50, 50, 19}, true, "Abbr", juce::Justification::centredLeft);
    AddEditLabel (&abbr, this, {60, 50, 150, 19}, true);
    AddNumeric (&abbrX, this, {220, 50, 50, 19}, true, false);
    AddNumeric (&abbrY, this, {280, 50, 50, 19}, true, false);
    AddStaticText (&topLabel, {10, 80, 90, 19}, true, "Top track", juce::Justification::centredLeft);
    AddComboBox (&topTrack, this, {100, 80, 230, 19}, true);
    AddStaticText (&bottomLabel, {10, 104, 90, 19}, true, "Bottom track", juce::Justification::centredLeft);
    AddComboBox (&bottomTrack, this, {100, 104, 230, 19}, true);
    AddButton (&showAbbr, this, {10, 134, 300, 20}, true, "Show group abbreviation names");
    // All values are set without notification, so filling the dialog doesn't run the handlers
    // below.
    name.setText (group.name, juce::dontSendNotification);
    abbr.setText (group.abbr, juce::dontSendNotification);
    // The abbreviation's numbers start from its own offsets.
    nameX.SetRangeAndValue (group.nameHOffset, -kOffsetRange, kOffsetRange);
    nameY.SetRangeAndValue (group.nameVOffset, -kOffsetRange, kOffsetRange);
    abbrX.SetRangeAndValue (group.abbrHOffset, -kOffsetRange, kOffsetRange);
    abbrY.SetRangeAndValue (group.abbrVOffset, -kOffsetRange, kOffsetRange);
    FillTracks (topTrack, score, group.topTrack);
    FillTracks (bottomTrack, score, group.bottomTrack);
    showAbbr.setToggleState (abbrOn, juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

// Builds a new record from the fields. The name is trimmed as in the Done check, so a name that
// passes there can't come out empty here.
TGroupName CGroupNamesDlg::GetGroup() const
{
    TGroupName g;
    g.name = name.getText().trim();
    g.abbr = abbr.getText().trim();
    g.nameHOffset = nameX.GetValue();
    g.nameVOffset = nameY.GetValue();
    g.abbrHOffset = abbrX.GetValue();
    g.abbrVOffset = abbrY.GetValue();
    // With nothing selected the id is 0, and the max turns the resulting -1 into track 0.
    g.topTrack = std::max (topTrack.getSelectedId() - 1, 0);
    g.bottomTrack = std::max (bottomTrack.getSelectedId() - 1, 0);
    return g;
}

void CGroupNamesDlg::buttonClicked (juce::Button* button)
{
    // A name of spaces alone counts as empty. Only Done is held back; Cancel still closes the
    // dialog with the field empty.
    if (button == &doneButton && name.getText().trim().isEmpty())
    {
        nameMarked = true;
        name.setColour (juce::Label::backgroundColourId, juce::Colours::red.withAlpha (0.6f));
        name.repaint();
        return;
    }
    // The tick is read by GetShowAbbr once the dialog has ended, so its click needs no work and
    // isn't passed on as a closing button would be.
    if (button == &showAbbr)
        return;
    CDialog::buttonClicked (button);
}

void CGroupNamesDlg::labelTextChanged (juce::Label* label)
{
    // The mark stays while the text is still only spaces, and goes with the first real character.
    if (label == &name && nameMarked && name.getText().trim().isNotEmpty())
    {
        nameMarked = false;
        name.removeColour (juce::Label::backgroundColourId);
        name.repaint();
    }
}

bool RunGroupNamesDialog (const CScore& score, TGroupName& group, bool& abbrOn, const juce::String& title)
{
    CGroupNamesDlg dialog (score, group, abbrOn, title);
    if (dialog.RunWithTitle (title) != 1)
        return false;
    // Both results are written only after Done, so on Cancel the caller's group and flag keep
    // their values.
    group = dialog.GetGroup();
    abbrOn = dialog.GetShowAbbr();
    return true;
}

void ShowGroupNameMenu (CScore& score, int track, juce::Point<int> screen)
{
    enum
    {
        kCreate = 1,
        kEdit,
        kRemove
    };
    // Negative when no group holds the track; Edit and Remove are then greyed out, and the same
    // test guards their branches below.
    const int index = GroupNameOfTrack (score, track);
    juce::PopupMenu menu;
    menu.addItem (kCreate, "Create Group Name");
    menu.addItem (kEdit, "Edit Group Name", index >= 0);
    menu.addItem (kRemove, "Remove Group Name", index >= 0);
    const int chosen = RunPopupMenu (menu, screen);
    bool abbrOn = score.GetShowGroupAbbr();
    if (chosen == kCreate)
    {
        TGroupName group;
        // A new group starts with the pressed track as both top and bottom; a negative track falls
        // back to the first.
        group.topTrack = group.bottomTrack = std::max (track, 0);
        if (RunGroupNamesDialog (score, group, abbrOn, "Create Group Name"))
            CreateGroupName (score, group, abbrOn);
    }
    else if (chosen == kEdit && index >= 0)
    {
        // A copy, so the dialog's changes don't reach the score before EditGroupName is called
        // with the index.
        auto group = score.GetGroupNames()[(size_t) index];
        if (RunGroupNamesDialog (score, group, abbrOn, "Edit Group Name"))
            EditGroupName (score, index, group, abbrOn);
    }
    else if (chosen == kRemove && index >= 0)
        RemoveGroupName (score, index);
}
} // namespace kantorel
