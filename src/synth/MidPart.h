#pragma once
// The MIDI state of one part of the sound module: controllers, RPN and NRPN registers,
// program, pitch bend, tuning, play mode, the module's master values and a count of
// held notes per key. Every message operation stores the new state and calls a virtual
// setter; the synth part overrides the setters to make the change audible. MMidPartGs
// adds the GS part parameters: receive switches, receive port and channel, rhythm map,
// key shift and range, velocity sensitivity and tone map.

#include "synth/SynthTypes.h"

namespace kantorel
{
class MMidModule;
class MMidMapGs;

class MMidPart
{
public:
    MMidPart (int port, int part, MMidModule* module) : portIndex (port), partIndex (part), module (module) {}
    MMidPart (const MMidPart&) = delete;
    MMidPart& operator= (const MMidPart&) = delete;
    virtual ~MMidPart() = default;

    virtual int Reset();
    virtual int NoteOff (const MMidMsg& msg);
    virtual int NoteOn (const MMidMsg& msg);
    virtual int ControlChange (const MMidMsg& msg);
    virtual int GetController (int n) const;

    virtual void SetBankSelect (int v) { controllers[0] = (uint8_t) v; }
    virtual void SetModulation (int v) { controllers[1] = (uint8_t) v; }
    virtual void SetPortamentoTime (int v) { controllers[5] = (uint8_t) v; }
    virtual void SetVolume (int v) { controllers[7] = (uint8_t) v; }
    virtual void SetPan (int v) { controllers[10] = (uint8_t) v; }
    virtual void SetExpression (int v) { controllers[11] = (uint8_t) v; }
    // General purpose controllers 1..8 and their LSBs only store their value.
    virtual void SetGeneralPurpose (int controller, int v) { controllers[controller & 0x7F] = (uint8_t) v; }
    virtual void SetBankSelectLsb (int v) { controllers[32] = (uint8_t) v; }
    virtual void SetHold (int v) { controllers[64] = (uint8_t) v; }
    virtual void SetPortamento (int v) { controllers[65] = (uint8_t) v; }
    virtual void SetResonance (int v) { controllers[71] = (uint8_t) v; }
    virtual void SetReleaseTime (int v) { controllers[72] = (uint8_t) v; }
    virtual void SetAttackTime (int v) { controllers[73] = (uint8_t) v; }
    virtual void SetBrightness (int v) { controllers[74] = (uint8_t) v; }
    virtual void SetDecayTime (int v) { controllers[75] = (uint8_t) v; }
    virtual void SetVibratoRate (int v) { controllers[76] = (uint8_t) v; }
    virtual void SetVibratoDepth (int v) { controllers[77] = (uint8_t) v; }
    virtual void SetVibratoDelay (int v) { controllers[78] = (uint8_t) v; }
    // Controller 84 holds 0..127, or 255 for no portamento source.
    virtual void SetPortamentoControl (int v) { controllers[84] = (uint8_t) v; }
    virtual void SetReverbSend (int v) { controllers[91] = (uint8_t) v; }
    virtual void SetChorusSend (int v) { controllers[93] = (uint8_t) v; }
    virtual void RpnDataEntry (int v);
    virtual void RpnDataEntryLsb (int v);
    virtual void NrpnDataEntry (int v) {}
    virtual void SetPitchBendRange (int v) { pitchBendRange = (uint8_t) v; }
    virtual void SetFineTune (int v) { fineTune = (uint16_t) v; }
    virtual void SetCoarseTune (int v) { coarseTune = (uint8_t) v; }
    virtual void AllNotesOff();
    virtual void AllSoundOff();
    virtual void SetMonoMode (int channels);
    virtual void SetPolyMode (int v);
    virtual int ProgramChangeMessage (const MMidMsg& msg);
    virtual void SetProgram (int v) { program = (uint8_t) v; }
    virtual int PitchBendMessage (const MMidMsg& msg);
    virtual void SetMasterVolume (int v) { masterVolume = (uint8_t) v; }
    virtual void SetMasterPan (int v) { masterPan = (uint8_t) v; }
    virtual void SetMasterKeyShift (int v) { masterKeyShift = (uint8_t) v; }
    virtual void SetMasterTune (int v) { masterTune = (int16_t) v; }
    virtual void SetReverbLevel (int v) { reverbLevel = (uint8_t) v; }
    virtual void SetChorusLevel (int v) { chorusLevel = (uint8_t) v; }

