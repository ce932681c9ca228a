/*
 * Runs a state-variable low-pass whose output is the low state; f sets the cutoff and q the
 * damping. The states low and band carry over from call to call, so consecutive blocks join
 * without a break. MEftFilSv computes f from a cutoff in Hz, while MEftFilSvLpGs looks it up by
 * index in a table that depends on the sample rate and the limits, and must be rebuilt when either
 * changes. Its in-place writing form advances four samples at a time with precomputed
 * coefficients; the other forms step sample by sample.
 */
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
    // Applied last, so the rate's cap wins even over minCutoff. At a sixth of the rate f is 2
    // sin(pi/6) = 1, its largest value.
    return std::min (hz, sampleRate / 6.0f);
}

void MEftFilSv::SetCutoff (float hz)
{
    // Keeps the requested value, not the limited one, so SetSampleRate can derive f afresh: 7350
    // Hz is held to 3675 at a rate of 22050 and is back in full at 44100.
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
    // The base calls the virtual SetSampleRate with the current rate, which also recomputes the
    // coefficients.
    return MEftBase::Reset();
}

void MEftFilSv::ProcessAdding (const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // The order matters: low moves by the old band, high uses the new low, and band uses the
        // new high. UpdateBlockCoefficients is derived from the same order.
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
    // The base constructor has set f from the cutoff in Hz; the table entry for the starting index
    // now replaces it.
    BuildTable();
    f = table[cutoffIndex];
    q = SynTables().damping[resonanceIndex];
}

void MEftFilSvLpGs::BuildTable()
{
    // The indices run exponentially from 10 Hz at 0 to about 18078 Hz at 127, before limiting.
    // With the default limits at 44100 Hz, entries 112 to 127 all hold the f of 7350 Hz.
    for (int i = 0; i < 128; ++i)
        table[i] = (float) (2.0 * std::sin (M_PI * Limit ((float) std::pow (10.0, 1.0 + i * 3.257143 / 127.0)) / sampleRate));
    tableRate = sampleRate;
}

int MEftFilSvLpGs::SetSampleRate (float rate)
{
    // Calls the base class directly, because MEftFilSv's version would take f from the cutoff in
    // Hz. The rate has to be stored before the table is built from it.
    MEftBase::SetSampleRate (rate);
    BuildTable();
    f = table[cutoffIndex];
    q = SynTables().damping[resonanceIndex];
    return kSynOk;
}

