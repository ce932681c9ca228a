// The sound module: notes render stereo from a SoundFont, the part's controllers reach
// the voices, and the pool starts, steals and frees voices in order.

#include "SynthFixture.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace kantorel;
using namespace kantorel::test;

TEST (SynthModule, NoteRendersStereoAndNoteOffReleasesIt)
{
    SynthRig rig;
    EXPECT_EQ (rig.Part (0).ProgramResult(), kSynOk);
    EXPECT_EQ (rig.Render (256).first, 0.0f) << "silence without notes";
    rig.Send (0x90, 69, 100);
    ASSERT_EQ (rig.synth->ActiveCount(), 1);
    const auto [l, r] = rig.Render (2048);
    EXPECT_GT (l, 0.01f);
    EXPECT_NEAR (l, r, l * 0.02f) << "centre pan";
    // 441 Hz at root key 69: count rising zero crossings over one second.
    rig.Render (44100);
    int crossings = 0;
    for (size_t i = 1; i < rig.left.size(); ++i)
        crossings += rig.left[i - 1] < 0.0f && rig.left[i] >= 0.0f;
    EXPECT_NEAR (crossings, 441, 3);
    rig.Send (0x80, 69, 0);
    EXPECT_EQ (rig.synth->ReleasedCount(), 1);
    rig.Render (44100);
    EXPECT_EQ (rig.Sounding(), 0) << "the released voice ends and is free";
    EXPECT_EQ (rig.synth->FreeCount(), 128);
    // What is left is the reverb's decaying tail.
    EXPECT_LT (rig.Render (256).first, 1e-3f);
}

TEST (SynthModule, VelocityZeroIsANoteOffAndSameBlockOnOffLeavesNothing)
{
    SynthRig rig;
    rig.Send (0x90, 60, 100);
    rig.Render (512);
    rig.Send (0x90, 60, 0);
    EXPECT_EQ (rig.synth->ActiveCount(), 0);
    EXPECT_EQ (rig.synth->ReleasedCount(), 1);
    rig.Send (0x90, 62, 100);
    rig.Send (0x80, 62, 0);
    rig.Render (256);
    EXPECT_EQ (rig.synth->ActiveCount(), 0) << "a note that never rendered is freed at its note-off";
}

TEST (SynthModule, PanVolumeAndBuses)
{
    struct Case
    {
        int pan;
        bool leftSilent, rightSilent;
    };
    for (const Case c : { Case { 64, false, false }, Case { 1, false, true }, Case { 127, true, false } })
    {
        SynthRig rig;
        rig.Send (0xB0, 10, c.pan);
        rig.Send (0x90, 69, 127);
        const auto [l, r] = rig.Render (2048);
        EXPECT_EQ (l < 1e-6f, c.leftSilent) << c.pan;
        EXPECT_EQ (r < 1e-6f, c.rightSilent) << c.pan;
        if (c.pan == 64)
            EXPECT_EQ (rig.Part (0).busAttenuation[0], rig.Part (0).busAttenuation[1]);
    }
    SynthRig rig;
    rig.Send (0xB0, 7, 0);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (rig.Part (0).busAttenuation[b], 960) << b;
    rig.Send (0x90, 69, 127);
    EXPECT_LT (rig.Render (2048).first, 1e-6f);
    // A volume change reaches the sounding voice.
    rig.Send (0xB0, 7, 127);
    EXPECT_GT (rig.Render (2048).first, 0.01f);
}

TEST (SynthModule, SustainKeepsNotesUntilThePedalLifts)
{
    SynthRig rig;
    rig.Send (0xB0, 64, 127);
    rig.Send (0x90, 69, 100);
    rig.Render (1024);
    rig.Send (0x80, 69, 0);
    EXPECT_EQ (rig.synth->ActiveCount(), 1);
    EXPECT_EQ (rig.synth->voices[rig.synth->active.index[0]]->state, MSynVoice::kSustained);
    rig.Render (44100);
    EXPECT_GT (rig.Render (1024).first, 0.01f) << "held by the pedal";
    rig.Send (0xB0, 64, 0);
    EXPECT_EQ (rig.synth->ReleasedCount(), 1);
    rig.Render (44100);
    EXPECT_EQ (rig.Sounding(), 0);
}

