#pragma once
// The graphics palette's shape tools: a press on a staff puts a rectangle, rounded
// rectangle, oval, line, curve or wedge with its top left (or start) at the pressed point,
// in the palette's line style, thickness, opacity and arrow ends; the drag then moves it
// into place. One step "Insert Graphic Item".

#include "edit/DragSelect.h"

namespace kantorel
{
class CGraphicTool : public CEditTool
{
public:
    // The shape tools are the palette's first six buttons.
    static bool IsShapeTool (int tool) { return tool >= 0 && tool <= 5; }

    bool BeginInsert (CScore* score, const juce::String& name, const TScorePos& at, int tool);
    CBarItem* CreateItem() override;
    void MouseDown (juce::Point<int> point, CBarItem* pressed) override;

private:
    TScorePos at;
};
} // namespace kantorel
