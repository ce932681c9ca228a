#pragma once
// Process-wide state of the score model: the shown document and its full score (the same
// document unless a part view is shown) and the counter that hands new tracks their
// colours. Engraver settings are not here: each document holds its own.

#include "items/DrawContext.h"

#include <atomic>

namespace kantorel
{
class CScore;

struct ModelState
{
    CScore* shownScore = nullptr;
    CScore* fullScore = nullptr;
    int nextTrackColour = 0;     // new tracks take the colours in turn
    bool generatingPart = false; // a part document is being built: part offsets stay out
    // The MIDI-thru target of the current voice, read by the MIDI input threads: output
    // id in the high 32 bits, then port (16), channel (8) and patch (8), published whole.
    std::atomic<uint64_t> thruTarget { 0 };

    // Resets these fields.
    void Reset();
    static uint64_t PackThru (int32_t output, int port, int channel, int patch)
    {
        return ((uint64_t) (uint32_t) output << 32) | ((uint64_t) (uint16_t) port << 16)
               | ((uint64_t) (uint8_t) channel << 8) | (uint8_t) patch;
    }
};
ModelState& Model();
} // namespace kantorel
