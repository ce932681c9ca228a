/*
 * Reads a SoundFont 2 file held in memory and turns one preset into a flat list of regions for the
 * voices. Loading walks the RIFF chunks, and OnChunk notes in chunks_ where each record table
 * lies; nothing is unpacked at that point. GetRegions later follows the indices from preset header
 * to preset zones, instrument, instrument zones and sample header, merges the generators on the
 * way and converts them to region units. The tables and the regions point into the held file, so
 * they must not be used after Close.
 */
#include "synth/WtblReaderSf2.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
namespace
{
// Generator numbers of the SoundFont 2 format that region building reads.
enum Gen
{
    gStartAddrsOffset = 0, gEndAddrsOffset = 1, gStartloopAddrsOffset = 2, gEndloopAddrsOffset = 3,
    gStartAddrsCoarseOffset = 4, gModLfoToPitch = 5, gVibLfoToPitch = 6, gModEnvToPitch = 7,
    gInitialFilterFc = 8, gInitialFilterQ = 9, gModLfoToFilterFc = 10, gModEnvToFilterFc = 11,
    gEndAddrsCoarseOffset = 12, gModLfoToVolume = 13, gChorusSend = 15, gReverbSend = 16, gPan = 17,
    gDelayModLfo = 21, gFreqModLfo = 22, gDelayVibLfo = 23, gFreqVibLfo = 24,
    gDelayModEnv = 25, gAttackModEnv = 26, gHoldModEnv = 27, gDecayModEnv = 28, gSustainModEnv = 29,
    gReleaseModEnv = 30, gKeynumToModEnvHold = 31, gKeynumToModEnvDecay = 32,
    gDelayVolEnv = 33, gAttackVolEnv = 34, gHoldVolEnv = 35, gDecayVolEnv = 36, gSustainVolEnv = 37,
    gReleaseVolEnv = 38, gKeynumToVolEnvHold = 39, gKeynumToVolEnvDecay = 40, gInstrument = 41,
    gKeyRange = 43, gVelRange = 44, gStartloopAddrsCoarseOffset = 45, gKeynum = 46, gVelocity = 47,
    gInitialAttenuation = 48, gEndloopAddrsCoarseOffset = 50, gCoarseTune = 51, gFineTune = 52,
    gSampleId = 53, gSampleModes = 54, gScaleTuning = 56, gExclusiveClass = 57, gOverridingRootKey = 58,
    gCount = 61
};

// Both tables are indexed by the same chunk number, so their orders must match. The sizes are
// bytes per record.
constexpr uint32_t kRecordSize[MWtblReaderSf2::kChunkCount] = { 2, 38, 4, 10, 4, 22, 4, 10, 4, 46 };
constexpr uint32_t kChunkIds[MWtblReaderSf2::kChunkCount] = {
    SynFourCc ("smpl"), SynFourCc ("phdr"), SynFourCc ("pbag"), SynFourCc ("pmod"), SynFourCc ("pgen"),
    SynFourCc ("inst"), SynFourCc ("ibag"), SynFourCc ("imod"), SynFourCc ("igen"), SynFourCc ("shdr"),
};

// One zone's generator values as raw 16-bit words. In a preset zone, present decides whether
// Effective applies the value at all.
struct GenSet
{
    uint16_t amount[gCount];
    uint8_t present[gCount];
};

GenSet MakeDefaults (bool present)
{
    GenSet s {};
    // The LFO frequencies default to 0 (8.176 Hz), as the SoundFont format has them.
    for (int g : { gDelayModLfo, gDelayVibLfo, gDelayModEnv, gAttackModEnv, gHoldModEnv,
                   gDecayModEnv, gReleaseModEnv, gDelayVolEnv, gAttackVolEnv, gHoldVolEnv, gDecayVolEnv,
                   gReleaseVolEnv })
        s.amount[g] = (uint16_t) (int16_t) -12000;
    s.amount[gInitialFilterFc] = 13500;
    // A range packs its low bound in the low byte and its high bound in the high byte, so 127 << 8
    // means 0 to 127.
    s.amount[gKeyRange] = 127 << 8;
    s.amount[gVelRange] = 127 << 8;
    s.amount[gKeynum] = s.amount[gVelocity] = s.amount[gOverridingRootKey] = (uint16_t) (int16_t) -1;
    s.amount[gScaleTuning] = 100;
    for (int g = 0; g < gCount; ++g)
        s.present[g] = present ? 1 : 0;
    return s;
}
// Presets start with no generator marked present: a preset value is an offset, and without this
// the default -12000 of a time would be added to the instrument's own.
const GenSet kPresetDefaults = MakeDefaults (false);
const GenSet kInstrumentDefaults = MakeDefaults (true);

int RangeLo (uint16_t a) { return a & 0xFF; }
int RangeHi (uint16_t a) { return a >> 8; }

struct PhdrView
{
    const uint8_t* p;
    int Preset() const { return SynReadU16 (p + 20); }
    int Bank() const { return SynReadU16 (p + 22); }
    int Bag() const { return SynReadU16 (p + 24); }
};

struct Shdr
{
    uint32_t start, end, loopStart, loopEnd, rate;
    int originalPitch, pitchCorrection, link, type;
};
Shdr ReadShdr (const uint8_t* p)
{
    return { SynReadU32 (p + 20), SynReadU32 (p + 24), SynReadU32 (p + 28), SynReadU32 (p + 32), SynReadU32 (p + 36),
             p[40], (int8_t) p[41], SynReadU16 (p + 42), SynReadU16 (p + 44) };
}

// The effective value of generator n of an instrument zone under its preset zone,
// limited to the ranges the voices accept.
int Effective (const GenSet& inst, const GenSet& preset, int n)
{
    const int iv = (int16_t) inst.amount[n];
    int v = iv;
    if (preset.present[n])
    {
        const int pv = (int16_t) preset.amount[n];
        switch (n)
        {
            // These belong to the instrument alone; a preset's value for them is ignored. Ranges
            // are intersected, so 0 to 80 under 40 to 127 gives 40 to 80. The rest are summed:
            // attenuation 100 under a preset's 50 gives 150.
            case gStartAddrsOffset: case gEndAddrsOffset: case gStartloopAddrsOffset: case gEndloopAddrsOffset:
            case gStartAddrsCoarseOffset: case gEndAddrsCoarseOffset: case gStartloopAddrsCoarseOffset:
            case gEndloopAddrsCoarseOffset: case gKeynum: case gVelocity: case gSampleModes: case gExclusiveClass:
            case gOverridingRootKey:
                break;
            case gKeyRange: case gVelRange:
            {
                const int lo = std::max (RangeLo (inst.amount[n]), RangeLo (preset.amount[n]));
                const int hi = std::min (RangeHi (inst.amount[n]), RangeHi (preset.amount[n]));
                v = lo | (hi << 8);
                break;
            }
            default: v = iv + pv; break;
        }
    }
    switch (n)
    {
        // Start offsets can only move forward and end offsets only back, so the played part cannot
        // grow beyond the bounds in the sample header.
        case gStartAddrsOffset: case gStartAddrsCoarseOffset: return std::max (v, 0);
        case gEndAddrsOffset: case gEndAddrsCoarseOffset: return std::min (v, 0);
        case gModLfoToPitch: case gVibLfoToPitch: case gModEnvToPitch: case gModLfoToFilterFc:
        case gModEnvToFilterFc: return SynClamp (v, -12000, 12000);
        case gInitialFilterFc: return SynClamp (v, 1500, 13500);
        case gInitialFilterQ: return SynClamp (v, 0, 960);
        case gModLfoToVolume: return SynClamp (v, -960, 960);
        case gChorusSend: case gReverbSend: case gSustainModEnv: return SynClamp (v, 0, 1000);
        case gPan: return SynClamp (v, -1000, 1000);
        case gDelayModLfo: case gDelayVibLfo: case gDelayModEnv: case gHoldModEnv: case gDelayVolEnv:
        case gHoldVolEnv: return SynClamp (v, -12000, 5000);
        case gFreqModLfo: case gFreqVibLfo: return SynClamp (v, -16000, 4500);
        case gAttackModEnv: case gDecayModEnv: case gReleaseModEnv: case gAttackVolEnv: case gDecayVolEnv:
        case gReleaseVolEnv: return SynClamp (v, -12000, 8000);
        case gKeynumToModEnvHold: case gKeynumToModEnvDecay: case gKeynumToVolEnvHold: case gKeynumToVolEnvDecay:
            return SynClamp (v, -1200, 1200);
        case gSustainVolEnv: case gInitialAttenuation: return SynClamp (v, 0, 1440);
        case gKeyRange: case gVelRange:
        {
            const int lo = RangeLo ((uint16_t) v);
            const int hi = std::min (RangeHi ((uint16_t) v), 127);
            return hi < lo || lo > 127 ? 0 : (lo | (hi << 8));
        }
        case gKeynum: case gVelocity: return SynClamp (v, -1, 127);
        case gCoarseTune: return SynClamp (v, -120, 120);
        case gFineTune: return SynClamp (v, -99, 99);
        case gScaleTuning: return SynClamp (v, 0, 1200);
        case gSampleModes: case gExclusiveClass: case gSampleId: case gInstrument: return inst.amount[n];
        default: return v;
    }
}

// Index 127 answers with a fixed 10 s, as the formula would divide by zero there. Index 0 gives 0
// ms and the values rise with the index, which the search in VibratoDelayIndex needs.
double LfoDelayMs (int i)
{
    if (i >= 127)
        return 10000.0;
    return std::log10 (127.0 / (127 - i)) * 50000.0 / 12.0 / ((127 - i) * 1.3 / 127.0 + 1.0);
}

// Tenths of a decibel of attenuation for a gain x: 1 gives 0, 0.5 gives 60. Gains near 0 are held
// at 960, since the logarithm has no finite value at 0.
int PanAttenuation (double x) { return x < 0.00001 ? 960 : (int) (-200.0 * std::log10 (x)); }
} // namespace

