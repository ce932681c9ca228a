/*
 * Turns the steps of a beam drag into changes of the beam's end offsets, its feathering or its
 * tremolo stroke offsets, and settles the ends on staff positions at the drop. BeginDrag stores
 * the beam in one shared TBeamDrag, Drag edits the beam directly step by step, and DropAt moves
 * whole staff positions out of the offsets and clears the shared state. That state is a single
 * object, so it describes one drag at a time.
 */
#include "items/BeamDrag.h"

#include "items/DragTaskMaker.h"

#include "items/Beam.h"
#include "items/ItemOps.h"
#include "items/RawHead.h"
#include "items/ItemContext.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
namespace
{
TBeamDrag gBeamDrag;
} // namespace

TBeamDrag& BeamDrag()
{
    return gBeamDrag;
}

int BeamDragStep (int dy, bool fine)
{
    if (fine)
        return dy > 0 ? 12 : dy < 0 ? -12 : 0;
    // Rounding up is not symmetric: a dy of 3 gives 2, a dy of -3 gives -1, and a dy of -1 gives
    // 0.
    return (int) std::ceil (dy / 2.0);
}

void SnapBeamEnd (int8_t& staffPos, int16_t& offset)
{
    // A positive offset lies below the position; 50 hundredths are one staff position.
    const int steps = (int) std::lround (offset / 50.0);
    // Staff positions count upwards while offsets count downwards, hence the subtraction. An
    // offset of 70 is one step: the position drops by 1 and 20 remain. An offset of 80 rounds to
    // two steps and leaves -20.
    staffPos = (int8_t) std::clamp ((int) staffPos - steps, -128, 127);
    offset = (int16_t) (offset - steps * 50);
}

TDragTaskPtr CBeam::NewDragTask (const THit& hit)
{
    return NewBeamDragTask (hit);
}

void CBeam::BeginDrag (TDragContext&)
{
    auto& d = BeamDrag();
    d.Reset();
    d.beam = this;
}

void CBeam::Drag (TDragContext& c, const CItemContext& ctx)
{
    auto& d = BeamDrag();
    // A step for a beam other than the stored one starts afresh, so a feather toggle made on that
    // other beam does not block this one's.
    if (d.beam != this)
    {
        d.Reset();
        d.beam = this;
    }
    const auto& keys = DragState();
    const int step = BeamDragStep (c.dy, keys.shift || keys.ctrl);
    const int mode = c.hit.part;
    if (!Has (kIsTremolo))
    {
        if (mode == 0 || mode == 100)
        {
            const bool left = mode == 0;
            if (keys.ctrl && segmentCount >= 2)
            {
                // The modifier stays down over many steps, and without this flag each of them
                // would flip the feathering back. Later steps still return below, so the end does
                // not move while feathering is being set.
                if (!d.featherToggled)
                {
                    d.featherToggled = true;
                    Set (left ? kLeftFeathered : kRightFeathered, !Has (left ? kLeftFeathered : kRightFeathered));
                    for (int i = 0; i < segmentCount; ++i)
                        (left ? Part (i).startVOffset : Part (i).endVOffset) = 0;
                }
                return;
            }
            auto& offset = left ? firstPart.startVOffset : firstPart.endVOffset;
            // The sum is formed as an int and limited before the cast; otherwise a long drag would
            // wrap to the other sign.
            offset = (int16_t) std::clamp (offset + step, -32768, 32767);
            return;
        }
        // The whole beam moves.
        firstPart.startVOffset = (int16_t) std::clamp (firstPart.startVOffset + step, -32768, 32767);
        // Both ends take the same step, so the slant stays as it was unless one end reaches its
        // limit.
        firstPart.endVOffset = (int16_t) std::clamp (firstPart.endVOffset + step, -32768, 32767);
        return;
    }
    // Tremolo strokes slide along the stems; with the second modifier the other end
    // moves the opposite way.
    const int from = HasStaffFlag (kConnectedToTremolos) && !keys.ctrl ? std::min<int> (firstSecondary, segmentCount) : 0;
    // Strokes before `from` keep their place: those below firstSecondary when they connect to the
    // stems, unless the third modifier is down.
    for (int i = from; i < segmentCount; ++i)
    {
        auto& s = Part (i);
        if (mode == 0)
        {
            // Start offsets stay at 0 or above and end offsets at 0 or below, so a stroke can be
            // shortened from either side but not pulled out past its zero position.
            s.startHOffset = (int16_t) std::clamp (s.startHOffset + c.dx, 0, 32767);
            if (keys.alt)
                s.endHOffset = (int16_t) std::clamp (s.endHOffset - c.dx, -32768, 0);
        }
        else
        {
            s.endHOffset = (int16_t) std::clamp (s.endHOffset + c.dx, -32768, 0);
            if (keys.alt)
                s.startHOffset = (int16_t) std::clamp (s.startHOffset - c.dx, 0, 32767);
        }
    }
    auto& offset = mode == 0 ? firstPart.startVOffset : firstPart.endVOffset;
    offset = (int16_t) std::clamp (offset + step, -32768, 32767);
}

void CBeam::DropAt (TDragContext&, const CItemContext& ctx)
{
    const bool flat = startSPos == endSPos && firstPart.startVOffset == firstPart.endVOffset
                      && GetStartStaff() == GetEndStaff();
    SnapBeamEnd (startSPos, firstPart.startVOffset);
    SnapBeamEnd (endSPos, firstPart.endVOffset);
    if (flat)
    {
        endSPos = startSPos;
        firstPart.endVOffset = firstPart.startVOffset;
    }
    BeamDrag().Reset();
    // The covered notes repaint with their stems.
    CRawHead* notes[kMaxNotes];
    const int n = CollectNotes (notes, kMaxNotes, ctx);
    for (int i = 0; i < n; ++i)
        notes[i]->Ops().Invalidate (*notes[i], ctx);
    Ops().Invalidate (*this, ctx);
}
} // namespace kantorel
