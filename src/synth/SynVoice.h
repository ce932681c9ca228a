#pragma once
// A voice plays one region of a preset for one note: it reads 16-bit sample data with
// linear interpolation at the pitch that key, tuning, bend, envelope, vibrato and
// portamento give, runs it through its low-pass filter and adds it, shaped by its volume
// envelope, into the four output buses. MSynVoice is the state machine of every voice;
// MSynVoiceWtbl the wavetable voice with its envelopes, LFOs, filter and conversions.

#include "synth/EftFil.h"
#include "synth/EftTrn.h"
#include "synth/SynRegion.h"
#include "synth/SynTables.h"
#include "synth/SynVoiceInfo.h"

namespace kantorel
{
class MSynVoice
{
public:
    enum State { kFree, kStarting, kOn, kReleasing, kSustained };

    MSynVoice() = default;
    MSynVoice (const MSynVoice&) = delete;
    MSynVoice& operator= (const MSynVoice&) = delete;
    virtual ~MSynVoice() = default;

    virtual int SetSampleRate (float rate, const MSynRateTables* tables);
    virtual int SetBlockSize (int n);

    bool Sounding() const { return state >= kStarting && state <= kSustained; }
    bool OfPart (const MSynVoiceInfo& part) const { return info != nullptr && info->SamePart (part); }

    int state = kFree;
    const MSynVoiceInfo* info = nullptr;
    int startKey = 0, key = 0, velocity = 0, keyCount = 0;
    int exclusiveClass = -1;
    int noteSerial = 0; // the pool's note-on that started the voice
    int rendered = 0;
    float sampleRate = 44100.0f;
    int blockSize = 1024;
    int ms10 = 441, ms15 = 661, ms50 = 2205, ms1000 = 44100;

protected:
    const MSynRateTables* rates = nullptr;
};

class MSynVoiceWtbl : public MSynVoice
{
public:
    MSynVoiceWtbl();

    int SetSampleRate (float rate, const MSynRateTables* tables) override;
    // The pool's shared scratch blocks, one block of samples each.
    void SetScratch (float* samples, int32_t* control)
    {
        scratch = samples;
        stream = control;
    }

    void Start (const MSynVoiceInfo& part, const MSynRegionWtbl& region);
    // 1 when the voice took the note-off (it now releases, or is free when it never rendered).
    int NoteOff (const MSynVoiceInfo& part, int forced);
    // Ramps to silence over 10 ms; returns the fade's length, or 0 when the voice is
    // simply freed because it is not sounding.
    int StopWithFade();
    // Makes a voice in state on sustained (the hold pedal keeps it).
    void Sustain() { state = kSustained; }
    // Releases a voice however it is held.
    void ForceRelease();
    void Free() { state = kFree; }

    void UpdatePitch (const MSynVoiceInfo& part);
    void UpdateBusGains (const MSynVoiceInfo& part);
    void UpdateVibrato (const MSynVoiceInfo& part);
    void UpdateCutoff (const MSynVoiceInfo& part);
    void UpdateResonance (const MSynVoiceInfo& part);
    // A mono part's move of this voice to key: 1 when the voice took it (or is not
    // concerned), 0 when it does not glide.
    int Legato (const MSynVoiceInfo& part, int newKey, int oldKey);

    // Renders n samples (at most one block) and adds them into the four buses.
    void Render (float* const* buses, int n);

    // The unit conversions (samples from timecents and part offsets).
    int EnvelopeTime (int offset, int tc, int scale, int k) const;
    int HoldTime (int tc, int scale, int k) const;
    int DecayTime (int offset, int tc, int scale, int k, int sustain, int full) const;
    static int SustainWithOffset (int offset, int sustain, int full, bool soft);
    int ReleaseTime (int offset, int tc, int remaining, int full) const;

    const MSynRegionWtbl* region = nullptr;
    MEftTrnEg pitchEnv { 16 };
    MEftTrnLfo vibrato { 12 };
    MEftTrnLfo modLfoPitch { 12 };
    MEftTrn portamento { 17 };
    MEftTrnEgVol volumeEnv;
    MEftTrnLfo modLfoVolume { 13 };
    MEftFilSvLpGs filter;
    MEftTrnEg filterEnv { 23 };
    MEftTrnLfo modLfoFilter { 16 };

    uint32_t position = 0;
    int phase = 0;
    uint32_t loopStart = 0, loopEnd = 0, sampleEnd = 0, loopLength = 0;
    int basePitch = 0, partPitch = 0;
    int busAttenuation[MSynVoiceInfo::kBusCount] = { 7680, 7680, 7680, 7680 }; // 1/80 dB
    int baseAttenuation = 0;
    int cutoffIndex = 127;
    int pitchFeatures = 0, ampFeatures = 0, filterFeatures = 0;

private:
    void PreparePitch (const MSynVoiceInfo& part);
    void PrepareFilter (const MSynVoiceInfo& part);
    void PrepareAmplitude (const MSynVoiceInfo& part);
    void ReleasePitch();
    void ReleaseAmplitude();
    void ReleaseFilter();
    int RenderControls (int n); // 1 when the pitch varies inside the block (stream), 0 when constant
    int GenerateSamples (int n, bool perSample); // samples generated before the sample end
    void RunFilter (int n);
    int ConstantPitch() const { return basePitch + partPitch; }

    float* scratch = nullptr;
    int32_t* stream = nullptr;
};
} // namespace kantorel
