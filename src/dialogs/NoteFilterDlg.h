#pragma once
// "Note Filter": which notes, and which heads of chords, a selection keeps. Each criterion
// is a check box with its values beside it; every control writes its field as it changes,
// into a copy of the filter that goes back only on Done. The position criteria pick a
// place in the measure on a slider with tick marks (`CTickSlider`).

#include "model/SelectionState.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/TempoBtns.h"

#include <array>

namespace kantorel
{
// A slider over the sixteen measure positions: its track, a tick at each value and a
// pointer at the current one.
class CTickSlider : public juce::Slider
{
public:
    CTickSlider();
    void paint (juce::Graphics& g) override;
};

// The eight articulations both filters test, as music-font code points.
extern const std::array<juce::juce_wchar, 8> kFilterMarkGlyphs;

// A position index (0 to 15) as clocks from the start of the measure, and back: the
// clocks' index, or the largest index whose clocks do not pass them.
int FilterPositionClocks (int index);
int FilterPositionIndex (int clocks);

// Note value of the filters (0..6 whole to 64th, 7 added when dotted) and the note-value
// selector's cell and dot.
void ShowFilterNoteValue (CTempoBtns& buttons, int noteValue);
int FilterNoteValueOf (const CTempoBtns& buttons);

// Paints the articulation glyphs above their check boxes, and "Min" and "Max" above the
// low and high field of each range.
void PaintFilterCaptions (juce::Graphics& g, const std::array<CCheckBox, 8>& marks,
                          std::initializer_list<const CNumeric*> lows, std::initializer_list<const CNumeric*> highs);

class CNoteFilterDlg : public CDialog
{
public:
    explicit CNoteFilterDlg (TNoteFilterSettings& filter);

    CGroupBox typeGroup, positionGroup;
    CCheckBox pitchCheck, durationCheck, velocityCheck, noteValueCheck, marksCheck, positionCheck, multiplesCheck;
    CNumeric pitchLow, pitchHigh, durationLow, durationHigh, velocityLow, velocityHigh;
    CTempoBtns noteValue;
    std::array<CCheckBox, 8> marks;
    CTickSlider position, multiples;

    // The note-value selector's cell and dot into the filter.
    void StoreNoteValue();

    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    TNoteFilterSettings& filter;
};

// Runs the dialog on a copy of the filter, titled "Note Filter"; on Done the copy replaces
// the filter and the result is true, otherwise the filter stays as it was.
bool RunNoteFilterDialog (TNoteFilterSettings& filter);
} // namespace kantorel
