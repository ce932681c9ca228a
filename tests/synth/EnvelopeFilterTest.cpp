// Envelopes, LFOs and the voice filter: shapes, stage hand-overs, and the limits of
// their tables.

#include "synth/EftFil.h"
#include "synth/EftTrn.h"
#include "synth/SynTables.h"
#include "synth/SynVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kantorel;

namespace
{
// Renders the next n samples into a fresh buffer. The envelope keeps its stage between calls, so a
// later render or release goes on from where this one stopped.
std::vector<int32_t> RenderEg (MEftTrnEg& eg, int n)
{
    std::vector<int32_t> s ((size_t) n);
    eg.Render (s.data(), n);
    return s;
}
} // namespace

TEST (Envelope, StagesHandOverInsideABlock)
{
    MEftTrnEg eg (16);
    // The checks read the arguments as start 0, peak 1000, offset 50, delay 4, attack 10, hold 3,
    // decay 20 and depth 400. Samples 0-3 are the delay, 4-13 the attack, 14-16 the hold and 17-36
    // the decay; from there the level is 1000 - 400 + 50 = 650.
    eg.Setup (0, 1000, 50, 4, 10, 3, 20, 400);
    const auto s = RenderEg (eg, 50);
    EXPECT_EQ (s[0], 50) << "delay outputs the start";
    EXPECT_EQ (s[3], 50);
    EXPECT_EQ (s[4], 50) << "the attack starts at the start level";
    EXPECT_GT (s[10], s[5]);
    EXPECT_EQ (s[14], 1050) << "hold at the peak";
    EXPECT_EQ (s[16], 1050);
    EXPECT_GT (s[20], 650);
    EXPECT_EQ (s[40], 650) << "sustain = peak - depth, with the offset";
    EXPECT_EQ (eg.stage, MEftTrnEg::kSustain);

    MEftTrnEg quick (16);
    // A depth equal to the peak decays to 1000 - 1000 = 0, which ten decay samples reach before
    // q[11].
    quick.Setup (0, 1000, 0, 0, 0, 0, 10, 1000);
    const auto q = RenderEg (quick, 12);
    EXPECT_EQ (q[0], 1000) << "attack 0 and hold 0 start the decay at once";
    EXPECT_EQ (q[11], 0);

    MEftTrnEg none (16);
    none.Setup (0, 1000, 0, 0, 0, 0, 0, 300);
    EXPECT_EQ (RenderEg (none, 4)[3], 700) << "no decay time: the sustain level at once";

    // A release of 0 samples is one sample; a moving offset shifts the envelope at once.
    eg.Release (0);
    // The buffer starts as zeros, so 50 in r[1] shows that samples after the one-sample release
    // are written too, with start 0 plus offset 50, although the return value counts only the
    // release.
    std::vector<int32_t> r (4);
    EXPECT_EQ (eg.RenderRelease (r.data(), 4), 1);
    EXPECT_EQ (r[1], 50);
    eg.SetOffset (80);
    eg.RenderRelease (r.data(), 2);
    EXPECT_EQ (r[0], 80);
}

TEST (Envelope, VolumeAttackFollowsItsCurveAndSilenceFinishes)
{
    // The volume attack reads a falling table. Larger values are quieter here: 7680 is the silent
    // start and 0 the loud peak.
    EXPECT_EQ (SynTables().attack[0], 4968);
    EXPECT_EQ (SynTables().attack[1279], 0);
    MEftTrnEgVol eg;
    // An attack of 1280 samples moves one table entry per sample, so s[640] can be compared with
    // attack[640] directly. The first sample is 4968 + 100, not 7680 + 100: the curve begins at
    // its own first entry rather than at the start level.
    eg.Setup (7680, 0, 100, 0, 1280, 0, 0, 0);
    std::vector<int32_t> s (1300);
    eg.Render (s.data(), 1300);
    EXPECT_EQ (s[0], 4968 + 100);
    EXPECT_EQ (s[640], SynTables().attack[640] + 100);
    EXPECT_EQ (s[1299], 100);
    EXPECT_EQ (eg.finished, 0);
    eg.Release (100);
    eg.RenderRelease (s.data(), 100);
    EXPECT_EQ (eg.finished, 1) << "silent at the end of the release";

    // 512 samples end well inside the delay of 5000, so the envelope is still at its silent start
    // level. That silence must not set finished, or the voice would be dropped before it sounds.
    MEftTrnEgVol quiet;
    quiet.Setup (7680, 0, 0, 5000, 100, 0, 0, 0);
    quiet.Render (s.data(), 512);
    EXPECT_EQ (quiet.finished, 0) << "a voice waits out its delay";
}

