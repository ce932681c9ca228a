#pragma once
// The clef chooser: fourteen clefs on little staves in two rows; a click selects, a
// double-click or Done chooses.

#include "widgets/Dialog.h"

namespace kantorel
{
class CChooseClef : public CDialog
{
public:
    static constexpr int kCells = 14;

    CChooseClef (int clefKind, int flag);
    void BuildControls() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // The cell under a point, -1 for none.
    int CellAt (juce::Point<int> p) const;
    static juce::Rectangle<int> CellBounds (int cell);
    // The clef kind a cell stands for.
    static int KindOfCell (int cell);

    int selected = 0;
    int flag = 0;
    int chosen = -1; // the cell a double-click ended with
};

// Runs the chooser at a screen point; true and the kind stored when a clef was chosen.
bool RunChooseClefDialog (juce::Point<int> screenPoint, int& clefKind, int flag);
} // namespace kantorel