TEST (SynthModule, AllNotesOffReleasesAndAllSoundOffStopsAtOnce)
{
    SynthRig rig;
    for (int k = 60; k < 64; ++k)
        rig.Send (0x90, k, 100);
    rig.Render (512);
    rig.Send (0xB0, 123, 0);
    EXPECT_EQ (rig.synth->ActiveCount(), 0);
    EXPECT_EQ (rig.synth->ReleasedCount(), 4);
    rig.Send (0x90, 70, 100);
    rig.Render (512);
    rig.Send (0xB0, 120, 0);
    EXPECT_EQ (rig.Sounding(), 0) << "stopped with a fade, freed";
    const auto tail = rig.Render (441);
    EXPECT_GT (tail.first, 0.0f) << "the 10 ms fade plays out";
    EXPECT_LT (rig.Render (256).first, 1e-6f);
}

TEST (SynthModule, VoicesStealInOrder)
{
    SynthRig rig;
    // 128 held notes on parts 0 and 1: the pool is full.
    for (int i = 0; i < 128; ++i)
        rig.Send (i < 64 ? 0x90 : 0x91, i, 100);
    rig.Render (256);
    ASSERT_EQ (rig.synth->ActiveCount(), 128);
    const int oldestOfPart1 = rig.synth->active.index[64];
    rig.Send (0x91, 5, 100); // same part: its oldest voice goes
    EXPECT_EQ (rig.synth->ActiveCount(), 128);
    EXPECT_EQ (rig.synth->voices[oldestOfPart1]->key, 5);
    EXPECT_EQ (rig.synth->active.index[127], oldestOfPart1);
    // A released voice goes before any active one.
    rig.Send (0x80, 10, 0);
    rig.Send (0x80, 11, 0);
    ASSERT_EQ (rig.synth->ReleasedCount(), 2);
    const int oldestReleased = rig.synth->released.index[0];
    rig.Send (0x92, 90, 100);
    EXPECT_EQ (rig.synth->ReleasedCount(), 1);
    EXPECT_EQ (rig.synth->voices[oldestReleased]->key, 90);
    // A part with no voice of its own steals the oldest active voice.
    rig.Send (0x92, 91, 100);
    ASSERT_EQ (rig.synth->ReleasedCount(), 0);
    const int oldest = rig.synth->active.index[0];
    rig.Send (0x93, 92, 100);
    EXPECT_EQ (rig.synth->voices[oldest]->key, 92);
    rig.Render (1024);
}

TEST (SynthModule, LayersExclusiveClassesAndDrums)
{
    Sf2Layout layout = SineLayout();
    // A second zone over the same keys: every note starts two voices.
    layout.instruments[0].zones.push_back ({ { Gen (kGenCoarseTune, 12), Gen (kGenSampleModes, 1), Gen (kGenSampleId, 0) } });
    SynthRig rig (layout);
    rig.Send (0x90, 60, 100);
    EXPECT_EQ (rig.synth->ActiveCount(), 2);
    // Channel 10 sounds from the kit; closed and open hi-hat cut each other.
    rig.Send (0x99, 42, 100);
    EXPECT_EQ (rig.synth->ActiveCount(), 3);
    rig.Render (512);
    EXPECT_GT (rig.Render (512).first, 0.0f);
    rig.Send (0x99, 46, 100);
    EXPECT_EQ (rig.synth->ActiveCount(), 3) << "the earlier note of the class is cut";
    // A one-shot drum ignores its note-off; a looped one with full sustain takes it.
    rig.Send (0x99, 36, 100);
    rig.Render (256);
    const int before = rig.synth->ActiveCount();
    rig.Send (0x89, 36, 0);
    EXPECT_EQ (rig.synth->ActiveCount(), before);
    rig.Send (0x89, 46, 0);
    EXPECT_EQ (rig.synth->ActiveCount(), before - 1);
}

