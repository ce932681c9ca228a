#pragma once
// The per-part record of note and voice parameters that voices read: the part owns it,
// and a voice keeps a pointer to the record it was started with while it plays.

#include "synth/SynthTypes.h"

namespace kantorel
{
struct MSynVoiceInfo
{
    enum Bus { kDryLeft, kDryRight, kReverb, kChorus, kBusCount };
    enum PitchFeature { kPitchModulation = 1, kPitchEnvelope = 2, kPitchVibrato = 4 };
    enum AmpFeature { kAmpTremolo = 4 };
    enum FilterFeature { kFilterOn = 1, kFilterEnvelope = 2, kFilterLfo = 4 };

    int port = 0;
    int part = 0;
    int key = 60;
    int keyCount = 0;
    int polySameKey = 1;
    int drum = 0;
    int mono = 0;
    int pitchFeatures = 7;
    int ampFeatures = 7;
    int filterFeatures = 7;
    int velocity = 127;
    int velocityAttenuation = 0; // cB
    int busAttenuation[kBusCount] = {}; // cB, 960 = off
    int keyShift = 0;    // semitones
    int pitchOffset = 0; // cents
    int previousKey = 255;
    int portamentoOn = 0;
    int portamentoTime = 0;
    int brightness = 0;
    int resonance = 0;
    int ampAttack = 0, ampDecay = 0, ampSustain = 0, ampRelease = 0;
    int filterAttack = 0, filterDecay = 0, filterSustain = 0, filterRelease = 0;
    int modulation = 0;
    int vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;

    bool SamePart (const MSynVoiceInfo& other) const { return port == other.port && part == other.part; }
};
} // namespace kantorel
