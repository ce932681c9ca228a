// The sound module's GS data-set messages and its reverb and chorus blocks.

#include "synth/EftRev.h"
#include "synth/SynModule.h"

#include <gtest/gtest.h>

#include <random>

#include <cmath>
#include <memory>
#include <vector>

using namespace kantorel;

namespace
{
// A GS data set (F0 left off) with its checksum; delta puts the checksum off.
std::vector<uint8_t> Gs (std::vector<uint8_t> addressAndData, int delta = 0)
{
    // Index 1 is the device id and index 2 the model; a test below changes the id in place. The
    // address follows from index 4.
    std::vector<uint8_t> m { 0x41, 0x10, 0x42, 0x12 };
    int sum = 0;
    for (uint8_t b : addressAndData)
    {
        m.push_back (b);
        sum += b;
    }
    // Address, data and checksum add up to 0 modulo 128. For 40 00 04 50 the sum is 0x94, or 148,
    // which is 20 modulo 128, so the checksum is 108 (0x6C). A delta of 1 makes it 0x6D.
    m.push_back ((uint8_t) (((-sum) + delta) & 0x7F));
    m.push_back (0xF7);
    return m;
}

struct Module
{
    Module()
    {
        module = std::make_unique<MSynModuleGs>();
        module->Init();
    }
    int Send (const std::vector<uint8_t>& bytes, int port = 0)
    {
        // The message only points into the caller's bytes, which live until GsMessage has
        // returned.
        MMidSysEx x { (uint8_t) port, bytes.data(), (int) bytes.size() };
        return module->GsMessage (x);
    }
    // The cast is unchecked: it relies on the parts of an MSynModuleGs being MMidPartGs objects.
    MMidPartGs& Part (int i) { return *static_cast<MMidPartGs*> (module->GetPart (0, i)); }
    std::unique_ptr<MSynModuleGs> module;
};
} // namespace

TEST (GsMessages, SetSystemAndPartValuesAndIgnoreBadOnes)
{
    Module m;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // 0 is returned both for a message that took effect and for one that was ignored, so only
        // the expected values beside it tell the two apart.
        int result;
        int masterTune, masterVolume, partVolume;
    };
    // The rows share one module and run in order, so each expects what the earlier ones left
    // behind; a row moved or removed changes the values of those after it. Master tune arrives as
    // four nibbles: 0 4 0 0 is 0x400, or 1024, the centre, which is stored as 0, and all zeros are
    // stored as -1024.
    const Case cases[] = {
        { "master tune 0", Gs ({ 0x40, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00 }), 0, 0, 127, 100 },
        { "master tune lowest", Gs ({ 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }), 0, -1024, 127, 100 },
        { "master tune, too few data bytes", Gs ({ 0x40, 0x00, 0x00, 0x00, 0x04 }), 0, -1024, 127, 100 },
        { "master volume", Gs ({ 0x40, 0x00, 0x04, 0x50 }), 0, -1024, 0x50, 100 },
        { "checksum off by one", Gs ({ 0x40, 0x00, 0x04, 0x20 }, 1), kSynChecksum, -1024, 0x50, 100 },
        { "no data byte", Gs ({ 0x40, 0x00, 0x04 }), kSynChecksum, -1024, 0x50, 100 },
        { "part 1 volume (block 1)", Gs ({ 0x40, 0x11, 0x19, 0x40 }), 0, -1024, 0x50, 0x40 },
        { "the other port", Gs ({ 0x50, 0x11, 0x19, 0x20 }), kSynBadArgument, -1024, 0x50, 0x40 },
        { "below the GS area", Gs ({ 0x10, 0x00, 0x04, 0x10 }), 0, -1024, 0x50, 0x40 },
        { "drum setup is ignored", Gs ({ 0x41, 0x00, 0x04, 0x10 }), 0, -1024, 0x50, 0x40 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (m.Send (c.bytes), c.result) << c.what;
        EXPECT_EQ (m.module->masterTune[0], c.masterTune) << c.what;
        EXPECT_EQ (m.module->masterVolume[0], c.masterVolume) << c.what;
        EXPECT_EQ (m.Part (0).GetController (7), c.partVolume) << c.what;
    }
    // Wrong device id or model: ignored.
    auto wrong = Gs ({ 0x40, 0x00, 0x04, 0x11 });
    // The checksum covers address and data only, so it still holds here. The message is dropped
    // for its device id, with 0 and not kSynChecksum.
    wrong[1] = 0x11;
    EXPECT_EQ (m.Send (wrong), 0);
    EXPECT_EQ (m.module->masterVolume[0], 0x50);
    // A bank and program set needs both data bytes.
    EXPECT_EQ (m.Send (Gs ({ 0x40, 0x12, 0x00, 0x08 })), 0);
    EXPECT_EQ (m.Part (1).GetController (0), 0);
    EXPECT_EQ (m.Send (Gs ({ 0x40, 0x12, 0x00, 0x08, 0x05 })), 0);
    EXPECT_EQ (m.Part (1).GetController (0), 8);
    EXPECT_EQ (m.Part (1).program, 5);
    // Any truncation of a message is handled.
    const auto full = Gs ({ 0x40, 0x11, 0x2A, 0x01, 0x02 });
    // The message has 11 bytes, so 12 lengths are tried, from empty to whole. Each cut is a vector
    // of its own, and no result is checked: the calls only have to return.
    for (size_t n = 0; n <= full.size(); ++n)
    {
        std::vector<uint8_t> cut (full.begin(), full.begin() + (long) n);
        m.Send (cut);
    }
}