TEST (SynthModule, MissingPresetIsSilentUntilAFoundOne)
{
    SynthRig rig;
    rig.Send (0xC0, 42);
    EXPECT_EQ (rig.Part (0).ProgramResult(), kSynNoPreset);
    rig.Send (0x90, 69, 100);
    EXPECT_EQ (rig.Sounding(), 0);
    EXPECT_LT (rig.Render (1024).first, 1e-6f);
    rig.Send (0xC0, 0);
    EXPECT_EQ (rig.Part (0).ProgramResult(), kSynOk);
    rig.Send (0x90, 69, 100);
    EXPECT_GT (rig.Render (1024).first, 0.01f);
    // A program change silences the part's sounding notes with a fade.
    rig.Send (0xC0, 0);
    EXPECT_EQ (rig.Sounding(), 0);

    // Without any wavetable the module renders silence and keeps its MIDI state.
    SynthRig none ("/nonexistent/GM Sounds");
    none.Send (0xB0, 7, 55);
    none.Send (0x90, 60, 100);
    EXPECT_EQ (none.Part (0).GetController (7), 55);
    EXPECT_EQ (none.Part (0).ProgramResult(), kSynNoWavetable);
    EXPECT_LT (none.Render (512).first, 1e-6f);
}

TEST (SynthModule, PitchFollowsKeyShiftBendAndTuning)
{
    SynthRig rig;
    MSynPartGs& p = rig.Part (0);
    p.SetKeyShift (64 - 24);
    rig.Send (0x90, 10, 100);
    ASSERT_EQ (rig.synth->ActiveCount(), 1);
    const MSynVoiceWtbl& v = *rig.synth->voices[rig.synth->active.index[0]];
    EXPECT_EQ (v.basePitch, (0 - 69) * 100) << "key 10 shifted by -24 plays key 0";
    rig.Send (0xE0, 0x7F, 0x7F);
    EXPECT_EQ (v.partPitch, ((16383 - 8192) * 2 * 100) >> 13);
    rig.Send (0xE0, 0x00, 0x40);
    EXPECT_EQ (v.partPitch, 0);
    // A pitch far above the root plays at the table's upper limit, and the tiny loop wraps.
    p.SetKeyShift (64);
    rig.Send (0x90, 127, 100);
    rig.Render (4096);
    for (int i = 0; i < rig.synth->ActiveCount(); ++i)
    {
        const MSynVoiceWtbl& w = *rig.synth->voices[rig.synth->active.index[i]];
        EXPECT_LT (w.position, w.region->end);
    }
}

TEST (SynthModule, LoopsUnderOneFrameNeverHang)
{
    // Regions as a damaged file could describe them, played through real voices.
    SynthRig rig;
    MSynRegionsWtbl& set = *rig.synth->regionSets[0];
    ASSERT_GE (set.count, 1);
    MSynRegionWtbl& r = set.regions[0];
    struct Case
    {
        uint32_t loopStart, loopEnd;
    };
    for (const Case c : { Case { 1000, 1000 }, Case { 2000, 1000 }, Case { 1000, 1001 } })
    {
        r.loopFlags = 1;
        r.loopStart = c.loopStart;
        r.loopEnd = c.loopEnd;
        rig.Send (0x90, 127, 127); // far above the root: a large step per sample
        rig.Render (44100);
        for (int i = 0; i < rig.synth->ActiveCount(); ++i)
            EXPECT_LE (rig.synth->voices[rig.synth->active.index[i]]->position, r.end);
        rig.Send (0xB0, 120, 0);
    }
}

