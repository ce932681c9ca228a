/*
 * Joins the MIDI module to the voice pool by making synth parts and synth drum maps in the
 * creation hooks. Its switches change a part's settings, then recompute and push the bus gains
 * where these depend on them.
 */
#include "synth/SynModule.h"

namespace kantorel
{
MMidPart* MSynModuleGs::CreatePart (int port, int part) { return new (std::nothrow) MSynPartGs (port, part, this); }
MMidMapGs* MSynModuleGs::CreateMap (int port, int index) { return new (std::nothrow) MSynMapGs (port, index, this); }

int MSynModuleGs::Init()
{
    // The voices come first because resetting a part already calls into the pool. Both steps run
    // even if the first fails, and the earlier error is the one returned.
    const int voices = InitVoices();
    const int midi = MMidModuleGs::Init();
    return voices != kSynOk ? voices : midi;
}

int MSynModuleGs::EnableReverbBuses (int on)
{
    const int was = reverbBusesOn;
    reverbBusesOn = on ? 1 : 0;
    for (int i = 0; i < partsPerPort; ++i)
        if (MSynPartGs* part = GetSynPart (0, i))
        {
            part->RecomputeBuses();
            part->PushBusGains();
        }
    // Only a change from off to on gets here; repeating on must not cut a sounding reverb tail.
    if (on && ! was)
        EnableReverb (reverbOn); // clears the effect's delay lines
    return kSynOk;
}

int MSynModuleGs::EnableChorusBuses (int on)
{
    chorusBusesOn = on ? 1 : 0;
    for (int i = 0; i < partsPerPort; ++i)
        if (MSynPartGs* part = GetSynPart (0, i))
        {
            part->RecomputeBuses();
            part->PushBusGains();
        }
    return kSynOk;
}

int MSynModuleGs::SetPartPitchFeatures (int port, int part, int bits)
{
    if (MSynPartGs* p = GetSynPart (port, part))
        p->pitchFeatures = bits;
    return kSynOk;
}

int MSynModuleGs::SetPartAmplitudeFeatures (int port, int part, int bits)
{
    if (MSynPartGs* p = GetSynPart (port, part))
        p->ampFeatures = bits;
    return kSynOk;
}

int MSynModuleGs::SetPartFilterFeatures (int port, int part, int bits)
{
    if (MSynPartGs* p = GetSynPart (port, part))
        p->filterFeatures = bits;
    return kSynOk;
}

int MSynModuleGs::SetPartOutputPair (int port, int part, int pair)
{
    MSynPartGs* p = GetSynPart (port, part);
    // A pair other than 0 or 1 is ignored, yet still reports success.
    if (p == nullptr || pair < 0 || pair > 1)
        return kSynOk;
    p->outputPair = pair;
    p->RecomputeBuses();
    p->PushBusGains();
    return kSynOk;
}
} // namespace kantorel
