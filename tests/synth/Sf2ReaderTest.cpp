// The SoundFont 2 reader: presets, effective generator values and their conversions into
// regions, and damaged files that load what is sound or give their code.

#include "Sf2Writer.h"
#include "support/TestData.h"
#include "synth/WtblReaderSf2.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Keeps a font's bytes beside the reader opened on them. OpenMemory gets a pointer into bytes, so
// bytes is declared first: it is built before reader and destroyed after it. A copy of this struct
// would have a new buffer while its reader had been opened on the old one, so make one per font
// and use it in place.
struct Loaded
{
    Bytes bytes;
    MWtblReader reader;
    // The code OpenMemory gave. The constructor does not fail on a bad font; the tests compare the
    // code themselves.
    int result = 0;
    explicit Loaded (Bytes b) : bytes (std::move (b)) { result = reader.OpenMemory (bytes.data(), (uint32_t) bytes.size()); }
    // Asks for one preset's regions with room for 64 and returns just those filled in. A missing
    // preset gives an empty list and is no failure; an unexpected code fails the expectation and
    // gives an empty list too.
    std::vector<MSynRegionWtbl> Regions (int bank, int program, int drum = 0, float rate = 44100.0f)
    {
        std::vector<MSynRegionWtbl> r (64);
        // If a successful call left the count unset, -1 would become a huge size and the resize
        // below would throw; a start of 0 would pass for an empty preset.
        int n = -1;
        const int code = reader.GetRegions (bank, 0, program, drum, rate, r.data(), &n, (int) r.size(), nullptr);
        EXPECT_TRUE (code == kSynOk || code == kSynNoPreset) << code;
        r.resize (code == kSynOk ? (size_t) n : 0);
        return r;
    }
};

// Every region the reader builds plays only frames of the sample data.
void ExpectSound (const Loaded& font, const std::vector<MSynRegionWtbl>& regions, const char* what)
{
    // The chunk size counts bytes and region positions count 16-bit frames, hence the halving
    // below. SineLayout has 4000 + 46 + 2000 + 46 = 6092 frames in 12184 bytes. Ends are
    // exclusive, so an end may equal the frame count.
    const auto& smpl = font.reader.GetSf2()->GetChunk (MWtblReaderSf2::kSmpl);
    for (const auto& r : regions)
    {
        EXPECT_EQ (r.samples, smpl.data) << what;
        EXPECT_LT (r.start, r.end) << what;
        EXPECT_LE (r.end, smpl.size / 2) << what;
        // Loop positions matter only in a region that loops; in a one-shot they go unchecked.
        if (r.loopFlags != 0)
        {
            EXPECT_LE (r.start, r.loopStart) << what;
            EXPECT_LT (r.loopStart, r.loopEnd) << what;
            EXPECT_LE (r.loopEnd, r.end) << what;
        }
    }
}
} // namespace

TEST (Sf2Reader, FindsPresetsByBankProgramAndDrum)
{
    Loaded font (WriteSf2 (SineLayout()));
    ASSERT_EQ (font.result, kSynOk);
    EXPECT_TRUE (font.reader.IsLoaded());
    EXPECT_STREQ (font.reader.GetName(), "Test Font");
    // The file holds three preset records, but the closing EOP record does not count.
    EXPECT_EQ (font.reader.GetPresetCount(), 2);
    int index = -1;
    EXPECT_EQ (font.reader.FindPreset (0, 0, 0, 0, &index), kSynOk);
    EXPECT_EQ (index, 0);
    EXPECT_EQ (font.reader.FindPreset (0, 0, 0, 1, &index), kSynOk);
    EXPECT_EQ (index, 1) << "a drum request searches bank 128";
    // The bank still counts in a drum request: bank 1 finds nothing although bank 0 finds the kit.
    EXPECT_EQ (font.reader.FindPreset (1, 0, 0, 1, &index), kSynNoPreset);
    EXPECT_EQ (font.reader.FindPreset (0, 1, 0, 0, &index), kSynNoPreset);
    EXPECT_EQ (font.reader.FindPreset (0, 0, 5, 0, &index), kSynNoPreset) << "no fallback to other programs";
    EXPECT_EQ (font.reader.FindPreset (1, 0, 0, 0, &index), kSynNoPreset) << "no fallback to other banks";

    // Name copies stay inside the buffer and are terminated there.
    char small[5];
    std::memset (small, 'x', sizeof small);
    // "Sine" and its terminator fill the five bytes exactly; the x filling would show a missing
    // terminator.
    EXPECT_EQ (font.reader.GetPresetName (0, 0, 0, 0, small, 5), kSynOk);
    EXPECT_STREQ (small, "Sine");
    char three[3] = { 'x', 'x', 'x' };
    // Room for three leaves two letters of "Test Font" and the terminator.
    font.reader.CopyName (three, 3);
    EXPECT_STREQ (three, "Te");

    MWtblReader empty;
    EXPECT_EQ (empty.FindPreset (0, 0, 0, 0, &index), kSynNoWavetable);
    EXPECT_EQ (empty.GetPresetCount(), 0);
}

