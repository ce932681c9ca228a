/*
 * Applies a GS macro by sending one entry from each table through the ordinary setters and then
 * recording its number.
 */
#include "synth/MidEftGs.h"

namespace kantorel
{
namespace
{
constexpr uint8_t kPreLpf[8] = { 3, 4, 0, 4, 0, 0, 0, 0 };
constexpr uint8_t kTime[8] = { 80, 56, 64, 72, 64, 88, 32, 64 };
constexpr uint8_t kDelay[8] = { 0, 8, 0, 0, 0, 0, 40, 32 };
constexpr uint8_t kFifth[8] = { 0, 0, 0, 0, 64, 0, 0, 0 };
} // namespace

void MMidEftGsRev::SetMacro (int n)
{
    if (n < 0 || n > 7)
        return;
    SetCharacter (n);
    SetPreLpf (kPreLpf[n]);
    SetTime (kTime[n]);
    SetDelayFeedback (kDelay[n]);
    SetExtra (kFifth[n]);
    macro = (uint8_t) n;
    // Cleared last because the setters above raise it; afterwards it becomes 1 only when a single
    // setter alters a value.
    changed = 0;
}

void MMidEftGsCho::SetMacro (int n)
{
    if (n < 0 || n > 7)
        return;
    SetPreLpf (kPreLpf[n]);
    SetFeedback (kTime[n]);
    SetDelay (kDelay[n]);
    SetRate (kFifth[n]);
    SetDepth (kFifth[n]);
    SetSendToReverb (kFifth[n]);
    SetSendToDelay (kFifth[n]);
    macro = (uint8_t) n;
    changed = 0;
}
} // namespace kantorel
