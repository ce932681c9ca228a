#pragma once
// "Set Stem Height": the default length, or a length in spaces (two decimals).

#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

namespace kantorel
{
class CStemDlg : public CDialog
{
public:
    // height: quarter spaces; the dialog opens on the default radio.
    explicit CStemDlg (int height);

    CRadioBtn defaultRadio { "Set to default height" };
    CRadioBtn setRadio { "Set to" };
    CNumeric value;
    CLabel spaces;

    // The chosen height in quarter spaces (after Done).
    int GetHeight() const;
    void buttonClicked (juce::Button* button) override;
};

// Runs the dialog on the height (quarter spaces); false when cancelled.
bool RunStemDialog (int& height);
} // namespace kantorel