TEST (Sf2Reader, RegionsTakeTheSampleAndDefaultConversions)
{
    Loaded font (WriteSf2 (SineLayout()));
    // The instrument sets only the loop mode and the sample, so positions and root key come from
    // the sample header and the rest from generator defaults.
    const auto r = font.Regions (0, 0);
    ASSERT_EQ (r.size(), 1u);
    EXPECT_EQ (r[0].start, 0u);
    EXPECT_EQ (r[0].end, 4000u);
    EXPECT_EQ (r[0].loopStart, 1000u);
    EXPECT_EQ (r[0].loopEnd, 3000u);
    EXPECT_EQ (r[0].loopFlags, 1);
    EXPECT_EQ (r[0].rootKey, 69);
    EXPECT_EQ (r[0].tuning, 0);
    EXPECT_EQ (r[0].cutoff, 110) << "initialFilterFc at its default";
    EXPECT_EQ (r[0].attenuation, 0);
    // Attenuation per side: equal at the centre, where a pan hard left gives 0 and 960.
    EXPECT_EQ (r[0].panLeft, 60);
    EXPECT_EQ (r[0].panRight, 60);
    EXPECT_EQ (r[0].keyLo, 0);
    EXPECT_EQ (r[0].keyHi, 127);
    // In timecents: 2^(-12000/1200) seconds, about 1 ms.
    EXPECT_EQ (r[0].volAttack, -12000);
    EXPECT_EQ (r[0].scaleTuning, 100);

    // The kit's regions come in the order of its zones: key 42, key 46, then keys 35 to 41, whose
    // zone sets no sample mode and so does not loop.
    const auto kit = font.Regions (0, 0, 1);
    ASSERT_EQ (kit.size(), 3u);
    EXPECT_EQ (kit[0].exclusiveClass, 1);
    EXPECT_EQ (kit[0].keyLo, 42);
    EXPECT_EQ (kit[2].loopFlags, 0);
}

TEST (Sf2Reader, EffectiveValuesAddLimitAndIntersect)
{
    Sf2Layout layout = SineLayout();
    // New generators go in front because the format wants the key range first and the sample id
    // last. Adding a zone further down may move the zones in memory, so this reference must not be
    // used after that.
    auto& inst = layout.instruments[0].zones[0].gens;
    inst.insert (inst.begin(), { Range (kGenKeyRange, 50, 65), Gen (kGenAttenuation, 60), Gen (kGenCoarseTune, 1),
                                 Gen (kGenPan, -1000), Gen (kGenRootKey, 72), Gen (kGenFilterFc, 1500) });
    // A second zone outside the preset's keys.
    layout.instruments[0].zones.push_back ({ { Range (kGenKeyRange, 80, 90), Gen (kGenSampleId, 0) } });
    // Preset values add to the instrument's: attenuation 60 + 40 = 100, coarse tune 1 + 200 = 201,
    // which is then limited to 120. Key ranges intersect instead: 50 to 65 with 60 to 72 leaves 60
    // to 65, and 80 to 90 leaves nothing.
    layout.presets[0].zones[0].gens = { Range (kGenKeyRange, 60, 72), Gen (kGenAttenuation, 40), Gen (kGenCoarseTune, 200),
                                      Gen (kGenRootKey, 10), Gen (kGenInstrument, 0) };
    layout.samples[0].rate = 22050;
    Loaded font (WriteSf2 (layout));
    const auto r = font.Regions (0, 0);
    ASSERT_EQ (r.size(), 1u) << "only the zone that overlaps the preset's keys";
    EXPECT_EQ (r[0].keyLo, 60);
    EXPECT_EQ (r[0].keyHi, 65);
    EXPECT_EQ (r[0].attenuation, 40) << "initialAttenuation 100 gives 40 cB";
    EXPECT_EQ (r[0].rootKey, 72) << "the root key is the instrument's alone";
    // 120 semitones are 12000 cents; half the output rate takes off an octave, which leaves 10800.
    EXPECT_EQ (r[0].tuning, 100 * 120 - 1200) << "coarse tune limited to 120; 22050 Hz read at 44100 Hz";
    EXPECT_EQ (r[0].panLeft, 0);
    EXPECT_EQ (r[0].panRight, 960);
    EXPECT_EQ (r[0].cutoff, 0) << "a low cutoff stays a filter";

    // Read at its own rate the sample needs no correction, so the tuning is 12000 here against
    // 10800 above.
    const auto at22k = font.Regions (0, 0, 0, 22050.0f);
    ASSERT_EQ (at22k.size(), 1u);
    EXPECT_EQ (r[0].tuning - at22k[0].tuning, -1200);
}

