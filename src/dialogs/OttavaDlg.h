#pragma once
// "Ottava": the kind of an octave sign, "8va" and "15ma" above the staff, "8vb" and "15mb"
// below it.

#include "widgets/Button.h"
#include "widgets/Dialog.h"

#include <array>

namespace kantorel
{
class COttavaDlg : public CDialog
{
public:
    // kind 0 "8va", 1 "8vb", 2 "15ma", 3 "15mb"; Done writes the chosen one.
    explicit COttavaDlg (int& kind);
    void buttonClicked (juce::Button* button) override;
    int Chosen() const;

    static constexpr int kKinds = 4;
    std::array<CRadioBtn, kKinds> kinds;

private:
    int& kind;
};

// Runs the dialog over a kind (shown chosen); true when confirmed, the kind then chosen.
bool RunOttavaDialog (int& kind);
} // namespace kantorel
