#pragma once
// The step-input settings pop-over: sounding length, velocity, stems and transposition of
// the notes entered in step input. Every change lands in the tool state at once.

#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Popover.h"

namespace kantorel
{
class CInputPane : public CPopover
{
public:
    CInputPane();

    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

    CLabel durationLabel, velocityLabel, stemsLabel, percentLabel;
    CNumeric percentage;
    CRadioBtn asPlayed { "As Played" }, constant { "Constant" };
    CNumeric constantVelocity;
    CRadioBtn normal { "Normal" }, forceUp { "Force Up" }, forceDown { "Force Down" };
    CCheckBox transpose { "Transpose Pitch" };
    CButton done { "Done" };

private:
    void Load();
};

// Opens the pane beside a component as the call-out "Input Settings".
void ShowInputSettings (juce::Component* target);
} // namespace kantorel