TEST (Lfo, TriangleFromTheOffsetAndOffWithoutDepth)
{
    // With a quarter of 10 samples and a depth of 50 the wave moves 5 per sample. The two delay
    // samples hold the offset, the peak comes ten samples after s[1] at s[11], the trough twenty
    // later at s[31], and the 40-sample period closes at s[41].
    MEftTrnLfo lfo (12);
    lfo.offset = 100;
    lfo.SetDelay (2);
    lfo.SetQuarterPeriod (10);
    lfo.SetDepth (50);
    std::vector<int32_t> s (45);
    lfo.Render (s.data(), 45, false);
    EXPECT_EQ (s[0], 100);
    EXPECT_EQ (s[1], 100);
    EXPECT_NEAR (s[11], 150, 1) << "peak depth at the quarter";
    EXPECT_NEAR (s[31], 50, 1) << "trough after the falling half";
    EXPECT_NEAR (s[41], 100, 1) << "back at the offset after a period";

    // Either a zero quarter period or a zero depth is enough to keep state at 0, whichever is set
    // last.
    MEftTrnLfo idle (12);
    idle.offset = 7;
    idle.SetQuarterPeriod (0);
    idle.SetDepth (40);
    EXPECT_EQ (idle.state, 0) << "quarter period 0 keeps it off";
    idle.SetQuarterPeriod (10);
    idle.SetDepth (0);
    EXPECT_EQ (idle.state, 0);
    idle.Render (s.data(), 5, false);
    EXPECT_EQ (s[4], 7) << "off, it writes its offset";
    // The last argument chooses between overwriting and adding. When adding, an idle LFO leaves
    // out even its offset: 3 stays 3 and does not become 10.
    std::vector<int32_t> add (5, 3);
    idle.Render (add.data(), 5, true);
    EXPECT_EQ (add[4], 3) << "and adds nothing";

    // Depth 0 on a running LFO: it finishes its cycle, then stops.
    lfo.SetDepth (0);
    // The 45 samples rendered above ended just inside the second 40-sample cycle, so 60 more are
    // enough to reach its end.
    std::vector<int32_t> t (60);
    lfo.Render (t.data(), 60, false);
    EXPECT_EQ (lfo.state, 0);
}

TEST (VoiceFilter, IndicesAndStreamsStayInTheTables)
{
    MEftFilSvLpGs f;
    f.minCutoff = 100.0f;
    f.SetSampleRate (44100.0f);
    // At 44100 Hz every index above the one for 7350 Hz gives the same coefficient.
    int first = -1;
    // The cutoff scale is exponential: index 0 is 10 Hz and index 127 about 18078 Hz. Index 111
    // gives about 7027 Hz and index 112 about 7455 Hz, so first becomes 112. 7350 Hz is a sixth of
    // the sample rate.
    for (int i = 0; i < 128; ++i)
        if (std::pow (10.0, 1.0 + i * 3.257143 / 127.0) >= 7350.0 && first < 0)
            first = i;
    ASSERT_GT (first, 0);
    for (int i = first; i < 128; ++i)
        EXPECT_FLOAT_EQ (f.table[i], f.table[127]);
    // The entry just below must still be smaller, which pins the start of the flat part to this
    // index and not an earlier one.
    EXPECT_LT (f.table[first - 1], f.table[127]);
    f.SetResonanceIndex (127);
    EXPECT_FLOAT_EQ (f.q, 0.1f);
    f.SetResonanceIndex (0);
    EXPECT_FLOAT_EQ (f.q, 1.0f);

    // The first run has to get through -50 and 400 without indexing outside the table, and it ends
    // on the last stream value, 0.
    const int32_t stream[4] = { -50, 400, 127, 0 };
    float x[4] = { 1, 1, 1, 1 };
    f.SetControlStream (stream);
    f.ProcessInPlaceWriting (x, 4);
    EXPECT_EQ (f.cutoffIndex, 0);
    // Starting at the 400 and processing a single sample leaves cutoffIndex showing how that one
    // value was limited.
    f.SetControlStream (stream + 1);
    f.ProcessInPlaceWriting (x, 1);
    EXPECT_EQ (f.cutoffIndex, 127) << "stream values above 127 act as 127";

    // A low-pass passes a slow sine and cuts a fast one.
    auto level = [&] (double hz, int index) {
        MEftFilSvLpGs g;
        g.minCutoff = 100.0f;
        g.SetSampleRate (44100.0f);
        g.SetCutoffIndex (index);
        std::vector<float> s (8820);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (float) std::sin (6.283185307 * hz * (double) i / 44100.0);
        g.ProcessInPlaceWriting (s.data(), (int) s.size());
        float peak = 0;
        // Only the second half of the 0.2 s is measured, so the filter's start-up from rest does
        // not count towards the peak.
        for (size_t i = 4410; i < s.size(); ++i)
            peak = std::max (peak, std::fabs (s[i]));
        return peak;
    };
    // Index 60 is about 346 Hz on the scale above: 100 Hz lies below it and 8000 Hz more than four
    // octaves above.
    EXPECT_GT (level (100.0, 60), 0.7f);
    EXPECT_LT (level (8000.0, 60), 0.05f);
}

