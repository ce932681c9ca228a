/*
 * Adds reverb and chorus returns of a mono send to two channels that already hold sound. In the
 * reverb a block goes through two pre-delays, then on each side through three parallel combs whose
 * sum runs through four allpasses in a row; the work buffers carry it between these steps. The
 * delay lines share one ring scheme: read the oldest sample at position, overwrite it, step on,
 * wrap at length. The reverb adds nothing until SetSampleRate or Reset has made the lines and
 * SetBlockSize the work buffers. The chorus keeps its rings inside the object and sweeps two read
 * taps with a sine recurrence.
 */
#include "synth/EftRev.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
// Values with a zero exponent (denormals) become 0.
inline float Flush (float v)
{
    // The mask picks the eight exponent bits of a single-precision float. Without this step a
    // fading tail would circulate in the feedback loops as denormals, which many processors handle
    // slowly.
    uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    return (bits & 0x7F800000u) == 0 ? 0.0f : v;
}

// Left and right delays of the lines, in samples at 44100 Hz.
constexpr int kCombSamples[6] = { 2232, 2982, 3234, 2692, 2522, 3694 };
// Entries 0 to 3 serve the left channel and 4 to 7 the right; the comb table splits the same way
// at index 3.
constexpr int kAllpassSamples[8] = { 556, 441, 341, 225, 528, 413, 313, 197 };
// In samples, so the longest pre-delay depends on the rate: 200 ms at 96000 Hz, about 435 ms at
// 44100 Hz.
constexpr int kPreDelayCapacity = 19200;

float MsOf (int samples) { return (float) samples * 1000.0f / 44100.0f; }
// Room for the same delay time at 96000 Hz, so a later rate change up to there needs no new
// memory: 2232 samples give a capacity of 4858.
int CapacityOf (int samples) { return (int) ((int64_t) samples * 96000 / 44100); }
} // namespace

// Leaves a silent ring whose length follows from delayMs and sampleRate, so both must be set
// before the call. An unchanged capacity keeps the memory and just clears it.
int MEftBuf::Allocate (int n)
{
    if (n < 1)
        n = 1;
    if (start == nullptr || n != capacity)
    {
        delete[] start;
        start = new (std::nothrow) float[(size_t) n];
        if (start == nullptr)
        {
            // With start null and capacity 0 the process methods skip this line, and the next
            // Allocate tries again.
            end = nullptr;
            capacity = 0;
            return kSynNoBuffer;
        }
        capacity = n;
    }
    Clear();
    return SetDelay (delayMs);
}

void MEftBuf::Clear()
{
    if (start != nullptr)
        std::fill (start, start + capacity, 0.0f);
    position = 0;
}

// Turns milliseconds into a length from 1 to capacity, cutting off the fraction. The ring contents
// stay, so a change while sound is running keeps what is stored.
int MEftBuf::SetDelay (float ms)
{
    delayMs = ms;
    int n = (int) (ms * sampleRate / 1000.0f);
    if (n > capacity)
        n = capacity;
    // Tested after the capacity limit, because a line without memory has capacity 0. The length
    // thus stays at least 1, and a delay of 0 ms still delays by one sample.
    if (n <= 0)
        n = 1;
    // The process loops rely on position being below length; a shortened ring starts again at 0.
    if (n < length || position >= n)
        position = 0;
    length = n;
    end = start != nullptr ? start + length : nullptr;
    return kSynOk;
}

int MEftBuf::SetSampleRate (float rate)
{
    MEftBase::SetSampleRate (rate);
    return SetDelay (delayMs);
}

// Works in stretches that end at the wrap point, so the inner loop needs no test. With length 100,
// position 90 and n = 30 it does 10 samples, then 20, and leaves position at 20. Without memory it
// writes silence, so the caller never mixes stale data.
void MEftBuf::ProcessWriting (const float* in, float* out, int n)
{
    if (start == nullptr)
    {
        std::fill (out, out + n, 0.0f);
        return;
    }
    while (n > 0)
    {
        const int run = std::min (n, length - position);
        float* line = start + position;
        for (int i = 0; i < run; ++i)
        {
            const float v = line[i];
            line[i] = in[i];
            out[i] = v;
        }
        in += run;
        out += run;
        n -= run;
        if ((position += run) >= length)
            position = 0;
    }
}