TEST (Sf2Reader, SampleOffsetsOutsideTheSampleFallBackToTheHeader)
{
    Sf2Layout layout = SineLayout();
    auto& gens = layout.instruments[0].zones[0].gens;
    // The loop would start at 1000 - 1500 = -500, before the sample. The end offset alone would
    // give 3900, still past the loop end of 3000, yet 4000 is expected: the bad position drops the
    // other offset too.
    gens.insert (gens.begin(), { Gen (kGenStartLoopOffset, -1500), Gen (kGenEndOffset, -100) });
    Loaded font (WriteSf2 (layout));
    const auto r = font.Regions (0, 0);
    ASSERT_EQ (r.size(), 1u);
    EXPECT_EQ (r[0].start, 0u);
    EXPECT_EQ (r[0].loopStart, 1000u);
    EXPECT_EQ (r[0].loopEnd, 3000u);
    EXPECT_EQ (r[0].end, 4000u);

    Sf2Layout inside = SineLayout();
    auto& g2 = inside.instruments[0].zones[0].gens;
    // Start 10 and loop end 3000 - 500 = 2500 stay in order inside the sample, so these offsets
    // are applied.
    g2.insert (g2.begin(), { Gen (kGenStartOffset, 10), Gen (kGenEndLoopOffset, -500) });
    Loaded font2 (WriteSf2 (inside));
    const auto r2 = font2.Regions (0, 0);
    ASSERT_EQ (r2.size(), 1u);
    EXPECT_EQ (r2[0].start, 10u);
    EXPECT_EQ (r2[0].loopEnd, 2500u);
}

TEST (Sf2Reader, ConversionsOfVibratoAndCutoff)
{
    // The conversions are static, so no font is needed. The large inputs reach the ends of the
    // index range, while 100 cents are too few to move the cutoff by one step.
    EXPECT_EQ (MWtblReaderSf2::CutoffScale (13500), 127);
    EXPECT_EQ (MWtblReaderSf2::CutoffScale (-13500), -127);
    EXPECT_EQ (MWtblReaderSf2::CutoffScale (100), 0);
    EXPECT_EQ (MWtblReaderSf2::VibratoDelayIndex (-12000), 0);
    EXPECT_EQ (MWtblReaderSf2::VibratoDelayIndex (5000), 127);
    EXPECT_EQ (MWtblReaderSf2::VibratoRateIndex (0), 83); // 8.176 Hz
    EXPECT_EQ (MWtblReaderSf2::VibratoRateIndex (4500), 127);
    EXPECT_EQ (MWtblReaderSf2::VibratoDepthIndex (93), 98);
    // The depth keeps its sign, so a vibrato that first bends down has a negative index.
    EXPECT_EQ (MWtblReaderSf2::VibratoDepthIndex (-50), -53);
    EXPECT_EQ (MWtblReaderSf2::VibratoDepthIndex (12000), 127);
}

