#pragma once
// "Set Guitar Frame Capo": the capo's fret and where the fingered shape's name is shown.

#include "edit/CapoTask.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

namespace kantorel
{
class CCapoDlg : public CDialog
{
public:
    explicit CCapoDlg (const TCapoChoice& choice);

    CLabel capoLabel, shapeLabel;
    CNumeric capo;
    CRadioBtn above { "Above the chord name" };
    CRadioBtn below { "Below the chord symbol" };
    CRadioBtn hidden { "Not shown" };

    // The dialog's choice (after Done).
    TCapoChoice GetChoice() const;
    void buttonClicked (juce::Button* button) override;
};

// Runs the dialog on the choice; false when cancelled.
bool RunCapoDialog (TCapoChoice& choice);
} // namespace kantorel
