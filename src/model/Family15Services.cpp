/*
 * Holds one shared state, places slots by spanX or by equally wide bars side by side, and looks up
 * images by id.
 */
#include "model/Family15Services.h"

namespace kantorel
{
int Family15ServicesState::SlotToX (int barOffset, int slotValue, int hOffset) const
{
    if (spanX)
        return spanX (barOffset, slotValue, hOffset);
    // With left 0 and width 1024, bar offset 2 and slot 512 give 2560.
    return barLeftX + barOffset * barWidth + (int) ((int64_t) slotValue * barWidth / 1024) + OffsetUnits (hOffset);
}

const TImageEntry* Family15ServicesState::FindImage (int16_t id) const
{
    for (const auto& entry : images)
        if (entry.uniqueId == id)
            return &entry;
    return nullptr;
}

namespace
{
Family15ServicesState services;
}

Family15ServicesState& Family15Services()
{
    return services;
}
} // namespace kantorel
