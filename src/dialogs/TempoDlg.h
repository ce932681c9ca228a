#pragma once
// "Set Tempo": the region of measures, the beat unit and the tempo, and what the mark
// shows (text, metronome figure in one of four forms, parentheses, swing eighths) with its
// two fonts. Done refuses a "through" below "Measure": the alert sounds, the field is set
// to "Measure" and the dialog stays. While a mark on the page is edited, each change is
// shown on it at once (the choice's preview).

#include "edit/TempoTask.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/TempoBtns.h"

#include <array>
#include <functional>

namespace kantorel
{
class CTempoDlg : public CDialog, private juce::TextEditor::Listener
{
public:
    explicit CTempoDlg (TTempoChoice& choice);
    ~CTempoDlg() override;

    CGroupBox regionGroup, playbackGroup, showGroup, fontsGroup;
    CLabel measureLabel, throughLabel, equalsLabel;
    CNumeric measure, through, tempo;
    CButton toEnd { "End" };
    CTempoBtns beatUnit, metroNote;
    CCheckBox text, metronome, parentheses, swing;
    // The metronome figure's forms, in the order of the mark's display modes 0, 3, 1, 2:
    // the tempo with its hundredths, the whole number, a second note, the free text.
    std::array<CRadioBtn, 4> figureModes;
    juce::TextEditor textBox, metroTextBox;
    CButton textFont { "Text Font..." }, metroFont { "Metronome Font..." };
    // The font chooser (the program's own unless a test answers it).
    std::function<bool (juce::Component* beside, TFontDesc& font)> chooseFont;

    // Done: false (the alert, "through" set to "Measure") when the range is reversed.
    bool Confirm();
    // The controls written into a mark.
    void Read (CTempo& mark) const;
    // The labels of the two number forms follow the tempo field.
    void ShowTempoLabels();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;

private:
    void textEditorTextChanged (juce::TextEditor&) override { Changed(); }
    // A change of any control: the labels, then the preview on the page.
    void Changed();
    TTempoChoice& choice;
    TFontDesc fonts[2];
};

bool RunTempoDialog (TTempoChoice& choice);
} // namespace kantorel
