#pragma once
// "Edit Harp Pedal": each of the seven pedals flat, natural or sharp, and how the marking
// is shown (pedal diagram, letters in one or two rows, or only the changed pedals).

#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
struct CHarpPed;

class CHarpDlg : public CDialog
{
public:
    // Done writes the choices into the record.
    explicit CHarpDlg (CHarpPed& harp);
    void buttonClicked (juce::Button* button) override;

    static constexpr int kPedals = 7;
    std::array<CLabel, kPedals> letters;
    std::array<std::array<CRadioBtn, 3>, kPedals> settings; // flat, natural, sharp
    CLabel kindLabel;
    CComboBox kind;

private:
    CHarpPed& harp;
};

bool RunHarpDialog (CHarpPed& harp, juce::Rectangle<int> beside);
} // namespace kantorel
