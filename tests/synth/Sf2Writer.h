/*
 * Turns a font described as nested structs into the bytes of a RIFF file. WriteSf2 flattens
 * samples, presets and instruments into record tables linked by running indices, closes each table
 * with a terminal record, and wraps them with Chunk, List and Riff. Values are written as given,
 * without checks, so a layout can describe an inconsistent font. For damage after writing,
 * FindChunk locates a chunk and SetU16 or SetU32 overwrites bytes in place. SineLayout is the
 * usual starting point that tests modify.
 */
#pragma once
// A SoundFont 2 writer for exact checks: presets, instruments and samples described in
// code become the bytes of a file, and any record can be patched afterwards to build the
// damaged files the reader must refuse or survive.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kantorel::test
{
using Bytes = std::vector<uint8_t>;

// Low byte first, as RIFF wants. Bits above 16 are dropped, so an index past 65535 would wrap.
inline void PutU16 (Bytes& b, uint32_t v)
{
    b.push_back ((uint8_t) v);
    b.push_back ((uint8_t) (v >> 8));
}
inline void PutU32 (Bytes& b, uint32_t v)
{
    PutU16 (b, v & 0xFFFF);
    PutU16 (b, v >> 16);
}
// Copies exactly four characters without the terminator, so id must have at least four.
inline void PutId (Bytes& b, const char* id) { b.insert (b.end(), id, id + 4); }
// Pads with zeros to the fixed width: "EOS" becomes 3 letters and 17 zeros. A name of 20
// characters or more is cut and has no terminator.
inline void PutName (Bytes& b, const std::string& name, size_t width = 20)
{
    for (size_t i = 0; i < width; ++i)
        b.push_back (i < name.size() ? (uint8_t) name[i] : 0);
}

// One chunk with its header and pad byte.
inline Bytes Chunk (const char* id, const Bytes& body)
{
    Bytes b;
    PutId (b, id);
    // The size leaves out the pad byte: a 5-byte body gives size 5 but takes 14 bytes with header
    // and pad.
    PutU32 (b, (uint32_t) body.size());
    b.insert (b.end(), body.begin(), body.end());
    if (body.size() & 1)
        b.push_back (0);
    return b;
}
// The size includes the four type bytes. No pad is added, because children made by Chunk or List
// already have even lengths.
inline Bytes List (const char* type, const std::vector<Bytes>& children, const char* id = "LIST")
{
    Bytes body;
    PutId (body, type);
    for (const auto& c : children)
        body.insert (body.end(), c.begin(), c.end());
    Bytes b;
    PutId (b, id);
    PutU32 (b, (uint32_t) body.size());
    b.insert (b.end(), body.begin(), body.end());
    return b;
}
inline Bytes Riff (const char* form, const std::vector<Bytes>& children) { return List (form, children, "RIFF"); }

// One generator record. The amount is 16 raw bits, read as a signed number, an index or two range
// bytes depending on op.
struct Sf2Gen
{
    uint16_t op = 0;
    uint16_t amount = 0;
};
// Negative amounts are kept in two's complement: -1000 becomes 0xFC18.
inline Sf2Gen Gen (int op, int amount) { return { (uint16_t) op, (uint16_t) (int16_t) amount }; }
// The low key goes in the low byte: 60 to 72 gives 0x483C. Both limits must fit in a byte.
inline Sf2Gen Range (int op, int lo, int hi) { return { (uint16_t) op, (uint16_t) (lo | (hi << 8)) }; }

// Generators are written in this order, unsorted, so the caller puts ranges first and the
// instrument or sample id last.
struct Sf2Zone
{
    std::vector<Sf2Gen> gens;
};
struct Sf2Preset
{
    std::string name;
    uint16_t program = 0;
    uint16_t bank = 0;
    std::vector<Sf2Zone> zones;
};
struct Sf2Instrument
{
    std::string name;
    std::vector<Sf2Zone> zones;
};
// One sample and its header values. WriteSf2 turns the loop positions into absolute ones; the raw
// positions are absolute already and replace the computed value in the header only, leaving the
// sample data as it is.
struct Sf2Sample
{
    std::string name = "sample";
    std::vector<int16_t> frames;
    uint32_t loopStart = 0, loopEnd = 0; // relative to the sample's first frame
    uint32_t rate = 44100;
    uint8_t pitch = 60;
    int8_t correction = 0;
    uint16_t type = 1;
    // Raw header positions, to write damaged headers.
    std::optional<uint32_t> rawStart, rawEnd, rawLoopStart, rawLoopEnd;
};
// Links are positions in these vectors: a kGenInstrument amount indexes instruments, a
// kGenSampleId amount indexes samples.
struct Sf2Layout
{
    std::string name = "Test Font";
    std::vector<Sf2Preset> presets;
    std::vector<Sf2Instrument> instruments;
    std::vector<Sf2Sample> samples;
};

// Generator numbers used by the tests.
enum
{
    kGenStartOffset = 0, kGenEndOffset = 1, kGenStartLoopOffset = 2, kGenEndLoopOffset = 3,
    kGenVibLfoToPitch = 6, kGenFilterFc = 8, kGenFilterQ = 9, kGenPan = 17, kGenAttackVol = 34,
    kGenHoldVol = 35, kGenDecayVol = 36, kGenSustainVol = 37, kGenReleaseVol = 38, kGenInstrument = 41,
    kGenKeyRange = 43, kGenVelRange = 44, kGenAttenuation = 48, kGenCoarseTune = 51, kGenFineTune = 52,
    kGenSampleId = 53, kGenSampleModes = 54, kGenExclusiveClass = 57, kGenRootKey = 58
};

inline Bytes WriteSf2 (const Sf2Layout& layout)
{
    Bytes smpl, shdr;
    for (const auto& s : layout.samples)
    {
        // Positions count frames, two bytes each, from the start of the shared smpl data.
        const uint32_t start = (uint32_t) (smpl.size() / 2);
        for (int16_t v : s.frames)
            PutU16 (smpl, (uint16_t) v);
        // The format asks for at least 46 zero frames after a sample. They lie outside its end, so
        // in SineLayout the second sample starts at 4046.
        for (int i = 0; i < 46; ++i)
            PutU16 (smpl, 0);
        const uint32_t end = start + (uint32_t) s.frames.size();
        PutName (shdr, s.name);
        PutU32 (shdr, s.rawStart.value_or (start));
        PutU32 (shdr, s.rawEnd.value_or (end));
        PutU32 (shdr, s.rawLoopStart.value_or (start + s.loopStart));
        PutU32 (shdr, s.rawLoopEnd.value_or (start + s.loopEnd));
        PutU32 (shdr, s.rate);
        shdr.push_back (s.pitch);
        shdr.push_back ((uint8_t) s.correction);
        PutU16 (shdr, 0);
        PutU16 (shdr, s.type);
    }
    // The terminal record: 20 + 26 = 46 bytes, the size of a sample header.
    PutName (shdr, "EOS");
    for (int i = 0; i < 26; ++i)
        shdr.push_back (0);

    // Writes a bag for each zone, holding the index of its first generator; the zone ends where
    // the next bag's generators begin. The counters are passed by reference and run on from call
    // to call. Modulator indices stay 0, as no zone has modulators.
    auto writeZones = [] (const std::vector<Sf2Zone>& zones, Bytes& bags, Bytes& gens, Bytes& mods, int& bagIndex,
                          int& genIndex) {
        for (const auto& z : zones)
        {
            PutU16 (bags, (uint32_t) genIndex);
            PutU16 (bags, 0);
            for (const auto& g : z.gens)
            {
                PutU16 (gens, g.op);
                PutU16 (gens, g.amount);
                ++genIndex;
            }
            ++bagIndex;
        }
        (void) mods;
    };
    Bytes phdr, pbag, pmod, pgen, inst, ibag, imod, igen;
    int bag = 0, gen = 0;
    for (const auto& p : layout.presets)
    {
        PutName (phdr, p.name);
        PutU16 (phdr, p.program);
        PutU16 (phdr, p.bank);
        // Taken before writeZones advances the counter. SineLayout gives 0 and 1, and the EOP
        // record's 2 ends the last preset.
        PutU16 (phdr, (uint32_t) bag);
        PutU32 (phdr, 0);
        PutU32 (phdr, 0);
        PutU32 (phdr, 0);
        writeZones (p.zones, pbag, pgen, pmod, bag, gen);
    }
    PutName (phdr, "EOP");
    PutU16 (phdr, 0);
    PutU16 (phdr, 0);
    PutU16 (phdr, (uint32_t) bag);
    for (int i = 0; i < 12; ++i)
        phdr.push_back (0);
    PutU16 (pbag, (uint32_t) gen);
    PutU16 (pbag, 0);
    for (int i = 0; i < 4; ++i)
        pgen.push_back (0);
    for (int i = 0; i < 10; ++i)
        pmod.push_back (0);

    // Instruments have bag and generator tables of their own, so numbering starts again at 0.
    bag = 0;
    gen = 0;
    for (const auto& in : layout.instruments)
    {
        PutName (inst, in.name);
        PutU16 (inst, (uint32_t) bag);
        writeZones (in.zones, ibag, igen, imod, bag, gen);
    }
    PutName (inst, "EOI");
    PutU16 (inst, (uint32_t) bag);
    PutU16 (ibag, (uint32_t) gen);
    PutU16 (ibag, 0);
    for (int i = 0; i < 4; ++i)
        igen.push_back (0);
    for (int i = 0; i < 10; ++i)
        imod.push_back (0);

    Bytes ifil;
    PutU16 (ifil, 2);
    PutU16 (ifil, 1);
    Bytes inam (layout.name.begin(), layout.name.end());
    // The terminator counts in the chunk size; Chunk adds a pad byte if the length is then odd.
    inam.push_back (0);
    return Riff ("sfbk", { List ("INFO", { Chunk ("ifil", ifil), Chunk ("INAM", inam) }),
                           List ("sdta", { Chunk ("smpl", smpl) }),
                           List ("pdta", { Chunk ("phdr", phdr), Chunk ("pbag", pbag), Chunk ("pmod", pmod),
                                           Chunk ("pgen", pgen), Chunk ("inst", inst), Chunk ("ibag", ibag),
                                           Chunk ("imod", imod), Chunk ("igen", igen), Chunk ("shdr", shdr) }) });
}

// The offset of the first chunk with this id (its header), or -1.
inline long FindChunk (const Bytes& b, const char* id)
{
    // Starts after "RIFF", the size and the form, and moves byte by byte without following chunk
    // sizes. The same four letters in an earlier name or in sample data would match first.
    for (size_t i = 12; i + 8 <= b.size(); ++i)
        if (std::memcmp (&b[i], id, 4) == 0)
            return (long) i;
    return -1;
}
// Replaces bytes without changing the length, so offsets found earlier stay valid. Both at and at
// + 1 must lie inside the buffer.
inline void SetU16 (Bytes& b, size_t at, uint32_t v)
{
    b[at] = (uint8_t) v;
    b[at + 1] = (uint8_t) (v >> 8);
}
inline void SetU32 (Bytes& b, size_t at, uint32_t v)
{
    SetU16 (b, at, v & 0xFFFF);
    SetU16 (b, at + 2, v >> 16);
}

// A sine of the given length and period in frames, at three quarters of full scale.
inline std::vector<int16_t> Sine (int frames, double period)
{
    std::vector<int16_t> v ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        v[(size_t) i] = (int16_t) (24000.0 * __builtin_sin (6.283185307179586 * i / period));
    return v;
}

// A one-preset font: preset "Sine" (bank 0, program 0) of instrument "Sine" over one
// looped sine sample (root key 69, 100-frame period at 44100 Hz: 441 Hz), and a drum
// kit (bank 128, program 0) whose key 42 and 46 zones share exclusive class 1.
inline Sf2Layout SineLayout()
{
    Sf2Layout layout;
    Sf2Sample s;
    s.name = "sine";
    s.frames = Sine (4000, 100.0);
    // The loop spans 2000 frames, 20 whole periods of 100, so it joins without a step.
    s.loopStart = 1000;
    s.loopEnd = 3000;
    s.pitch = 69;
    layout.samples.push_back (s);
    Sf2Sample d;
    d.name = "click";
    d.frames = Sine (2000, 50.0);
    d.loopStart = 500;
    d.loopEnd = 1500;
    layout.samples.push_back (d);
    layout.instruments.push_back ({ "Sine", { Sf2Zone { { Gen (kGenSampleModes, 1), Gen (kGenSampleId, 0) } } } });
    // The first two zones loop; the third sets no sample mode and plays once. Tests rely on this
    // zone order.
    layout.instruments.push_back (
        { "Kit",
          { Sf2Zone { { Range (kGenKeyRange, 42, 42), Gen (kGenExclusiveClass, 1), Gen (kGenSampleModes, 1),
                        Gen (kGenSampleId, 1) } },
            Sf2Zone { { Range (kGenKeyRange, 46, 46), Gen (kGenExclusiveClass, 1), Gen (kGenSampleModes, 1),
                        Gen (kGenSampleId, 1) } },
            Sf2Zone { { Range (kGenKeyRange, 35, 41), Gen (kGenSampleId, 1) } } } });
    layout.presets.push_back ({ "Sine", 0, 0, { Sf2Zone { { Gen (kGenInstrument, 0) } } } });
    layout.presets.push_back ({ "Kit", 0, 128, { Sf2Zone { { Gen (kGenInstrument, 1) } } } });
    return layout;
}
} // namespace kantorel::test
