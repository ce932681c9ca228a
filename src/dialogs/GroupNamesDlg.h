#pragma once
// "Create Group Name" / "Edit Group Name": the name and abbreviation of a staff group
// with their offsets, its top and bottom track and the show-abbreviations flag; and the
// page view's group-name menu that opens it.

#include "items/GroupName.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

namespace kantorel
{
class CScore;

class CGroupNamesDlg : public CDialog
{
public:
    CGroupNamesDlg (const CScore& score, const TGroupName& group, bool showAbbr, const juce::String& title);
    CLabel nameLabel, abbrLabel, xLabel, yLabel, topLabel, bottomLabel;
    CLabel name, abbr;
    CNumeric nameX, nameY, abbrX, abbrY;
    CComboBox topTrack, bottomTrack;
    CCheckBox showAbbr { "Show group abbreviation names" };
    TGroupName GetGroup() const;
    bool GetShowAbbr() const { return showAbbr.getToggleState(); }
    // Done with an empty name marks the name field and keeps the dialog open.
    void buttonClicked (juce::Button* button) override;
    // Typing a name clears the mark.
    void labelTextChanged (juce::Label* label) override;
    bool NameMarked() const { return nameMarked; }

private:
    bool nameMarked = false;
};

// Runs the dialog; false when cancelled.
bool RunGroupNamesDialog (const CScore& score, TGroupName& group, bool& showAbbr, const juce::String& title);

// The menu of a group name pressed on a page, for the track pressed: "Create Group
// Name", "Edit Group Name" and "Remove Group Name" (the last two for the group that
// holds the track), each one undo step.
void ShowGroupNameMenu (CScore& score, int track, juce::Point<int> screen);
} // namespace kantorel