// Maps an amount in cents onto -127 to 127, keeping its sign. Sizes up to 348.682 give 0 and those
// from 13332.676 give 127; 6000 gives 55 (5651.318 * 127 / 12983.994 = 55.28, cut). The 1e-6 keeps
// a rounding error from turning the top value into 126.
int MWtblReaderSf2::CutoffScale (double x)
{
    const double a = std::min (std::max (std::fabs (x), 348.682), 13332.676);
    const int c = (int) ((a - 348.682) * 127.0 / 12983.994 + 1e-6);
    return x < 0 ? -c : c;
}

// Takes a time in timecents and returns the last index whose delay is not longer. For t = 0 that
// is 1000 ms: index 73 gives about 997 ms and 74 about 1025 ms, so the result is 73.
int MWtblReaderSf2::VibratoDelayIndex (int t)
{
    if (t <= -12000)
        return 0;
    if (t >= 5000)
        return 127;
    const double ms = std::pow (2.0, t / 1200.0) * 1000.0;
    for (int i = 0; i < 128; ++i)
        if (LfoDelayMs (i) > ms)
            return std::max (i - 1, 0);
    return 127;
}

// Takes cents relative to 8.176 Hz. Two straight lines meet at 9.51 Hz, index 96, and reach 127 at
// 20 Hz; the 0.5 rounds to the nearest index. For t = 0, 8.176 * 96 / 9.51 + 0.5 = 83.03 gives 83.
int MWtblReaderSf2::VibratoRateIndex (int t)
{
    const double f = 8.176 * std::pow (2.0, t / 1200.0);
    if (f < 9.51)
        return (int) (f * 96.0 / 9.51 + 0.5);
    if (f < 20.0)
        return (int) ((f - 9.51) * 31.0 / 10.49 + 96.0 + 0.5);
    return 127;
}

