/*
 * Lets the user edit a TMeasureNumberChoice and turns the controls back into one. The constructor
 * brings the numeric, prefix and position values within their limits, and Choice applies the same
 * limits again when it reads the controls. Each check box click or combo box change runs
 * EnableFields, which itself works from Choice, so what is enabled follows from the same values
 * the caller receives.
 */
#include "edit/MeasureNumberDlg.h"

#include <algorithm>
#include <array>

namespace kantorel
{
namespace
{
// The "Show" rows and the record's show types they stand for.
constexpr std::array<int, 5> kShowTypes { 1, 0, 2, 4, 3 };
// These run parallel to kShowTypes, so both must change together: index 2, "Every N Measures",
// stands for show type 2, but index 4, "Never", stands for show type 3.
const char* const kShowTexts[] = { "At Every System", "At the First System of Each Page", "Every N Measures",
                                   "At Every Measure", "Never" };
} // namespace

CMeasureNumberDlg::CMeasureNumberDlg (const TMeasureNumberChoice& start) : CDialog ("Measure Numbers"), shown (start)
{
    SetDialogSize (400, 300);
    BuildControls();
    AddStaticText (&showLabel, { 20, 16, 90, 20 }, true, "Show:", juce::Justification::centredLeft);
    AddComboBox (&showBox, this, { 115, 16, 260, 20 }, true);
    // Item ids are the row plus one, since a JUCE combo box uses id 0 for no selection.
    for (int k = 0; k < (int) kShowTypes.size(); ++k)
        showBox.addItem (kShowTexts[k], k + 1);
    const auto row = std::find (kShowTypes.begin(), kShowTypes.end(), start.showType);
    // A known type becomes its row plus one, so type 4, found at row 3, selects id 4. An unknown
    // type falls back to the same id, "At Every Measure".
    showBox.setSelectedId (row == kShowTypes.end() ? 4 : (int) (row - kShowTypes.begin()) + 1, juce::dontSendNotification);
    AddStaticText (&everyLabel, { 20, 44, 90, 20 }, true, "Every:", juce::Justification::centredLeft);
    AddNumeric (&interval, this, { 115, 44, 60, 20 }, true, false);
    interval.SetRangeAndValue (std::clamp (start.interval, 1, 999), 1, 999);
    AddStaticText (&measuresLabel, { 180, 44, 100, 20 }, true, "measures", juce::Justification::centredLeft);

    AddStaticText (&numberLabel, { 20, 76, 180, 20 }, true, "This measure is number:", juce::Justification::centredLeft);
    AddNumeric (&number, this, { 205, 76, 60, 20 }, true, false);
    number.SetRangeAndValue (std::clamp (start.number, 0, 9999), 0, 9999);
    AddButton (&letters, this, { 20, 104, 90, 18 }, true, "Letters");
    AddButton (&smallLetters, this, { 115, 104, 110, 18 }, true, "Small Letters");
    AddButton (&doubleUp, this, { 230, 104, 160, 18 }, true, "Double Letters (AA, BB)");
    // Set without notification, so that filling in the dialog does not run the click handler.
    letters.setToggleState (start.letters, juce::dontSendNotification);
    smallLetters.setToggleState (start.smallLetters, juce::dontSendNotification);
    doubleUp.setToggleState (start.doubleUp, juce::dontSendNotification);
    AddStaticText (&prefixLabel, { 20, 132, 90, 20 }, true, "Prefix:", juce::Justification::centredLeft);
    AddEditLabel (&prefix, this, { 115, 132, 60, 20 }, true);
    prefix.setEditable (true);
    prefix.setText (start.prefix.substring (0, 2), juce::dontSendNotification);

    AddStaticText (&trackLabel, { 20, 164, 90, 20 }, true, "On track:", juce::Justification::centredLeft);
    AddNumeric (&track, this, { 115, 164, 60, 20 }, true, false);
    // At least one track is assumed, which keeps the range from being empty. The field counts from
    // 1, so track 0 is shown as 1.
    const int tracks = std::max (start.trackCount, 1);
    track.SetRangeAndValue (std::clamp (start.track + 1, 1, tracks), 1, tracks);
    AddStaticText (&positionLabel, { 20, 192, 90, 20 }, true, "Position:", juce::Justification::centredLeft);
    AddComboBox (&positionBox, this, { 115, 192, 120, 20 }, true);
    positionBox.addItem ("Left", 1);
    positionBox.addItem ("Centre", 2);
    positionBox.addItem ("Right", 3);
    positionBox.setSelectedId (std::clamp (start.position, 0, 2) + 1, juce::dontSendNotification);
    AddButton (&enclosed, this, { 250, 194, 120, 18 }, true, "Enclosed");
    enclosed.setToggleState (start.enclosed, juce::dontSendNotification);
    AddButton (&remove, this, { 20, 228, 250, 18 }, true, "Remove This Measure Number");
    remove.setToggleState (false, juce::dontSendNotification);
    remove.setVisible (start.canRemove);
    // Comes after the controls are filled, because it reads them all through Choice.
    EnableFields();
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

TMeasureNumberChoice CMeasureNumberDlg::Choice() const
{
    // Starting from the copy keeps trackCount and canRemove, which have no control here.
    auto c = shown;
    // With nothing selected the id is 0, and the clamp turns row -1 into row 0.
    const int row = std::clamp (showBox.getSelectedId() - 1, 0, (int) kShowTypes.size() - 1);
    c.showType = kShowTypes[(size_t) row];
    c.interval = std::clamp (interval.GetValue(), 1, 999);
    c.number = std::clamp (number.GetValue(), 0, 9999);
    c.letters = letters.getToggleState();
    c.smallLetters = smallLetters.getToggleState();
    c.doubleUp = doubleUp.getToggleState();
    c.prefix = prefix.getText().substring (0, 2);
    // Back to counting from 0: with four tracks, a field value of 4 gives 3. Without tracks the
    // result is 0.
    c.track = std::clamp (track.GetValue() - 1, 0, std::max (shown.trackCount - 1, 0));
    c.position = std::clamp (positionBox.getSelectedId() - 1, 0, 2);
    c.enclosed = enclosed.getToggleState();
    // The box is hidden when removal is not possible, and its state is then ignored too.
    c.remove = shown.canRemove && remove.getToggleState();
    return c;
}

void CMeasureNumberDlg::EnableFields()
{
    // Only the enabling changes here. Choice reads a disabled field like any other, so the number
    // is still returned while letters are on.
    const auto c = Choice();
    interval.setEnabled (c.showType == 2);
    smallLetters.setEnabled (c.letters);
    doubleUp.setEnabled (c.letters);
    number.setEnabled (! c.letters);
}

void CMeasureNumberDlg::buttonClicked (juce::Button* button)
{
    // The check boxes toggle themselves; only the fields they govern follow.
    for (auto* box : { &letters, &smallLetters, &doubleUp, &enclosed, &remove })
        if (button == box)
        {
            EnableFields();
            return;
        }
    // Any other button is left to the base class.
    CDialog::buttonClicked (button);
}

void CMeasureNumberDlg::comboBoxChanged (juce::ComboBox*)
{
    EnableFields();
}

bool RunMeasureNumberDialog (TMeasureNumberChoice& choice)
{
    CMeasureNumberDlg dialog (choice);
    // Only a result of 1 accepts the dialog; any other leaves the caller's choice as it was.
    if (dialog.RunWithTitle ("Measure Numbers") != 1)
        return false;
    choice = dialog.Choice();
    return true;
}
} // namespace kantorel
