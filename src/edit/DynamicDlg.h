#pragma once
// The dynamic mark's dialog: its mark, display flags and playback, and the scope of
// "Change all of this type". It edits the task's working copy of the dynamic.

#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

namespace kantorel
{
struct CDynamic;

// Shows the chosen mark's glyph on a light grey face; the dialog opens "Choose Dynamic" on a click.
class CDynamicBtn : public CButton
{
public:
    int mark = 3; // 0..15
    void paintButton (juce::Graphics& g, bool over, bool down) override;
};

class CDynamicDlg : public CDialog
{
public:
    explicit CDynamicDlg (CDynamic& workingCopy);
    // Runs beside the item's rectangle with the undo name as title.
    int Run (const juce::String& title, juce::Rectangle<int> beside);

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    CDynamic& dynamic;
    CGroupBox displayGroup, playbackGroup, scopeGroup;
    CLabel dynamicLabel, voiceLabel, valueLabel;
    CDynamicBtn markButton;
    CCheckBox opaque { "Opaque" }, parentheses { "Parentheses" };
    CRadioBtn velocity { "Velocity" }, controller { "Controller:" };
    CComboBox controllerBox, voiceBox;
    CNumeric value;
    CCheckBox play { "Play" }, allVoices { "On all voices" };
    CCheckBox inThisTrack { "In this track" }, includeValues { "Include values" }, inEntireScore { "In entire score" };
};
} // namespace kantorel
