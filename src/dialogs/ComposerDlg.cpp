#include "dialogs/ComposerDlg.h"

namespace kantorel
{
void CAxisPane::paint (juce::Graphics& g)
{
    const int mid = getHeight() / 2;
    g.setColour (findColour (juce::Label::textColourId, true));
    for (int line = -2; line <= 2; ++line)
        g.drawHorizontalLine (mid - line * 2 * kHalfSpace, 8.0f, (float) getWidth() - 8.0f);
    const float y = (float) (mid - axis * kHalfSpace);
    g.fillEllipse ((float) getWidth() / 2.0f - 5.0f, y - 3.5f, 10.0f, 7.0f);
    // Ledger lines for an axis off the staff.
    for (int p = 6; p <= std::abs (axis); p += 2)
    {
        const int ly = mid - (axis > 0 ? p : -p) * kHalfSpace;
        g.drawHorizontalLine (ly, (float) getWidth() / 2.0f - 9.0f, (float) getWidth() / 2.0f + 9.0f);
    }
}

int CAxisPane::PositionAt (int y) const
{
    const int mid = getHeight() / 2;
    const int d = mid - y;
    const int pos = d >= 0 ? (d + kHalfSpace / 2) / kHalfSpace : -((-d + kHalfSpace / 2) / kHalfSpace);
    return std::clamp (pos, (int) TComposerOptions::kMinAxis, (int) TComposerOptions::kMaxAxis);
}

void CAxisPane::Take (int y)
{
    axis = PositionAt (y);
    repaint();
    if (changed)
        changed();
}

CComposerDlg::CComposerDlg (TComposerOptions& o) : CDialog ("Composer Tools"), options (o)
{
    SetDialogSize (380, 250);
    BuildControls();
    const int ys[] = {10, 30, 50, 150, 206};
    for (int k = 0; k < TComposerOptions::kToolCount; ++k)
    {
        auto& r = tools[(size_t) k];
        AddButton (&r, this, {16, ys[k], 180, 18}, true, TComposerOptions::ToolName (k));
        r.setRadioGroupId (1, juce::dontSendNotification);
    }
    AddStaticText (&axisLabel, {36, 72, 170, 18}, true, "Around Scale Position", juce::Justification::centredLeft);
    axisPane.axis = std::clamp (o.axis, (int) TComposerOptions::kMinAxis, (int) TComposerOptions::kMaxAxis);
    AddChild (&axisPane, 208, 62, 80, 80);
    axisPane.changed = [this] { Choose (TComposerOptions::kInvertPitches); };
    AddComboBox (&scales, this, {36, 174, 200, 22}, true);
    for (int k = 0; k < TComposerOptions::kScaleCount; ++k)
        scales.addItem (TComposerOptions::ScaleName (k), k + 1);
    scales.setSelectedId (std::clamp (o.scale, 0, (int) TComposerOptions::kScaleCount - 1) + 1, juce::dontSendNotification);
    Choose (std::clamp (o.tool, 0, (int) TComposerOptions::kToolCount - 1));
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void CComposerDlg::Choose (int tool)
{
    for (int k = 0; k < TComposerOptions::kToolCount; ++k)
        tools[(size_t) k].setToggleState (k == tool, juce::dontSendNotification);
}

void CComposerDlg::comboBoxChanged (juce::ComboBox*)
{
    Choose (TComposerOptions::kConvertToScale);
}

void CComposerDlg::buttonClicked (juce::Button* button)
{
    for (int k = 0; k < TComposerOptions::kToolCount; ++k)
        if (button == &tools[(size_t) k])
        {
            Choose (k);
            return;
        }
    if (button == &doneButton)
    {
        for (int k = 0; k < TComposerOptions::kToolCount; ++k)
            if (tools[(size_t) k].getToggleState())
                options.tool = k;
        options.axis = axisPane.axis;
        options.scale = std::max (0, scales.getSelectedId() - 1);
    }
    CDialog::buttonClicked (button);
}

bool RunComposerDialog (TComposerOptions& options)
{
    TComposerOptions edited = options;
    CComposerDlg dialog (edited);
    if (dialog.RunWithTitle ("Composer Tools") != 1)
        return false;
    options = edited;
    return true;
}
} // namespace kantorel
