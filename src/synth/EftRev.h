#pragma once
// The send effects of the voice pool: the reverb takes the mono reverb bus and the
// chorus the mono chorus bus, each returning stereo into the two dry channels. These
// are the pool's seams for the reverb and chorus blocks, which the effect layer fills:
// until then both add nothing and keep no state.

#include "synth/EftBase.h"

namespace kantorel
{
class MEftRev : public MEftBase
{
public:
    MEftRev() { channels = 2; }
    // Adds the stereo return of n samples of the mono input into left and right.
    virtual void ProcessStereoAdding (const float* in, float* left, float* right, int n) {}
};

class MEftCho : public MEftBase
{
public:
    MEftCho() { channels = 2; }
    virtual void ProcessStereoAdding (const float* in, float* left, float* right, int n) {}
};
} // namespace kantorel
