#pragma once
// Quantize Notes: the start times and sounding lengths of the selected notes' heads move
// towards a rhythmic grid, by the options of the Quantize dialog.

#include "edit/Cruise.h"
#include "edit/RewriteOptions.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
// One time or length towards the grid with the options' window, swing, strength and
// offset, in 32-bit arithmetic (division truncating toward zero).
int QuantizeValue (int t, bool isLength, int grid, const RewriteOptionsData& options);

class CQuantizeTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override;
    void OnItem() override;
    void OnVoiceDone() override;
    int GetGrid() const { return grid; }

private:
    int grid = 120;
    bool touched = false;
};

class CQuantizeDlg : public CDialog
{
public:
    explicit CQuantizeDlg (RewriteOptionsData& options);
    void buttonClicked (juce::Button* button) override;

    CGroupBox resolutionGroup, changeGroup, optionsGroup;
    std::array<CRadioBtn, 5> resolutions;
    CCheckBox triplet{"Triplet"}, startTimes{"Start Times"}, durations{"Note Durations"};
    std::array<CNumeric, 4> fields; // Strength, Swing, Window, Offset
    std::array<CLabel, 8> labels;

private:
    RewriteOptionsData& options;
};
} // namespace kantorel