// Works on the size of d and puts the sign back at the end, so both directions give the same
// depth. The segments join at 93, 144 and 300 with indices 98, 112 and 121; d = 50 gives 53 and
// -50 gives -53.
int MWtblReaderSf2::VibratoDepthIndex (int d)
{
    const double a = std::abs (d);
    int i;
    if (a < 93)
        i = (int) (a * 98.0 / 93.0 + 0.5);
    else if (a < 144)
        i = (int) ((a - 93) * 14.0 / 51.0 + 98.0 + 0.5);
    else if (a < 300)
        i = (int) ((a - 144) * 9.0 / 156.0 + 112.0 + 0.5);
    else if (a < 600)
        i = (int) ((a - 300) * 6.0 / 300.0 + 121.0 + 0.5);
    else
        i = 127;
    i = std::min (i, 127);
    return d < 0 ? -i : i;
}

// ---------------------------------------------------------------------------------------

int MWtblReaderSf2::Open (const char* path)
{
    Close();
    if (const int r = MFileMem::Open (path); r != kSynOk)
        return r;
    return Load();
}

int MWtblReaderSf2::OpenMemory (const uint8_t* data, uint32_t size)
{
    Close();
    if (const int r = MFileMem::OpenMemory (data, size); r != kSynOk)
        return r;
    return Load();
}

