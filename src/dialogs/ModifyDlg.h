#pragma once
// "Modify Notes": the operation, the property and its amount (quarters and clocks for
// lengths, one value otherwise, "%" for Scale and Legato); each (property, operation)
// keeps its own amount. "Modify Controller": a controller number given another, and a new
// value set, scaled, raised or lowered.

#include "edit/ModifyTasks.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
class CModifyDlg : public CDialog
{
public:
    explicit CModifyDlg (TModifyOptions& options);

    CGroupBox operationGroup, propertyGroup;
    std::array<CRadioBtn, TModifyOptions::kOperationCount> operations;
    std::array<CRadioBtn, TModifyOptions::kPropertyCount> properties;
    CLabel valueLabel, qrtsLabel, unitsLabel, percentLabel;
    CNumeric qrts, units, value;

    void buttonClicked (juce::Button* button) override;

private:
    // The fields' amount into the options, and the options' into the fields.
    void StoreAmount();
    void ShowAmount();
    TModifyOptions& options;
};

class CModifyCtrlDlg : public CDialog
{
public:
    explicit CModifyCtrlDlg (TModifyCtrlOptions& options);

    CCheckBox reassign, modify;
    CNumeric from, to;
    CLabel toLabel;
    std::array<CRadioBtn, 4> modes;
    std::array<CNumeric, 4> values;

    void buttonClicked (juce::Button* button) override;

private:
    void Enable();
    TModifyCtrlOptions& options;
};

bool RunModifyDialog (TModifyOptions& options);
bool RunModifyCtrlDialog (TModifyCtrlOptions& options);
} // namespace kantorel
