#pragma once
// The MIDI half of the sound module: it owns the parts, routes each channel message to
// the parts that listen to its port and channel, keeps the module-wide master settings
// and pushes them into every part, and answers the universal system-exclusive messages.
// MMidModuleGs adds GS: parts that listen to any channel, two drum maps per port, the
// GS reverb and chorus holders and the GS device id.

#include "synth/MidEftGs.h"
#include "synth/MidMapGs.h"
#include "synth/MidPart.h"

namespace kantorel
{
class MMidModule
{
public:
    static constexpr int kMaxPorts = 1;
    static constexpr int kPartsPerPort = 16;
    enum ShareKind { kShareToneMap, kShareBankLsb, kShareBankMsb, kShareProgram };

    MMidModule() = default;
    MMidModule (const MMidModule&) = delete;
    MMidModule& operator= (const MMidModule&) = delete;
    virtual ~MMidModule();

    virtual int Init();
    virtual int ChannelMessage (const MMidMsg& msg);
    virtual int SystemExclusive (const MMidSysEx& msg);
    virtual int SetMasterVolume (int port, int v);
    virtual int SetMasterPan (int port, int v);
    virtual int SetMasterKeyShift (int port, int v);
    virtual int SetMasterTune (int port, int v);
    virtual int SetReverbLevel (int port, int v);
    virtual int SetChorusLevel (int port, int v);
    virtual int UniversalNonRealTime (const MMidSysEx& msg);
    virtual int UniversalRealTime (const MMidSysEx& msg);
    virtual int Reset();
    // Hands a rhythm part's drum-map value to the other parts on that map (GS).
    virtual void ShareDrumValue (MMidPart* from, int kind, int v) {}

    MMidPart* GetPart (int port, int part) const
    {
        return port >= 0 && port < portCount && part >= 0 && part < partsPerPort ? parts[port * kPartsPerPort + part]
                                                                                  : nullptr;
    }

    MMidPart* parts[kMaxPorts * kPartsPerPort] = {};
    uint8_t masterVolume[kMaxPorts] = { 127 };
    uint8_t masterKeyShift[kMaxPorts] = { 64 };
    int16_t masterTune[kMaxPorts] = { 0 };
    uint8_t masterPan[kMaxPorts] = { 64 };
    uint8_t reverbLevel = 64, chorusLevel = 64;
    int portCount = 1;
    int partsPerPort = kPartsPerPort;
    int resetting = 0;

protected:
    // Makes the part of a slot (nothrow; none when it cannot be made).
    virtual MMidPart* CreatePart (int port, int part);
    void DispatchToPart (MMidPart* part, const MMidMsg& msg);
};

class MMidModuleGs : public MMidModule
{
public:
    static constexpr int kMapsPerPort = 2;

    ~MMidModuleGs() override;

    int Init() override;
    int ChannelMessage (const MMidMsg& msg) override;
    int SystemExclusive (const MMidSysEx& msg) override;
    // The GM reset (GM System On and Off): GS receive switches for NRPN and bank select off.
    int Reset() override;
    // The GS reset: the same with every receive switch on.
    virtual int GsReset();
    // A GS data-set message (manufacturer 41 hex, device id, model 42, command 12, three
    // address bytes, data, checksum, F7): the system and part parameters it sets. Wrong
    // ids, unknown addresses and data shorter than the address takes are ignored (0); a
    // checksum mismatch gives 24, a part or port outside the module 22.
    virtual int GsMessage (const MMidSysEx& msg);
    void ShareDrumValue (MMidPart* from, int kind, int v) override;

    MMidMapGs* GetMap (int port, int index) const
    {
        return port >= 0 && port < portCount && index >= 0 && index < kMapsPerPort ? maps[port * kMapsPerPort + index]
                                                                                    : nullptr;
    }

    MMidMapGs* maps[kMaxPorts * kMapsPerPort] = {};
    MMidEftGsRev* reverb = nullptr;
    MMidEftGsCho* chorus = nullptr;
    int mapsPerPort = kMapsPerPort;
    uint8_t deviceId = 0x10;

protected:
    MMidPart* CreatePart (int port, int part) override;
    virtual MMidMapGs* CreateMap (int port, int index);
    int ResetGs (bool gmMode);
};
} // namespace kantorel
