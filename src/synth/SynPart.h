#pragma once
// The synth half of a part: MSynPartGs is one MIDI part (MMidPartGs) and one synth part
// (MSynPartBase) in one object. The MIDI half stores every controller and GS parameter;
// the synth half turns them into the part's voice parameters and pushes changes to the
// part's playing voices. MSynMapGs is the synth module's drum map, which starts and
// releases the notes of its rhythm parts with their per-key reverb send.

#include "synth/MidMapGs.h"
#include "synth/MidPart.h"
#include "synth/SynVoiceInfo.h"

namespace kantorel
{
class MSynVoicesWtbl;
class MSynModuleGs;

class MSynPartBase : public MSynVoiceInfo
{
public:
    int tuning = 0;       // cents: coarse and fine tune
    MSynVoicesWtbl* pool = nullptr;
    int outputPair = 0;
    int reverbOn = 1;
    int chorusOn = 1;
};

class MSynPartGs : public MMidPartGs, public MSynPartBase
{
public:
    MSynPartGs (int port, int part, MSynModuleGs* module);

    int Reset() override;
    int NoteOn (const MMidMsg& msg) override;
    int NoteOff (const MMidMsg& msg) override;
    int PitchBendMessage (const MMidMsg& msg) override;

    void SetModulation (int v) override;
    void SetPortamentoTime (int v) override;
    void SetVolume (int v) override;
    void SetPan (int v) override;
    void SetExpression (int v) override;
    void SetHold (int v) override;
    void SetPortamento (int v) override;
    void SetResonance (int v) override;
    void SetReleaseTime (int v) override;
    void SetAttackTime (int v) override;
    void SetBrightness (int v) override;
    void SetDecayTime (int v) override;
    void SetVibratoRate (int v) override;
    void SetVibratoDepth (int v) override;
    void SetVibratoDelay (int v) override;
    void SetPortamentoControl (int v) override;
    void SetReverbSend (int v) override;
    void SetChorusSend (int v) override;
    void SetPitchBendRange (int v) override;
    void SetFineTune (int v) override;
    void SetCoarseTune (int v) override;
    void AllNotesOff() override;
    void AllSoundOff() override;
    void SetMonoMode (int channels) override;
    void SetPolyMode (int v) override;
    void SetProgram (int v) override;
    void SetMasterVolume (int v) override;
    void SetMasterPan (int v) override;
    void SetMasterKeyShift (int v) override;
    void SetMasterTune (int v) override;
    void SetReverbLevel (int v) override;
    void SetChorusLevel (int v) override;
    void SetRhythmPart (int n, MMidMapGs* map) override;
    void SetKeyShift (int v) override;

    // Volume, pan and sends into the four bus attenuations (randomPan 1..127 or -1).
    void RecomputeBuses (int randomPan = -1);
    void PushBusGains();
    void RecomputePitch();
    void RecomputeKeyShift();
    MSynVoiceInfo& Info() { return *this; }
    const MSynVoiceInfo& Info() const { return *this; }
    // The result of the part's last preset load (0, 29 no such preset, -1 no wavetable).
    int ProgramResult() const;
    int soundingNotes[128] = {};

private:
    MSynModuleGs* synth;
    int resettingPart = 0;
};

class MSynMapGs : public MMidMapGs, public MSynVoiceInfo
{
public:
    MSynMapGs (int port, int index, MSynModuleGs* module);

    int Reset() override
    {
        program = bankMsb = bankLsb = 0;
        return kSynOk;
    }
    // A rhythm part's note: its voice description with the key's own reverb send.
    int NoteOn (const MMidMsg& msg, MSynPartGs& part);
    int NoteOff (const MMidMsg& msg, MSynPartGs& part);

    static int DrumReverbLevel (int key);

private:
    MSynModuleGs* synth;
};
} // namespace kantorel
