#pragma once
// A GS drum map, which the rhythm parts of a port share: the drum set's program, bank
// select MSB and LSB and tone map number.

#include "synth/SynthTypes.h"

namespace kantorel
{
class MMidModule;

class MMidMapGs
{
public:
    MMidMapGs (int port, int index, MMidModule* module) : portIndex (port), mapIndex (index), module (module) {}
    MMidMapGs (const MMidMapGs&) = delete;
    MMidMapGs& operator= (const MMidMapGs&) = delete;
    virtual ~MMidMapGs() = default;

    virtual int Reset()
    {
        program = bankMsb = bankLsb = 0;
        toneMap0 = 2;
        return kSynOk;
    }
    virtual void SetProgram (int v) { program = (uint8_t) v; }

    const int portIndex;
    const int mapIndex;
    MMidModule* const module;
    uint8_t program = 0, bankMsb = 0, bankLsb = 0, toneMap0 = 2;
};
} // namespace kantorel