void MEftBuf::ProcessAdding (const float* in, float* out, int n)
{
    if (start == nullptr)
        return;
    for (int i = 0; i < n; ++i)
    {
        out[i] += start[position];
        start[position] = in[i];
        if (++position >= length)
            position = 0;
    }
}

// A comb with a one-pole low-pass in its loop: the output is the plain delayed sample, while the
// smoothed value s goes back into the line. With feedback 0.684 and damp 0.2, a single 1 comes out
// as 1 after one pass, makes s = 0.8 and stores 0.684 * 0.8 = 0.5472 for the next. As damp and
// undamp sum to 1, the filter adds no gain for damp from 0 up to 1, and a feedback below 1 lets
// the tail die away.
template <bool Add>
void MEftFilComb::Run (const float* in, float* out, int n)
{
    if (start == nullptr)
    {
        if (! Add)
            std::fill (out, out + n, 0.0f);
        return;
    }
    // The filter memory is held in a local during the loop and must be stored back, or the next
    // block would start with a jump.
    float s = state;
    for (int i = 0; i < n; ++i)
    {
        const float yv = Flush (start[position]);
        s = Flush (yv * undamp + s * damp);
        start[position] = in[i] + feedback * s;
        if (Add)
            out[i] += yv;
        else
            out[i] = yv;
        if (++position >= length)
            position = 0;
    }
    state = s;
}

void MEftFilComb::ProcessAdding (const float* in, float* out, int n) { Run<true> (in, out, n); }
void MEftFilComb::ProcessWriting (const float* in, float* out, int n) { Run<false> (in, out, n); }

// Output is the delayed sample minus the input, and the line stores the input plus gain times the
// delayed sample. With gain 0.5 a single 1 gives -1 at once, then 1, 0.5, 0.25 at intervals of
// length samples.
void MEftFilAllpass::ProcessWriting (const float* in, float* out, int n)
{
    if (start == nullptr)
        return;
    for (int i = 0; i < n; ++i)
    {
        const float yv = Flush (start[position]);
        start[position] = in[i] + gain * yv;
        out[i] = yv - in[i];
        if (++position >= length)
            position = 0;
    }
}

void MEftFilAllpass::ProcessAdding (const float* in, float* out, int n)
{
    if (start == nullptr)
        return;
    for (int i = 0; i < n; ++i)
    {
        const float yv = Flush (start[position]);
        start[position] = in[i] + gain * yv;
        out[i] += yv - in[i];
        if (++position >= length)
            position = 0;
    }
}

// Reads the line without Flush, as the allpass step in ProcessLinesTogether does; change both
// together, or the two reverb paths stop giving the same samples. Without memory the buffer passes
// through unchanged.
void MEftFilAllpass::ProcessInPlaceWriting (float* buffer, int n)
{
    if (start == nullptr)
        return;
    for (int i = 0; i < n; ++i)
    {
        const float x = buffer[i];
        const float yv = start[position];
        start[position] = x + gain * yv;
        buffer[i] = yv - x;
        if (++position >= length)
            position = 0;
    }
}

MEftRev::~MEftRev()
{
    for (auto*& w : work)
    {
        delete[] w;
        w = nullptr;
    }
}

// Builds or clears all fourteen lines and both pre-delays, and gives them the settings kept in
// this object. After a failed allocation it goes on with the rest, but linesMade stays false and
// processing then adds nothing.
int MEftRev::MakeLines()
{
    int result = kSynOk;
    for (int i = 0; i < 6; ++i)
    {
        // Written straight into the fields, since Allocate finishes by computing the length from
        // them. Calling SetDelay here would limit the length to the old capacity.
        combs[i].delayMs = MsOf (kCombSamples[i]);
        combs[i].sampleRate = sampleRate;
        if (combs[i].Allocate (CapacityOf (kCombSamples[i])) != kSynOk)
            result = kSynNoBuffer;
        combs[i].feedback = feedback;
        combs[i].SetDamping (damping);
        combs[i].state = 0.0f;
    }
    for (int i = 0; i < 8; ++i)
    {
        allpasses[i].delayMs = MsOf (kAllpassSamples[i]);
        allpasses[i].sampleRate = sampleRate;
        if (allpasses[i].Allocate (CapacityOf (kAllpassSamples[i])) != kSynOk)
            result = kSynNoBuffer;
        allpasses[i].gain = 0.5f;
    }
    for (int c = 0; c < 2; ++c)
    {
        preDelay[c].delayMs = preDelayMs[c];
        preDelay[c].sampleRate = sampleRate;
        if (preDelay[c].Allocate (kPreDelayCapacity) != kSynOk)
            result = kSynNoBuffer;
    }
    linesMade = result == kSynOk;
    return result;
}