TEST (VoiceConversions, TimesSustainAndRelease)
{
    MSynRateTables rates;
    ASSERT_EQ (rates.Build (44100.0f), kSynOk);
    // Time 0 is one second, so it equals the sample rate. Inputs beyond -32768 and 8000 act as
    // those limits.
    EXPECT_EQ (rates.Time (0), 44100);
    EXPECT_EQ (rates.Time (-40000), rates.Time (-32768));
    EXPECT_EQ (rates.Time (9000), rates.Time (8000));
    EXPECT_EQ (rates.GsTime (0), 0);
    for (int i = 1; i < 128; ++i)
        EXPECT_GE (rates.GsTime (i), rates.GsTime (i - 1));
    // GsIndex goes the other way, from a time to the last table index that is not longer than it.
    // The scan can stop at the first longer entry because the times never fall, as the loop above
    // checks.
    EXPECT_EQ (rates.GsIndex (0), [&] {
        int l = 0;
        while (l < 127 && rates.gsTime[l + 1] <= 44100)
            ++l;
        return l;
    }());
    MSynVoiceWtbl v;
    v.SetSampleRate (44100.0f, &rates);
    EXPECT_EQ (v.HoldTime (0, -128, 0), 44100);
    // The last two arguments act as a ratio: 480 of 960 halves the envelope time, and 960 of 960
    // leaves it whole.
    EXPECT_EQ (v.DecayTime (0, 0, 0, 0, 480, 960), v.EnvelopeTime (0, 0, 0, 0) / 2);
    EXPECT_EQ (v.ReleaseTime (0, 0, 960, 960), v.EnvelopeTime (0, 0, 0, 0));
    EXPECT_EQ (MSynVoiceWtbl::SustainWithOffset (0, 300, 960, false), 300);
    EXPECT_EQ (MSynVoiceWtbl::SustainWithOffset (63, 300, 960, false), 0);
    // The distance from 300 to the limit 960 is 660. Offset -64 adds all of it, giving 960, or
    // subtracts it when the flag is set, giving -360. The offset acts by its square: -32 is half
    // of -64 but adds only a quarter, 165, giving 465.
    EXPECT_EQ (MSynVoiceWtbl::SustainWithOffset (-64, 300, 960, true), 300 - 660);
    EXPECT_EQ (MSynVoiceWtbl::SustainWithOffset (-64, 300, 960, false), 960);
    EXPECT_EQ (MSynVoiceWtbl::SustainWithOffset (-32, 300, 960, false), 300 + 660 * 1024 / 4096);
}

TEST (VoiceFilter, FourAtATimeAgreesWithSampleBySample)
{
    // The fixed-cutoff form takes four steps at once; a stream of one value runs the
    // same filter step by step where the stream changes. Both must give the same sound.
    for (int cutoff : { 0, 70, 127 })
        for (int resonance : { 0, 64, 127 })
        {
            MEftFilSvLpGs a, b;
            for (auto* f : { &a, &b })
            {
                f->minCutoff = 100.0f;
                f->SetSampleRate (44100.0f);
                f->SetResonanceIndex (resonance);
            }
            a.SetCutoffIndex (cutoff);
            // 1001 is not a multiple of four, so the four-step form also has to handle one
            // leftover sample.
            std::vector<float> x (1001), y;
            uint32_t r = 1;
            // A fixed seed gives the same noise on every run. The shift keeps 24 bits, which a
            // float holds exactly, and the division and subtraction bring them into -0.5 to 0.5.
            for (auto& v : x)
                v = (float) ((r = r * 1664525u + 1013904223u) >> 8) / (float) (1 << 24) - 0.5f;
            // Both filters work in place, so the input is copied before the first one overwrites
            // it.
            y = x;
            a.ProcessInPlaceWriting (x.data(), (int) x.size());
            // At the ends of the range, values that act alike alternate, so every run is
            // one sample long; in between, one long run.
            std::vector<int32_t> stream (y.size(), cutoff);
            if (cutoff == 0 || cutoff == 127)
                for (size_t i = 0; i < stream.size(); i += 2)
                    stream[i] = cutoff == 0 ? -1000 : 1127;
            b.SetControlStream (stream.data());
            b.ProcessInPlaceWriting (y.data(), (int) y.size());
            // The tolerance grows with the output, because strong resonance can raise the level
            // and with it the rounding difference between the two forms.
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_NEAR (x[i], y[i], 1e-3f * (1.0f + std::fabs (y[i]))) << cutoff << " " << resonance << " at " << i;
        }
}
