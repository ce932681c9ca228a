#pragma once
// "Set Tempo": the region of measures, the beat unit and the tempo, and what the mark
// shows (text, metronome figure, parentheses, swing eighths). Done refuses a "through"
// below "Measure": the alert sounds, the field is set to "Measure" and the dialog stays.

#include "edit/TempoTask.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/TempoBtns.h"

namespace kantorel
{
class CTempoDlg : public CDialog
{
public:
    explicit CTempoDlg (TTempoChoice& choice);

    CGroupBox regionGroup, playbackGroup, showGroup;
    CLabel measureLabel, throughLabel, equalsLabel;
    CNumeric measure, through, tempo;
    CTempoBtns beatUnit;
    CCheckBox text, metronome, parentheses, swing;
    juce::TextEditor textBox;

    // Done: false (the alert, "through" set to "Measure") when the range is reversed.
    bool Confirm();
    void buttonClicked (juce::Button* button) override;

private:
    TTempoChoice& choice;
};

bool RunTempoDialog (TTempoChoice& choice);
} // namespace kantorel
