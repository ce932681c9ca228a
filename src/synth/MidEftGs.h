#pragma once
// Holders of the GS reverb and chorus parameters. They keep what GS messages and the
// module's resets set (macros and single values); the voice pool's effects run with
// their own settings and do not read them.

#include "synth/SynthTypes.h"

namespace kantorel
{
class MMidEftGs
{
public:
    MMidEftGs (int kind, int macro) : kind ((uint8_t) kind), macro ((uint8_t) macro) {}
    virtual ~MMidEftGs() = default;
    // Macros 0..7 apply their row of values; larger numbers change nothing.
    virtual void SetMacro (int n) = 0;

    uint8_t kind;
    uint8_t macro;
    int changed = 0;

protected:
    void Store (uint8_t& field, int v)
    {
        if (field != (uint8_t) v)
            changed = 1;
        field = (uint8_t) v;
    }
};

class MMidEftGsRev : public MMidEftGs
{
public:
    MMidEftGsRev() : MMidEftGs (4, 4) { SetMacro (4); }
    void SetMacro (int n) override;
    virtual void SetCharacter (int v) { Store (character, v); }
    virtual void SetPreLpf (int v) { Store (preLpf, v); }
    virtual void SetTime (int v) { Store (time, v); }
    virtual void SetDelayFeedback (int v) { Store (delayFeedback, v); }
    virtual void SetExtra (int v) { Store (extra, v); }

    uint8_t character = 0, preLpf = 0, time = 0, delayFeedback = 0, extra = 0;
};

class MMidEftGsCho : public MMidEftGs
{
public:
    MMidEftGsCho() : MMidEftGs (2, 2) { SetMacro (2); }
    void SetMacro (int n) override;
    virtual void SetPreLpf (int v) { Store (preLpf, v); }
    virtual void SetFeedback (int v) { Store (feedback, v); }
    virtual void SetDelay (int v) { Store (delay, v); }
    virtual void SetRate (int v) { Store (rate, v); }
    virtual void SetDepth (int v) { Store (depth, v); }
    virtual void SetSendToReverb (int v) { Store (sendToReverb, v); }
    virtual void SetSendToDelay (int v) { Store (sendToDelay, v); }

    uint8_t preLpf = 0, feedback = 0, delay = 0, rate = 0, depth = 0, sendToReverb = 0, sendToDelay = 0;
};
} // namespace kantorel
