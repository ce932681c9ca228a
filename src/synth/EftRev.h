#pragma once
// The send effects of the voice pool: the reverb takes the mono reverb bus and returns
// stereo through a pre-delay, three damped combs and four allpasses per channel; the
// chorus takes the mono chorus bus and returns stereo from two modulated delay lines.
// Both add into the two dry channels. Buffers are made when the rate or block size is
// set (never while processing), and processing allocates nothing.

#include "synth/EftBase.h"

namespace kantorel
{
// A delay line: a ring of capacity samples of which length are in use.
class MEftBuf : public MEftBase
{
public:
    ~MEftBuf() override { delete[] start; }
    // Makes (or clears, when the capacity is unchanged) the ring: 0, 13.
    int Allocate (int capacitySamples);
    virtual int SetDelay (float ms);
    int SetSampleRate (float rate) override;
    void ProcessAdding (const float* in, float* out, int n) override;
    void ProcessWriting (const float* in, float* out, int n) override;
    void Clear();

    int position = 0;
    float* start = nullptr;
    float* end = nullptr;
    float delayMs = 0.0f;
    int length = 1;
    int capacity = 0;
};

class MEftFilComb : public MEftBuf
{
public:
    void SetDamping (float d)
    {
        damp = d;
        undamp = 1.0f - d;
    }
    void ProcessAdding (const float* in, float* out, int n) override;
    void ProcessWriting (const float* in, float* out, int n) override;

    float feedback = 0.684f;
    float state = 0.0f;
    float damp = 0.2f, undamp = 0.8f;

private:
    template <bool Add>
    void Run (const float* in, float* out, int n);
};

class MEftFilAllpass : public MEftBuf
{
public:
    void ProcessAdding (const float* in, float* out, int n) override;
    void ProcessWriting (const float* in, float* out, int n) override;
    void ProcessInPlaceWriting (float* buffer, int n) override;

    float gain = 0.5f;
};

class MEftRev : public MEftBase
{
public:
    MEftRev() { channels = 2; }
    ~MEftRev() override;
    int Reset() override;
    int SetSampleRate (float rate) override;
    int SetBlockSize (int n) override;
    void SetPreDelay (int channel, float ms);
    void SetDamping (float d);
    void SetFeedback (float g);
    // Adds the stereo return of n samples of the mono input into left and right.
    virtual void ProcessStereoAdding (const float* in, float* left, float* right, int n);

    MEftFilComb combs[6];
    MEftFilAllpass allpasses[8];
    MEftBuf preDelay[2];
    float preDelayMs[2] = { 0.0f, 0.0f };
    float feedback = 0.684f, damping = 0.2f;
    float* work[4] = {}; // pre-delayed left and right, wet left and right
    // The combs and allpasses run sample by sample together (true) or line after line;
    // both give the same samples.
    bool linesTogether = true;

private:
    void ProcessLinesInSeries (const float* preL, const float* preR, float* wetL, float* wetR, int m);
    void ProcessLinesTogether (const float* preL, const float* preR, float* wetL, float* wetR, int m);
    int MakeLines();
    bool linesMade = false;
    int workSize = 0;
};

class MEftCho : public MEftBase
{
public:
    static constexpr int kLine = 4096;
    MEftCho() { channels = 2; }
    int Reset() override;
    int SetSampleRate (float rate) override;
    void SetFeedback (float g) { feedback = g; }
    void SetRate (float hz);
    void SetDepth (float ms);
    void SetDelay (float ms);
    virtual void ProcessStereoAdding (const float* in, float* left, float* right, int n);

    float lineLeft[kLine] = {};
    float lineRight[kLine] = {};
    int writeIndex = 0, readIndex = 0;
    float delayMs = 14.9921255f;
    int delaySamples = 0;
    float rate = 1.0f;
    int period = 44100;
    float depthMs = 1.5f;
    float feedback = 0.06103937f;
    float coefficient = 0.0f;
    float x = 0.0f, y = 0.0f;
};
} // namespace kantorel
