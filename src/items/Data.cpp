/*
 * Keeps a MIDI event's value in the two data bytes packed into the slot word.
 */
#include "items/Data.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
void CData::InitData (int t, int clockValue)
{
    std::memset (Bytes() + kRecordHeaderSize, 0, kSize - kRecordHeaderSize);
    Init (std::clamp (t, kAfterTouch, 175), kSize);
    clock = (int16_t) clockValue;
}

int CData::GetValue() const
{
    if (type == kPitchBend)
        return ((GetDataHigh() - 64) << 7) | (DataLow() & 127);
    // The low byte is the controller number, so the value sits in the high one.
    if (type == kController)
        return GetDataHigh();
    return DataLow();
}

void CData::SetValue (int v)
{
    if (type == kPitchBend)
    {
        // Biased to 0..16383 and split into 7-bit halves: 0 gives low 0, high 64.
        const int biased = std::clamp (v, -8192, 8191) + 8192;
        SetDataBytes (biased & 127, (biased >> 7) & 127);
    }
    else if (type == kController)
        SetDataBytes (DataLow(), v);
    else
        SetDataBytes (v, GetDataHigh());
}
} // namespace kantorel