TEST (SynthModule, VibratoDepthAndGainIndicesStayInTheirTables)
{
    Sf2Layout layout = SineLayout();
    auto& gens = layout.instruments[0].zones[0].gens;
    gens.insert (gens.begin(), Gen (kGenVibLfoToPitch, -12000));
    SynthRig rig (layout);
    rig.Send (0xB0, 77, 127); // part vibrato depth +63
    rig.Send (0xB0, 1, 127);
    rig.Send (0x90, 69, 127);
    rig.Render (8192);
    ASSERT_EQ (rig.synth->ActiveCount(), 1);
    const MSynVoiceWtbl& v = *rig.synth->voices[rig.synth->active.index[0]];
    EXPECT_EQ (v.vibrato.pending, -(((int64_t) (600 + 47) << 12) / v.vibrato.quarter));
    const MSynConstTables& t = SynTables();
    EXPECT_EQ (t.Gain (7680 * 8 + 960 * 8), t.Gain (MSynConstTables::kGainMax));
    EXPECT_EQ (t.Gain (-100000), t.Gain (MSynConstTables::kGainMin));
    EXPECT_EQ (t.PitchStep (30000), t.PitchStep (12000));
}

TEST (SynthModule, RendersRepeatWithRandomPan)
{
    // Ten notes one after another, each stopped at once before the next, without reverb
    // or chorus; the share of the left channel in each note's block, and the samples.
    auto render = [] (int pan, std::vector<double>& leftShares) {
        SynthRig rig;
        rig.Part (0).MMidPartGs::SetPan (pan); // a GS pan of 0: random for each note
        rig.Send (0xB0, 91, 0);
        rig.Send (0xB0, 93, 0);
        std::vector<float> out;
        for (int k = 60; k < 70; ++k)
        {
            rig.Send (0x90, k, 100);
            rig.Render (300);
            double l = 0, r = 0;
            for (size_t i = 0; i < rig.left.size(); ++i)
            {
                l += std::fabs (rig.left[i]);
                r += std::fabs (rig.right[i]);
            }
            leftShares.push_back (l + r > 0 ? l / (l + r) : -1.0);
            out.insert (out.end(), rig.left.begin(), rig.left.end());
            out.insert (out.end(), rig.right.begin(), rig.right.end());
            rig.Send (0xB0, 120, 0); // all sound off
        }
        return out;
    };
    std::vector<double> first, second, centred;
    EXPECT_EQ (render (0, first), render (0, second)) << "the random pans repeat from one render to the next";
    render (64, centred);
    for (double share : centred)
        EXPECT_NEAR (share, 0.5, 0.02) << "a centre pan sounds the same on both sides";
    const auto [low, high] = std::minmax_element (first.begin(), first.end());
    EXPECT_GE (*low, 0.0) << "every note sounded";
    EXPECT_GT (*high - *low, 0.2) << "the notes take pans of their own";
    std::set<int> pans;
    for (double share : first)
        pans.insert ((int) std::lround (share * 100));
    EXPECT_GE (pans.size(), 5u) << "ten notes, ten draws";
}

TEST (SynthModule, GmSoundsPlaysMelodyAndDrums)
{
    const auto path = dataDir().getChildFile ("Resources/GM Sounds").getFullPathName();
    SynthRig rig (path.toRawUTF8(), 512);
    ASSERT_EQ (rig.Part (0).ProgramResult(), kSynOk);
    ASSERT_EQ (rig.Part (9).ProgramResult(), kSynOk) << "the drum kit of channel 10";
    for (int program : { 0, 24, 40, 56, 73 })
    {
        rig.Send (0xC0, program);
        rig.Send (0x90, 60, 100);
        const auto [l, r] = rig.Render (8192);
        EXPECT_GT (l, 0.001f) << program;
        EXPECT_GT (r, 0.001f) << program;
        rig.Send (0x80, 60, 0);
    }
    rig.Send (0x99, 38, 120);
    EXPECT_GT (rig.synth->ActiveCount(), 0);
    EXPECT_GT (rig.Render (4096).first, 0.001f);
}

