/*
 * Fills the lookup tables that spare the voices a power or logarithm per sample. The constant set
 * is built by a static initializer, so another file's static initializer must not call
 * SynTables(): the pointer may still be null then. In Build the order matters: the tables from
 * timecents and from GS index to samples come first, because the table from timecents to GS index
 * is derived from both.
 */
#include "synth/SynTables.h"

#include <cmath>

namespace kantorel
{
namespace
{
// Turns an amplitude ratio into attenuation in cB: 0.5 gives 60. The first test keeps zero away
// from the logarithm, and 960 (96 dB) is the limit.
int16_t Cb (double x) { return (int16_t) (x < 0.00001 ? 960 : std::min (960.0, -200.0 * std::log10 (x))); }

MSynConstTables* BuildConstTables()
{
    auto* t = new MSynConstTables;
    for (int i = MSynConstTables::kGainMin; i <= MSynConstTables::kGainMax; ++i)
        t->gain[i - MSynConstTables::kGainMin] = (float) (std::pow (10.0, -i / 1600.0) / 32767.0);
    for (int c = -MSynConstTables::kPitchRange; c <= MSynConstTables::kPitchRange; ++c)
        t->pitchStep[c + MSynConstTables::kPitchRange] = (int32_t) (16384.0 * std::pow (1.0005778, c));
    for (int k = 0; k < MSynConstTables::kAttackSteps; ++k)
    {
        // Amplitude rises linearly, so step 0 is already at 62.1 dB, stored as 4968, and the last
        // step is 0. The factor 8 turns whole cB into 1/80 dB.
        const double db = -20.0 * std::log10 ((k + 1) / 1280.0);
        t->attack[k] = (int16_t) (8 * (int) (7680.0 * std::min (1.0, std::max (0.0, db / 768.0))));
    }
    for (int i = 0; i < 128; ++i)
    {
        t->volume[i] = Cb (i * i / 16129.0);
        t->send[i] = Cb (i / 127.0);
        if (i < 127)
        {
            // Blends a cosine law with a linear one, whose weight w grows from 0.2 to 1. At 63 the
            // ratio is 0.593, which gives 45 cB.
            const double a = std::cos (i * M_PI / 252.0);
            const double c = a - (1.0 - i / 126.0);
            const double w = i <= 63 ? i * 0.35 / 63.0 + 0.2 : (i - 63) * 0.45 / 63.0 + 0.55;
            t->panGs[i] = Cb (a - c * w);
        }
        else
            t->panGs[i] = 960;
        int depth;
        if (i <= 97)
            depth = i * 93 / 98;
        else if (i <= 111)
            depth = (int) ((i - 98) * 51.0 / 14.0 + 93);
        else if (i <= 120)
            depth = (int) ((i - 112) * 156.0 / 9.0 + 144);
        else if (i <= 126)
            depth = (int) ((i - 121) * 300.0 / 6.0 + 300);
        else
            depth = 600;
        t->vibratoDepth[i] = (int16_t) depth;
        t->damping[i] = (float) ((127 - i) * 0.9 / 127.0 + 0.1);
    }
    return t;
}

// Built before main and never changed, so the audio thread only reads it.
const MSynConstTables* const gConstTables = BuildConstTables();
} // namespace

const MSynConstTables& SynTables() { return *gConstTables; }

MSynRateTables::~MSynRateTables()
{
    delete[] time;
    delete[] tcToGs;
}

int MSynRateTables::Build (float sampleRate)
{
    if (sampleRate <= 0.0f)
        sampleRate = 44100.0f;
    if (time == nullptr)
        time = new (std::nothrow) int32_t[kTcCount];
    if (tcToGs == nullptr)
        tcToGs = new (std::nothrow) uint8_t[kTcCount];
    if (time == nullptr || tcToGs == nullptr)
        return kSynNoBuffer;
    rate = sampleRate;
    for (int tc = kTcMin; tc <= kTcMax; ++tc)
        time[tc - kTcMin] = (int32_t) std::min (std::pow (2.0, tc / 1200.0) * sampleRate, 2.0e9);
    for (int i = 0; i < 128; ++i)
    {
        double e;
        if (i == 0)
            gsTime[i] = 0;
        else
        {
            e = i < 64 ? (std::log10 (i / 64.0) * 5.0 / 12.0 + 1.0) * 3.3 : (i - 64) * 1.1 / 63.0 + 3.3;
            gsTime[i] = (int32_t) (std::pow (10.0, e) * sampleRate / 1000.0);
        }
        const double f = i <= 95 ? i * 9.51 / 96.0 : (i <= 126 ? (i - 96) * 10.49 / 31.0 + 9.51 : 20.0);
        lfoQuarter[i] = f > 0.0 ? (int32_t) (sampleRate * 0.25 / f) : 0;
        const double ms = i == 127 ? 10000.0
                                   : std::log10 (127.0 / (127 - i)) * 50000.0 / 12.0 / ((127 - i) * 1.3 / 127.0 + 1.0);
        lfoDelay[i] = (int32_t) (ms * sampleRate / 1000.0);
        if (i >= 1)
        {
            // pe is the base-10 logarithm of the glide speed in cents per millisecond: index 127
            // has -2, so one cent takes 100 ms. Entry 0 stays 0.
            const double pe = i <= 7 ? 2.43 - (i - 1) * 1.003 / 7.0
                                     : (i <= 119 ? 1.57 - (i - 1) * 2.57 / 126.0 : (i - 120) * (-1.143) / 7.0 - 0.857);
            portamento[i] = (int32_t) (sampleRate / (std::pow (10.0, pe) * 1000.0) * 128.0);
        }
    }
    int l = 0;
    for (int tc = kTcMin; tc <= kTcMax; ++tc)
    {
        const int32_t t = time[tc - kTcMin];
        // Both tables rise, so l moves forward and stops at the last GS index whose time isn't
        // longer than t. At 44100 Hz, 0 timecents is 44100 samples and gives index 38.
        while (l < 127 && gsTime[l + 1] <= t)
            ++l;
        tcToGs[tc - kTcMin] = (uint8_t) (t < gsTime[0] ? 0 : l);
    }
    return kSynOk;
}
} // namespace kantorel