    // The key that a mono part falls back to when key is released: the first held key
    // above it, else the first below it, else 255.
    int HeldKeySearch (int key) const;

    const int portIndex;
    const int partIndex;
    MMidModule* const module;

    uint8_t playMode = 2; // 2 poly, 3 mono
    uint8_t controllers[128] = {};
    uint16_t nrpn = 0x7F7F;
    int nrpnSelected = 0;
    uint16_t rpn = 0x7F7F;
    int rpnSelected = 0;
    uint8_t pitchBendRange = 2;
    uint16_t fineTune = 0x2000;
    uint8_t coarseTune = 64;
    uint8_t program = 0;
    uint16_t pitchBend = 8192;
    uint8_t masterVolume = 127, masterPan = 64;
    int16_t masterTune = 0;
    uint8_t masterKeyShift = 64, reverbLevel = 64, chorusLevel = 64;
    int heldNotes[128] = {};

private:
    void ApplyRpnRule();
};

class MMidPartGs : public MMidPart
{
public:
    enum Rx
    {
        kRxPitchBend, kRxChannelPressure, kRxProgramChange, kRxControlChange, kRxPolyPressure, kRxNoteMessage,
        kRxRpn, kRxNrpn, kRxModulation, kRxVolume, kRxPan, kRxExpression, kRxHold, kRxPortamento,
        kRxSostenuto, kRxSoft, kRxCount
    };

    using MMidPart::MMidPart;

    int Reset() override;
    int NoteOff (const MMidMsg& msg) override;
    int NoteOn (const MMidMsg& msg) override;
    int ControlChange (const MMidMsg& msg) override;
    void SetBankSelect (int v) override;
    void SetBankSelectLsb (int v) override;
    void NrpnDataEntry (int v) override;
    void SetMonoMode (int channels) override;
    void SetProgram (int v) override;

    // Values shared from another rhythm part on the same drum map.
    virtual void SetDrumBankSelect (int v);
    virtual void SetDrumBankSelectLsb (int v);
    virtual void SetDrumProgram (int v);
    virtual void SetRx (int which, int on) { rx[which] = (uint8_t) (on ? 1 : 0); }
    virtual void SetAssignMode (int v) { assignMode = (uint8_t) v; }
    // n 0: a normal part; 1 or 2: a rhythm part on map (none: nothing more changes).
    virtual void SetRhythmPart (int n, MMidMapGs* map);
    virtual void SetKeyShift (int v) { keyShift = (uint8_t) v; }
    virtual void SetPitchOffsetFine (int v) { pitchOffsetFine = (uint8_t) v; }
    virtual void SetVelocitySenseDepth (int v);
    virtual void SetVelocitySenseOffset (int v);
    virtual void SetKeyRangeLow (int v) { keyRangeLow = (uint8_t) v; }
    virtual void SetKeyRangeHigh (int v) { keyRangeHigh = (uint8_t) v; }
    virtual void SetCc1ControllerNumber (int v) { cc1Controller = (uint8_t) v; }
    virtual void SetCc2ControllerNumber (int v) { cc2Controller = (uint8_t) v; }
    virtual void SetRxBankSelect (int v) { rxBankSelect = (uint8_t) v; }
    virtual void SetRxBankSelectLsb (int v) { rxBankSelectLsb = (uint8_t) v; }
    virtual void SetToneMap0Number (int v);
    virtual void SetEqSwitch (int v) { eqSwitch = (uint8_t) v; }

    // The velocity a note-on plays with, through the velocity curve.
    int MapVelocity (int v) const { return velocityCurve[v & 0x7F]; }

    MMidMapGs* drumMap = nullptr;
    uint8_t rx[kRxCount] = {};
    uint8_t assignMode = 1;
    uint8_t rhythmMap = 0;
    uint8_t keyShift = 64;
    uint8_t pitchOffsetFine = 128;
    uint8_t velocitySenseDepth = 64, velocitySenseOffset = 64;
    uint8_t keyRangeLow = 0, keyRangeHigh = 127;
    uint8_t cc1Controller = 16, cc2Controller = 17;
    uint8_t rxBankSelect = 1, rxBankSelectLsb = 1;
    uint8_t toneMap0 = 2;
    uint8_t eqSwitch = 1;
    uint8_t velocityCurve[128] = {};
    uint8_t rxPort = 0, rxChannel = 0;
    int mapUpdate = 0;
    int sharedProgram = 0;

protected:
    void BuildVelocityCurve();
};
} // namespace kantorel
