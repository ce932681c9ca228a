// The SoundFont reader and the voices that play what it builds. The input is a
// SoundFont held in memory: it loads or gives its code; every region of every preset it
// yields must lie inside its sample data; then a sound module plays a few notes of a few
// programs from it, which must neither crash, hang nor produce non-finite samples.

#include "FuzzSupport.h"

#include "synth/SynModule.h"
#include "synth/WtblReaderSf2.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace kantorel;

namespace
{
struct Player
{
    MSynModuleGs synth;
    std::vector<MSynRegionWtbl> regions = std::vector<MSynRegionWtbl> (MSynRegionsWtbl::kCapacity);
    float left[256] = {}, right[256] = {};

    Player()
    {
        synth.Init();
        synth.SetSampleRate (44100.0f);
        synth.SetBlockSize (256);
    }
    void Send (int status, int d1, int d2)
    {
        const uint8_t data[3] = { (uint8_t) d1, (uint8_t) d2, 0 };
        MMidMsg m;
        m.status = (uint8_t) status;
        m.data = data;
        synth.ChannelMessage (m);
    }
    void Render (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            synth.Render (left, right, 256);
            for (int i = 0; i < 256; ++i)
                if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                    fuzz::Fail ("a voice rendered a non-finite sample");
        }
    }
};
std::unique_ptr<Player> gPlayer;

void CheckRegions (const MWtblReader& reader)
{
    const MWtblReaderSf2* sf2 = reader.GetSf2();
    if (sf2 == nullptr)
        return;
    const auto& smpl = sf2->GetChunk (MWtblReaderSf2::kSmpl);
    const auto& phdr = sf2->GetChunk (MWtblReaderSf2::kPhdr);
    const int presets = std::min (phdr.count - 1, 32);
    for (int i = 0; i < presets; ++i)
    {
        const uint8_t* h = phdr.data + 38 * i;
        const int program = SynReadU16 (h + 20), bank = SynReadU16 (h + 22);
        int count = 0;
        const int drum = bank == 128 ? 1 : 0;
        if (reader.GetRegions (drum ? 0 : bank, 0, program, drum, 44100.0f, gPlayer->regions.data(), &count,
                               (int) gPlayer->regions.size(), nullptr)
            != kSynOk)
            continue;
        for (int r = 0; r < count; ++r)
        {
            const MSynRegionWtbl& g = gPlayer->regions[(size_t) r];
            if (g.samples != smpl.data || g.start >= g.end || g.end > smpl.size / 2)
                fuzz::Fail ("a region plays outside the sample data");
            if (g.loopFlags != 0 && (g.loopStart < g.start || g.loopEnd > g.end || g.loopEnd <= g.loopStart))
                fuzz::Fail ("a region loops outside its sample");
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (gPlayer == nullptr)
        gPlayer = std::make_unique<Player>();
    if (size > (1u << 24))
        return 0;
    Player& p = *gPlayer;
    {
        MWtblReader reader;
        const int r = reader.OpenMemory (data, (uint32_t) size);
        if (r == kSynOk)
            CheckRegions (reader);
        else if (reader.IsLoaded())
            fuzz::Fail ("a failed load left the reader loaded");
    }
    if (p.synth.LoadWavetableMemory (0, data, (uint32_t) size) == kSynOk)
    {
        for (int ch : { 0, 1, 9 })
        {
            p.Send (0xC0 | ch, ch == 1 ? 1 : 0, 0);
            for (int key : { 0, 36, 42, 46, 60, 69, 127 })
                p.Send (0x90 | ch, key, ch == 1 ? 1 : 127);
        }
        p.Render (2);
        p.Send (0xE0, 0x7F, 0x7F);
        p.Send (0x80, 60, 0);
        p.Send (0x89, 42, 0);
        p.Render (2);
        p.Send (0xB0, 120, 0);
        p.Send (0xB1, 120, 0);
        p.Send (0xB9, 120, 0);
        p.Render (1);
    }
    // Nothing may keep pointing into the input once this call returns.
    p.synth.LoadWavetableMemory (0, nullptr, 0);
    return 0;
}
