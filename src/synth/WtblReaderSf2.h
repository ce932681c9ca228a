#pragma once
// The SoundFont 2 reader: the RIFF form "sfbk" with its INFO, sdta and pdta lists, read
// in place from data held whole in memory. Every record index that the file gives is
// checked against the count of its chunk; record chunks must hold whole records; sample
// headers are checked against the sample data, and zones whose sample lies outside it,
// is empty, compressed or has rate 0 are skipped.

#include "synth/WtblReader.h"

namespace kantorel
{
class MWtblReaderSf2 : public MWtblReaderBase, public MFileRiff
{
public:
    enum Chunk { kSmpl, kPhdr, kPbag, kPmod, kPgen, kInst, kIbag, kImod, kIgen, kShdr, kChunkCount };
    struct ChunkEntry
    {
        const uint8_t* data = nullptr;
        int count = 0;
        uint32_t size = 0;
        bool found = false;
    };

    int Open (const char* path) override;
    void Close() override;
    int OpenMemory (const uint8_t* data, uint32_t size) override;

    int GetPresetCount() const override;
    int FindPreset (int bankMsb, int bankLsb, int program, int drum, int* index) const override;
    int GetPresetName (int bankMsb, int bankLsb, int program, int drum, char* buffer, int length) const override;
    int GetRegions (int bankMsb, int bankLsb, int program, int drum, float outputRate, MSynRegionWtbl* regions,
                    int* count, int capacity, char* nameBuffer) const override;

    int OnChunk (uint32_t parent, uint32_t id, uint32_t position, uint32_t length, int depth, void* context) override;
    int CheckFormType (uint32_t formType) override { return formType == SynFourCc ("sfbk") ? kSynOk : kSynNotRiff; }

    bool IsLoaded() const { return loaded_ != 0; }
    const ChunkEntry& GetChunk (Chunk c) const { return chunks_[c]; }

    // The unit conversions of region building, exposed for tests.
    static int CutoffScale (double x);
    static int VibratoDelayIndex (int timecents);
    static int VibratoRateIndex (int timecents);
    static int VibratoDepthIndex (int cents);

private:
    int Load();
    // Some preset gives a region with a sample that can be played.
    bool AnyPresetSounds() const;
    int loaded_ = 0;
    ChunkEntry chunks_[kChunkCount];
};
} // namespace kantorel
