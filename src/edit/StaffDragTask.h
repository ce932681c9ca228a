#pragma once
// The select tool's drag of a staff by its name area: the staff moves up or down within
// its system while the staves below it keep their places (the distance above the staff
// grows by what the distance below it loses). The first staff of a system moves by the
// system's own distance. Each staff keeps at least a staff space above it. One step
// "Drag Staff".

#include "edit/DragTask.h"

namespace kantorel
{
class CDragStaffTask : public CDragTask
{
public:
    // Begins on the staff of a track in a system; false, with nothing changed, without it.
    bool BeginStaffDrag (CScore* score, const juce::String& name, int track, int line);

    void MouseDown (juce::Point<int> point, CBarItem* pressed) override;
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

    // Moves the staff by dy drawing units from where it started (down positive).
    void MoveBy (int dy);

private:
    int track = -1, line = -1, next = -1;
    bool first = false;
    int startAbove = 0, startBelow = 0;
    int moved = 0;
};
} // namespace kantorel
