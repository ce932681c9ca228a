/*
 * Holds one shared state and converts slots and offsets to drawing units, bars to clocks. A
 * conversion uses its function when one is set and otherwise falls back on the plain fields or a
 * fixed default.
 */
#include "model/Family14Services.h"

namespace kantorel
{
Family14ServicesState& Family14Services()
{
    static Family14ServicesState state;
    return state;
}

int Family14ServicesState::SlotToX (int slot) const
{
    if (slotToX)
        return slotToX (slot);
    // The product is taken in 64 bits before the division: slot 512 with left 100 and width 1024
    // gives 612.
    return barLeftX + (int) ((int64_t) slot * barWidth / 1024);
}

int Family14ServicesState::OffsetToY (int offset) const
{
    if (offsetToY)
        return offsetToY (offset);
    // Offsets count downwards from the middle line, like y.
    return staffMiddleY + Hundredths (offset);
}

int Family14ServicesState::YToOffset (int y) const
{
    // A staff space below 1 counts as 1, which keeps the division defined.
    const int space = std::max (1, staffSpace);
    return (y - staffMiddleY) * 100 / space;
}

int Family14ServicesState::SpanEndX (int bars, int slot, int hOffset) const
{
    if (spanEndX)
        return spanEndX (bars, slot, hOffset);
    return barLeftX + bars * barWidth + (int) ((int64_t) slot * barWidth / 1024) +
           (hOffset != 0 ? Hundredths (hOffset) : 0);
}

int Family14ServicesState::BarLength (int bars) const
{
    return barLength ? barLength (bars) : 1920;
}

int Family14ServicesState::VolumeController (int track, int voice) const
{
    return volumeController ? volumeController (track, voice) : -1;
}
} // namespace kantorel
