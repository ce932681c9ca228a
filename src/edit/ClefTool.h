#pragma once
// The clef palette's insertion: a press on a staff puts the chosen clef at the pressed
// slot of the cell (or changes the clef already there) and re-spells the notes after it
// up to the next clef; the drag then moves it as any clef is moved. One step "Insert Clef".

#include "edit/DragSelect.h"

namespace kantorel
{
class CClefTool : public CEditTool
{
public:
    // The clef kind (a row of the clef table) of each clef palette tool; -1 past the palette.
    static int ClefKindOfTool (int tool);

    // Begins on the score at the position and creates the clef of the tool; false, with
    // nothing changed, without a cell there or for a tool outside the palette.
    bool BeginInsert (CScore* score, const juce::String& name, const TScorePos& at, int tool);
    CBarItem* CreateItem() override;
    // The press drags the new clef, never the item under the pointer.
    void MouseDown (juce::Point<int> point, CBarItem* pressed) override;

private:
    TScorePos at;
};
} // namespace kantorel
