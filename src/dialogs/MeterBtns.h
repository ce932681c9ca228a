#pragma once
// The meter presets row: common time, cut time, 2/4 to 6/4, 3/8, 6/8, 9/8 and 12/8.

#include "widgets/Button.h"

namespace kantorel
{
struct TMeter;

class CMeterBtns : public CButton
{
public:
    static constexpr int kPresets = 11;
    CMeterBtns();

    // The preset of a meter; -1 for any other meter.
    static int PresetOf (const TMeter& meter);
    // The glyph text of a preset (music-font time-signature digits).
    static juce::String PresetText (int preset);
    // The preset under a point; -1 for none.
    int PresetAt (juce::Point<int> p) const;
    // Clicking a preset selects it; returns it (-1 outside).
    int ClickAt (juce::Point<int> p);
    void paintButton (juce::Graphics& g, bool over, bool down) override;

    int selected = -1;
    juce::String musicFamily = "VardeloU";
};
} // namespace kantorel
