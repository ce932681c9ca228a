#pragma once
// The sound-making GS module: the MIDI module (which parses channel messages and keeps
// controller state in its parts) joined to the wavetable voice pool. A caller makes it,
// calls Init, points a reader at a SoundFont (LoadWavetable), sets the sample rate and
// block size, feeds it channel messages and renders blocks into two float channels.

#include "synth/MidModule.h"
#include "synth/SynPart.h"
#include "synth/SynVoices.h"

namespace kantorel
{
class MSynModuleGs : public MMidModuleGs, public MSynVoicesWtbl
{
public:
    // Creates the voices, readers, region sets, parts and drum maps and resets: 0, 18.
    int Init() override;

    int EnableReverbBuses (int on);
    int EnableChorusBuses (int on);
    int SetPartPitchFeatures (int port, int part, int bits);
    int SetPartAmplitudeFeatures (int port, int part, int bits);
    int SetPartFilterFeatures (int port, int part, int bits);
    int SetPartOutputPair (int port, int part, int pair);

    MSynPartGs* GetSynPart (int port, int part) const { return static_cast<MSynPartGs*> (GetPart (port, part)); }
    // Loads a SoundFont into reader 0 and looks every part's program up again.
    int LoadSoundFont (const char* path) { return LoadWavetable (0, path); }

    int reverbBusesOn = 1;
    int chorusBusesOn = 1;

protected:
    MMidPart* CreatePart (int port, int part) override;
    MMidMapGs* CreateMap (int port, int index) override;
};
} // namespace kantorel
