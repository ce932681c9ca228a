#pragma once
// Wavetable readers: a (bank, program) request of a part becomes the regions that its
// voices play. MWtblReader is the front that recognises the file format and owns the
// reader for it; MWtblReaderSf2 reads SoundFont 2 files ("sfbk") held whole in memory.

#include "synth/FileRiff.h"
#include "synth/SynRegion.h"

namespace kantorel
{
class MWtblReaderBase : public MFileMem
{
public:
    static constexpr int kNameLength = 127;

    virtual const char* GetName() const { return name_; }
    // Copies at most length - 1 characters and terminates them inside the buffer.
    virtual void CopyName (char* buffer, int length) const;
    // Keeps up to 127 characters (fewer when a zero comes first).
    virtual void SetName (const char* text, int maxLength = kNameLength);
    virtual int GetPresetCount() const { return 0; }
    virtual int FindPreset (int bankMsb, int bankLsb, int program, int drum, int* index) const { return kSynNoPreset; }
    virtual int GetPresetName (int bankMsb, int bankLsb, int program, int drum, char* buffer, int length) const
    {
        return kSynNoPreset;
    }
    // Fills up to capacity regions; nameBuffer, when given, takes the preset's name
    // (21 bytes: 20 characters and a zero).
    virtual int GetRegions (int bankMsb, int bankLsb, int program, int drum, float outputRate,
                            MSynRegionWtbl* regions, int* count, int capacity, char* nameBuffer) const
    {
        return kSynNoPreset;
    }

protected:
    char name_[kNameLength + 1] = {};
};

class MWtblReaderSf2;

class MWtblReader : public MWtblReaderBase
{
public:
    ~MWtblReader() override;

    int Open (const char* path) override;
    void Close() override;
    int CheckFile (const char* path) override;
    int OpenMemory (const uint8_t* data, uint32_t size) override;
    int CheckMemory (const uint8_t* data, uint32_t size) override;
    uint32_t GetSize() const override;
    const uint8_t* GetData() const override;
    int GetPresetCount() const override;
    int FindPreset (int bankMsb, int bankLsb, int program, int drum, int* index) const override;
    int GetPresetName (int bankMsb, int bankLsb, int program, int drum, char* buffer, int length) const override;
    int GetRegions (int bankMsb, int bankLsb, int program, int drum, float outputRate, MSynRegionWtbl* regions,
                    int* count, int capacity, char* nameBuffer) const override;

    bool IsLoaded() const { return loaded_ != 0; }
    int GetFormat() const { return format_; }
    const MWtblReaderSf2* GetSf2() const { return sf2_; }

private:
    int Prepare();
    MWtblReaderSf2* sf2_ = nullptr;
    int format_ = -1;
    int loaded_ = 0;
};
} // namespace kantorel
