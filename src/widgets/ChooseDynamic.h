#pragma once
// The pop-over from which the user picks one of 16 dynamic marks, two rows of eight
// music-font buttons, optionally with "None". Result: k + 1 for mark k, 0 for "None".

#include "widgets/Popover.h"
#include "render/MusicGlyphs.h"
#include "widgets/Button.h"

#include <array>

namespace kantorel
{
class CChooseDynamic : public CPopover
{
public:
    explicit CChooseDynamic (bool withNone);

    static constexpr int numMarks = 16;
    static constexpr std::array<int, numMarks> glyphs = {
        Glyph::dynamicPPPP,     Glyph::dynamicPPP,        Glyph::dynamicPP,         Glyph::dynamicPiano,
        Glyph::dynamicMP,       Glyph::dynamicMF,         Glyph::dynamicForte,      Glyph::dynamicFF,
        Glyph::dynamicFFF,      Glyph::dynamicFFFF,       Glyph::dynamicSforzando1, Glyph::dynamicForzando,
        Glyph::dynamicSforzato, Glyph::dynamicSforzatoFF, Glyph::dynamicFortePiano, Glyph::dynamicSforzandoPiano};

    int selected = 4;
    std::array<juce::Rectangle<int>, numMarks> cells;
    std::unique_ptr<CButton> noneButton;
    int result = -1; // what the chooser ended with, -1 while open

    // The cell under a point, or -1; cells are tested in order, so the shared pixel column
    // of two neighbours belongs to the left one.
    int CellAt (juce::Point<int> p) const;
    // Lays out the cells as paint draws them.
    void LayoutCells();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* button) override;

private:
    void finish (int value);
};
} // namespace kantorel
