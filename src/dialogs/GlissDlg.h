#pragma once
// The glissando dialog: its text font, line form and thickness, the "gliss." text and how
// it plays. Every change is written into the glissando in the score at once and shown;
// Cancel puts the kept copy back.

#include "edit/Cruise.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>
#include <functional>
#include <vector>

namespace kantorel
{
struct CGlissando;

class CGlissDlg : public CDialog
{
public:
    CGlissDlg (CGlissando& live, std::function<void()> changed);

    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    CGlissando& gliss;
    std::function<void()> changed;
    CGroupBox fontGroup, appearanceGroup, playbackGroup;
    CLabel fontLabel, styleLabel, sizeLabel, lineTypeLabel, thicknessLabel;
    CButton fontButton { "FontBox" };
    CComboBox style;
    CNumeric size, thickness;
    CRadioBtn solid { "Solid" }, wavy { "Wavy" };
    CCheckBox hasText { "Text (gliss.)" };
    CEditBox text;
    std::array<CRadioBtn, 4> scales;
    CCheckBox play { "Play" };

private:
    void Changed();
};

// Edits the glissando at the current position live; abandons anything else.
class CEditGlissTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override { SetChanged(); }

    int track = -1, bar = -1;
    int64_t offset = -1;
    std::vector<uint8_t> kept;
};
} // namespace kantorel
