#pragma once
// A sound module on the test SoundFont (or the data folder's GM Sounds), rendering into
// memory, with helpers to send messages and measure what comes out.

#include "Sf2Writer.h"
#include "synth/SynModule.h"

#include <cmath>
#include <memory>
#include <vector>

namespace kantorel::test
{
struct SynthRig
{
    Bytes font;
    std::unique_ptr<MSynModuleGs> synth = std::make_unique<MSynModuleGs>();
    std::vector<float> left, right;

    explicit SynthRig (const Sf2Layout& layout = SineLayout(), int block = 256) : font (WriteSf2 (layout))
    {
        Setup (block);
        synth->LoadWavetableMemory (0, font.data(), (uint32_t) font.size());
    }
    explicit SynthRig (const char* path, int block = 256)
    {
        Setup (block);
        synth->LoadWavetable (0, path);
    }
    void Setup (int block)
    {
        synth->Init();
        synth->SetSampleRate (44100.0f);
        synth->SetBlockSize (block);
    }

    void Send (int status, int d1, int d2 = 0)
    {
        const uint8_t data[3] = { (uint8_t) d1, (uint8_t) d2, 0 };
        MMidMsg m;
        m.port = 0;
        m.status = (uint8_t) status;
        m.data = data;
        synth->ChannelMessage (m);
    }
    void SysEx (std::vector<uint8_t> bytes)
    {
        MMidSysEx m;
        m.data = bytes.data();
        m.length = (int) bytes.size();
        synth->SystemExclusive (m);
    }
    // Renders n samples; returns the peak of each channel.
    std::pair<float, float> Render (int n)
    {
        left.assign ((size_t) n, 0.0f);
        right.assign ((size_t) n, 0.0f);
        synth->Render (left.data(), right.data(), n);
        float l = 0, r = 0;
        for (int i = 0; i < n; ++i)
        {
            l = std::max (l, std::fabs (left[(size_t) i]));
            r = std::max (r, std::fabs (right[(size_t) i]));
        }
        return { l, r };
    }
    int Sounding() const { return synth->ActiveCount() + synth->ReleasedCount(); }
    MSynPartGs& Part (int i) { return *synth->GetSynPart (0, i); }
};
} // namespace kantorel::test