int MEftFilSvLpGs::Reset()
{
    // Drops the control stream, which must be set again after a reset; the cutoff and resonance
    // indices stay.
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
    // State is held in locals during the loop and written back after it. Each in[i] is read before
    // out[i] is written, so both may be the same buffer.
    float lo = low, bd = band, hi = high;
    const float qq = q, g = gain;
    float ff = f;
    const int32_t* c = control;
    for (int i = 0; i < n; ++i)
    {
        // A new index acts on this very sample and stays in force after the block. A value outside
        // 0 to 127 differs from the clamped index each time and just looks up the same end entry
        // again.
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

// Only this form applies gain; the other three take the input as it is.
void MEftFilSvLpGs::ProcessAdding (const float* in, float* out, int n) { Run<true, true> (in, out, n); }
void MEftFilSvLpGs::ProcessWriting (const float* in, float* out, int n) { Run<false, false> (in, out, n); }
void MEftFilSvLpGs::ProcessInPlaceAdding (float* buffer, int n) { Run<true, false> (buffer, buffer, n); }
void MEftFilSvLpGs::UpdateBlockCoefficients()
{
    // One step: low' = low + f band; band' = -f low + (1 - f^2 - f q) band + f x.
    const double a11 = 1.0, a12 = f, a21 = -f, a22 = 1.0 - (double) f * f - (double) f * q;
    // The state is (low, band) and B is (0, f). With f = 0.5 and q = 1, A is (1, 0.5; -0.5, 0.25)
    // and v0 begins 0, 0.25: from rest, an input of 1 gives the outputs 0 and then 0.25, as single
    // steps do.
    double p11 = a11, p12 = a12, p21 = a21, p22 = a22; // A^k
    double b0 = 0.0, b1 = f;                            // A^(k-1) B
    for (int k = 0; k < 4; ++k)
    {
        m[k][0] = (float) p11;
        m[k][1] = (float) p12;
        v0[k] = (float) b0;
        v1[k] = (float) b1;
        // The band is needed only at the end of a group, so row 1 is kept for the fourth power
        // alone.
        if (k == 3)
        {
            mb[0] = (float) p21;
            mb[1] = (float) p22;
        }
        // All new products are formed before any old value is replaced, since each one needs the
        // old values.
        const double n11 = a11 * p11 + a12 * p21, n12 = a11 * p12 + a12 * p22;
        const double n21 = a21 * p11 + a22 * p21, n22 = a21 * p12 + a22 * p22;
        const double c0 = a11 * b0 + a12 * b1, c1 = a21 * b0 + a22 * b1;
        p11 = n11, p12 = n12, p21 = n21, p22 = n22;
        b0 = c0, b1 = c1;
    }
    blockF = f;
    blockQ = q;
}

void MEftFilSvLpGs::RunFixedWriting (const float* in, float* out, int n)
{
    // Rebuilt only when f or q differs from the pair the coefficients were made for.
    if (blockF != f || blockQ != q)
        UpdateBlockCoefficients();
    float lo = low, bd = band;
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        // All four inputs are read before any output is written, which lets in and out be the same
        // buffer.
        const float x0 = in[i], x1 = in[i + 1], x2 = in[i + 2], x3 = in[i + 3];
        // The input terms first: only the state terms wait for the previous group.
        const float u2 = v0[1] * x0;
        const float u3 = v0[2] * x0 + v0[1] * x1;
        const float u4 = (v0[3] * x0 + v0[2] * x1) + v0[1] * x2;
        const float ub = (v1[3] * x0 + v1[2] * x1) + (v1[1] * x2 + v1[0] * x3);
        // No input term here, because v0[0] is 0: an input reaches low one sample later.
        const float y1 = m[0][0] * lo + m[0][1] * bd;
        const float y2 = (m[1][0] * lo + m[1][1] * bd) + u2;
        const float y3 = (m[2][0] * lo + m[2][1] * bd) + u3;
        const float y4 = (m[3][0] * lo + m[3][1] * bd) + u4;
        const float b4 = (mb[0] * lo + mb[1] * bd) + ub;
        out[i] = y1;
        out[i + 1] = y2;
        out[i + 2] = y3;
        out[i + 3] = y4;
        lo = y4;
        bd = b4;
    }
    // The recurrence recomputes high before using it, so the groups of four leave it alone; it
    // changes only when samples remain for the loop below.
    float hi = high;
    for (; i < n; ++i)
    {
        lo += f * bd;
        hi = in[i] - lo - q * bd;
        bd += f * hi;
        out[i] = lo;
    }
    low = lo;
    band = bd;
    high = hi;
}

void MEftFilSvLpGs::ProcessInPlaceWriting (float* buffer, int n)
{
    if (control == nullptr)
    {
        RunFixedWriting (buffer, buffer, n);
        return;
    }
    // A cutoff stream changes slowly: each run of one value goes four samples at a time.
    const int32_t* c = control;
    for (int i = 0; i < n;)
    {
        // Finds the end of the run of equal indices: 90, 90, 90, 64 splits into runs of three and
        // one. Runs shorter than four go through the single-step loop, yet a changed f still costs
        // a rebuild of the coefficients.
        int j = i + 1;
        while (j < n && c[j] == c[i])
            ++j;
        if (c[i] != cutoffIndex)
        {
            cutoffIndex = SynClamp<int> (c[i], 0, 127);
            f = table[cutoffIndex];
        }
        RunFixedWriting (buffer + i, buffer + i, j - i);
        i = j;
    }
}
} // namespace kantorel
