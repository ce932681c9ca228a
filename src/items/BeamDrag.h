#pragma once
// Dragging a beam: the task a beam hands to the drag machinery, and the state of the
// drag in progress (which end, and whether its feathering was toggled yet).

#include "edit/DragTask.h"

namespace kantorel
{
struct CBeam;

// The drag task of a beam: the part hit (0 start, 1 whole beam, 100 end).
class CDragBeamTask : public CDragTask
{
public:
    explicit CDragBeamTask (int hitMode) : mode (hitMode) {}
    int Mode() const { return mode; }

private:
    int mode;
};

struct TBeamDrag
{
    const CBeam* beam = nullptr; // identity only, never read through
    int mode = 1;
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
