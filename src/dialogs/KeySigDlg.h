#pragma once
// "Set Key Signature": the region of measures, the new key with its chooser, whether it
// goes on every staff and respells by transposing, how the previous key is cancelled, and
// how the signature shows. Done refuses a "through" below "Measure": the field is reset,
// the alert sounds and the dialog stays open.

#include "dialogs/KeyPane.h"
#include "edit/KeySigTask.h"
#include "widgets/Button.h"
#include "widgets/ColorPicker.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
class CKeySigDlg : public CDialog
{
public:
    explicit CKeySigDlg (TKeySigChoice& choice);

    CGroupBox regionGroup, newKeyGroup, previousGroup, displayGroup;
    CLabel measureLabel, throughLabel, showLabel, colourLabel;
    CNumeric measure, through;
    CCheckBox allStaves, transpose, changeAll, opaque, warning, courtesy;
    CRadioBtn up { "Up" }, down { "Down" };
    std::array<CRadioBtn, 3> cancelModes;
    CRadioBtn beforeBar { "Before bar line" }, afterBar { "After bar line" };
    CKSPane keyPane;
    CPickColor colour;
    CButton keyButton { "Key" };

    // Done: false (the field reset, the alert sounded) when "through" is below "Measure".
    bool Confirm();
    void ChooseKey();
    void buttonClicked (juce::Button* button) override;

private:
    TKeySigChoice& choice;
};

// Runs the dialog on the choice and the task options beside the screen rectangle (the
// current measure; empty: the middle of the screen); false when cancelled.
bool RunKeySigDialog (TKeySigChoice& choice, juce::Rectangle<int> beside = {});
} // namespace kantorel
