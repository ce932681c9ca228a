#pragma once
// The measure-number dialog: where the numbers show from a measure on, the number the
// measure shows, lettering, prefix, the staff that carries them, position and enclosure.

#include "edit/MeasureCommandTasks.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

namespace kantorel
{
class CMeasureNumberDlg : public CDialog
{
public:
    explicit CMeasureNumberDlg (const TMeasureNumberChoice& start);

    CLabel showLabel, everyLabel, measuresLabel, numberLabel, prefixLabel, trackLabel, positionLabel;
    CComboBox showBox, positionBox;
    CNumeric interval, number, track;
    CLabel prefix;
    CCheckBox letters { "Letters" }, smallLetters { "Small Letters" }, doubleUp { "Double Letters (AA, BB)" };
    CCheckBox enclosed { "Enclosed" }, remove { "Remove This Measure Number" };

    TMeasureNumberChoice Choice() const;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    void EnableFields();
    TMeasureNumberChoice shown;
};

// Runs the dialog on the choice; false when cancelled.
bool RunMeasureNumberDialog (TMeasureNumberChoice& choice);
} // namespace kantorel