// The chunk entries point into the held data, so they are cleared together with its release. A
// failed Load ends here too, which leaves no half-loaded state behind.
void MWtblReaderSf2::Close()
{
    loaded_ = 0;
    for (auto& c : chunks_)
        c = ChunkEntry {};
    SetName ("");
    Release();
}

int MWtblReaderSf2::Load()
{
    for (auto& c : chunks_)
        c = ChunkEntry {};
    int r = Parse (this, nullptr);
    // The modulator tables must be present as well, although region building does not read them. A
    // missing smpl chunk passes this test but leaves no frames, so the load then ends in
    // kSynNoSound.
    if (r == kSynOk)
        for (int c = kPhdr; c < kChunkCount; ++c)
            if (! chunks_[c].found)
                r = kSynNotSoundFont; // a SoundFont without its preset records
    if (r != kSynOk)
    {
        Close();
        return r;
    }
    // loaded_ has to be set before the test below: GetRegions goes through FindPreset, which
    // refuses requests while it is 0.
    loaded_ = 1;
    // A file whose records all lead nowhere (damaged indices, samples outside the data)
    // would load and stay silent: it is refused.
    if (! AnyPresetSounds())
    {
        Close();
        return kSynNoSound;
    }
    return kSynOk;
}

bool MWtblReaderSf2::AnyPresetSounds() const
{
    const ChunkEntry& phdr = chunks_[kPhdr];
    // The last preset header is a terminator that only closes the bag range of the one before it,
    // hence count - 1.
    for (int i = 0; i < phdr.count - 1; ++i)
    {
        const PhdrView h { phdr.data + 38 * i };
        const bool drum = h.Bank() == 128;
        // Room for one region is enough, as GetRegions stops once it is filled. Bank 128 is asked
        // for as drum with bank 0, the form that FindPreset turns back into 128.
        MSynRegionWtbl region[1];
        int n = 0;
        if (GetRegions (drum ? 0 : h.Bank(), 0, h.Preset(), drum ? 1 : 0, 44100.0f, region, &n, 1, nullptr) == kSynOk
            && n > 0)
            return true;
    }
    return false;
}

