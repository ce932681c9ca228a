#pragma once
// The note-value selector: a row of up to seven note-value cells and a dot cell, drawn as
// joined segments; a click selects a cell (or clears it, when allowed) or toggles the dot.

#include "widgets/Button.h"

namespace kantorel
{
class CTempoBtns : public CButton
{
public:
    CTempoBtns();

    void SetCellCount (int count);
    void SetGlyphSet (int set) { glyphSet = set; repaint(); }
    void SetSelection (int cell);
    void SetDotted (bool on);
    // The cell under the point: the dot cell toggles the dot, the selected cell clears
    // when deselecting is allowed, any other becomes selected.
    void ClickAt (juce::Point<int> point);
    bool keyPressed (const juce::KeyPress& key) override;
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void resized() override;

    int selected = 0;
    int cellCount = 7;
    int glyphSet = 0;
    bool dotted = false;
    bool dotCellEnabled = true;
    bool deselectAllowed = false;
    int fontOverride = -1;
    juce::Array<juce::Rectangle<int>> cells; // as last laid out

private:
    int ValueCells() const { return dotCellEnabled ? cellCount - 1 : cellCount; }
};
} // namespace kantorel
