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
};
} // namespace kantorel
