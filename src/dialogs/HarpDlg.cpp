/*
 * Shows seven rows of three radio buttons and a display choice, and writes them into a harp pedal
 * record on Done. RunHarpDialog gives the dialog a copy of the record and copies it back only when
 * the run ends with a positive result.
 */
#include "dialogs/HarpDlg.h"

#include "edit/ItemDialogs.h"
#include "items/HarpPed.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr const char* kSettingNames[3] = {"Flat", "Natural", "Sharp"};
constexpr const char* kKindNames[4] = {"Pedal diagram", "Letters in one row", "Letters in two rows",
                                       "Changed pedals only"};
} // namespace

CHarpDlg::CHarpDlg (CHarpPed& h) : CDialog ("Edit Harp Pedal"), harp (h)
{
    SetDialogSize (390, 22 * kPedals + 44);
    BuildControls();
    for (int i = 0; i < kPedals; ++i)
    {
        const int y = 8 + 22 * i;
        AddStaticText (&letters[(size_t) i], {10, y, 30, 20}, true, juce::String::charToString (CHarpPed::StringLetter (i)),
                       juce::Justification::centred);
        // Accidentals run from -1 (flat) to 1 (sharp), so adding one gives the button's column: a
        // natural, 0, selects button 1.
        const int chosen = CHarpPed::Accidental (harp.data[i]) + 1;
        for (int s = 0; s < 3; ++s)
        {
            auto& r = settings[(size_t) i][(size_t) s];
            AddButton (&r, this, {48 + 80 * s, y, 78, 20}, true, kSettingNames[s]);
            // One group per row, numbered from 1 because JUCE takes group id 0 as no group.
            r.setRadioGroupId (i + 1, juce::dontSendNotification);
            r.setToggleState (s == chosen, juce::dontSendNotification);
        }
    }
    const int y = 8 + 22 * kPedals + 8;
    AddStaticText (&kindLabel, {10, y, 60, 22}, true, "Show:", juce::Justification::centredLeft);
    AddComboBox (&kind, this, {72, y, 200, 22}, true);
    for (int k = 0; k < 4; ++k)
        kind.addItem (kKindNames[k], k + 1);
    // A stored type outside 0 to 3 is clamped before it becomes an id: 7 gives 3, so id 4,
    // "Changed pedals only".
    kind.setSelectedId (std::clamp<int> (harp.pedalType, 0, 3) + 1, juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void CHarpDlg::buttonClicked (juce::Button* button)
{
    for (auto& row : settings)
        for (auto& r : row)
            if (button == &r)
            {
                // Sets the whole row by hand, leaving just the pressed button on, without
                // notification so that no further clicks arise.
                for (auto& other : row)
                    other.setToggleState (&other == &r, juce::dontSendNotification);
                return;
            }
    if (button == &doneButton)
    {
        // Reverses the constructor's shift: column 0 stores -1, column 2 stores 1. A row with no
        // button on keeps its old value.
        for (int i = 0; i < kPedals; ++i)
            for (int s = 0; s < 3; ++s)
                if (settings[(size_t) i][(size_t) s].getToggleState())
                    harp.data[i] = (int8_t) (s - 1);
        harp.pedalType = (int8_t) std::clamp (kind.getSelectedId() - 1, 0, 3);
    }
    CDialog::buttonClicked (button);
}

bool RunHarpDialog (CHarpPed& harp, juce::Rectangle<int> beside)
{
    CHarpPed edited = harp;
    CHarpDlg dialog (edited);
    if (RunItemDialog (dialog, "Edit Harp Pedal", beside) <= 0)
        return false;
    harp = edited;
    return true;
}
} // namespace kantorel
