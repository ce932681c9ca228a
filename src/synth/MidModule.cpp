/*
 * Routes MIDI messages to parts and keeps the values that hold for the module as a whole. The base
 * module gives a channel message to the one part whose index equals the channel; the GS module
 * gives it to every part set to receive that port and channel. Init fills the slots for parts, and
 * in the GS module also those for drum maps and effect holders, and ends in a reset, so it comes
 * before any message. While resetting is set, master pan and tune are stored without being passed
 * to the parts, and drum values are not shared.
 */
#include "synth/MidModule.h"

namespace kantorel
{
MMidModule::~MMidModule()
{
    for (auto*& p : parts)
    {
        delete p;
        p = nullptr;
    }
}

MMidPart* MMidModule::CreatePart (int port, int part) { return new (std::nothrow) MMidPart (port, part, this); }

int MMidModule::Init()
{
    // Filled slots are kept, so a second call tries only the missing ones again and then resets. A
    // failed allocation does not stop the loop: the slot stays null and the caller gets
    // kSynNoObject.
    int result = kSynOk;
    for (int port = 0; port < portCount; ++port)
        for (int i = 0; i < partsPerPort; ++i)
        {
            auto*& slot = parts[port * kPartsPerPort + i];
            if (slot == nullptr)
                slot = CreatePart (port, i);
            if (slot == nullptr)
                result = kSynNoObject;
        }
    Reset();
    return result;
}

void MMidModule::DispatchToPart (MMidPart* part, const MMidMsg& msg)
{
    switch (msg.status & 0xF0)
    {
        case 0x80: part->NoteOff (msg); break;
        case 0x90: part->NoteOn (msg); break;
        case 0xB0: part->ControlChange (msg); break;
        case 0xC0: part->ProgramChangeMessage (msg); break;
        case 0xE0: part->PitchBendMessage (msg); break;
        default: break; // pressures, system messages and stray data bytes have no effect
    }
}

int MMidModule::ChannelMessage (const MMidMsg& msg)
{
    if (msg.port >= portCount || msg.status < 0x80)
        return kSynOk;
    // Status 0x93 on port 1 goes to part 3 of port 1.
    if (MMidPart* part = GetPart (msg.port, msg.status & 0x0F))
        DispatchToPart (part, msg);
    return kSynOk;
}

int MMidModule::SystemExclusive (const MMidSysEx& msg)
{
    if (msg.data == nullptr || msg.length < 1)
        return kSynOk;
    // The data begins with the id byte itself, without the F0 that starts the message on the wire.
    if (msg.data[0] == 0x7E)
        UniversalNonRealTime (msg);
    else if (msg.data[0] == 0x7F)
        UniversalRealTime (msg);
    return kSynOk;
}

int MMidModule::UniversalNonRealTime (const MMidSysEx& msg)
{
    // 7E, device, 09, 01 (GM System On) or 02 (GM System Off)
    if (msg.data == nullptr || msg.length < 4)
        return kSynOk;
    // Only the broadcast device 7F is accepted. On and Off both end in the virtual Reset, which in
    // the GS module is the reset in GM mode.
    if (msg.data[1] == 0x7F && msg.data[2] == 0x09 && (msg.data[3] == 0x01 || msg.data[3] == 0x02))
        Reset();
    return kSynOk;
}

int MMidModule::UniversalRealTime (const MMidSysEx& msg)
{
    // 7F, device, 04, sub-id, LSB, MSB
    if (msg.data == nullptr || msg.length < 6)
        return kSynOk;
    if (msg.data[1] != 0x7F || msg.data[2] != 0x04)
        return kSynOk;
    // The LSB is not used: 7F 7F 04 01 00 64 sets the master volume to 0x64, that is 100.
    const int msb = msg.data[5] & 0x7F;
    switch (msg.data[3])
    {
        case 0x01: SetMasterVolume (msg.port, msb); break;
        case 0x02: SetMasterPan (msg.port, msb); break;
        case 0x04: SetMasterKeyShift (msg.port, msb); break;
        default: break;
    }
    return kSynOk;
}

int MMidModule::SetMasterVolume (int port, int v)
{
    // The port argument has no influence: all ports take the value. The same holds for master pan,
    // key shift and tune.
    for (int p = 0; p < portCount; ++p)
    {
        for (int i = 0; i < partsPerPort; ++i)
            if (MMidPart* part = GetPart (p, i))
                part->SetMasterVolume (v);
        masterVolume[p] = (uint8_t) v;
    }
    return kSynOk;
}

int MMidModule::SetMasterPan (int port, int v)
{
    for (int p = 0; p < portCount; ++p)
    {
        // In a reset the parts have just run their own Reset, so only the module's copy is
        // written. SetMasterTune does the same, whereas volume and key shift are passed on to the
        // parts even then.
        if (! resetting)
            for (int i = 0; i < partsPerPort; ++i)
                if (MMidPart* part = GetPart (p, i))
                    part->SetMasterPan (v);
        masterPan[p] = (uint8_t) v;
    }
    return kSynOk;
}

int MMidModule::SetMasterKeyShift (int port, int v)
{
    for (int p = 0; p < portCount; ++p)
    {
        for (int i = 0; i < partsPerPort; ++i)
            if (MMidPart* part = GetPart (p, i))
                part->SetMasterKeyShift (v);
        masterKeyShift[p] = (uint8_t) v;
    }
    return kSynOk;
}

int MMidModule::SetMasterTune (int port, int v)
{
    for (int p = 0; p < portCount; ++p)
    {
        if (! resetting)
            for (int i = 0; i < partsPerPort; ++i)
                if (MMidPart* part = GetPart (p, i))
                    part->SetMasterTune (v);
        masterTune[p] = (int16_t) v;
    }
    return kSynOk;
}

int MMidModule::SetReverbLevel (int port, int v)
{
    // Only the parts of port 0 take the level, whatever port is given; SetChorusLevel works the
    // same way.
    for (int i = 0; i < partsPerPort; ++i)
        if (MMidPart* part = GetPart (0, i))
            part->SetReverbLevel (v);
    reverbLevel = (uint8_t) v;
    return kSynOk;
}

int MMidModule::SetChorusLevel (int port, int v)
{
    for (int i = 0; i < partsPerPort; ++i)
        if (MMidPart* part = GetPart (0, i))
            part->SetChorusLevel (v);
    chorusLevel = (uint8_t) v;
    return kSynOk;
}

int MMidModule::Reset()
{
    resetting = 1;
    // The parts are reset before the master values are set, so the values that are passed on reach
    // parts already reset and are not undone.
    for (int p = 0; p < portCount; ++p)
        for (int i = 0; i < partsPerPort; ++i)
            if (MMidPart* part = GetPart (p, i))
                part->Reset();
    SetMasterVolume (0, 127);
    SetMasterPan (0, 64);
    SetMasterKeyShift (0, 64);
    SetMasterTune (0, 0);
    SetReverbLevel (0, 64);
    SetChorusLevel (0, 64);
    resetting = 0;
    return kSynOk;
}

// ---------------------------------------------------------------------------------------

MMidModuleGs::~MMidModuleGs()
{
    // The maps go first; the parts, which were handed pointers to them, are deleted afterwards by
    // the base destructor.
    for (auto*& m : maps)
    {
        delete m;
        m = nullptr;
    }
    delete reverb;
    delete chorus;
}

MMidPart* MMidModuleGs::CreatePart (int port, int part) { return new (std::nothrow) MMidPartGs (port, part, this); }
MMidMapGs* MMidModuleGs::CreateMap (int port, int index) { return new (std::nothrow) MMidMapGs (port, index, this); }

int MMidModuleGs::Init()
{
    int result = kSynOk;
    for (int port = 0; port < portCount; ++port)
    {
        for (int i = 0; i < partsPerPort; ++i)
        {
            auto*& slot = parts[port * kPartsPerPort + i];
            if (slot == nullptr)
                slot = CreatePart (port, i);
            if (slot == nullptr)
                result = kSynNoObject;
        }
        for (int m = 0; m < mapsPerPort; ++m)
        {
            auto*& slot = maps[port * kMapsPerPort + m];
            if (slot == nullptr)
                slot = CreateMap (port, m);
            if (slot == nullptr)
                result = kSynNoObject;
        }
    }
    if (reverb == nullptr)
        reverb = new (std::nothrow) MMidEftGsRev;
    if (chorus == nullptr)
        chorus = new (std::nothrow) MMidEftGsCho;
    if (reverb == nullptr || chorus == nullptr)
        result = kSynNoObject;
    // The maps have to exist by now, because this reset ties part 9 of each port to the port's map
    // 0.
    GsReset();
    // GsMessage ignores data sets whose device byte differs from this number.
    deviceId = 0x10;
    return result;
}

int MMidModuleGs::ChannelMessage (const MMidMsg& msg)
{
    if (msg.status < 0x80 || msg.status >= 0xF0)
        return kSynOk;
    const int channel = msg.status & 0x0F;
    const bool program = (msg.status & 0xF0) == 0xC0;
    for (int p = 0; p < portCount; ++p)
        for (int i = 0; i < partsPerPort; ++i)
        {
            auto* part = static_cast<MMidPartGs*> (GetPart (p, i));
            // There is no stop at the first match, so parts that share a port and channel all play
            // the message. Channels run from 0 to 15, so a part with rxChannel 16 or more receives
            // none.
            if (part == nullptr || part->rxPort != msg.port || part->rxChannel != channel)
                continue;
            if (program && ! part->rx[MMidPartGs::kRxProgramChange])
                continue;
            DispatchToPart (part, msg);
        }
    return kSynOk;
}

int MMidModuleGs::SystemExclusive (const MMidSysEx& msg)
{
    if (msg.data != nullptr && msg.length >= 1 && msg.data[0] == 0x41)
    {
        // The result is dropped, so a wrong checksum does not show in what the caller gets.
        GsMessage (msg);
        return kSynOk;
    }
    return MMidModule::SystemExclusive (msg);
}

int MMidModuleGs::ResetGs (bool gmMode)
{
    resetting = 1;
    for (int p = 0; p < portCount; ++p)
    {
        for (int m = 0; m < mapsPerPort; ++m)
            if (MMidMapGs* map = GetMap (p, m))
                map->Reset();
        for (int i = 0; i < partsPerPort; ++i)
        {
            auto* part = static_cast<MMidPartGs*> (GetPart (p, i));
            if (part == nullptr)
                continue;
            part->Reset();
            // Index 9 is part 10, the rhythm part; the others start as melodic parts without a
            // map.
            if (i == 9)
                part->SetRhythmPart (1, GetMap (p, 0));
            else
                part->SetRhythmPart (0, nullptr);
            // GM mode shuts off NRPN and both bank select bytes. This follows part->Reset() so
            // that the reset cannot undo it.
            if (gmMode)
            {
                part->SetRx (MMidPartGs::kRxNrpn, 0);
                part->SetRxBankSelect (0);
                part->SetRxBankSelectLsb (0);
            }
        }
    }
    SetMasterTune (0, 0);
    SetMasterVolume (0, 127);
    SetMasterKeyShift (0, 64);
    SetMasterPan (0, 64);
    // Macros 4 and 2 are also the ones that the holders' constructors apply.
    if (reverb != nullptr)
        reverb->SetMacro (4);
    if (chorus != nullptr)
        chorus->SetMacro (2);
    resetting = 0;
    return kSynOk;
}

int MMidModuleGs::Reset() { return ResetGs (true); }
int MMidModuleGs::GsReset() { return ResetGs (false); }

// Copies a drum setting of one rhythm part to the other parts of its port that use the same map.
// The source itself is skipped, as it is the part the value comes from.
void MMidModuleGs::ShareDrumValue (MMidPart* from, int kind, int v)
{
    if (resetting || from == nullptr)
        return;
    auto* source = static_cast<MMidPartGs*> (from);
    for (int i = 0; i < partsPerPort; ++i)
    {
        auto* part = static_cast<MMidPartGs*> (GetPart (source->portIndex, i));
        // Parts are matched by the map pointer alone, so the source needs a map: with a null one,
        // the parts without a map would match and take the value.
        if (part == nullptr || part == source || part->rhythmMap != source->rhythmMap)
            continue;
        switch (kind)
        {
            case kShareToneMap: part->toneMap0 = (uint8_t) v; break;
            case kShareBankLsb: part->SetDrumBankSelectLsb (v); break;
            case kShareBankMsb: part->SetDrumBankSelect (v); break;
            case kShareProgram: part->SetDrumProgram (v); break;
            default: break;
        }
    }
}
} // namespace kantorel