TEST (SynthModule, OneShotsEndAtTheirSampleAndReleasesLastAtLeast15ms)
{
    Sf2Layout layout = SineLayout();
    layout.instruments[0].zones[0].gens = { Gen (kGenSampleId, 0) }; // no loop: 4000 frames
    SynthRig rig (layout);
    rig.Send (0x90, 69, 100);
    rig.Render (3000);
    EXPECT_EQ (rig.synth->ActiveCount(), 1);
    rig.Render (2000);
    EXPECT_EQ (rig.Sounding(), 0) << "the sample ended while the key is held";

    SynthRig looped;
    looped.Send (0x90, 69, 100);
    looped.Render (1024);
    looped.Send (0x80, 69, 0);
    looped.Render (600); // the region's release is instant; the voice's is 15 ms
    EXPECT_EQ (looped.synth->ReleasedCount(), 1);
    EXPECT_GT (looped.Render (40).first, 0.0f);
    looped.Render (400);
    EXPECT_EQ (looped.Sounding(), 0);
}

TEST (SynthModule, MonoPartsKeepOneNoteAndGlideWithPortamento)
{
    SynthRig rig;
    rig.Send (0xB0, 126, 1); // mono
    rig.Send (0x90, 60, 100);
    rig.Render (512);
    rig.Send (0x90, 64, 100);
    EXPECT_EQ (rig.synth->ActiveCount(), 1) << "the earlier key stops";
    EXPECT_EQ (rig.synth->voices[rig.synth->active.index[0]]->key, 64);
    rig.Render (512);
    rig.Send (0x80, 64, 0);
    ASSERT_EQ (rig.synth->ActiveCount(), 1) << "the key still held sounds again";
    EXPECT_EQ (rig.synth->voices[rig.synth->active.index[0]]->key, 60);
    rig.Send (0x80, 60, 0);
    EXPECT_EQ (rig.synth->ActiveCount(), 0);

    // With portamento the voice glides to the new key instead of a new voice starting.
    rig.Send (0xB0, 65, 127);
    rig.Send (0xB0, 5, 40);
    rig.Send (0x90, 60, 100);
    rig.Render (512);
    rig.Send (0x90, 67, 100);
    ASSERT_EQ (rig.synth->ActiveCount(), 1);
    const MSynVoiceWtbl& v = *rig.synth->voices[rig.synth->active.index[0]];
    EXPECT_EQ (v.key, 67);
    EXPECT_TRUE (v.portamento.Running());
    EXPECT_EQ (v.portamento.rampEnd, 0);
    EXPECT_LT (v.portamento.out, 0) << "it starts below the new key";
    // Releasing the new key falls back to the key still held.
    rig.Send (0x80, 67, 0);
    EXPECT_EQ (rig.synth->ActiveCount(), 1);
    EXPECT_EQ (rig.synth->voices[rig.synth->active.index[0]]->key, 60);
    rig.Render (44100);
}

TEST (SynthModule, ReleasedNoteSoundsForItsRegionsReleaseTime)
{
    // Samples from a note-off until the voice is free, for a volume release in timecents.
    auto releaseSamples = [] (int timecents) {
        Sf2Layout layout = SineLayout();
        auto& gens = layout.instruments[0].zones[0].gens; // the sample's generator stays last
        gens.insert (gens.begin(), Gen (kGenReleaseVol, timecents));
        SynthRig rig (layout, 64);
        rig.Send (0x90, 69, 100);
        rig.Render (4096);
        rig.Send (0x80, 69, 0);
        int n = 0;
        while (rig.Sounding() > 0 && n < 44100 * 8)
        {
            rig.Render (64);
            n += 64;
        }
        return n;
    };
    const struct
    {
        int timecents;
        double seconds;
    } cases[] = { { -1200, 0.5 }, { 0, 1.0 }, { 1200, 2.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (releaseSamples (c.timecents) / 44100.0, c.seconds, c.seconds * 0.2) << c.timecents;
}
