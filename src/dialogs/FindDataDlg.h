#pragma once
// The data filter: criteria on notes, MIDI data and playback-control items, for "Data
// Filter" (titled "Include": the selection keeps the matching data items) and for "Find
// Item" (titled "Data Filter": the next matching item is found). Every control writes
// its field as it changes, into a copy of the settings that goes back only on Done.

#include "dialogs/NoteFilterDlg.h"
#include "widgets/ComboBox.h"

namespace kantorel
{
class CFindDataDlg : public CDialog
{
public:
    // mode 1 "Include", 0 find.
    CFindDataDlg (TFindSettings& settings, int mode);

    const int mode;
    CGroupBox notesGroup, dataGroup, playbackGroup;
    CCheckBox noteCheck, pitchCheck, durationCheck, velocityCheck, noteValueCheck, marksCheck;
    CNumeric pitchLow, pitchHigh, durationLow, durationHigh, velocityLow, velocityHigh;
    CTempoBtns noteValue;
    std::array<CCheckBox, 8> marks;
    CCheckBox controllerCheck, controllerNumberCheck, controllerValueCheck, pitchBendCheck, pitchBendValueCheck,
        programCheck, programNumberCheck;
    CNumeric controllerNumber, controllerLow, controllerHigh, pitchBendLow, pitchBendHigh, program;
    CCheckBox tempoCheck, tempoAmountCheck, hairpinCheck, hairpinAmountCheck, dynamicCheck, dynamicAmountCheck,
        expressionCheck, expressionTypeCheck;
    CNumeric tempoLow, tempoHigh, hairpinLow, hairpinHigh, dynamicLow, dynamicHigh;
    CComboBox expressionType;

    void StoreNoteValue();

    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    TFindSettings& settings;
};

// The pitch-bend fields show the bend's coarse value 0 to 127 (64 = no bend); the range
// they stand for in the item's own value, -8192 to 8191, and back.
int PitchBendRangeLow (int coarse);
int PitchBendRangeHigh (int coarse);
int PitchBendCoarse (int value);

// Runs the dialog on a copy of the settings, titled "Include" (mode 1) or "Data Filter"
// (mode 0); on Done the copy replaces the settings and the result is true.
bool RunDataFilterDialog (TFindSettings& settings, int mode);

// The selection's filter and find dialogs become these.
void InstallFilterDialogs();
} // namespace kantorel
