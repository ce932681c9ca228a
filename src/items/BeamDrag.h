#pragma once
// Dragging a beam: the state of the drag in progress (which beam, and whether its
// feathering was toggled yet; the part dragged is the drag's hit, TDragContext::hit). The beam's drag task is the edit framework's
// (CDragBeamTask, edit/DragTask.h).

#include "items/DragState.h"

#include <cstdint>

namespace kantorel
{
struct CBeam;

struct TBeamDrag
{
    const CBeam* beam = nullptr; // identity only, never read through
    bool featherToggled = false; // the first step with the third modifier toggles feathering once
    void Reset() { *this = TBeamDrag{}; }
};
TBeamDrag& BeamDrag();

// The vertical step of one drag step in hundredths of a space: half the delta, rounded
// up; a fixed 12 with the first or third modifier.
int BeamDragStep (int dy, bool fine);
// Moves an end to the nearest staff position: the offset keeps what is below half a
// position (50 hundredths).
void SnapBeamEnd (int8_t& staffPos, int16_t& offset);
} // namespace kantorel