int MEftRev::Reset()
{
    // On lines that already exist this allocates nothing and serves to silence them, comb filter
    // states included.
    int result = MakeLines();
    for (int i = 0; i < 4; ++i)
        if (work[i] != nullptr)
            std::fill (work[i], work[i] + workSize, 0.0f);
    if (const int r = MEftBase::Reset(); r != kSynOk && result == kSynOk)
        result = r;
    return result;
}

// The first call makes the lines, as does a call after a failed attempt. Later calls just
// recompute the lengths, so the delay times hold at the new rate; above 96000 Hz the lengths stop
// at the capacity.
int MEftRev::SetSampleRate (float rate)
{
    MEftBase::SetSampleRate (rate);
    if (! linesMade)
        return MakeLines();
    for (auto& c : combs)
        c.SetSampleRate (sampleRate);
    for (auto& a : allpasses)
        a.SetSampleRate (sampleRate);
    for (auto& p : preDelay)
        p.SetSampleRate (sampleRate);
    return kSynOk;
}

// Replaces the four work buffers when the size changes. If one allocation fails, workSize becomes
// 0, which turns processing off and makes the next call try again.
int MEftRev::SetBlockSize (int n)
{
    MEftBase::SetBlockSize (n);
    int result = kSynOk;
    if (workSize != blockSize || work[0] == nullptr)
    {
        for (auto*& w : work)
        {
            delete[] w;
            w = new (std::nothrow) float[(size_t) blockSize];
            if (w == nullptr)
                result = kSynNoBuffer;
            else
                std::fill (w, w + blockSize, 0.0f);
        }
        workSize = result == kSynOk ? blockSize : 0;
    }
    return result;
}

void MEftRev::SetPreDelay (int channel, float ms)
{
    if (channel < 0 || channel > 1)
        return;
    // Kept here as well as in the line, because MakeLines sets the line's delay from this copy.
    preDelayMs[channel] = ms;
    preDelay[channel].SetDelay (ms);
}

void MEftRev::SetDamping (float d)
{
    damping = d;
    for (auto& c : combs)
        c.SetDamping (d);
}

void MEftRev::SetFeedback (float g)
{
    feedback = g;
    for (auto& c : combs)
        c.feedback = g;
}

// The first comb of each side overwrites the wet buffer, clearing the previous block's data, and
// the next two add to it. The allpasses then work in place, each on the result of the one before,
// so the order of these calls matters.
void MEftRev::ProcessLinesInSeries (const float* preL, const float* preR, float* wetL, float* wetR, int m)
{
    combs[0].ProcessWriting (preL, wetL, m);
    combs[1].ProcessAdding (preL, wetL, m);
    combs[2].ProcessAdding (preL, wetL, m);
    combs[3].ProcessWriting (preR, wetR, m);
    combs[4].ProcessAdding (preR, wetR, m);
    combs[5].ProcessAdding (preR, wetR, m);
    for (int i = 0; i < 4; ++i)
        allpasses[i].ProcessInPlaceWriting (wetL, m);
    for (int i = 4; i < 8; ++i)
        allpasses[i].ProcessInPlaceWriting (wetR, m);
}

