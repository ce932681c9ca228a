/*
 * Asks for a bar or page number and returns it as the modal result, whether it is confirmed by the
 * button or from the field.
 */
#include "dialogs/GotoDlg.h"

namespace kantorel
{
CGotoDlg::CGotoDlg (bool b, int count) : CDialog (b ? "Go to Bar" : "Goto to Page"), bars (b)
{
    SetDialogSize (250, 130);
    const juce::String text = bars ? "Bar number" : "Page Number";
    const int width = font.getStringWidth (text) + (int) (font.getExtraKerningFactor() * font.getHeight() * (float) text.length()) + 2;
    AddStaticText (&caption, {10, 20, width, 19}, true, text, juce::Justification::centredLeft);
    AddNumeric (&value, this, {caption.getRight() + 6, 20, 40, 19}, true, false);
    // A count of 0 or less still gives the valid range 1 to 1.
    value.SetRangeAndValue (1, 1, std::max (1, count));
    focusLabel = &value;
    startTimer (100);
}

int CGotoDlg::Run (juce::Component* beside)
{
    return RunBeside (beside, bars ? "Go to Bar" : "Goto to Page");
}

void CGotoDlg::buttonClicked (juce::Button* button)
{
    // The answer is at least 1, which keeps it apart from a result of 0.
    if (button == &doneButton)
        EndModal (value.Clamp (value.GetValue()));
    else
        CDialog::buttonClicked (button);
}

void CGotoDlg::labelTextChanged (juce::Label* label)
{
    // Return in the field confirms, as Done does.
    if (label == &value && frame.isCurrentlyModal())
        EndModal (value.Clamp (value.GetValue()));
}
} // namespace kantorel
