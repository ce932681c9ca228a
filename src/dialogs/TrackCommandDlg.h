#pragma once
// The Tracks menu's small dialogs: "Explode Track" (split by voice or by the notes of each
// chord, onto new tracks or the tracks below) and "Insert Instrument Change" (the
// instrument and the text shown for it).

#include "edit/TrackCommandTasks.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
class CExplodeDlg : public CDialog
{
public:
    explicit CExplodeDlg (TExplodeChoice& choice);
    void buttonClicked (juce::Button* button) override;

    std::array<CRadioBtn, 2> split; // by chord, by voice
    std::array<CRadioBtn, 2> into;  // new tracks, the tracks below

private:
    TExplodeChoice& choice;
};

class CInstrumentChangeDlg : public CDialog
{
public:
    explicit CInstrumentChangeDlg (TInstrumentChangeChoice& choice);
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    CLabel instrumentLabel, textLabel;
    CComboBox programs;
    CLabel text;

private:
    TInstrumentChangeChoice& choice;
};

// Run over the choice shown; true when confirmed, the choice then made.
bool RunExplodeDialog (TExplodeChoice& choice);
bool RunInstrumentChangeDialog (TInstrumentChangeChoice& choice);
} // namespace kantorel