int MWtblReaderSf2::OnChunk (uint32_t parent, uint32_t id, uint32_t position, uint32_t length, int depth,
                             void* context)
{
    // The sum is formed in 64 bits, since two 32-bit values could wrap round and pass the test.
    if ((uint64_t) position + length > (uint64_t) GetSize())
        return kSynPastParent;
    const uint8_t* p = GetData() + position;
    if (parent == SynFourCc ("INFO"))
    {
        if (id == SynFourCc ("INAM"))
            SetName (reinterpret_cast<const char*> (p), (int) std::min<uint32_t> (length, kNameLength));
        return kSynOk;
    }
    const bool samples = parent == SynFourCc ("sdta");
    if (! samples && parent != SynFourCc ("pdta"))
        return kSynOk;
    for (int c = samples ? kSmpl : kPhdr; c < (samples ? kSmpl + 1 : kChunkCount); ++c)
        if (id == kChunkIds[c])
        {
            // Record chunks hold whole records; the sample data whole frames.
            if (c != kSmpl && length % kRecordSize[c] != 0)
                return kSynNotSoundFont;
            // A repeated chunk replaces the earlier entry. For smpl the count is in 16-bit frames,
            // so the division drops an odd last byte.
            chunks_[c] = { p, (int) (length / kRecordSize[c]), length, true };
        }
    return kSynOk;
}

int MWtblReaderSf2::GetPresetCount() const { return loaded_ && chunks_[kPhdr].count > 0 ? chunks_[kPhdr].count - 1 : 0; }

// Only the bank MSB selects a bank: a nonzero LSB finds nothing. Drum parts use bank 128 and need
// MSB 0. Of two headers with the same bank and program, the first wins.
int MWtblReaderSf2::FindPreset (int bankMsb, int bankLsb, int program, int drum, int* index) const
{
    if (! loaded_)
        return kSynNoWavetable;
    if (bankLsb != 0)
        return kSynNoPreset;
    int bank = bankMsb;
    if (drum)
    {
        if (bankMsb != 0)
            return kSynNoPreset;
        bank = 128;
    }
    const ChunkEntry& phdr = chunks_[kPhdr];
    if (phdr.count < 2)
        return kSynNoPreset;
    for (int i = 0; i < phdr.count - 1; ++i)
    {
        const PhdrView h { phdr.data + 38 * i };
        if (h.Bank() == bank && h.Preset() == program)
        {
            if (index != nullptr)
                *index = i;
            return kSynOk;
        }
    }
    return kSynNoPreset;
}

int MWtblReaderSf2::GetPresetName (int bankMsb, int bankLsb, int program, int drum, char* buffer, int length) const
{
    int index = 0;
    if (const int r = FindPreset (bankMsb, bankLsb, program, drum, &index); r != kSynOk)
        return r;
    if (buffer != nullptr && length > 0)
    {
        std::memset (buffer, 0, (size_t) length);
        const uint8_t* name = chunks_[kPhdr].data + 38 * index;
        for (int i = 0; i < 20 && i < length - 1 && name[i] != 0; ++i)
            buffer[i] = (char) name[i];
    }
    return kSynOk;
}

namespace
{
// Applies the generators [first, last) of a zone onto set, starting from base; returns
// 1 when the zone ended at its terminal generator (a local zone).
int BuildZone (GenSet& set, const GenSet& base, const uint8_t* gens, int first, int last, int terminal)
{
    set = base;
    for (int g = first; g < last; ++g)
    {
        const uint8_t* rec = gens + 4 * g;
        const int op = SynReadU16 (rec);
        if (op >= gCount)
            continue;
        // A key range starts the zone afresh from base, so generators before it in the same zone
        // are dropped. Those after the terminal generator are not read, as the loop returns there.
        if (op == gKeyRange)
            set = base;
        set.amount[op] = SynReadU16 (rec + 2);
        set.present[op] = 1;
        if (op == terminal)
            return 1;
    }
    return 0;
}

// The generator range [first, last) of bag b, limited to the generator records.
void BagGenerators (const uint8_t* bags, int bagCount, int b, int genCount, int& first, int& last)
{
    // A bag holds only its first generator; the next bag's first one is its end. Bags starting at
    // 3 and 7 give generators 3 to 6. An end before the start becomes an empty range, which
    // BuildZone reports as a zone without a terminal.
    first = SynReadU16 (bags + 4 * b);
    last = b + 1 < bagCount ? SynReadU16 (bags + 4 * (b + 1)) : genCount;
    first = std::min (first, genCount);
    last = std::min (last, genCount);
    if (last < first)
        last = first;
}
} // namespace

