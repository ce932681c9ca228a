#pragma once
// Transposition and enharmonic respelling of the selection.
//
// CTransposeTask moves the selected items by a diatonic or chromatic interval, up or
// down (0x2500 through its dialog, 0x2501 and 0x2502 an octave without one); drum and
// tablature tracks are never transposed. CEnharmonicTask respells the selected heads
// (0x2581 every head, 0x2582 sharps only, 0x2583 flats only) and keeps the selection.

#include "edit/Cruise.h"
#include "edit/RewriteOptions.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"

namespace kantorel
{
// The signed interval code of the options: scale steps when diatonic, else the
// chromatic index + 1; negative down.
int TransposeIntervalCode (const RewriteOptionsData& options);

class CTransposeTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    bool RunDialog() override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    bool transposed = false;
    bool touched = false;
    int code = 0;
    bool diatonic = false;
};

class CTransposeDlg : public CDialog
{
public:
    explicit CTransposeDlg (RewriteOptionsData& options);
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    // Refills the interval list for the chosen type, selecting entry `index` (the first
    // when out of range).
    void FillIntervals (int index);

    CGroupBox typeGroup, directionGroup;
    CRadioBtn diatonicBtn{"Diatonic"}, chromaticBtn{"Chromatic"};
    CRadioBtn upBtn{"Up"}, downBtn{"Down"};
    juce::Label intervalLabel{{}, "Interval"};
    CComboBox intervals{"Interval"};

    // What the dialog shows now; written back on Done.
    bool up = false, diatonic = false;
    int steps = 0, index = 0;

private:
    RewriteOptionsData& options;
};

class CEnharmonicTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    void WalkTracks() override;
    void WalkVoices() override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    bool singleVoice = false;
    bool rebuildPending = false;
};
} // namespace kantorel
