#pragma once
// The key and velocity regions of a loaded preset, which the SoundFont reader fills and
// the voices play, and the per-part set that holds them. Positions are sample frames of
// the reader's 16-bit sample data; the reader has checked each against that data.

#include "synth/SynthTypes.h"

namespace kantorel
{
class MWtblReader;

struct MSynRegionWtbl
{
    const uint8_t* samples = nullptr; // 16-bit little-endian sample data, frame 0
    uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0;
    uint8_t loopFlags = 0;   // 1 loop on, 2 the loop ends at release
    uint8_t sampleWidth = 16;
    uint16_t sampleLink = 0, sampleType = 0;

    // Volume envelope: timecents, sustain in cB, scalings.
    int32_t volDelay = -12000, volAttack = -12000, volHold = -12000, volDecay = -12000, volSustain = 0,
            volRelease = -12000, volVelToAttack = 0, volKeyToHold = 0, volKeyToDecay = 0;
    // Modulation envelope: timecents, sustain in 0.1 % units, scalings.
    int32_t modDelay = -12000, modAttack = -12000, modHold = -12000, modDecay = -12000, modSustain = 0,
            modRelease = -12000, modVelToAttack = 0, modKeyToHold = 0, modKeyToDecay = 0;
    int32_t modEnvToPitch = 0;  // cents
    int32_t modEnvToFilter = 0; // cutoff index units
    uint8_t vibDelay = 0, vibRate = 0;
    int8_t vibDepth = 0; // signed index
    int32_t modLfoDelay = -12000; // timecents
    int32_t modLfoQuarter = 0;    // samples
    int32_t modLfoToPitch = 0, modLfoToVolume = 0, modLfoToFilter = 0;
    uint8_t cutoff = 127; // index; 128 or more: no filter
    int32_t resonance = 0; // cB
    uint8_t velToCutoff = 17, keyToCutoff = 0;
    uint8_t rootKey = 60; // 128 or more: no key tracking
    int32_t scaleTuning = 100; // cents per key
    int32_t tuning = 0;        // cents
    int32_t attenuation = 0;   // cB
    int32_t panLeft = 60, panRight = 60;
    int32_t reverbSend = 0, chorusSend = 0;
    uint8_t keyLo = 0, keyHi = 127, velLo = 0, velHi = 127;
    uint16_t exclusiveClass = 0;
    int16_t fixedKey = -1, fixedVelocity = -1;

    bool Contains (int key, int velocity) const
    {
        return keyLo <= key && key <= keyHi && velLo <= velocity && velocity <= velHi;
    }
};

// The regions of one part's preset. All regions are made by Init; a load fills them.
class MSynRegionsWtbl
{
public:
    static constexpr int kCapacity = 2048;

    MSynRegionsWtbl() = default;
    MSynRegionsWtbl (const MSynRegionsWtbl&) = delete;
    MSynRegionsWtbl& operator= (const MSynRegionsWtbl&) = delete;
    ~MSynRegionsWtbl() { delete[] regions; }

    int Init()
    {
        if (regions == nullptr)
            regions = new (std::nothrow) MSynRegionWtbl[kCapacity];
        Clear();
        return regions != nullptr ? kSynOk : kSynNoObject;
    }
    void Clear()
    {
        count = 0;
        bankMsb = bankLsb = program = 255;
    }

    int count = 0;
    int capacity = kCapacity;
    MSynRegionWtbl* regions = nullptr;
    MWtblReader* reader = nullptr;
    uint8_t bankMsb = 255, bankLsb = 255, program = 255;
    int drum = 0;
    int presetTag = 0;
    float loadRate = 44100.0f;
};
} // namespace kantorel