TEST (Sf2Reader, DamagedFontsLoadWhatIsSoundOrGiveTheirCode)
{
    const Bytes good = WriteSf2 (SineLayout());
    // Damages a copy, so the cases stay independent. The patches overwrite bytes without changing
    // the length, which keeps the chunk offsets found in good valid for the copy.
    auto patched = [&] (auto patch) {
        Bytes b = good;
        patch (b);
        return b;
    };
    // Changes the description before it is written, for faults inside a file whose chunks and
    // indices are otherwise consistent.
    auto withLayout = [] (auto change) {
        Sf2Layout s = SineLayout();
        change (s);
        return WriteSf2 (s);
    };
    const long phdr = FindChunk (good, "phdr"), pbag = FindChunk (good, "pbag"), inst = FindChunk (good, "inst"),
               ibag = FindChunk (good, "ibag"), igen = FindChunk (good, "igen"), smpl = FindChunk (good, "smpl");
    // FindChunk gives -1 for a missing id; a found one lies beyond the 12-byte RIFF header.
    ASSERT_GT (phdr, 0);
    struct Case
    {
        const char* what;
        Bytes file;
        int load;           // the load's code
        int regions;        // regions of preset 0 when it loads (-1: do not check the count)
    };
    // Patch offsets start with the 8-byte chunk header. In phdr, 24 bytes of name, program and
    // bank precede the bag index; in inst, the 20-byte name does. The igen patch skips the first
    // generator (4 bytes) and the second's operator (2) to reach the sample id. Cases that expect
    // kSynOk with 0 regions silence preset 0 while the kit can still sound, so the font loads. A
    // bad loop alone keeps its region.
    const std::vector<Case> cases {
        { "intact", good, kSynOk, 1 },
        { "truncated", Bytes (good.begin(), good.begin() + (long) good.size() / 2), kSynPastParent, 0 },
        { "chunk past the file", patched ([&] (Bytes& b) { SetU32 (b, (size_t) smpl + 4, 0x7FFFFFF0); }), kSynPastParent, 0 },
        { "partial preset record", patched ([&] (Bytes& b) {
              // phdr shrinks by one byte; the lost byte becomes pbag's list padding.
              SetU32 (b, (size_t) phdr + 4, SynReadU32 (&b[(size_t) phdr + 4]) - 1);
          }), kSynNotSoundFont, 0 },
        { "WAVE file", Riff ("WAVE", { Chunk ("fmt ", Bytes (16, 0)) }), kSynNotSoundFont, 0 },
        { "no preset records", Riff ("sfbk", { List ("INFO", {}) }), kSynNotSoundFont, 0 },
        { "bag index past the bags", patched ([&] (Bytes& b) { SetU16 (b, (size_t) phdr + 8 + 24, 0xFFF0); }), kSynOk, 0 },
        { "bags out of order", patched ([&] (Bytes& b) {
              // A preset's bags end where the next preset's begin. With starts 2 and 0, preset 0
              // has the reversed range 2 to 0 and must give no regions. A preset record takes 38
              // bytes.
              SetU16 (b, (size_t) phdr + 8 + 24, 2);
              SetU16 (b, (size_t) phdr + 8 + 38 + 24, 0);
          }), kSynOk, 0 },
        { "generator index past the generators", patched ([&] (Bytes& b) { SetU16 (b, (size_t) pbag + 8, 0xFFFF); }), kSynOk, 0 },
        { "instrument index past the instruments", withLayout ([] (Sf2Layout& s) {
              // SineLayout has only instruments 0 and 1.
              s.presets[0].zones[0].gens = { Gen (kGenInstrument, 40) };
          }), kSynOk, 0 },
        { "instrument bag past the bags", patched ([&] (Bytes& b) { SetU16 (b, (size_t) inst + 8 + 20, 0x7777); }), kSynOk, 0 },
        { "instrument generator past the generators", patched ([&] (Bytes& b) { SetU16 (b, (size_t) ibag + 8, 0x7777); }), kSynOk, 0 },
        { "sample index past the headers", patched ([&] (Bytes& b) { SetU16 (b, (size_t) igen + 8 + 4 + 2, 900); }), kSynOk, 0 },
        { "sample end past the data", withLayout ([] (Sf2Layout& s) { s.samples[0].rawEnd = 1u << 30; }), kSynOk, 0 },
        { "sample start past the data", withLayout ([] (Sf2Layout& s) { s.samples[0].rawStart = 0xFFFFFFF0u; }), kSynOk, 0 },
        { "empty sample", withLayout ([] (Sf2Layout& s) { s.samples[0].rawEnd = 0; }), kSynOk, 0 },
        { "sample rate 0", withLayout ([] (Sf2Layout& s) { s.samples[0].rate = 0; }), kSynOk, 0 },
        { "compressed sample", withLayout ([] (Sf2Layout& s) { s.samples[0].type = 0x11; }), kSynOk, 0 },
        { "loop past the sample", withLayout ([] (Sf2Layout& s) { s.samples[0].rawLoopEnd = 1u << 31; }), kSynOk, 1 },
        { "loop of length 0", withLayout ([] (Sf2Layout& s) { s.samples[0].loopEnd = s.samples[0].loopStart; }), kSynOk, 1 },
        { "loop reversed", withLayout ([] (Sf2Layout& s) { s.samples[0].loopEnd = 10; }), kSynOk, 1 },
        { "generator operators past the table", withLayout ([] (Sf2Layout& s) {
              // The unknown operator stands first, so the reader has to step over it and still
              // take the loop mode and sample id behind it.
              s.instruments[0].zones[0].gens.insert (s.instruments[0].zones[0].gens.begin(), Sf2Gen { 0xFFFF, 0xFFFF });
          }), kSynOk, 1 },
    };
    for (const auto& c : cases)
    {
        Loaded font (c.file);
        EXPECT_EQ (font.result, c.load) << c.what;
        if (c.load != kSynOk)
        {
            EXPECT_FALSE (font.reader.IsLoaded()) << c.what;
            // Starting at 5 shows that the refused call itself writes the 0.
            int n = 5;
            MSynRegionWtbl r[1];
            EXPECT_EQ (font.reader.GetRegions (0, 0, 0, 0, 44100.0f, r, &n, 1, nullptr), kSynNoWavetable) << c.what;
            EXPECT_EQ (n, 0);
            continue;
        }
        const auto regions = font.Regions (0, 0);
        if (c.regions >= 0)
            EXPECT_EQ ((int) regions.size(), c.regions) << c.what;
        ExpectSound (font, regions, c.what);
        // The kit must keep to the sample data as well, whatever was done to preset 0.
        ExpectSound (font, font.Regions (0, 0, 1), c.what);
    }
}

