#pragma once
// The voice pool: 128 voices, which voice plays a new note and which one is stolen, the
// output buses and the mixing of one block. MSynVoicesWtbl adds the wavetable side: up
// to 8 wavetable readers, one region set per part, note-on by region lookup, program
// change, mono release and the scratch blocks that all voices share.
//
// Render, note, controller and program operations allocate nothing and take no lock;
// the sample rate, block size and wavetable loads are set up before playback.

#include "synth/EftRev.h"
#include "synth/SynVoice.h"
#include "synth/WtblReader.h"

namespace kantorel
{
class MSynVoices
{
public:
    static constexpr int kVoiceCount = 128;
    static constexpr int kBusCount = 4;

    struct VoiceList
    {
        int count = 0;
        int capacity = kVoiceCount;
        uint8_t index[kVoiceCount] = {};

        void Clear() { count = 0; }
        // A full list ignores further appends.
        void Append (int v)
        {
            if (count < capacity)
                index[count++] = (uint8_t) v;
        }
        void RemoveAt (int i)
        {
            for (int j = i + 1; j < count; ++j)
                index[j - 1] = index[j];
            --count;
        }
        bool Remove (int v)
        {
            for (int i = 0; i < count; ++i)
                if (index[i] == v)
                {
                    RemoveAt (i);
                    return true;
                }
            return false;
        }
    };

    MSynVoices() = default;
    MSynVoices (const MSynVoices&) = delete;
    MSynVoices& operator= (const MSynVoices&) = delete;
    virtual ~MSynVoices();

    virtual int InitVoices();
    virtual int SetSampleRate (float rate);
    virtual int SetBlockSize (int n);
    virtual int NoteOn (const MSynVoiceInfo& part) { return kSynOk; }
    virtual int NoteOff (const MSynVoiceInfo& part);
    virtual int EnableReverb (int on);
    virtual int EnableChorus (int on);

    enum UpdateKind { kUpdatePitch, kUpdateBusGains, kUpdateVibrato, kUpdateCutoff, kUpdateResonance };
    void SustainNote (const MSynVoiceInfo& part);
    void ReleaseSustained (const MSynVoiceInfo& part);
    void PartUpdate (const MSynVoiceInfo& part, int kind);
    // Every voice of the part stops with a 10 ms fade.
    void StopPart (const MSynVoiceInfo& part);
    // Every voice of the part takes a forced note-off.
    void ReleasePart (const MSynVoiceInfo& part);
    // Frees every voice at once, without a fade (before a wavetable load).
    void StopAll();

    // Renders n samples into the two output channels.
    void Render (float* left, float* right, int n);

    int ActiveCount() const { return active.count; }
    int ReleasedCount() const { return released.count; }
    int FreeCount() const { return freeList.count; }
    uint32_t NextRandom();

    int voiceCount = kVoiceCount;
    int dryChannels = 2;
    int busCount = kBusCount;
    MSynVoiceWtbl* voices[kVoiceCount] = {};
    VoiceList freeList, active, released;
    float sampleRate = 44100.0f;
    int blockSize = 1024;
    float* buses[kBusCount] = {};
    float* fade[kBusCount] = {};
    int fadeLength = 441;
    int fadePosition = 0;
    int fadeLeft = 0;
    MEftRev* reverb = nullptr;
    int reverbOn = 1;
    MEftCho* chorus = nullptr;
    int chorusOn = 1;

protected:
    // A voice for a new note of the part: free, else the oldest released, else the
    // oldest active of the same part, else the oldest active. -1 when there is none.
    int AllocateVoice (const MSynVoiceInfo& part);
    // Stops voice v with a fade rendered into the fade ring, and frees it.
    void StopVoiceWithFade (int v);
    // Moves voices that became free from the active and released lists to the free list.
    void Collect (VoiceList& list);
    virtual void OnBlockSize() {}

    MSynRateTables rates;
    float* scratch = nullptr;
    int32_t* control = nullptr;
    uint32_t random = 0x12345678u;
    int noteSerial = 0;
};

class MSynVoicesWtbl : public MSynVoices
{
public:
    static constexpr int kReaderCount = 8;
    static constexpr int kRegionSets = 16;

    ~MSynVoicesWtbl() override;

    int InitVoices() override;
    int SetSampleRate (float rate) override;
    int NoteOn (const MSynVoiceInfo& part) override;

    // Loads a wavetable file into a reader (outside rendering); the parts' presets are
    // looked up again in it.
    int LoadWavetable (int reader, const char* path);
    int LoadWavetableMemory (int reader, const uint8_t* data, uint32_t size);
    MWtblReader* GetReader (int reader) const { return reader >= 0 && reader < kReaderCount ? readers[reader] : nullptr; }

    // Stops the part's voices and loads the preset into its region set: 0, 29 when the
    // reader has no such preset (the part is silent until a later one is found), -1
    // without a wavetable.
    int ProgramChange (const MSynVoiceInfo& part, int bankMsb, int bankLsb, int program);
    // A mono part's note-off: the voice moves to key, or the note restarts there.
    int MonoRelease (MSynVoiceInfo& part, int key, int velocity);

    const MSynRegionsWtbl* GetRegionSet (int port, int part) const
    {
        const int i = port * 16 + part;
        return i >= 0 && i < kRegionSets ? regionSets[i] : nullptr;
    }

    // The result of the part's last preset load (0, 29, -1).
    int PresetResult (int port, int part) const
    {
        const int i = port * 16 + part;
        return i >= 0 && i < kRegionSets ? results[i] : kSynBadArgument;
    }

    MWtblReader* readers[kReaderCount] = {};
    MSynRegionsWtbl* regionSets[kRegionSets] = {};
    int setReader[kRegionSets] = {};

private:
    struct Request
    {
        int valid = 0, bankMsb = 0, bankLsb = 0, program = 0, drum = 0;
    };
    int LoadPreset (int set, const Request& request);
    int LoadPresetInto (int set, const Request& request);
    void ReloadPresets (int reader);
    Request requests[kRegionSets];
    int results[kRegionSets] = { kSynNoWavetable, kSynNoWavetable, kSynNoWavetable, kSynNoWavetable,
                                 kSynNoWavetable, kSynNoWavetable, kSynNoWavetable, kSynNoWavetable,
                                 kSynNoWavetable, kSynNoWavetable, kSynNoWavetable, kSynNoWavetable,
                                 kSynNoWavetable, kSynNoWavetable, kSynNoWavetable, kSynNoWavetable };
};
} // namespace kantorel
