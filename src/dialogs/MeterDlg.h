#pragma once
// The "Set Meter" dialog of the time signature command: the measure range, the pickup
// flag, the meter's numbers, pulses and show flags, the presets row, its beaming and the
// "Display" group (colour, font, settings, opaque, breaks, alternate font, Hollywood lines).

#include "dialogs/MeterBtns.h"
#include "edit/MeterTask.h"
#include "widgets/ColorPicker.h"

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
// The presets row: a click sets the working meter from the preset under it.
class CPresetRow : public CMeterBtns
{
public:
    std::function<void (int)> chosen;
    void mouseUp (const juce::MouseEvent& e) override;
};

class CMeterDlg : public juce::Component
{
public:
    explicit CMeterDlg (const TMeterChoice& c);
    // The meter the controls show.
    TMeter Read() const;
    void ShowComposite (const TMeter& m);
    void Show (const TMeter& m);
    // Checks the fields; a refused field takes the focus, else the choice is taken and
    // the dialog ends with 1.
    void Done();
    void Finish (int r);
    // Both "Font..." buttons: the chooser on the document's meter font; a confirmed font
    // also switches "Alternate font" on.
    void ChooseFont();
    void paint (juce::Graphics& g) override;

    // The font chooser (the program's "Choose Font" dialog unless replaced).
    std::function<bool (juce::Component* beside, TFontDesc& font)> chooseFont;
    // The meter display settings (the program's "Hollywood Lines" dialog on the choice's
    // values and tracks unless replaced).
    std::function<void (TMeterChoice& choice)> editSettings;
    int result = 0; // what Finish was given

    TMeterChoice choice;
    juce::Slider from, through, top, bottom, pulses, beam[4], secondaries, thirtySeconds;
    juce::TextEditor composite[3][2];
    juce::ToggleButton compShow { "Show" }, compParen { "Parentheses" }, secondaryOn { "Secondaries" },
        thirtySecondOn { "32nds" }, atBreaks { "Show before system breaks" }, altFont { "Alternate font" },
        opaque { "Opaque" };
    juce::GroupComponent displayGroup { "Display", "Display" };
    CPickColor colour;
    juce::TextButton displayFont { "Font..." }, fontButton { "Font..." }, displaySettings { "Settings..." };
    juce::ToggleButton pickup { "This is a pickup measure" }, show { "Show" }, paren { "Parentheses" },
        hollywood { "Hollywood lines" };
    CPresetRow presets;
    juce::TextButton eos { "End" }, done { "Done" }, cancel { "Cancel" }, hollywoodSettings { "Settings..." };
};

// Runs the dialog on a choice; true on Done (the choice updated).
bool RunMeterDialog (TMeterChoice& choice, juce::Rectangle<int> beside = {});
} // namespace kantorel