// Success with a count of 0 is possible: the preset exists, but none of its zones reaches a
// playable sample. Once capacity is reached, the remaining zones are dropped without an error.
int MWtblReaderSf2::GetRegions (int bankMsb, int bankLsb, int program, int drum, float outputRate,
                                MSynRegionWtbl* regions, int* count, int capacity, char* nameBuffer) const
{
    if (count != nullptr)
        *count = 0;
    int index = 0;
    if (const int r = FindPreset (bankMsb, bankLsb, program, drum, &index); r != kSynOk)
        return r;
    if (nameBuffer != nullptr)
    {
        std::memcpy (nameBuffer, chunks_[kPhdr].data + 38 * index, 20);
        nameBuffer[20] = 0;
    }
    if (outputRate <= 0.0f)
        outputRate = 44100.0f;
    const ChunkEntry &pbag = chunks_[kPbag], &pgen = chunks_[kPgen], &inst = chunks_[kInst], &ibag = chunks_[kIbag],
                     &igen = chunks_[kIgen], &shdr = chunks_[kShdr];
    const uint32_t frames = chunks_[kSmpl].size / 2;
    const uint8_t* sampleData = chunks_[kSmpl].data;

    const PhdrView preset { chunks_[kPhdr].data + 38 * index };
    // index + 1 stays inside the table, because FindPreset never returns the terminating last
    // record.
    const PhdrView next { chunks_[kPhdr].data + 38 * (index + 1) };
    const int pb0 = std::min (preset.Bag(), pbag.count);
    const int pb1 = std::min (next.Bag(), pbag.count);

    int filled = 0;
    GenSet globalPreset = kPresetDefaults;
    GenSet pz, globalInst, iz;
    for (int b = pb0; b < pb1 && filled < capacity; ++b)
    {
        int g0, g1;
        BagGenerators (pbag.data, pbag.count, b, pgen.count, g0, g1);
        if (! BuildZone (pz, globalPreset, pgen.data, g0, g1, gInstrument))
        {
            // A zone without an instrument holds defaults for the zones after it. The present
            // marks carry over too, so its key range also limits later zones unless they set their
            // own.
            globalPreset = pz;
            continue;
        }
        const int instIndex = pz.amount[gInstrument];
        if (instIndex >= inst.count)
            continue;
        const int ib0 = std::min<int> (SynReadU16 (inst.data + 22 * instIndex + 20), ibag.count);
        const int ib1 = instIndex + 1 < inst.count
                            ? std::min<int> (SynReadU16 (inst.data + 22 * (instIndex + 1) + 20), ibag.count)
                            : ibag.count;
        const bool presetKeys = pz.present[gKeyRange] != 0, presetVels = pz.present[gVelRange] != 0;
        // Instrument defaults start anew for each preset zone, so nothing from one instrument's
        // global zone reaches the next.
        globalInst = kInstrumentDefaults;
        for (int ib = ib0; ib < ib1 && filled < capacity; ++ib)
        {
            int h0, h1;
            BagGenerators (ibag.data, ibag.count, ib, igen.count, h0, h1);
            if (! BuildZone (iz, globalInst, igen.data, h0, h1, gSampleId))
            {
                globalInst = iz;
                continue;
            }
            // Zones whose ranges do not overlap must be left out here. Instrument keys 60 to 127
            // under preset keys 0 to 59 give 60 > 59; Effective would pack that empty range as 0,
            // a region for key 0.
            if (presetKeys
                && std::max (RangeLo (iz.amount[gKeyRange]), RangeLo (pz.amount[gKeyRange]))
                       > std::min (RangeHi (iz.amount[gKeyRange]), RangeHi (pz.amount[gKeyRange])))
                continue;
            if (presetVels
                && std::max (RangeLo (iz.amount[gVelRange]), RangeLo (pz.amount[gVelRange]))
                       > std::min (RangeHi (iz.amount[gVelRange]), RangeHi (pz.amount[gVelRange])))
                continue;
            const int sampleIndex = iz.amount[gSampleId];
            if (sampleIndex >= shdr.count)
                continue;
            const Shdr s = ReadShdr (shdr.data + 46 * sampleIndex);
            // Only sound 16-bit samples inside the sample data: no ROM or compressed ones.
            if (s.rate == 0 || s.start >= s.end || s.end > frames || (s.type & 0x8000) != 0 || (s.type & 0x10) != 0)
                continue;

            auto eff = [&] (int n) { return Effective (iz, pz, n); };
            MSynRegionWtbl& r = regions[filled];
            r = MSynRegionWtbl {};
            r.samples = sampleData;
            // The coarse offset counts steps of 32768 frames: fine 100 and coarse 1 move the start
            // by 32868. Signed 64-bit sums keep a negative offset from wrapping.
            int64_t start = (int64_t) s.start + eff (gStartAddrsOffset) + 32768LL * eff (gStartAddrsCoarseOffset);
            int64_t end = (int64_t) s.end + eff (gEndAddrsOffset) + 32768LL * eff (gEndAddrsCoarseOffset);
            int64_t loopStart = (int64_t) s.loopStart + (int16_t) eff (gStartloopAddrsOffset)
                                + 32768LL * (int16_t) eff (gStartloopAddrsCoarseOffset);
            int64_t loopEnd = (int64_t) s.loopEnd + (int16_t) eff (gEndloopAddrsOffset)
                              + 32768LL * (int16_t) eff (gEndloopAddrsCoarseOffset);
            // One point out of order or outside the sample drops all the offsets together, so the
            // four positions always come from the same source.
            if (start > loopStart || loopStart > loopEnd || loopEnd > end || start > (int64_t) s.end
                || end < (int64_t) s.start || start < (int64_t) s.start || end > (int64_t) s.end || start >= end)
            {
                start = s.start;
                end = s.end;
                loopStart = s.loopStart;
                loopEnd = s.loopEnd;
            }
            r.start = (uint32_t) start;
            r.end = (uint32_t) end;
            const int modes = eff (gSampleModes) & 3;
            // A loop outside the played part, or shorter than one frame, plays as none.
            const bool loopSound = loopStart >= start && loopEnd <= end && loopEnd - loopStart >= 1;
            r.loopStart = loopSound ? (uint32_t) loopStart : r.start;
            r.loopEnd = loopSound ? (uint32_t) loopEnd : r.end;
            // Modes 1 and 3 pass through as loop flags; 0 and 2 play without a loop.
            r.loopFlags = ! loopSound ? 0 : (modes == 3 ? 3 : (modes == 1 ? 1 : 0));
            r.sampleWidth = 16;
            r.sampleLink = (uint16_t) s.link;
            r.sampleType = (uint16_t) s.type;

            r.volDelay = eff (gDelayVolEnv);
            r.volAttack = eff (gAttackVolEnv);
            r.volHold = eff (gHoldVolEnv);
            r.volDecay = eff (gDecayVolEnv);
            r.volSustain = eff (gSustainVolEnv);
            r.volRelease = eff (gReleaseVolEnv);
            // The key scaling is k timecents per key around key 60. For k = 10 the hold grows by
            // 600 and volKeyToHold is -1280; scaled by key / 128, that takes the 600 off again at
            // key 60. The decay and the modulation envelope below are split the same way.
            if (const int k = eff (gKeynumToVolEnvHold); k != 0)
            {
                r.volHold += 60 * k;
                r.volKeyToHold = -128 * k;
            }
            if (const int k = eff (gKeynumToVolEnvDecay); k != 0)
            {
                r.volDecay += 60 * k;
                r.volKeyToDecay = -128 * k;
            }
            r.modDelay = eff (gDelayModEnv);
            r.modAttack = eff (gAttackModEnv);
            r.modHold = eff (gHoldModEnv);
            r.modDecay = eff (gDecayModEnv);
            r.modSustain = eff (gSustainModEnv);
            r.modRelease = eff (gReleaseModEnv);
            if (const int k = eff (gKeynumToModEnvHold); k != 0)
            {
                r.modHold += 60 * k;
                r.modKeyToHold = -128 * k;
            }
            if (const int k = eff (gKeynumToModEnvDecay); k != 0)
            {
                r.modDecay += 60 * k;
                r.modKeyToDecay = -128 * k;
            }
            r.modEnvToPitch = eff (gModEnvToPitch);
            r.modEnvToFilter = CutoffScale (eff (gModEnvToFilterFc));
            r.vibDelay = (uint8_t) VibratoDelayIndex (eff (gDelayVibLfo));
            r.vibRate = (uint8_t) VibratoRateIndex (eff (gFreqVibLfo));
            r.vibDepth = (int8_t) VibratoDepthIndex (eff (gVibLfoToPitch));
            r.modLfoDelay = eff (gDelayModLfo);
            // At 0 cents and 44100 Hz a quarter of the period is 44100 / 8.176 * 0.25, cut to 1348
            // samples. The bounds on the frequency and on the result keep the value inside 32
            // bits.
            const double modLfoHz = std::max (8.176 * std::pow (2.0, eff (gFreqModLfo) / 1200.0), 0.001);
            r.modLfoQuarter = (int32_t) std::min (outputRate / modLfoHz * 0.25, 1.0e9);
            r.modLfoToPitch = eff (gModLfoToPitch);
            r.modLfoToVolume = eff (gModLfoToVolume);
            r.modLfoToFilter = CutoffScale (eff (gModLfoToFilterFc));
            // Cutoffs below the scale's origin stay the lowest cutoff, never "no filter".
            r.cutoff = (uint8_t) std::max (CutoffScale (eff (gInitialFilterFc)) - 17, 0);
            r.resonance = eff (gInitialFilterQ);
            r.velToCutoff = 17;
            r.keyToCutoff = 0;
            r.fixedKey = (int16_t) eff (gKeynum);
            r.fixedVelocity = (int16_t) eff (gVelocity);
            const int root = (int16_t) eff (gOverridingRootKey);
            // The override counts only from 0 to 127; its default -1 falls back to the sample's
            // own pitch, where 128 and above become 255.
            r.rootKey = (uint8_t) (root >= 0 && root <= 127 ? root : (s.originalPitch >= 128 ? 255 : s.originalPitch));
            r.scaleTuning = eff (gScaleTuning);
            // The last term makes up for the rate difference: a 22050 Hz sample at 44100 Hz output
            // adds -1200, an octave down. With coarse 1, fine -10 and correction 5 the sum is 100
            // - 10 + 5 - 1200 = -1105.
            r.tuning = 100 * eff (gCoarseTune) + eff (gFineTune) + s.pitchCorrection
                       - (int) (-1200.0 * std::log2 ((double) s.rate / outputRate));
            r.attenuation = eff (gInitialAttenuation) * 4 / 10;
            const int pan = eff (gPan);
            // A pan of 0 gives 60 on both sides, 500 gives left 120 and right 24, and -1000 gives
            // left 0 and right 960.
            r.panLeft = PanAttenuation ((1000 - pan) / 2000.0);
            r.panRight = PanAttenuation ((1000 + pan) / 2000.0);
            r.reverbSend = 0;
            r.chorusSend = 0;
            const int keys = eff (gKeyRange), vels = eff (gVelRange);
            r.keyLo = (uint8_t) RangeLo ((uint16_t) keys);
            r.keyHi = (uint8_t) RangeHi ((uint16_t) keys);
            r.velLo = (uint8_t) RangeLo ((uint16_t) vels);
            r.velHi = (uint8_t) RangeHi ((uint16_t) vels);
            r.exclusiveClass = (uint16_t) eff (gExclusiveClass);
            ++filled;
        }
    }
    if (count != nullptr)
        *count = filled;
    return kSynOk;
}
} // namespace kantorel
