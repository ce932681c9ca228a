#include "dialogs/EndingDlg.h"

#include "dialogs/FontChooserDlg.h"
#include "edit/EndingTask.h"

namespace kantorel
{
std::function<bool (juce::Component*, TFontDesc&)>& CEndingDlg::ChooseFont()
{
    static std::function<bool (juce::Component*, TFontDesc&)> choose;
    return choose;
}

CEndingDlg::CEndingDlg (CEnding& e) : CDialog ("Set Ending"), ending (e), font (e.font)
{
    SetDialogSize (320, 160);
    BuildControls();
    for (int n = 0; n < 8; ++n)
    {
        const int k = n % 4;
        AddButton (&passes[(size_t) n], this, {16 + 50 * k, n < 4 ? 10 : 30, 50, 16}, true, juce::String (n + 1));
        passes[(size_t) n].setToggleState (((e.numPasses >> n) & 1) != 0, juce::dontSendNotification);
    }
    AddStaticText (&textLabel, {16, 60, 100, 19}, true, "Text:", juce::Justification::centredLeft);
    addAndMakeVisible (textBox);
    textBox.setBounds (16, 80, 140, 19);
    textBox.setText (e.GetText(), false);
    AddButton (&fontButton, this, {166, 80, 60, 21}, true, "Font");
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

int CEndingDlg::Mask() const
{
    int mask = 0;
    for (int n = 0; n < 8; ++n)
        if (passes[(size_t) n].getToggleState())
            mask |= 1 << n;
    return mask;
}

void CEndingDlg::buttonClicked (juce::Button* button)
{
    for (auto& box : passes)
        if (button == &box)
        {
            textBox.setText (EndingTextOfMask (Mask()), false);
            return;
        }
    if (button == &fontButton)
    {
        TFontDesc chosen = font;
        const auto& choose = ChooseFont();
        if (choose ? choose (this, chosen) : RunChooseFontDialog (this, chosen))
            font = chosen;
        return;
    }
    if (button == &doneButton)
    {
        ending.numPasses = (uint8_t) Mask();
        // At most the field's bytes less its terminator, whole characters.
        ending.SetText (textBox.getText());
        ending.font = font;
    }
    CDialog::buttonClicked (button);
}

bool RunEndingDialog (CEnding& ending)
{
    CEndingDlg dialog (ending);
    return dialog.RunWithTitle ("Set Ending") == 1;
}
} // namespace kantorel
