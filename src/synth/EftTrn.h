#pragma once
// The time-varying controls of a voice: fixed-point ramps that write or add one value per
// sample into a control stream (pitch in cents, cutoff index, attenuation in 1/80 dB).
// MEftTrn is the plain ramp (portamento), MEftTrnEg the DAHDSR envelope, MEftTrnEgVol the
// volume envelope with its curved attack, MEftTrnLfo the triangle LFO. Accumulators are
// 64 bits wide, so no level shifted by the fraction bits can overflow.

#include "synth/SynthTypes.h"

namespace kantorel
{
class MEftTrn
{
public:
    explicit MEftTrn (int fractionBits = 15) : bits (fractionBits) {}
    virtual ~MEftTrn() = default;

    // A base added to every level; a change shifts a running ramp at once.
    virtual void SetOffset (int newOffset);
    // A straight ramp from..to (offset added) over n samples; none when n <= 0.
    void Ramp (int from, int to, int offset, int n);
    // Writes (or adds) up to n ramp samples; returns how many were rendered.
    int RenderRamp (int32_t* stream, int n, bool add);
    bool Running() const { return left > 0; }

    int bits;
    int falling = 0;
    int left = 0;
    int64_t acc = 0;
    int64_t step = 0;
    int offset = 0;
    int out = 0;
    int rampStart = 0, rampEnd = 0;
};

class MEftTrnEg : public MEftTrn
{
public:
    enum Stage { kDelay, kAttack, kHold, kDecay, kSustain, kRelease, kDone };
    using MEftTrn::MEftTrn;

    void Setup (int start, int peak, int offset, int delay, int attack, int hold, int decay, int sustainDepth);
    // Writes n samples of the envelope.
    virtual void Render (int32_t* stream, int n);
    // Writes n samples of the release; 1 when the release ends in this block.
    virtual int RenderRelease (int32_t* stream, int n);
    // Ramps from the present level back to the start level over max(n, 1) samples.
    void Release (int n);

    int stage = kDone;
    int delayLeft = 0, attack = 0, hold = 0, decay = 0;
    int sustain = 0, start = 0, peak = 0;

protected:
    void EnterAttack();
    void EnterHold();
    void EnterDecay();
    virtual void BeginAttack();
    virtual int RenderAttack (int32_t* stream, int n);
};

class MEftTrnEgVol : public MEftTrnEg
{
public:
    MEftTrnEgVol() : MEftTrnEg (15) {}
    void Render (int32_t* stream, int n) override;
    int RenderRelease (int32_t* stream, int n) override;

    int64_t indexAcc = 0;
    int64_t indexStep = 0;
    int finished = 0;

protected:
    void BeginAttack() override;
    int RenderAttack (int32_t* stream, int n) override;
};

class MEftTrnLfo : public MEftTrn
{
public:
    using MEftTrn::MEftTrn;

    void SetDelay (int samples) { delay = samples < 0 ? 0 : samples; }
    void SetQuarterPeriod (int samples) { quarter = samples; }
    // Peak depth; takes effect at the next cycle of a running LFO.
    void SetDepth (int depth);
    void Restart();
    void Reset();
    // Writes the wave (the offset while off), or adds it (nothing while off).
    void Render (int32_t* stream, int n, bool add);

    int state = 0; // 0 off, 1 delay, 2 rising quarter, 3 falling half, 4 rising quarter
    int counter = 0;
    int phaseLength = 0;
    int quarter = 0;
    int delay = 0;
    int64_t pending = 0;
};
} // namespace kantorel
