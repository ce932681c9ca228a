/*
 * Asks for the two humanize amounts, timing and velocity, in a small modal dialog and hands them
 * back only when it ends with Done.
 */
#include "edit/HumanizeDlg.h"

namespace kantorel
{
CHumanizeDlg::CHumanizeDlg (const THumanizeOptions& options) : CDialog ("Humanize")
{
    SetDialogSize (370, 100);
    BuildControls();
    AddStaticText (&timingLabel, {10, 20, 130, 20}, true, "Timing up to:", juce::Justification::centredRight);
    AddNumeric (&timing, this, {145, 20, 60, 20}, true, false);
    // The range is set together with the value, so the field is limited from 0 to the option's
    // maximum from the start.
    timing.SetRangeAndValue (options.timing, 0, THumanizeOptions::kMaxTiming);
    AddStaticText (&timingUnit, {210, 20, 70, 20}, true, "clocks", juce::Justification::centredLeft);
    AddStaticText (&velocityLabel, {10, 50, 130, 20}, true, "Velocity up to:", juce::Justification::centredRight);
    AddNumeric (&velocity, this, {145, 50, 60, 20}, true, false);
    velocity.SetRangeAndValue (options.velocity, 0, THumanizeOptions::kMaxVelocity);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

THumanizeOptions CHumanizeDlg::GetOptions (THumanizeOptions options) const
{
    // The options come in by value and only these two amounts are replaced, so other settings in
    // them pass through unchanged.
    options.timing = timing.GetValue();
    options.velocity = velocity.GetValue();
    return options;
}

bool RunHumanizeDialog (THumanizeOptions& options)
{
    CHumanizeDlg dialog (options);
    // A result other than 1 returns before the assignment, which leaves the caller's options as
    // they were.
    if (dialog.RunWithTitle ("Humanize") != 1)
        return false;
    options = dialog.GetOptions (options);
    return true;
}
} // namespace kantorel
