#include "synth/EftFil.h"

#include "synth/SynTables.h"

#include <cmath>

namespace kantorel
{
MEftFilSv::MEftFilSv() { SetCutoff (std::min (sampleRate / 6.0f, 7350.0f)); }

float MEftFilSv::Limit (float hz) const
{
    hz = std::max (hz, minCutoff);
    hz = std::min (hz, maxCutoff);
    return std::min (hz, sampleRate / 6.0f);
}

void MEftFilSv::SetCutoff (float hz)
{
    cutoff = hz;
    f = (float) (2.0 * std::sin (M_PI * Limit (hz) / sampleRate));
}

int MEftFilSv::SetSampleRate (float rate)
{
    MEftBase::SetSampleRate (rate);
    SetCutoff (cutoff);
    return kSynOk;
}

int MEftFilSv::Reset()
{
    low = band = high = 0.0f;
    return MEftBase::Reset();
}

void MEftFilSv::ProcessAdding (const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        low += f * band;
        high = gain * in[i] - low - q * band;
        band += f * high;
        out[i] += low;
    }
}

void MEftFilSv::ProcessWriting (const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        low += f * band;
        high = gain * in[i] - low - q * band;
        band += f * high;
        out[i] = low;
    }
}

// ---------------------------------------------------------------------------------------

MEftFilSvLpGs::MEftFilSvLpGs()
{
    BuildTable();
    f = table[cutoffIndex];
    q = SynTables().damping[resonanceIndex];
}

void MEftFilSvLpGs::BuildTable()
{
    for (int i = 0; i < 128; ++i)
        table[i] = (float) (2.0 * std::sin (M_PI * Limit ((float) std::pow (10.0, 1.0 + i * 3.257143 / 127.0)) / sampleRate));
    tableRate = sampleRate;
}

int MEftFilSvLpGs::SetSampleRate (float rate)
{
    MEftBase::SetSampleRate (rate);
    BuildTable();
    f = table[cutoffIndex];
    q = SynTables().damping[resonanceIndex];
    return kSynOk;
}

int MEftFilSvLpGs::Reset()
{
    control = nullptr;
    low = band = high = 0.0f;
    return MEftBase::Reset();
}

void MEftFilSvLpGs::SetCutoffIndex (int i)
{
    if (i == cutoffIndex)
        return;
    cutoffIndex = SynClamp (i, 0, 127);
    f = table[cutoffIndex];
}

void MEftFilSvLpGs::SetResonanceIndex (int i)
{
    if (i == resonanceIndex)
        return;
    resonanceIndex = SynClamp (i, 0, 127);
    q = SynTables().damping[resonanceIndex];
}

template <bool Add, bool Gain>
void MEftFilSvLpGs::Run (const float* in, float* out, int n)
{
    float lo = low, bd = band, hi = high;
    const float qq = q, g = gain;
    float ff = f;
    const int32_t* c = control;
    for (int i = 0; i < n; ++i)
    {
        if (c != nullptr && c[i] != cutoffIndex)
        {
            cutoffIndex = SynClamp<int> (c[i], 0, 127);
            ff = table[cutoffIndex];
        }
        lo += ff * bd;
        hi = (Gain ? g * in[i] : in[i]) - lo - qq * bd;
        bd += ff * hi;
        if (Add)
            out[i] += lo;
        else
            out[i] = lo;
    }
    f = ff;
    low = lo;
    band = bd;
    high = hi;
}

void MEftFilSvLpGs::ProcessAdding (const float* in, float* out, int n) { Run<true, true> (in, out, n); }
void MEftFilSvLpGs::ProcessWriting (const float* in, float* out, int n) { Run<false, false> (in, out, n); }
void MEftFilSvLpGs::ProcessInPlaceAdding (float* buffer, int n) { Run<true, false> (buffer, buffer, n); }
void MEftFilSvLpGs::ProcessInPlaceWriting (float* buffer, int n) { Run<false, false> (buffer, buffer, n); }
} // namespace kantorel
