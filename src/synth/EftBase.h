#pragma once
// The base of the synthesizer's effects and filters: sample rate, block size and four
// processing forms (adding into or writing a separate output, adding or writing in place).

#include "synth/SynthTypes.h"

namespace kantorel
{
class MEftBase
{
public:
    MEftBase() = default;
    MEftBase (const MEftBase&) = delete;
    MEftBase& operator= (const MEftBase&) = delete;
    virtual ~MEftBase() = default;

    virtual int Reset()
    {
        if (const int r = SetSampleRate (sampleRate); r != kSynOk)
            return r;
        return SetBlockSize (blockSize);
    }
    virtual int SetSampleRate (float rate)
    {
        sampleRate = rate > 0.0f ? rate : 44100.0f;
        return kSynOk;
    }
    virtual int SetBlockSize (int n)
    {
        blockSize = n > 0 ? n : 1024;
        return kSynOk;
    }
    virtual void ProcessAdding (const float* in, float* out, int n)
    {
        for (int i = 0; i < n; ++i)
            out[i] += in[i];
    }
    virtual void ProcessWriting (const float* in, float* out, int n)
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
    }
    virtual void ProcessInPlaceAdding (float* buffer, int n) {}
    virtual void ProcessInPlaceWriting (float* buffer, int n) {}

    float sampleRate = 44100.0f;
    int blockSize = 1024;
    int channels = 1;
};
} // namespace kantorel