TEST (GsMessages, TheResetAndSharedDrumMaps)
{
    Module m;
    // Volume and both macros are first moved away from their defaults, or the checks after the
    // reset would prove nothing.
    m.Send (Gs ({ 0x40, 0x11, 0x19, 0x20 }));
    m.Send (Gs ({ 0x40, 0x01, 0x30, 0x01 })); // reverb macro 1
    m.Send (Gs ({ 0x40, 0x01, 0x38, 0x05 })); // chorus macro 5
    EXPECT_EQ (m.module->MMidModuleGs::reverb->macro, 1);
    EXPECT_EQ (m.module->MMidModuleGs::chorus->macro, 5);
    // This address is the GS reset. It brings back volume 100, reverb macro 4 and chorus macro 2,
    // and leaves part index 9 as the rhythm part on map 1.
    m.Send (Gs ({ 0x40, 0x00, 0x7F, 0x00 }));
    EXPECT_EQ (m.Part (0).GetController (7), 100);
    EXPECT_EQ (m.Part (9).rhythmMap, 1);
    EXPECT_EQ (m.module->MMidModuleGs::reverb->macro, 4);
    EXPECT_EQ (m.module->MMidModuleGs::chorus->macro, 2);
    // Block 1 (part index 0) becomes a rhythm part on map 1, beside part index 9.
    m.Send (Gs ({ 0x40, 0x11, 0x15, 0x01 }));
    EXPECT_EQ (m.Part (0).rhythmMap, 1);
    EXPECT_EQ (m.Part (0).drumMap, m.Part (9).drumMap);
    const uint8_t program[2] = { 25, 0 };
    // 0xC9 is a program change on channel index 9 alone. Part index 0 follows only because both
    // parts use the same drum map.
    m.module->ChannelMessage ({ 0, 0xC9, program });
    EXPECT_EQ (m.Part (9).program, 25);
    EXPECT_EQ (m.Part (0).program, 25) << "the drum set is shared on the map";
}

TEST (SynthReverb, ATailDecaysWithoutGrowingAndKeepsItsTimesAtAnyRate)
{
    MEftRev reverb;
    reverb.SetSampleRate (48000.0f);
    reverb.SetBlockSize (256);
    reverb.Reset();
    reverb.SetSampleRate (48000.0f);
    // Comb lengths are given in samples at 44100 Hz and scaled to the rate with the fraction cut
    // off: 2232 becomes 2429 at 48000 Hz, and 3694 becomes 4020.
    EXPECT_EQ (reverb.combs[0].length, (int) (2232.0f * 1000.0f / 44100.0f * 48000.0f / 1000.0f));
    EXPECT_EQ (reverb.combs[5].length, (int) (3694.0f * 1000.0f / 44100.0f * 48000.0f / 1000.0f));
    std::vector<float> in (256, 0.0f), l (256), r (256);
    in[0] = 1.0f;
    double previous = 1e9;
    bool sounded = false;
    for (int window = 0; window < 40; ++window)
    {
        double energy = 0.0;
        for (int b = 0; b < 19; ++b) // about 100 ms
        {
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
            reverb.ProcessStereoAdding (in.data(), l.data(), r.data(), 256);
            // Only the very first block carries the impulse; everything after it is tail.
            in[0] = 0.0f;
            for (int i = 0; i < 256; ++i)
                energy += l[(size_t) i] * l[(size_t) i] + r[(size_t) i] * r[(size_t) i];
        }
        sounded = sounded || energy > 0.0;
        // The first two windows are not compared, as the sound may still be building up there.
        // Later ones may exceed the window before by 5 percent, which leaves room for ripple.
        if (window >= 2)
            EXPECT_LE (energy, previous * 1.05) << "the tail grows in window " << window;
        previous = energy;
    }
    EXPECT_TRUE (sounded);
    EXPECT_LT (previous, 1e-3);
    // Longer than the block in one call is processed in pieces.
    std::vector<float> big (1000, 0.5f), bl (1000, 0.0f), br (1000, 0.0f);
    reverb.ProcessStereoAdding (big.data(), bl.data(), br.data(), 1000);
}