// The same arithmetic as ProcessLinesInSeries, sample by sample through all fourteen
// lines at once: the six comb recursions are independent, so the processor overlaps them
// instead of waiting on one comb's feedback at a time. It walks in stretches in which no
// line wraps, so the inner loop has no wrap tests.
void MEftRev::ProcessLinesTogether (const float* preL, const float* preR, float* wetL, float* wetR, int m)
{
    // The loop below uses the ring pointers directly, while the series version has a null test in
    // each line's method.
    for (const auto& c : combs)
        if (c.start == nullptr)
            return ProcessLinesInSeries (preL, preR, wetL, wetR, m);
    for (const auto& a : allpasses)
        if (a.start == nullptr)
            return ProcessLinesInSeries (preL, preR, wetL, wetR, m);
    float s0 = combs[0].state, s1 = combs[1].state, s2 = combs[2].state;
    float s3 = combs[3].state, s4 = combs[4].state, s5 = combs[5].state;
    while (m > 0)
    {
        int run = m;
        for (const auto& c : combs)
            run = std::min (run, c.length - c.position);
        for (const auto& a : allpasses)
            run = std::min (run, a.length - a.position);
        float* c0 = combs[0].start + combs[0].position;
        float* c1 = combs[1].start + combs[1].position;
        float* c2 = combs[2].start + combs[2].position;
        float* c3 = combs[3].start + combs[3].position;
        float* c4 = combs[4].start + combs[4].position;
        float* c5 = combs[5].start + combs[5].position;
        float* a[8];
        for (int k = 0; k < 8; ++k)
            a[k] = allpasses[k].start + allpasses[k].position;
        for (int i = 0; i < run; ++i)
        {
            const float inL = preL[i], inR = preR[i];
            const float y0 = Flush (c0[i]), y1 = Flush (c1[i]), y2 = Flush (c2[i]);
            const float y3 = Flush (c3[i]), y4 = Flush (c4[i]), y5 = Flush (c5[i]);
            s0 = Flush (y0 * combs[0].undamp + s0 * combs[0].damp);
            s1 = Flush (y1 * combs[1].undamp + s1 * combs[1].damp);
            s2 = Flush (y2 * combs[2].undamp + s2 * combs[2].damp);
            s3 = Flush (y3 * combs[3].undamp + s3 * combs[3].damp);
            s4 = Flush (y4 * combs[4].undamp + s4 * combs[4].damp);
            s5 = Flush (y5 * combs[5].undamp + s5 * combs[5].damp);
            c0[i] = inL + combs[0].feedback * s0;
            c1[i] = inL + combs[1].feedback * s1;
            c2[i] = inL + combs[2].feedback * s2;
            c3[i] = inR + combs[3].feedback * s3;
            c4[i] = inR + combs[4].feedback * s4;
            c5[i] = inR + combs[5].feedback * s5;
            // Summed in the same order as the series version, since float addition rounds
            // differently in another order.
            float l = y0;
            l += y1;
            l += y2;
            float r = y3;
            r += y4;
            r += y5;
            for (int k = 0; k < 4; ++k)
            {
                // Index k is the left chain and k + 4 the right. Both lines must store l and r
                // before these are replaced by the output, which is the input of the next allpass.
                const float yl = a[k][i], yr = a[k + 4][i];
                a[k][i] = l + allpasses[k].gain * yl;
                a[k + 4][i] = r + allpasses[k + 4].gain * yr;
                l = yl - l;
                r = yr - r;
            }
            wetL[i] = l;
            wetR[i] = r;
        }
        // run never exceeds the distance to the end, so a position reaches length exactly at most
        // and then returns to 0.
        for (auto& c : combs)
            if ((c.position += run) >= c.length)
                c.position = 0;
        for (auto& ap : allpasses)
            if ((ap.position += run) >= ap.length)
                ap.position = 0;
        preL += run;
        preR += run;
        wetL += run;
        wetR += run;
        m -= run;
    }
    combs[0].state = s0;
    combs[1].state = s1;
    combs[2].state = s2;
    combs[3].state = s3;
    combs[4].state = s4;
    combs[5].state = s5;
}

void MEftRev::ProcessStereoAdding (const float* in, float* left, float* right, int n)
{
    if (in == nullptr || left == nullptr || right == nullptr || workSize <= 0 || ! linesMade)
        return;
    while (n > 0)
    {
        // Blocks longer than the work buffers are cut up: with workSize 64, n = 150 runs as 64, 64
        // and 22.
        const int m = n < workSize ? n : workSize;
        float* preL = work[0];
        float* preR = work[1];
        float* wetL = work[2];
        float* wetR = work[3];
        preDelay[0].ProcessWriting (in, preL, m);
        preDelay[1].ProcessWriting (in, preR, m);
        if (linesTogether)
            ProcessLinesTogether (preL, preR, wetL, wetR, m);
        else
            ProcessLinesInSeries (preL, preR, wetL, wetR, m);
        for (int i = 0; i < m; ++i)
        {
            left[i] += wetL[i];
            right[i] += wetR[i];
        }
        in += m;
        left += m;
        right += m;
        n -= m;
    }
}

