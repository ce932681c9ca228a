#pragma once
// Multi-measure rests: "Multi-Rests..." combines the empty measures from the current one
// into multi-measure rests with the look chosen in the dialog (number, range, style, end
// cap, fill), or edits the look of the rest that starts there.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"
#include "items/MultiRest.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
// The rest record of a choice, and the choice of a record.
void WriteMultiRestChoice (const TMultiRestChoice& choice, CMultiRest& rest);
void ReadMultiRestChoice (const CMultiRest& rest, TMultiRestChoice& choice);

// The dialog's preview: a multi-measure rest drawn as the choice shows it.
class CMultiBarPane : public juce::Component
{
public:
    const TMultiRestChoice* choice = nullptr;
    void paint (juce::Graphics& g) override;
};

class CMultiBarDlg : public CDialog
{
public:
    explicit CMultiBarDlg (const TMultiRestChoice& start);

    CCheckBox showNumber { "Show Number" }, showRange { "Show Range" }, below { "Below Staff" };
    CRadioBtn normal { "Normal" }, jazz { "Jazz" };
    CRadioBtn thin { "Thin" }, thick { "Thick" }, none { "None" };
    CLabel combineLabel, barsLabel, fillLabel, pctLabel;
    CNumeric count, fill;
    CMultiBarPane preview;

    TMultiRestChoice Choice() const;
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;

private:
    TMultiRestChoice shown;
};

class CMultiBarTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override;
    bool IsEdit() const { return edit; }

private:
    bool edit = false;
    TMultiRestChoice choice;
};

// Runs CMultiBarDlg on the choice; false when cancelled.
bool RunMultiBarDialog (TMultiRestChoice& choice);
// Registers the task's maker and makes CMultiBarDlg the dialog it runs.
void InstallMultiRestTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