TEST (SynthReverb, LinesRunTogetherGiveTheSamplesOfLinesRunOneAfterAnother)
{
    // Blocks of uneven sizes, longer than the work buffer, with pre-delays and settings
    // changed on the way: every line wraps at a different place.
    MEftRev together, series;
    series.linesTogether = false;
    for (auto* r : { &together, &series })
    {
        r->SetSampleRate (48000.0f);
        r->SetBlockSize (200);
        r->Reset();
        r->SetPreDelay (0, 3.0f);
        r->SetPreDelay (1, 0.0f);
    }
    // The fixed seed repeats the same blocks on each run, so a failing block number can be
    // reproduced.
    std::mt19937 random (7);
    std::uniform_int_distribution<int> length (1, 1499);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::vector<float> in (1500), l1 (1500), r1 (1500), l2 (1500), r2 (1500);
    for (int block = 0; block < 60; ++block)
    {
        const int n = length (random);
        for (int i = 0; i < n; ++i)
            in[(size_t) i] = sample (random);
        // The reverb adds to its outputs, so both pairs must start from the same values. The whole
        // vectors are compared, including the samples past n.
        std::fill (l1.begin(), l1.end(), 0.25f);
        std::fill (r1.begin(), r1.end(), -0.25f);
        l2 = l1;
        r2 = r1;
        together.ProcessStereoAdding (in.data(), l1.data(), r1.data(), n);
        series.ProcessStereoAdding (in.data(), l2.data(), r2.data(), n);
        // The comparison is exact, without a tolerance. Both ways must therefore add the lines in
        // the same order, since float sums depend on it.
        ASSERT_EQ (l1, l2) << "block " << block;
        ASSERT_EQ (r1, r2) << "block " << block;
        // The change comes after block 30 has been compared, so blocks 31 to 59 run with the new
        // settings while the lines still hold the old sound.
        if (block == 30)
            for (auto* r : { &together, &series })
            {
                r->SetDamping (0.6f);
                r->SetFeedback (0.8f);
                r->SetPreDelay (1, 7.5f);
            }
    }
}

TEST (SynthChorus, TheRightTapLiesHalfAPeriodBehindTheLeft)
{
    MEftCho chorus;
    chorus.SetSampleRate (44100.0f);
    chorus.Reset();
    chorus.SetDepth (0.0f); // a still tap shows the offsets exactly
    std::vector<float> in (4096, 0.0f), l (4096, 0.0f), r (4096, 0.0f);
    in[0] = 1.0f;
    chorus.ProcessStereoAdding (in.data(), l.data(), r.data(), 4096);
    const int delay = (int) (14.9921255f * 44.1f);
    // delay is 661 samples. Half of 44100 is 22050, which is 1570 within a ring of 4096, so the
    // right echo falls at 2526 - 3435 + 4096 = 3187. The last 4096 keeps the index from going
    // negative.
    const int right = (4096 - (44100 / 2) % 4096) - (4096 - delay) + 4096;
    EXPECT_NEAR (l[(size_t) delay], 1.0f, 1e-6);
    EXPECT_NEAR (r[(size_t) (right % 4096)], 1.0f, 1e-6);
    // The sample before each echo is silent, so the pulse is not spread backwards over two
    // samples.
    EXPECT_NEAR (l[(size_t) delay - 1] + r[(size_t) (right % 4096) - 1], 0.0f, 1e-6);
}