// Puts rate, delay, depth and sweep back to their defaults, so SetRate and SetDepth must come
// after it to last. At 44100 Hz the delay is 661 samples and readIndex 4096 - 661 = 3435, that far
// behind writeIndex 0. The mask turns 4096, the result for no delay, into slot 0.
int MEftCho::SetSampleRate (float r)
{
    MEftBase::SetSampleRate (r);
    writeIndex = 0;
    rate = 1.0f;
    delayMs = 14.9921255f;
    delaySamples = std::min (kLine - 1, (int) (delayMs * sampleRate / 1000.0f));
    readIndex = (kLine - delaySamples) & (kLine - 1);
    period = (int) sampleRate;
    depthMs = 1.5f;
    x = depthMs * sampleRate / 1000.0f;
    y = 0.0f;
    coefficient = 2.0f * std::sin (3.14159265f / sampleRate);
    return kSynOk;
}

// Silences both rings and sets feedback back to its default, so a value from SetFeedback must be
// given again. Indices and sweep carry on where they were.
int MEftCho::Reset()
{
    const int r = MEftBase::Reset();
    std::fill (lineLeft, lineLeft + kLine, 0.0f);
    std::fill (lineRight, lineRight + kLine, 0.0f);
    feedback = 0.06103937f;
    return r;
}

void MEftCho::SetRate (float hz)
{
    // Also guards the division by hz below.
    if (hz <= 0.0f)
        return;
    rate = hz;
    period = (int) (sampleRate / hz);
    coefficient = 2.0f * std::sin (3.14159265f * hz / sampleRate);
}

// Restarts the sweep: x holds the full swing in samples, and y, the tap's offset, begins at 0.
void MEftCho::SetDepth (float ms)
{
    depthMs = ms;
    x = ms * sampleRate / 1000.0f;
    y = 0.0f;
}

void MEftCho::SetDelay (float ms)
{
    delayMs = ms;
    delaySamples = std::clamp ((int) (ms * sampleRate / 1000.0f), 0, kLine - 1);
}

void MEftCho::ProcessStereoAdding (const float* in, float* left, float* right, int n)
{
    if (in == nullptr || left == nullptr || right == nullptr)
        return;
    constexpr int kMask = kLine - 1;
    // y is cut towards zero, so frac can be negative. For y = -2.25, g is -2 and frac -0.25, and
    // the tap takes a quarter of the slot before i and three quarters of slot i.
    auto tap = [] (const float* line, int i, float frac) {
        if (frac < 0.0f)
            return line[(i - 1) & kMask] + (line[i] - line[(i - 1) & kMask]) * (frac + 1.0f);
        return line[i] + (line[(i + 1) & kMask] - line[i]) * frac;
    };
    for (int s = 0; s < n; ++s)
    {
        // A rotation by a small angle per sample that yields a sine in y. The second line must use
        // the x just updated; with both old values the swing would grow a little on each sample.
        x -= coefficient * y;
        y += coefficient * x;
        const int g = (int) y;
        const float frac = y - (float) g;
        // The ring size is a power of two, so the mask also wraps negative sums: -3 becomes 4093.
        const int i = (readIndex + g) & kMask;
        // The right tap is the left slot moved by half of period, wrapped into the ring: 44100 / 2
        // = 22050 becomes 1570 slots.
        const int iR = (i + period / 2) & kMask;
        const float l = tap (lineLeft, i, frac);
        const float r = tap (lineRight, iR, frac);
        left[s] += l;
        right[s] += r;
        // in[s] is read after left[s] and right[s] have changed, so the input must be a buffer
        // separate from both.
        lineLeft[writeIndex] = l * feedback + in[s];
        lineRight[writeIndex] = r * feedback + in[s];
        readIndex = (readIndex + 1) & kMask;
        writeIndex = (writeIndex + 1) & kMask;
    }
}
} // namespace kantorel
