// The GS data-set handler of the MIDI module: system parameters (master tune, volume,
// key shift and pan, the GS reset, reverb and chorus) and the part parameter blocks.

#include "synth/MidModule.h"

namespace kantorel
{
namespace
{
// Part block x of a port holds this part index (block 0 is part 10, the rhythm part).
constexpr int kBlockPart[16] = { 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15 };

// The data bytes an address takes; 1 unless listed.
int DataLength (uint32_t address)
{
    // Part addresses arrive with their block nibble cleared, so 0x401000 stands for all sixteen
    // blocks.
    switch (address)
    {
        case 0x400000: return 4; // master tune, four nibbles
        case 0x401000: return 2; // bank select, then program
        case 0x40102A: return 2; // fine tune, two bytes
        default: return 1;
    }
}
} // namespace

// Checks a data-set message and applies it to a part, the module or an effect holder. kSynOk also
// covers messages meant for another device and addresses that are not handled; kSynChecksum and
// kSynBadArgument (no such port or part) are returned before anything has been changed.
int MMidModuleGs::GsMessage (const MMidSysEx& msg)
{
    const uint8_t* b = msg.data;
    int end = msg.length;
    if (b == nullptr || end < 1 || b[0] != 0x41)
        return kSynOk;
    // The closing F7 may be present or not; after this step b[end - 1] is the checksum in both
    // cases.
    if (b[end - 1] == 0xF7)
        --end;
    // manufacturer, device, model, command, three address bytes: then data and checksum.
    if (end < 4 || b[1] != deviceId || b[2] != 0x42 || b[3] != 0x12)
        return kSynOk;
    if (end <= 8)
        return kSynChecksum; // no data byte before the checksum
    int sum = 0;
    for (int i = 4; i < end - 1; ++i)
        sum += b[i];
    // Address, data and checksum must add up to a multiple of 128. For 40 00 7F 00 the sum is 191,
    // which is 63 above 128, so the checksum has to be 65 (0x41).
    if (((-sum) & 0x7F) != (b[end - 1] & 0x7F))
        return kSynChecksum;
    const uint8_t* d = b + 7;
    // Seven bytes precede the data and one follows it. As end is at least 9 here, count is at
    // least 1 and d[0] can be read.
    const int count = end - 1 - 7;
    uint32_t address = ((uint32_t) b[4] << 16) | ((uint32_t) b[5] << 8) | b[6];
    if (address < 0x400000 || address > 0x5FFFFF)
        return kSynOk;
    int port = msg.port;
    if (address >= 0x500000)
    {
        // Addresses from 0x500000 reach the other port of a pair: 0x501115 arriving on port 0
        // becomes 0x401115 on port 1. A module with a single port then answers kSynBadArgument.
        port ^= 1;
        address -= 0x100000;
    }
    if (port < 0 || port >= portCount)
        return kSynBadArgument;
    const int mid = (address >> 8) & 0xFF;
    if (mid >= 0x10)
    {
        // A part block: the block nibble picks the part, the rest is the part table.
        const int part = kBlockPart[mid & 0x0F];
        // For 0x401115 mid is 0x11, so block 1 picks part 0, and the address becomes 0x401015, the
        // form that the cases below use.
        address &= 0xFFF0FF;
        if (count < DataLength (address))
            return kSynOk;
        // The cast relies on MMidModuleGs::CreatePart, which makes every part of this module an
        // MMidPartGs.
        auto* p = static_cast<MMidPartGs*> (GetPart (port, part));
        if (p == nullptr)
            return kSynBadArgument;
        const int v = d[0], v2 = count > 1 ? d[1] : 0;
        const int low = (int) (address & 0xFF);
        switch (address & 0xFFFF00)
        {
            case 0x401000:
                if (low >= 0x03 && low <= 0x12)
                {
                    // The sixteen receive switches lie in order from 0x03 to 0x12, so 0x05 sets
                    // switch 2.
                    p->SetRx (low - 0x03, v);
                    return kSynOk;
                }
                if (low >= 0x30 && low <= 0x37)
                {
                    switch (low)
                    {
                        case 0x30: p->SetVibratoRate (v); break;
                        case 0x31: p->SetVibratoDepth (v); break;
                        case 0x32: p->SetBrightness (v); break;
                        case 0x33: p->SetResonance (v); break;
                        case 0x34: p->SetAttackTime (v); break;
                        case 0x35: p->SetDecayTime (v); break;
                        case 0x36: p->SetReleaseTime (v); break;
                        // Only 0x37 gets here, because of the range test above.
                        default: p->SetVibratoDelay (v); break;
                    }
                    return kSynOk;
                }
                switch (low)
                {
                    case 0x00:
                        p->SetBankSelect (v);
                        p->SetProgram (v2);
                        break;
                    case 0x02:
                        // ChannelMessage finds parts by rxChannel, so after a change the note-offs
                        // on the old channel would no longer arrive; the sounding notes are
                        // therefore ended here. Sending the same channel again leaves them alone.
                        if (v != p->rxChannel)
                        {
                            p->rxChannel = (uint8_t) v;
                            p->AllNotesOff();
                        }
                        break;
                    case 0x13:
                        if (v == 0)
                            p->SetMonoMode (1);
                        else if (v == 1)
                            p->SetPolyMode (0);
                        break;
                    case 0x14: p->SetAssignMode (v); break;
                    case 0x15:
                        // Values 1 and 2 select maps 0 and 1 of the port; larger values leave the
                        // part as it was.
                        if (v == 0)
                            p->SetRhythmPart (0, nullptr);
                        else if (v <= 2)
                            p->SetRhythmPart (v, GetMap (port, v - 1));
                        break;
                    case 0x16: p->SetKeyShift (v); break;
                    case 0x17: p->SetPitchOffsetFine (v); break;
                    case 0x19: p->SetVolume (v); break;
                    case 0x1A: p->SetVelocitySenseDepth (v); break;
                    case 0x1B: p->SetVelocitySenseOffset (v); break;
                    case 0x1C: p->SetPan (v); break;
                    case 0x1D: p->SetKeyRangeLow (v); break;
                    case 0x1E: p->SetKeyRangeHigh (v); break;
                    case 0x1F: p->SetCc1ControllerNumber (v); break;
                    case 0x20: p->SetCc2ControllerNumber (v); break;
                    case 0x21: p->SetChorusSend (v); break;
                    case 0x22: p->SetReverbSend (v); break;
                    case 0x23: p->SetRxBankSelect (v); break;
                    case 0x24: p->SetRxBankSelectLsb (v); break;
                    // The first byte is the high one: 64 and 5 give 8197.
                    case 0x2A: p->SetFineTune (v * 128 + v2); break;
                    default: break;
                }
                return kSynOk;
            case 0x404000:
                switch (low)
                {
                    case 0x00: p->SetBankSelectLsb (v); break;
                    case 0x01: p->SetToneMap0Number (v); break;
                    case 0x20: p->SetEqSwitch (v); break;
                    default: break;
                }
                return kSynOk;
            default: return kSynOk;
        }
    }
    if ((address & 0xFF0000) != 0x400000 || mid > 0x0F)
        return kSynOk;
    // Data too short for its address is dropped with kSynOk. The master tune below reads d[1] to
    // d[3] and relies on this test.
    if (count < DataLength (address))
        return kSynOk;
    const int v = d[0];
    switch (address)
    {
        case 0x400000:
            // The nibbles form a 16-bit number with 1024 as its centre: 0, 4, 0, 0 gives 1024 and
            // so tune 0, while 0, 7, 14, 8 gives 2024 and so tune 1000.
            SetMasterTune (port, (int16_t) (d[0] * 4096 + (d[1] & 0x0F) * 256 + (d[2] & 0x0F) * 16 + (d[3] & 0x0F) - 1024));
            return kSynOk;
        case 0x400004: SetMasterVolume (port, v); return kSynOk;
        case 0x400005: SetMasterKeyShift (port, v); return kSynOk;
        case 0x400006: SetMasterPan (port, v); return kSynOk;
        case 0x40007F: GsReset(); return kSynOk;
        default: break;
    }
    // The module has one reverb and one chorus holder, set through port 0 only. An address from
    // 0x500000 has had its port switched by now, so it gets past here only if it came in on port
    // 1.
    if (port != 0)
        return kSynOk;
    // Either holder is null when Init could not allocate it; its addresses are then ignored.
    if (reverb != nullptr)
        switch (address)
        {
            case 0x400130: reverb->SetMacro (v); return kSynOk;
            case 0x400131: reverb->SetCharacter (v); return kSynOk;
            case 0x400132: reverb->SetPreLpf (v); return kSynOk;
            // The level goes through the module, which passes it to the parts of port 0, while the
            // neighbouring values are stored in the holder.
            case 0x400133: SetReverbLevel (port, v); return kSynOk;
            case 0x400134: reverb->SetTime (v); return kSynOk;
            case 0x400135: reverb->SetDelayFeedback (v); return kSynOk;
            default: break;
        }
    if (chorus != nullptr)
        switch (address)
        {
            case 0x400138: chorus->SetMacro (v); return kSynOk;
            case 0x400139: chorus->SetPreLpf (v); return kSynOk;
            case 0x40013A: SetChorusLevel (port, v); return kSynOk;
            case 0x40013B: chorus->SetFeedback (v); return kSynOk;
            case 0x40013C: chorus->SetDelay (v); return kSynOk;
            case 0x40013D: chorus->SetRate (v); return kSynOk;
            case 0x40013E: chorus->SetDepth (v); return kSynOk;
            case 0x40013F: chorus->SetSendToReverb (v); return kSynOk;
            case 0x400140: chorus->SetSendToDelay (v); return kSynOk;
            default: break;
        }
    return kSynOk;
}
} // namespace kantorel
