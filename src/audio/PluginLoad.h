#pragma once
// The deferred load of an instrument into a track's plug-in, shortly after the track was
// given it: a multi-timbral sampler that answers the vendor protocol below loads the
// instrument file into a channel (and the track's voices move to that channel); any
// other plug-in takes the sample-instrument preset through the playback floor.
//
// The sampler protocol: VST 2 dispatcher calls with the vendor-specific opcode and the
// index 'Aria', the sub-command as the value and a request record as the pointer; a
// return value above 1 is a failure. Bank records list the banks, instrument records a
// bank's instruments, and a channel request asks for a channel's state or loads an
// instrument into it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
// One vendor call: (sub-command, request record) -> the dispatcher's answer.
using TVendorCall = std::function<intptr_t (intptr_t subCommand, void* request)>;

namespace aria
{
constexpr int32_t kVendorOpcode = 50;
constexpr int32_t kIndex = 0x41726961; // 'Aria'
constexpr intptr_t kListBanks = 0x10008;
constexpr intptr_t kListInstruments = 0x10009;
constexpr intptr_t kChannelState = 0x10004;
constexpr intptr_t kLoadChannel = 0x10005;
constexpr int kFreeChannel = 2; // the channel state of a channel that takes an instrument

// The records, little-endian with 32-bit fields at the offsets the sampler reads.
struct TBankList
{
    int32_t version = 1;
    uint32_t count = 0;
    void* records = nullptr;
};
struct TBankRecord
{
    int32_t version = 1;
    int32_t id = -1;
    int32_t reserved = 0;
    int32_t instrumentCount = 0;
    char reserved2[512]{};
    char namePart1[512]{};
    char namePart2[512]{};
};
struct TInstrumentList
{
    int32_t bank = 0;
    uint32_t count = 0;
    void* records = nullptr;
};
struct TInstrumentRecord
{
    int32_t version = 1;
    char reserved[64]{};
    char path[512]{};
};
struct TChannelRequest
{
    int32_t version = 1;
    int32_t channel = 0;
    int32_t state = 0;
    int32_t reserved[2]{};
    int32_t bank = 0;
    char reserved2[488]{};
    char path[512]{};
};
static_assert (sizeof (TBankRecord) == 1552);
static_assert (sizeof (TInstrumentRecord) == 580);
static_assert (sizeof (TChannelRequest) == 1024);
} // namespace aria

// The vendor call of a hosted VST 2 plug-in; empty for any other processor.
TVendorCall VendorCallOf (juce::AudioProcessor* processor);

// Loads the instrument file (the last part of an instrument's '/'-separated path) of the
// bank into a channel: the caller's channel, or with -1 the first channel whose state is
// free (written back). False when any step fails.
bool LoadAriaInstrument (const TVendorCall& call, const juce::String& bank, const juce::String& file, int& channel);

// What the deferred load asks of the playback floor.
struct PluginLoadState
{
    // Applies a sample-instrument preset to the node: (node, port display name, definition
    // name, instrument, preset text). Empty: nothing is loaded.
    std::function<void (int node, const juce::String& portName, const juce::String& definition,
                        const juce::String& instrument, const juce::String& path)>
        loadSampleInstrumentPreset;
    std::vector<std::unique_ptr<juce::Timer>> pending; // loads not yet fired
    void Reset();
};
PluginLoadState& PluginLoads();

class CPluginLoadTimer : public juce::Timer
{
public:
    static constexpr int kDelayMs = 100;
    CPluginLoadTimer (int node, int port, int libraryIndex, juce::String instrument, juce::String path, int track);
    // Runs the load once; then the timer leaves the pending list (and is deleted).
    void timerCallback() override;
    void Fire();

    const int node, port, libraryIndex;
    const juce::String instrument, path;
    const int track;
};

// The sample-instrument preset of a plug-in's instrument: a "FILTER" element with the
// plug-in's "STATE", in the folder named after the plug-in (its port's display name)
// inside "Sample Instruments", as "<group>/<instrument>.xml" or "<instrument>.xml". Every
// part of the name is made a plain file name (no folder changes, no "..").
juce::File FindSampleInstrumentPreset (const juce::File& root, const juce::String& plugin, const juce::String& group,
                                       const juce::String& instrument);
// Applies that preset to the node of the current graph: true when one was found and applied.
// Looks in the user's "Sample Instruments" first, then in the data folder's.
bool LoadSampleInstrumentPreset (int node, const juce::String& plugin, const juce::String& definition,
                                 const juce::String& instrument, const juce::String& group);
constexpr int64_t kMaxPresetBytes = 16 * 1024 * 1024;

// Starts a load 100 ms from now.
void StartPluginLoad (const juce::String& instrument, const juce::String& path, int track, int node, int port,
                      int libraryIndex);
} // namespace kantorel