TEST (Sf2Reader, AFontNoneOfWhosePresetsSoundsIsRefused)
{
    // One preset only: damage that silences it leaves nothing to play.
    auto single = [] (auto change) {
        Sf2Layout s = SineLayout();
        // Drops the kit preset; its instrument stays in the file, but no preset leads to it.
        // Damage that loads with kSynOk in the test above, because the kit still sounds, gives
        // kSynNoSound here.
        s.presets.resize (1);
        change (s);
        return WriteSf2 (s);
    };
    struct Case
    {
        const char* what;
        Bytes file;
        int load;
    };
    const std::vector<Case> cases {
        { "intact", single ([] (Sf2Layout&) {}), kSynOk },
        { "sample end past the data", single ([] (Sf2Layout& s) { s.samples[0].rawEnd = 1u << 30; }), kSynNoSound },
        { "sample start past the data", single ([] (Sf2Layout& s) { s.samples[0].rawStart = 0xFFFFFFF0u; }), kSynNoSound },
        { "empty sample", single ([] (Sf2Layout& s) { s.samples[0].rawEnd = 0; }), kSynNoSound },
        { "instrument index past the instruments",
          single ([] (Sf2Layout& s) { s.presets[0].zones[0].gens = { Gen (kGenInstrument, 40) }; }), kSynNoSound },
        { "no zones", single ([] (Sf2Layout& s) { s.presets[0].zones.clear(); }), kSynNoSound },
    };
    for (const auto& c : cases)
    {
        Loaded font (c.file);
        EXPECT_EQ (font.result, c.load) << c.what;
        // A font refused for silence must leave the reader unloaded, as one with broken chunks
        // does.
        EXPECT_EQ (font.reader.IsLoaded(), c.load == kSynOk) << c.what;
    }
    EXPECT_STRNE (SynResultText (kSynNoSound), SynResultText (-12345));
}

TEST (Sf2Reader, LoadsTheGmSoundsFile)
{
    const auto path = kantorel::test::dataDir().getChildFile ("Resources/GM Sounds");
    ASSERT_TRUE (path.existsAsFile());
    MWtblReader reader;
    ASSERT_EQ (reader.Open (path.getFullPathName().toRawUTF8()), kSynOk);
    EXPECT_GE (reader.GetPresetCount(), 128);
    // One buffer serves all the calls, since only the counts are read. Its size must not be less
    // than the capacity of 2048 passed to GetRegions.
    std::vector<MSynRegionWtbl> r (2048);
    for (int program = 0; program < 128; ++program)
    {
        int n = 0;
        ASSERT_EQ (reader.GetRegions (0, 0, program, 0, 44100.0f, r.data(), &n, 2048, nullptr), kSynOk) << program;
        EXPECT_GT (n, 0) << program;
    }
    int n = 0;
    ASSERT_EQ (reader.GetRegions (0, 0, 0, 1, 44100.0f, r.data(), &n, 2048, nullptr), kSynOk);
    EXPECT_GT (n, 20) << "the standard kit";
}
