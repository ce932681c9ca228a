#pragma once
// The voice filter: a state-variable low-pass (Chamberlin form). MEftFilSvLpGs takes its
// cutoff and resonance as 0..127 indices looked up in tables, and can follow a
// per-sample stream of cutoff indices written by the voice's filter envelope and LFO.

#include "synth/EftBase.h"

namespace kantorel
{
class MEftFilSv : public MEftBase
{
public:
    MEftFilSv();

    // Cutoff in Hz, limited to minimum..maximum and to a sixth of the rate.
    virtual void SetCutoff (float hz);
    int SetSampleRate (float rate) override;
    int Reset() override;
    void ProcessAdding (const float* in, float* out, int n) override;
    void ProcessWriting (const float* in, float* out, int n) override;

    float f = 0.0f;
    float q = 1.0f;
    float low = 0.0f, band = 0.0f, high = 0.0f;
    float cutoff = 22050.0f;
    float minCutoff = 0.0f;
    float maxCutoff = 7350.0f;
    float gain = 1.0f;

protected:
    float Limit (float hz) const;
};

class MEftFilSvLpGs : public MEftFilSv
{
public:
    MEftFilSvLpGs();

    int SetSampleRate (float rate) override;
    int Reset() override;
    void SetCutoffIndex (int i);
    void SetResonanceIndex (int i);
    // A stream of cutoff indices, one per sample (none: the cutoff stays fixed).
    void SetControlStream (const int32_t* stream) { control = stream; }

    void ProcessAdding (const float* in, float* out, int n) override;
    void ProcessWriting (const float* in, float* out, int n) override;
    void ProcessInPlaceAdding (float* buffer, int n) override;
    void ProcessInPlaceWriting (float* buffer, int n) override;

    // Rebuilds the cutoff table for the rate and the limits.
    void BuildTable();

    int cutoffIndex = 127;
    int resonanceIndex = 0;
    const int32_t* control = nullptr;
    float table[128] = {};
    float tableRate = 0.0f;

private:
    template <bool Add, bool Gain>
    void Run (const float* in, float* out, int n);
    // With a fixed cutoff, four samples at a time from the state: the recurrence taken
    // four steps at once, so that no step waits for the one before.
    void RunFixedWriting (const float* in, float* out, int n);
    void UpdateBlockCoefficients();

    float blockF = -1.0f, blockQ = -1.0f;
    float m[4][2] = {};  // row 0 of A^k (k = 1..4) for the low output
    float mb[2] = {};    // row 1 of A^4 for the band state
    float v0[4] = {}, v1[4] = {}; // row 0 and 1 of A^k B (k = 0..3)
};
} // namespace kantorel
