#pragma once
// The tuplet dialog: the ratio (six presets or two counts) and the printed style of a
// tuplet, for a new tuplet over selected notes or for an existing tuplet item. The last
// confirmed choices seed the next run.

#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
struct CTuplet;

// The style row: five square cells drawn from the "Tuplet_Styles_png" strip; neighbours
// share their border line. The cells as last painted are the click's hit areas.
class CStyleBtns : public CButton
{
public:
    static constexpr int kStyles = 5;
    CStyleBtns();

    // The cell rectangles of a row of this size.
    static std::array<juce::Rectangle<int>, kStyles> CellRects (int width, int height);
    // The cell under a point among the rectangles of the last painting; -1 for none.
    int CellAt (juce::Point<int> p) const;
    // A click selects the cell under it and repaints; outside every cell nothing changes.
    int ClickAt (juce::Point<int> p);

    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void mouseUp (const juce::MouseEvent& e) override;

    int selected = 0;
    std::array<juce::Rectangle<int>, kStyles> cells {};
};

// The strip of five 24 x 24 style pictures (curve, broken curve, bracket, broken bracket;
// style 0 is the number alone), drawn once and kept.
juce::Image TupletStylesImage();

// The flag bits of a tuplet item for a style and "Show 2nd number".
uint8_t TupletStyleFlags (int style, bool showSecond, uint8_t others);
// The style of a tuplet item's flag bits.
int TupletStyleOf (uint8_t flags);

class CTupletDlg : public CDialog
{
public:
    struct TPreset
    {
        const char* name;
        int top, bottom;
    };
    static constexpr std::array<TPreset, 6> kPresets {{{"Duplet", 2, 3},
                                                       {"Triplet", 3, 2},
                                                       {"Quadruplet", 4, 3},
                                                       {"Quintuplet", 5, 4},
                                                       {"Sextuplet", 6, 4},
                                                       {"Septuplet", 7, 4}}};

    // Edits the item when given, else sets up a new tuplet; starts from the defaults (an
    // edited item gives its own ratio and style).
    explicit CTupletDlg (CTuplet* item);
    // Runs titled "Set Tuplet": beside the item's rectangle, else at the point, else
    // centred. True when confirmed.
    bool Run (juce::Rectangle<int> itemRect, const juce::Point<int>* at);

    // Shows selected exactly the preset whose pair equals the two counts.
    void ShowPreset();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;

    CTuplet* item;
    CLabel inTheTimeOf;
    CNumeric first, second;
    CCheckBox showSecond { "Show 2nd number" }, changeDurations { "Change playback durations" },
        changeAll { "Change all tuplets to this style" };
    CStyleBtns styles;
    std::array<CGroupBox, 2> groups;
    std::array<CRadioBtn, 6> presets;
};

// The dialog over a plain choice, for tasks that keep the ratio and the four display bits
// (bracket, curve, broken, second number) themselves: editing shows "Change all tuplets to
// this style" (its state comes back in applyToAll), else "Change playback durations".
// True when confirmed; the choice is then written back.
bool RunTupletChoiceDialog (int& top, int& bottom, uint8_t& display, bool& applyToAll, bool editing,
                            juce::Rectangle<int> beside = {});
} // namespace kantorel
