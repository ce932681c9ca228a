/*
 * Produces integer control values sample by sample from 64-bit accumulators that hold a level
 * shifted left by bits; rendering adds a step and shifts back down. The envelope is a chain of
 * stages over one shared ramp, and out carries the present level from stage to stage and into the
 * release. The volume envelope swaps the attack ramp for a table walk and flags when the voice has
 * become silent. The LFO runs its own state machine on the same accumulator. Setup must come
 * before the envelope is rendered, and the LFO's quarter period before its depth.
 */
#include "synth/EftTrn.h"

#include "synth/SynTables.h"

#include <cstdlib>

namespace kantorel
{
// Shifts the present level, both ramp ends and the accumulator by the same amount, leaving step
// alone, so a running ramp keeps its slope. out must move too, because the sustain stage writes it
// directly.
void MEftTrn::SetOffset (int newOffset)
{
    const int d = newOffset - offset;
    offset = newOffset;
    rampStart += d;
    rampEnd += d;
    out += d;
    acc += (int64_t) d << bits;
}

void MEftTrn::Ramp (int from, int to, int newOffset, int n)
{
    offset = newOffset;
    rampStart = from + newOffset;
    rampEnd = to + newOffset;
    falling = to < from ? 1 : 0;
    out = rampStart;
    if (n > 0)
    {
        // The size is divided first and the sign put back afterwards.
        step = ((int64_t) std::abs (to - from) << bits) / n;
        if (falling)
            step = -step;
        // One step before the start, because RenderRamp adds the step before it writes. From 0 to
        // 100 over 4 samples gives 0, 25, 50, 75, and out then becomes 100, where the next stage
        // begins.
        acc = ((int64_t) rampStart << bits) - step;
        left = n;
    }
    else
    {
        step = 0;
        acc = (int64_t) rampStart << bits;
        left = 0;
    }
}

// May render fewer than n samples when the ramp ends; the rest of the block is untouched and left
// to the caller.
int MEftTrn::RenderRamp (int32_t* s, int n, bool add)
{
    const int k = n < left ? n : left;
    int64_t a = acc;
    const int64_t st = step;
    if (add)
        for (int i = 0; i < k; ++i)
        {
            a += st;
            s[i] += (int32_t) (a >> bits);
        }
    else
        for (int i = 0; i < k; ++i)
        {
            a += st;
            s[i] = (int32_t) (a >> bits);
        }
    acc = a;
    left -= k;
    // Before the first sample the accumulator lies one step off the start, so with k = 0 it must
    // not reach out.
    if (k > 0)
        out = (int) (a >> bits);
    // Placed last so that out lands exactly on the target, whatever the division in Ramp cut off.
    if (left == 0)
        out = rampEnd;
    return k;
}

// ---------------------------------------------------------------------------------------

namespace
{
void Fill (int32_t* s, int n, int v)
{
    for (int i = 0; i < n; ++i)
        s[i] = v;
}
} // namespace

// Negative times count as 0, and stages without time are passed over within this call; with all
// times at 0 the envelope stands at sustain before the first sample.
void MEftTrnEg::Setup (int st, int pk, int off, int dl, int at, int hd, int dc, int sustainDepth)
{
    start = st;
    peak = pk;
    offset = off;
    delayLeft = dl > 0 ? dl : 0;
    attack = at > 0 ? at : 0;
    hold = hd > 0 ? hd : 0;
    decay = dc > 0 ? dc : 0;
    // sustainDepth leads from the peak back towards the start: start 0, peak 1200, depth 300 gives
    // 900, while start 1000, peak 0, depth 300 gives 300.
    sustain = peak >= start ? peak - sustainDepth : peak + sustainDepth;
    left = 0;
    out = start + offset;
    rampStart = rampEnd = out;
    acc = (int64_t) out << bits;
    if (delayLeft > 0)
        stage = kDelay;
    else
        EnterAttack();
}

void MEftTrnEg::EnterAttack()
{
    if (attack > 0)
    {
        stage = kAttack;
        BeginAttack();
    }
    else
        EnterHold();
}

void MEftTrnEg::BeginAttack() { Ramp (start, peak, offset, attack); }

void MEftTrnEg::EnterHold()
{
    // A Release during hold starts from out, so it must already show the peak.
    out = peak + offset;
    if (hold > 0)
        stage = kHold;
    else
        EnterDecay();
}

void MEftTrnEg::EnterDecay()
{
    if (decay > 0)
    {
        Ramp (peak, sustain, offset, decay);
        stage = kDecay;
    }
    else
    {
        // No decay time: the level is at its sustain level at once.
        out = sustain + offset;
        stage = kSustain;
    }
}

int MEftTrnEg::RenderAttack (int32_t* s, int n) { return RenderRamp (s, n, false); }

// One block may cross several stages. With n = 64, 10 samples of delay left, attack 20, no hold
// and decay 100, it writes 10, 20 and 34 samples.
void MEftTrnEg::Render (int32_t* s, int n)
{
    while (n > 0)
    {
        int k = 0;
        switch (stage)
        {
            case kDelay:
                k = n < delayLeft ? n : delayLeft;
                Fill (s, k, start + offset);
                delayLeft -= k;
                if (delayLeft == 0)
                    EnterAttack();
                break;
            case kAttack:
                k = RenderAttack (s, n);
                if (! Running())
                    EnterHold();
                break;
            case kHold:
                k = n < hold ? n : hold;
                Fill (s, k, peak + offset);
                hold -= k;
                if (hold == 0)
                    EnterDecay();
                break;
            case kDecay:
                k = RenderRamp (s, n, false);
                if (! Running())
                {
                    out = sustain + offset;
                    stage = kSustain;
                }
                break;
            case kRelease:
                // RenderRelease fills the whole remainder itself, hence the return. It calls
                // Render back just for stages before the release, so the two cannot loop.
                RenderRelease (s, n);
                return;
            default: // sustain, done
                k = n;
                Fill (s, k, out);
                break;
        }
        s += k;
        n -= k;
    }
}

// The offset is taken off out because Ramp adds it again. At least one sample is needed so that
// RenderRelease can see the ramp end and move to kDone.
void MEftTrnEg::Release (int n)
{
    Ramp (out - offset, start, offset, n > 1 ? n : 1);
    stage = kRelease;
}

int MEftTrnEg::RenderRelease (int32_t* s, int n)
{
    if (stage != kRelease && stage != kDone)
    {
        Render (s, n);
        return 0;
    }
    // Once done, left is 0, so nothing is ramped and the block is filled with the end level; the
    // result stays 1 for later blocks.
    const int k = RenderRamp (s, n, false);
    Fill (s + k, n - k, out);
    if (stage == kRelease && ! Running())
    {
        stage = kDone;
        return 1;
    }
    return stage == kDone ? 1 : 0;
}

// ---------------------------------------------------------------------------------------

void MEftTrnEgVol::BeginAttack()
{
    left = attack;
    // Spreads the table over the attack: with twice as many samples as entries the index moves by
    // a half, reading 0, 0, 1, 1. EnterAttack comes here only for an attack above 0, so the
    // division is valid.
    indexStep = ((int64_t) MSynConstTables::kAttackSteps << bits) / attack;
    indexAcc = -indexStep; // the first attack sample uses entry 0
    out = start + offset;
}

int MEftTrnEgVol::RenderAttack (int32_t* s, int n)
{
    const int k = n < left ? n : left;
    const int16_t* curve = SynTables().attack;
    int64_t a = indexAcc;
    const int64_t st = indexStep;
    for (int i = 0; i < k; ++i)
    {
        a += st;
        int64_t idx = a >> bits;
        idx = idx < 0 ? 0 : (idx > MSynConstTables::kAttackSteps - 1 ? MSynConstTables::kAttackSteps - 1 : idx);
        s[i] = curve[idx] + offset;
    }
    indexAcc = a;
    // This count is what Running tests, so it has to fall here as it does in RenderRamp.
    left -= k;
    if (k > 0)
        out = s[k - 1];
    return k;
}

void MEftTrnEgVol::Render (int32_t* s, int n)
{
    MEftTrnEg::Render (s, n);
    // A voice waits out its delay and its attack; after them, silence ends it.
    if (stage != kDelay && stage != kAttack && out > 7679)
        finished = 1;
}

// The level test here ignores the stage, unlike the one in Render: a call during the delay also
// sets finished if the start level is above 7679.
int MEftTrnEgVol::RenderRelease (int32_t* s, int n)
{
    const int r = MEftTrnEg::RenderRelease (s, n);
    if (out > 7679)
        finished = 1;
    return r;
}

// ---------------------------------------------------------------------------------------

void MEftTrnLfo::SetDepth (int depth)
{
    // The step per sample that reaches depth in one quarter: depth 50, quarter 100 and 15 bits
    // give 16384, half a unit. It is computed from the quarter set at this moment, so a later
    // SetQuarterPeriod needs a new SetDepth to keep the same peak.
    pending = quarter > 0 ? ((int64_t) depth << bits) / quarter : 0;
    if (state == 0 && pending != 0)
    {
        state = 1;
        counter = 0;
        acc = (int64_t) offset << bits;
    }
}

void MEftTrnLfo::Restart()
{
    if (pending != 0)
    {
        // A wave already past its delay begins a new cycle at once; otherwise the delay is counted
        // again from 0.
        state = state >= 2 ? 2 : 1;
        counter = 0;
        acc = (int64_t) offset << bits;
        step = pending;
        phaseLength = quarter;
    }
    else
        state = 0;
}

// Keeps the quarter period, but the depth is gone, so SetDepth must be called to start the wave
// again.
void MEftTrnLfo::Reset()
{
    delay = 0;
    state = 0;
    offset = 0;
    counter = 0;
    pending = 0;
    step = 0;
    acc = 0;
}

void MEftTrnLfo::Render (int32_t* s, int n, bool add)
{
    while (n > 0)
    {
        if (state == 0)
        {
            if (! add)
                Fill (s, n, offset);
            return;
        }
        if (state == 1)
        {
            const int k = n < delay - counter ? n : delay - counter;
            // k can be 0 or negative when there is no delay or it was shortened below counter; the
            // wave then starts without using up a sample.
            if (k > 0)
            {
                const int v = (int) (acc >> bits);
                if (add)
                    for (int i = 0; i < k; ++i)
                        s[i] += v;
                else
                    Fill (s, k, v);
                counter += k;
                s += k;
                n -= k;
            }
            if (counter >= delay)
            {
                if (pending == 0 || quarter <= 0)
                {
                    state = 0;
                    continue;
                }
                state = 2;
                counter = 0;
                step = pending;
                phaseLength = quarter;
            }
            continue;
        }
        // With quarter 4 and a step of one unit, the cycle is 1 2 3 4, then 3 down to -4, then -3
        // -2 -1 0: 16 samples that end back at the offset.
        const int k = n < phaseLength - counter ? n : phaseLength - counter;
        int64_t a = acc;
        const int64_t st = step;
        if (add)
            for (int i = 0; i < k; ++i)
            {
                a += st;
                s[i] += (int32_t) (a >> bits);
            }
        else
            for (int i = 0; i < k; ++i)
            {
                a += st;
                s[i] = (int32_t) (a >> bits);
            }
        acc = a;
        counter += k;
        s += k;
        n -= k;
        if (counter >= phaseLength)
        {
            counter = 0;
            if (state == 2)
            {
                phaseLength *= 2;
                step = -step;
                state = 3;
            }
            else if (state == 3)
            {
                phaseLength /= 2;
                step = -step;
                state = 4;
            }
            else
            {
                // A new cycle from the offset, with the depth and rate now set.
                acc = (int64_t) offset << bits;
                // A depth set to 0 takes effect here, at the end of the cycle, so the wave stops
                // at the offset without a jump.
                if (pending == 0 || quarter <= 0)
                {
                    state = 0;
                    continue;
                }
                step = pending;
                phaseLength = quarter;
                state = 2;
            }
        }
    }
}
} // namespace kantorel
