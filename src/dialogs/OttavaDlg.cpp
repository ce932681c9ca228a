/*
 * Runs a four-way choice of octave sign on a clamped copy of the caller's kind. Done writes the
 * index of the chosen button into that copy, and only a confirmed run hands it back.
 */
#include "dialogs/OttavaDlg.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr const char* kKindNames[COttavaDlg::kKinds] = {"8va (octave up)", "8vb (octave down)", "15ma (two octaves up)",
                                                        "15mb (two octaves down)"};
} // namespace

COttavaDlg::COttavaDlg (int& k) : CDialog ("Ottava"), kind (k)
{
    SetDialogSize (280, 112);
    BuildControls();
    for (int i = 0; i < kKinds; ++i)
    {
        auto& r = kinds[(size_t) i];
        AddButton (&r, this, {16, 10 + 20 * i, 180, 18}, true, kKindNames[i]);
        r.setRadioGroupId (1, juce::dontSendNotification);
        // A kind outside 0 to 3 still shows a choice: 7 is clamped to 3 and turns on the last
        // button.
        r.setToggleState (i == std::clamp (k, 0, kKinds - 1), juce::dontSendNotification);
    }
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

int COttavaDlg::Chosen() const
{
    for (int i = 0; i < kKinds; ++i)
        if (kinds[(size_t) i].getToggleState())
            return i;
    return 0;
}

void COttavaDlg::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < kKinds; ++i)
        if (button == &kinds[(size_t) i])
        {
            for (int j = 0; j < kKinds; ++j)
                kinds[(size_t) j].setToggleState (j == i, juce::dontSendNotification);
            return;
        }
    // The choice is written before the base class handles Done, because RunOttavaDialog reads it
    // as soon as the run returns.
    if (button == &doneButton)
        kind = Chosen();
    CDialog::buttonClicked (button);
}

bool RunOttavaDialog (int& kind)
{
    int chosen = std::clamp (kind, 0, COttavaDlg::kKinds - 1);
    COttavaDlg dialog (chosen);
    if (dialog.RunWithTitle ("Ottava") != 1)
        return false;
    kind = chosen;
    return true;
}
} // namespace kantorel
