#pragma once
// The synthesizer's lookup tables. The constant ones (gains, pitch steps, the attack
// curve, level and pan laws, vibrato depths, filter damping) are built once, before
// main, and never change. The ones that depend on the sample rate belong to one voice
// pool, which builds them when its rate is set (outside rendering) and hands them to
// its voices, so pools at different rates never share a table.

#include "synth/SynthTypes.h"

namespace kantorel
{
struct MSynConstTables
{
    static constexpr int kGainMin = -7680, kGainMax = 23040; // 1/80 dB
    static constexpr int kPitchRange = 12000;                // cents
    static constexpr int kAttackSteps = 1280;

    float gain[kGainMax - kGainMin + 1];     // 10^(-t/1600) / 32767, index t - kGainMin
    int32_t pitchStep[2 * kPitchRange + 1];  // 2.14 fixed-point sample step, index c + 12000
    int16_t attack[kAttackSteps];            // the volume envelope's attack curve, 1/80 dB
    int16_t volume[128];                     // square law, cB (also the velocity table)
    int16_t send[128];                       // linear law, cB
    int16_t panGs[128];                      // GS pan law A(x), cB; A(127) = 960
    int16_t vibratoDepth[128];               // cents
    float damping[128];                      // filter damping by resonance index

    float Gain (int t) const { return gain[SynClamp (t, kGainMin, kGainMax) - kGainMin]; }
    int32_t PitchStep (int cents) const { return pitchStep[SynClamp (cents, -kPitchRange, kPitchRange) + kPitchRange]; }
};
const MSynConstTables& SynTables();

struct MSynRateTables
{
    static constexpr int kTcMin = -32768, kTcMax = 8000;
    static constexpr int kTcCount = kTcMax - kTcMin + 1;

    float rate = 0.0f;
    int32_t* time = nullptr;  // samples by timecents
    uint8_t* tcToGs = nullptr; // GS index by timecents
    int32_t gsTime[128] = {};  // samples by GS index
    int32_t lfoQuarter[128] = {};
    int32_t lfoDelay[128] = {};
    int32_t portamento[128] = {}; // samples per cent, times 128

    MSynRateTables() = default;
    MSynRateTables (const MSynRateTables&) = delete;
    MSynRateTables& operator= (const MSynRateTables&) = delete;
    ~MSynRateTables();

    // Builds the tables for this rate: 0, or 13 when they cannot be allocated.
    int Build (float sampleRate);

    int Time (int tc) const { return time[SynClamp (tc, kTcMin, kTcMax) - kTcMin]; }
    int GsIndex (int tc) const { return tcToGs[SynClamp (tc, kTcMin, kTcMax) - kTcMin]; }
    int GsTime (int index) const { return gsTime[SynClamp (index, 0, 127)]; }
};
} // namespace kantorel
