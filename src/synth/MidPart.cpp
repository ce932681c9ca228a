/*
 * Stores the MIDI state of one part and passes each change through a virtual setter, so that a
 * derived part can react to it. Messages come in through the note, controller, program and pitch
 * bend methods; controllers 98 to 101 pick the parameter that a later data entry changes. The GS
 * part first filters messages by its receive switches. While it is a rhythm part, it also writes
 * bank, tone map and program into its drum map and lets the module hand them to other parts. The
 * flags mapUpdate and sharedProgram suppress that sharing while a value is itself being taken
 * over.
 */
#include "synth/MidPart.h"

#include "synth/MidMapGs.h"
#include "synth/MidModule.h"

namespace kantorel
{
// Goes through the virtual setters, so an overriding part updates its derived values as well. The
// program is only stored, without SetProgram, which leaves a program lookup to the overriding
// Reset.
int MMidPart::Reset()
{
    for (int& n : heldNotes)
        n = 0;
    SetModulation (0);
    SetBankSelect (0);
    SetVolume (100);
    SetPan (64);
    SetExpression (127);
    SetBankSelectLsb (0);
    SetHold (0);
    SetPortamentoTime (0);
    SetPortamento (127);
    // 255 lies outside the key range and means that there is no key to glide from.
    SetPortamentoControl (255);
    controllers[66] = controllers[67] = 0;
    SetReverbSend (40);
    SetChorusSend (0);
    SetResonance (64);
    SetBrightness (64);
    SetReleaseTime (64);
    SetAttackTime (64);
    SetDecayTime (64);
    SetVibratoRate (64);
    SetVibratoDepth (64);
    SetVibratoDelay (64);
    controllers[98] = controllers[99] = controllers[100] = controllers[101] = 0x7F;
    rpn = nrpn = 0x7F7F;
    rpnSelected = nrpnSelected = 0;
    // The order matters: the mono call leaves playMode at 3 and a channel count of 1, then the
    // poly call sets playMode to 2, so the part ends up polyphonic.
    SetMonoMode (1);
    SetPolyMode (0);
    SetPitchBendRange (2);
    SetFineTune (0x2000);
    SetCoarseTune (64);
    program = 0;
    pitchBend = 8192;
    SetMasterVolume (127);
    SetMasterPan (64);
    SetMasterKeyShift (64);
    SetMasterTune (0);
    SetReverbLevel (64);
    SetChorusLevel (64);
    return kSynOk;
}

// Counts strikes per key instead of keeping a flag, so a key struck twice needs two note-offs. The
// key indexes a 128-entry array and must be 0..127.
int MMidPart::NoteOn (const MMidMsg& msg)
{
    const int key = msg.Data (0);
    if (msg.Data (1) == 0)
        return NoteOff (msg);
    ++heldNotes[key];
    // This key becomes the portamento source for the next note.
    SetPortamentoControl (key);
    return kSynOk;
}

int MMidPart::NoteOff (const MMidMsg& msg)
{
    // A note-off without a matching note-on leaves the count at 0, so it cannot go negative and
    // swallow a later note-on.
    int& n = heldNotes[msg.Data (0)];
    if (n > 0)
        --n;
    return kSynOk;
}

int MMidPart::GetController (int n) const
{
    n &= 0x7F;
    // The marker 255 is no valid controller value, so it is reported as 0.
    if (n == 84 && controllers[84] >= 128)
        return 0;
    return controllers[n];
}

void MMidPart::ApplyRpnRule()
{
    // Parameter 7F 7F is the null selection: it deselects RPN and NRPN together, so later data
    // entry is stored but changes no parameter. Any other number selects the RPN and drops the
    // NRPN.
    if (rpn == 0x7F7F)
    {
        controllers[98] = controllers[99] = controllers[100] = controllers[101] = 0x7F;
        rpn = nrpn = 0x7F7F;
        rpnSelected = nrpnSelected = 0;
        return;
    }
    rpnSelected = 1;
    nrpnSelected = 0;
}

int MMidPart::ControlChange (const MMidMsg& msg)
{
    const int n = msg.Data (0);
    const int v = msg.Data (1);
    switch (n)
    {
        case 0: SetBankSelect (v); break;
        case 1: SetModulation (v); break;
        case 5: SetPortamentoTime (v); break;
        // Data entry goes to whichever parameter kind was selected last; the raw value is stored
        // even when neither is selected.
        case 6:
            if (nrpnSelected)
                NrpnDataEntry (v);
            else if (rpnSelected)
                RpnDataEntry (v);
            controllers[6] = (uint8_t) v;
            break;
        case 7: SetVolume (v); break;
        // Pan 0 is raised to 1 because a stored 0 makes the synth part choose a random position
        // for each note.
        case 10: SetPan (v == 0 ? 1 : v); break;
        case 11: SetExpression (v); break;
        case 16: case 17: case 18: case 19: case 48: case 49: case 50: case 51: case 80: case 81: case 82: case 83:
            SetGeneralPurpose (n, v);
            break;
        case 32: SetBankSelectLsb (v); break;
        case 38:
            if (rpnSelected)
                RpnDataEntryLsb (v);
            controllers[38] = (uint8_t) v;
            break;
        case 64: SetHold (v); break;
        case 65: SetPortamento (v); break;
        case 71: SetResonance (v); break;
        case 72: SetReleaseTime (v); break;
        case 73: SetAttackTime (v); break;
        case 74: SetBrightness (v); break;
        case 75: SetDecayTime (v); break;
        case 76: SetVibratoRate (v); break;
        case 77: SetVibratoDepth (v); break;
        case 78: SetVibratoDelay (v); break;
        case 84: SetPortamentoControl (v); break;
        case 91: SetReverbSend (v); break;
        case 93: SetChorusSend (v); break;
        // Each half is combined with the stored other half, so 98 and 99 may arrive in either
        // order. With 99 at 1 and 98 at 8 the number is 0x0108.
        case 98:
            controllers[98] = (uint8_t) v;
            nrpn = (uint16_t) (controllers[99] * 256 + v);
            nrpnSelected = 1;
            rpnSelected = 0;
            break;
        case 99:
            controllers[99] = (uint8_t) v;
            nrpn = (uint16_t) (v * 256 + controllers[98]);
            nrpnSelected = 1;
            rpnSelected = 0;
            break;
        case 100:
            controllers[100] = (uint8_t) v;
            rpn = (uint16_t) (controllers[101] * 256 + v);
            ApplyRpnRule();
            break;
        case 101:
            controllers[101] = (uint8_t) v;
            rpn = (uint16_t) (v * 256 + controllers[100]);
            ApplyRpnRule();
            break;
        case 120:
            if (v == 0)
                AllSoundOff();
            break;
        case 121:
            pitchBend = 8192;
            controllers[1] = 0;
            controllers[11] = 127;
            controllers[64] = 0;
            controllers[65] = 127;
            controllers[66] = controllers[67] = 0;
            break;
        // The omni messages 124 and 125 also end all notes, as the MIDI standard asks; the omni
        // mode itself is not kept.
        case 123: case 124: case 125:
            if (v == 0)
                AllNotesOff();
            break;
        case 126: SetMonoMode (v); break;
        case 127: SetPolyMode (v); break;
        default: controllers[n] = (uint8_t) v; break;
    }
    return kSynOk;
}

// Fine tune is a 14-bit value whose upper seven bits arrive here: 64 gives 64 * 128 = 8192, the
// centre. This clears the lower seven bits, so the LSB entry has to follow.
void MMidPart::RpnDataEntry (int v)
{
    if (rpn == 0)
        SetPitchBendRange (v);
    else if (rpn == 1)
        SetFineTune (v * 128);
    else if (rpn == 2)
        SetCoarseTune (v);
}

void MMidPart::RpnDataEntryLsb (int v)
{
    // Keeps the upper bits and replaces the lower seven: 8192 with an LSB of 5 becomes 8197.
    if (rpn == 1)
        SetFineTune ((fineTune & 0xFF80) + v);
}

void MMidPart::AllNotesOff()
{
    for (int& n : heldNotes)
        n = 0;
}

void MMidPart::AllSoundOff()
{
    for (int& n : heldNotes)
        n = 0;
}

// A channel count above 16 is ignored and leaves the play mode as it was.
void MMidPart::SetMonoMode (int channels)
{
    if (channels > 16)
        return;
    playMode = 3;
    controllers[126] = (uint8_t) channels;
}

void MMidPart::SetPolyMode (int v)
{
    if (v == 0)
        playMode = 2;
}

int MMidPart::ProgramChangeMessage (const MMidMsg& msg)
{
    SetProgram (msg.Data (0));
    return kSynOk;
}

int MMidPart::PitchBendMessage (const MMidMsg& msg)
{
    // The first data byte is the low half: bytes 0 and 64 give 64 * 128 + 0 = 8192, which is no
    // bend.
    pitchBend = (uint16_t) (msg.Data (1) * 128 + msg.Data (0));
    return kSynOk;
}

int MMidPart::HeldKeySearch (int key) const
{
    // The released key itself is not examined. With 60, 64 and 67 held, releasing 64 yields 67;
    // with only 60 and 64 held it yields 60.
    key &= 0x7F;
    for (int k = key + 1; k < 128; ++k)
        if (heldNotes[k] > 0)
            return k;
    for (int k = key - 1; k >= 0; --k)
        if (heldNotes[k] >= 1)
            return k;
    return 255;
}

// ---------------------------------------------------------------------------------------

void MMidPartGs::BuildVelocityCurve()
{
    // Depth scales the velocity and offset shifts it. At 64 and 64 the curve is the identity;
    // depth 32 turns 100 into 50, and offset 74 adds 20. The clamp keeps results in 0..127.
    for (int i = 0; i < 128; ++i)
        velocityCurve[i] = (uint8_t) SynClamp (i * velocitySenseDepth / 64 + 2 * velocitySenseOffset - 128, 0, 127);
}

void MMidPartGs::SetVelocitySenseDepth (int v)
{
    velocitySenseDepth = (uint8_t) v;
    BuildVelocityCurve();
}

void MMidPartGs::SetVelocitySenseOffset (int v)
{
    velocitySenseOffset = (uint8_t) v;
    BuildVelocityCurve();
}

int MMidPartGs::Reset()
{
    AllNotesOff();
    rxPort = (uint8_t) portIndex;
    if (rxChannel != partIndex)
    {
        rxChannel = (uint8_t) partIndex;
        AllNotesOff();
    }
    for (int i = 0; i < kRxCount; ++i)
        SetRx (i, 1);
    SetAssignMode (1);
    // The link to the drum map is cut before the base reset, whose bank select calls would
    // otherwise write 0 into the map and share it with other parts.
    rhythmMap = 0;
    drumMap = nullptr;
    SetKeyShift (64);
    SetPitchOffsetFine (128);
    velocitySenseDepth = 64;
    velocitySenseOffset = 64;
    BuildVelocityCurve();
    SetKeyRangeLow (0);
    SetKeyRangeHigh (127);
    SetCc1ControllerNumber (16);
    SetCc2ControllerNumber (17);
    SetRxBankSelect (1);
    SetRxBankSelectLsb (1);
    toneMap0 = 2;
    SetEqSwitch (1);
    return MMidPart::Reset();
}

int MMidPartGs::NoteOn (const MMidMsg& msg)
{
    return rx[kRxNoteMessage] ? MMidPart::NoteOn (msg) : kSynOk;
}

int MMidPartGs::NoteOff (const MMidMsg& msg)
{
    // With the switch off, note-offs are dropped as well as note-ons, so held counts stay frozen
    // until the notes are cleared.
    return rx[kRxNoteMessage] ? MMidPart::NoteOff (msg) : kSynOk;
}

int MMidPartGs::ControlChange (const MMidMsg& msg)
{
    const int n = msg.Data (0);
    const int v = msg.Data (1);
    // Channel mode messages pass even when control changes are switched off, so notes can still be
    // stopped.
    if (n >= 120)
        return MMidPart::ControlChange (msg);
    if (! rx[kRxControlChange])
        return kSynOk;
    switch (n)
    {
        case 0:
            if (rxBankSelect)
                SetBankSelect (v);
            return kSynOk;
        case 7:
            if (rx[kRxVolume])
                SetVolume (v);
            return kSynOk;
        case 10:
            if (rx[kRxPan])
                SetPan (v == 0 ? 1 : v);
            return kSynOk;
        case 11:
            if (rx[kRxExpression])
                SetExpression (v);
            return kSynOk;
        case 64:
            if (rx[kRxHold])
                SetHold (v);
            return kSynOk;
        case 65:
            if (rx[kRxPortamento])
                SetPortamento (v);
            return kSynOk;
        // A blocked LSB is stored as 0, whereas a blocked MSB above leaves the old value in place.
        case 32: SetBankSelectLsb (rxBankSelectLsb ? v : 0); return kSynOk;
        default: return MMidPart::ControlChange (msg);
    }
}

void MMidPartGs::SetBankSelect (int v)
{
    // The map is updated first, then the other parts through the module, then this part. While
    // mapUpdate is set the value came from the map, so sharing it again is skipped.
    if (rhythmMap != 0 && drumMap != nullptr)
    {
        drumMap->bankMsb = (uint8_t) v;
        if (! mapUpdate)
            if (module != nullptr)
                module->ShareDrumValue (this, MMidModule::kShareBankMsb, v);
    }
    MMidPart::SetBankSelect (v);
}

void MMidPartGs::SetBankSelectLsb (int v)
{
    if (rhythmMap != 0 && drumMap != nullptr)
    {
        drumMap->bankLsb = (uint8_t) v;
        if (! mapUpdate)
            if (module != nullptr)
                module->ShareDrumValue (this, MMidModule::kShareBankLsb, v);
    }
    MMidPart::SetBankSelectLsb (v);
}

void MMidPartGs::SetToneMap0Number (int v)
{
    toneMap0 = (uint8_t) v;
    if (rhythmMap != 0 && drumMap != nullptr)
    {
        drumMap->toneMap0 = (uint8_t) v;
        if (! mapUpdate)
            if (module != nullptr)
                module->ShareDrumValue (this, MMidModule::kShareToneMap, v);
    }
}

void MMidPartGs::NrpnDataEntry (int v)
{
    // The upper byte is controller 99 and the lower is 98. These numbers reach the same setters as
    // controllers 71 to 78, so the last message of either kind wins.
    switch (nrpn)
    {
        case 0x0108: SetVibratoRate (v); break;
        case 0x0109: SetVibratoDepth (v); break;
        case 0x010A: SetVibratoDelay (v); break;
        case 0x0120: SetBrightness (v); break;
        case 0x0121: SetResonance (v); break;
        case 0x0163: SetAttackTime (v); break;
        case 0x0164: SetDecayTime (v); break;
        case 0x0166: SetReleaseTime (v); break;
        default: break;
    }
}

void MMidPartGs::SetMonoMode (int channels)
{
    if (channels > 16)
        return;
    playMode = 3;
    // GS mono uses one voice channel, so 1 is stored whatever count was asked for.
    controllers[126] = 1;
}

void MMidPartGs::SetProgram (int v)
{
    // The switch is tested here and not in the message handler, so it also blocks program changes
    // made by SetRhythmPart and SetDrumProgram.
    if (! rx[kRxProgramChange])
        return;
    program = (uint8_t) v;
    if (rhythmMap != 0 && drumMap != nullptr && controllers[0] == 0)
    {
        drumMap->SetProgram (v);
        if (! mapUpdate && ! sharedProgram)
            if (module != nullptr)
                module->ShareDrumValue (this, MMidModule::kShareProgram, v);
    }
}

void MMidPartGs::SetDrumBankSelect (int v)
{
    // Stores directly instead of calling SetBankSelect, which would share the value again and
    // bounce it between the parts.
    if (rhythmMap != 0)
        controllers[0] = (uint8_t) v;
}

void MMidPartGs::SetDrumBankSelectLsb (int v)
{
    if (rhythmMap != 0)
        controllers[32] = (uint8_t) v;
}

void MMidPartGs::SetDrumProgram (int v)
{
    // SetProgram is still used so that an overriding part can look up its drum set; the flag stops
    // it from sharing the program onwards.
    sharedProgram = 1;
    if (rhythmMap != 0)
        SetProgram (v);
    sharedProgram = 0;
}

// Changes the part between normal and rhythm use. Notes end before the link changes, and mapUpdate
// keeps the values copied below from being sent to other parts.
void MMidPartGs::SetRhythmPart (int n, MMidMapGs* map)
{
    mapUpdate = 1;
    if (n != rhythmMap)
    {
        AllNotesOff();
        if (n == 0)
        {
            // The link goes first, so the zeros set next do not reach the map the part is leaving.
            drumMap = nullptr;
            rhythmMap = 0;
            SetBankSelect (0);
            SetProgram (0);
        }
        else if (map != nullptr)
        {
            // The link must exist before the map's values are copied, and the bank goes before the
            // program because SetProgram reads controller 0.
            drumMap = map;
            rhythmMap = (uint8_t) n;
            SetToneMap0Number (map->toneMap0);
            SetBankSelect (map->bankMsb);
            SetProgram (map->program);
        }
    }
    mapUpdate = 0;
}
} // namespace kantorel
