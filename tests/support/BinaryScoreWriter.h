#pragma once
// Writes older binary score files ("KRSC") field by field as the reader expects them, for
// tests and fuzz seeds. Every field has a value a test may change; the defaults make a
// small valid file of version 1056 (4.2).

#include "support/ChunkBytes.h"

#include "items/BarItem.h"
#include "items/ItemLegacy.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kantorel::test
{
struct TBinaryTrack
{
    std::string name = "Piano";
    std::string abbr = "Pno.";
    int staffPct = 100;
    int type = 0;     // stored type byte (1 drums, 2 tablature)
    int voices = 1;
    int pan = 0;      // stored -64..63
    int volume = 100; // voice 0
    int drumHead0 = 0;
    int articulationCount = 0; // records of 32 bytes (version 1026 and later)
    int uniqueId = 0;          // version 1280 and later
    int deviceId = 0;          // of every voice
    int clef = 0;
    std::string voiceName;     // of voice 1 (version 1024 and later)
};

// A staff of a system: its first bracket and whether its barline joins the next staff.
struct TBinaryStaff
{
    int bracketType = 0, bracketSpan = 0;
    bool connected = false;
};

struct TBinarySystem
{
    int page = 0, firstBar = 0, numBars = 1;
    int numStaves = -1; // -1: one per track
    int vOffset = 0;    // old units
    int endHOffset = 0; // old units
    std::vector<TBinaryStaff> staves; // by staff; missing ones plain
};

struct TBinaryScore
{
    int version = 1056, minVersion = 1024, release = 0, layout = 0;
    int multiRestPct = 90, viewtype = 0, zoomPct = 100, printPct = 100;
    int32_t pageW = 12240, pageH = 15840; // twips
    const char* firstTag = "KRSC";
    std::vector<TBinaryTrack> tracks { TBinaryTrack{} };
    int pages = 1;
    std::vector<TBinarySystem> systems { TBinarySystem{} };
    int bars = 1;
    int tempo = 0; // every measure's stored tempo
    // Stored item records of a cell, by (track, bar).
    std::map<std::pair<int, int>, std::vector<TBytes>> cells;
    // The meter every measure stores, and stored item records of measures, by bar.
    int meterTop = 4, meterBot = 4;
    std::map<int, std::vector<TBytes>> conductorItems;
    // Optional chunks, written in order after the cells.
    std::vector<std::pair<std::string, TBytes>> optional;
    bool endMarker = true;
};

// A stored bar-item record: the big-endian length (record size less 4, without the
// colour bytes before version 4.0), type code and scale, the flag bytes in their stored
// bit order, clock and slot big-endian, the colour bytes (version 4.0 on), then the body
// in the old layout (big-endian fields, old coordinates) as the test writes it.
struct TStoredItem
{
    int type = 0;
    int scale = 0;
    uint8_t flagsA = 0, flagsB = 0; // in the current bit order
    int clock = 0, slot = 0;
    int colour = 0, offset = 0;
    TBytes body;
};

inline TBytes StoredItem (const TStoredItem& item, int version = 1056)
{
    const bool colours = version >= 1024;
    const int stored = 4 + 6 + (colours ? 2 : 0) + item.body.Size();
    TBytes b;
    b.Short (stored + 4).Byte (item.type).Byte (item.scale);
    b.Byte (StoreCurrentBits (item.flagsA, { 1, 1, 6 })).Byte (StoreCurrentBits (item.flagsB, { 1, 1, 1, 1, 1, 3 }));
    b.Short (item.clock).Short (item.slot);
    if (colours)
        b.Byte (item.colour).Byte (item.offset);
    b.Bytes (item.body);
    return b;
}

// The stored form of an in-memory record whose own fields need no conversion (their
// bytes are written as they stand).
inline TBytes StoredRecord (const CBarItem& record, int version = 1056)
{
    TStoredItem item;
    item.type = record.type;
    item.scale = record.GetScale();
    item.flagsA = record.flags1;
    item.flagsB = record.flags2;
    item.clock = record.clock;
    item.slot = record.slot;
    item.colour = record.colour;
    item.offset = record.playOffset;
    const auto* bytes = reinterpret_cast<const uint8_t*> (&record);
    for (int i = kBarItemHeaderSize; i < record.size; ++i)
        item.body.Byte (bytes[i]);
    return StoredItem (item, version);
}

// The stored meter of a measure (36 bytes).
inline TBytes StoredMeter (int top, int bot)
{
    TBytes m;
    const int beat = bot > 0 ? 1920 / bot : 480;
    m.Byte (top).Byte (bot).Byte (5).Byte (top);
    m.Short (beat).Short (beat * top).Short (beat * top).Short (beat);
    m.Byte (0).Byte (0).Byte (0).Byte (0);                                 // flags, colour
    m.Byte (1).Byte (0).Byte (0).Byte (0).Byte (0).Byte (0).Byte (0).Byte (0); // showMain
    m.Zeros (6).Byte (4).Zeros (3).Byte (4).Byte (8);                      // patterns
    return m;
}

inline TBytes Font (int family = 0, int size = 12)
{
    TBytes b;
    return b.Short (family).Short (size).Byte (0).Byte (0);
}

inline TBytes BinaryHeader (const TBinaryScore& s)
{
    TBytes h;
    h.Short (s.version).Short (s.minVersion).Byte (s.release).Byte (s.layout);
    h.Byte (0).Byte (1).Byte (1).Byte (0).Byte (1).Byte (0); // fields 5-10
    h.Byte (0).Byte (1).Byte (0).Byte (0).Byte (1);          // fields 11-15
    h.Byte (s.multiRestPct).Byte (0).Byte (0).Byte (0).Byte (1);
    h.Short (s.zoomPct).Short (s.viewtype).Short (s.printPct);
    h.Zeros (5 * 2);
    h.Short ((int) s.tracks.size()).Short (s.pages).Short ((int) s.systems.size()).Short (s.bars);
    h.Zeros (4 * 4);
    h.Long (s.pageW).Long (s.pageH);
    for (int i = 0; i < 4; ++i)
        h.Bytes (Font());
    if (s.multiRestPct != 0)
        h.Bytes (Font());
    if (s.version >= 1024)
        h.Zeros (16).Short (0).Long (30).Bytes (Font());
    if (s.version >= 1040)
        h.Bytes (Font()).Zeros (5 * 2);
    return h;
}

inline TBytes BinaryTrack (const TBinaryScore& s, const TBinaryTrack& t)
{
    const int version = s.version == 1280 ? 1056 : s.version;
    TBytes b;
    b.Text (t.name.c_str(), 32).Text (t.abbr.c_str(), 32);
    b.Zeros (4 * 2).Zeros (2);
    b.Byte (1).Byte (1).Byte (0).Byte (0).Byte (1).Byte (0).Byte (0); // flags
    b.Byte (0).Byte (0).Byte (t.voices).Byte (t.type).Byte (0).Byte (0);
    b.Byte (0).Byte (127).Byte (0);       // transpose, range
    b.Byte (t.clef).Byte (t.clef).Byte (0); // clef, transposing clef, key
    b.Byte (t.staffPct);
    b.Byte (1).Byte (1).Byte (1).Byte (1).Byte (1).Byte (0).Byte (0).Byte (0);
    b.Byte (0).Byte (0).Short (1984).Zeros (8);
    for (int v = 0; v < 8; ++v)
        b.Short (0).Short (t.deviceId).Byte (0).Byte (v).Byte (v == 0 ? t.volume : 100).Byte (0).Byte (t.pan).Zeros (3).Long (0);
    b.Zeros (8);
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 16; ++i)
            b.Byte (row == 1 && i == 0 ? t.drumHead0 : 0);
    if (version >= 1024)
    {
        b.Zeros (64).Text (t.voiceName.c_str(), 64).Zeros (6 * 64).Zeros (2 * 2);
        if (version >= 1026)
        {
            b.Short (0).Short (t.articulationCount);
            for (int i = 0; i < t.articulationCount; ++i)
                b.Zeros (15).Byte (i).Zeros (16);
        }
        if (s.version >= 1280)
            b.Byte (0).Byte (0).Short (t.uniqueId);
    }
    if (version >= 1024 || version == 921)
    {
        TBytes c;
        return c.Chunk ("TRAK", b);
    }
    return b;
}

inline TBytes BinarySystem (const TBinaryScore& s, const TBinarySystem& l)
{
    const int staves = l.numStaves < 0 ? (int) s.tracks.size() : l.numStaves;
    TBytes body;
    body.Short (l.page).Short (l.firstBar).Short (l.numBars).Short (staves);
    body.Zeros (2 * 2).Short (l.vOffset).Short (0).Short (l.endHOffset).Short (0).Short (0);
    TBytes b;
    b.Chunk ("LINE", body);
    for (int i = 0; i < staves; ++i)
    {
        const auto st = i < (int) l.staves.size() ? l.staves[(size_t) i] : TBinaryStaff{};
        TBytes staff;
        // Scale, font size, clef, key and slash position, then the flags of a staff a real
        // file shows (drawn, visible, its barline drawn) and the five-line map.
        staff.Zeros (3).Byte (100).Byte (0).Byte (18).Byte (0).Byte (0).Byte (0).Byte (0);
        staff.Byte (1).Byte (1).Byte (st.connected ? 1 : 0).Byte (1).Zeros (6).Zeros (2).Short (1984).Zeros (20);
        if (s.version >= 1024)
            staff.Zeros (8);
        staff.Byte (st.bracketType).Byte (st.bracketSpan).Zeros (8);
        b.Chunk ("STAF", staff);
    }
    return b;
}

// A verse record of "LYRC": the Latin-1 text pool, its fonts (stored family, size) and
// syllables (offset and length in the pool, font index).
struct TBinaryLyricLine
{
    std::string pool;
    std::vector<std::pair<int, int>> fonts { { 0, 20 } };
    struct Syllable
    {
        int offset = 0, length = 0, font = 0;
    };
    std::vector<Syllable> syllables;
    int number = 0;
};

inline TBytes LyricLineRecord (const TBinaryLyricLine& l)
{
    const int count = (int) l.syllables.size();
    const int pool = (int) l.pool.size();
    TBytes r;
    const int variable = count > 0 && pool > 0 ? pool + 2 + 8 * (int) l.fonts.size() + 7 * count : 0;
    r.Short (52 + variable + 4).Byte (13).Byte (100).Byte (0).Byte (0).Byte (0).Byte (0).Short (l.number);
    r.Short (count).Short (pool).Zeros (6).Text ("Verse", 32);
    if (variable == 0)
        return r;
    for (const char c : l.pool)
        r.Byte ((uint8_t) c);
    r.Short ((int) l.fonts.size());
    for (int i = 0; i < (int) l.fonts.size(); ++i)
        r.Short (i).Short (l.fonts[(size_t) i].first).Short (l.fonts[(size_t) i].second).Byte (0).Byte (0);
    for (const auto& syl : l.syllables)
        r.Short (syl.offset).Short (syl.length).Byte (syl.font).Byte (0).Byte (0);
    return r;
}

// The body of "LYRC": the byte length of the records, their count, the records.
inline TBytes LyricLinesBody (const std::vector<TBinaryLyricLine>& lines)
{
    TBytes records;
    for (const auto& l : lines)
        records.Bytes (LyricLineRecord (l));
    TBytes b;
    b.Long (records.Size()).Short ((int) lines.size()).Bytes (records);
    return b;
}

// The body of "ENGR": values 1 and 2, the 30 old coordinates of values 3 to 32, two of
// the accidentals, four plain values and ten further old coordinates, each as given
// (missing ones 0).
inline TBytes EngraverBody (const std::vector<int>& values)
{
    TBytes b;
    for (int i = 0; i < 2 + 30 + 2 + 4 + 8 + 2; ++i)
        b.Short (i < (int) values.size() ? values[(size_t) i] : 0);
    return b;
}

// The body of "FMAP": three header values and 256 entries (in use, character, family,
// size, x and y in old units); entries not given are unused.
inline TBytes FontMapBody (const std::map<int, std::array<int, 5>>& entries)
{
    TBytes b;
    b.Short (0).Short (0).Short (0);
    for (int i = 0; i < 256; ++i)
    {
        const auto it = entries.find (i);
        if (it == entries.end())
        {
            b.Zeros (10);
            continue;
        }
        const auto& e = it->second;
        b.Byte (1).Byte (e[0]).Short (e[1]).Short (e[2]).Short (e[3]).Short (e[4]);
    }
    return b;
}

// A stored lyric that names syllable `syllable` of line `line` of "LYRC" (no text of its
// own): the line in its verse field, the syllable in its end-measure field.
inline TBytes StoredLyricReference (int line, int syllable, uint8_t flags, int clock = 0)
{
    TStoredItem item;
    item.type = 24;
    item.clock = clock;
    auto& b = item.body;
    b.Byte (StoreCurrentBits (flags, { 1, 1, 1, 1, 1, 1, 2 })).Byte (0).Short (0).Short (0).Short (0);
    b.Short (syllable).Short (0).Short (line);
    b.Zeros (44 - 20 - b.Size());
    return StoredItem (item);
}

// Stored records of the classes that convert their own fields (hairpins, tuplets, the
// bend family, bar numbers, chord frames and notes), in the old layout: big-endian
// numbers, old coordinates (1/288 inch), flag bytes with their fields from bit 7 down.
// Each takes its fields in present terms and stores them as the old program did.
struct TStoredHairpin
{
    int type = 0, playType = 1; // playType: the stored play type field
    bool useText = false, hasDash = false, isBoth = false, allVoices = false;
    int controller = 11;
    int vOffset = 0, topVOffset = 12, botVOffset = 12; // old units
    int endBar = 1, endSlot = 512;
    int startHOffset = 0, endHOffset = 24;
    int values[7] = { 40, 50, 60, 70, 80, 90, 100 };
    int fontFamily = 0, fontSize = 12;
    std::string text; // Latin-1
    int dynTypes[3] = { 0, 0, 0 };
    int dynOffsets[6] = { 0, 0, 0, 0, 0, 0 }; // three horizontal, three vertical, old units
};

inline TBytes StoredHairpinBody (const TStoredHairpin& h, int version = 1056)
{
    TBytes b;
    const int flags = (h.type & 3) | (h.useText ? 4 : 0) | (h.hasDash ? 8 : 0) | (h.isBoth ? 16 : 0)
                      | ((h.playType & 3) << 5) | (h.allVoices ? 128 : 0);
    b.Byte (StoreCurrentBits ((uint8_t) flags, { 2, 1, 1, 1, 2, 1 })).Byte (h.controller);
    b.Short (h.vOffset).Short (h.topVOffset).Short (h.botVOffset).Short (h.endBar).Short (h.endSlot);
    b.Short (h.startHOffset).Short (h.endHOffset);
    for (const int v : h.values)
        b.Byte (v);
    b.Byte (0).Short (h.fontFamily).Short (h.fontSize).Byte (0).Byte (0);
    b.Text (h.text.c_str(), 32);
    for (const int t : h.dynTypes)
        b.Byte (t);
    b.Byte (0);
    for (const int o : h.dynOffsets)
        b.Short (o);
    if (version < 1024)
    {
        TBytes old;
        old.block.append (b.block.getData(), 20);
        return old;
    }
    return b;
}

// A tuplet: the tie-family fields (above or below), then its flags, height, ratio and the
// number's offsets (old units).
inline TBytes StoredTupletBody (uint8_t tupletFlags, bool above, int height, int numberH, int numberV, int top = 3, int bot = 2)
{
    TBytes b;
    b.Byte (StoreCurrentBits (above ? 1 : 0, { 1, 1, 3, 3 })).Byte (0);
    b.Short (4).Short (4).Short (0).Short (900).Short (0).Short (0).Short (0).Short (0);
    b.Byte (StoreCurrentBits (tupletFlags, { 1, 1, 1, 1, 1, 3 })).Byte (0).Short (height);
    b.Byte (top).Byte (bot).Short (numberH).Short (numberV);
    b.Zeros (64 - 20 - 2 - b.Size()); // the old record lacked the line style bytes
    return b;
}

struct TStoredBendPoint
{
    int bar = 0, amount = 0, slot = 0, vOffset = 0, txHOffset = 0, txVOffset = 0; // offsets in old units
};

// A bend or pedal line: the tie-family fields, kind, amount, its point count, the text
// offsets (old units), from version 4.0 the playback record, 8 bytes, then the points;
// `storedCount` stands in for the count of the points given.
inline TBytes StoredBendBody (int kind, int amount, const std::vector<TStoredBendPoint>& points, int txH, int txV,
                              int version = 1056, std::optional<int> storedCount = {})
{
    TBytes b;
    b.Byte (0).Byte (0).Short (2).Short (2).Short (1).Short (256).Short (12).Short (0).Short (24).Short (0);
    b.Byte (kind).Byte (amount).Short (storedCount.value_or ((int) points.size()));
    b.Byte (1).Byte (9).Short (txH).Short (txV);
    if (version >= 1024)
        b.Zeros (24).Short (1).Short (2).Short (3).Short (4);
    b.Zeros (8); // the part offsets
    for (const auto& p : points)
        b.Byte (p.bar).Byte (p.amount).Short (p.slot).Short (p.vOffset).Short (p.txHOffset).Short (p.txVOffset);
    return b;
}

// A bar number: five flag bytes, track, type, first letter, offsets (old units), number
// offset, interval, prefixes, font and the enclosure (old units, thickness times 9).
inline TBytes StoredBarNumberBody (int track, int type, int interval, int hOffset, int vOffset, int thickness = 16)
{
    TBytes b;
    b.Byte (1).Byte (0).Byte (2).Byte (1).Byte (6); // enclosure, -, double up, centred, position 2
    b.Byte (track).Zeros (2).Byte (type).Byte ('a');
    b.Short (hOffset).Short (vOffset).Short (3).Short (77).Short (interval).Byte ('#').Byte (0);
    b.Short (2).Short (14).Byte (1).Byte (0);
    b.Byte (1).Byte (0).Short (6).Short (12).Short (24).Short (24).Short (thickness * 9);
    return b;
}

// A chord frame: root, kind, bass, strings, frets, the diagram rows, text, the numbers
// big-endian and the offsets in old units.
inline TBytes StoredGuitarFrameBody (int root, int kind, int bass, int numFrets, int hOffset, int vOffset, int duration = 960)
{
    TBytes b;
    b.Byte (root).Byte (kind).Byte (bass).Byte (0).Byte (6).Byte (numFrets).Byte (0).Byte (0);
    b.Zeros (16);
    for (int s = 0; s < 16; ++s)
        b.Byte (s < 6 ? s % 3 : 0);
    b.Byte (0).Byte (0).Text ("C", 16).Short (0x0123).Short (hOffset).Short (vOffset);
    b.Zeros (16).Byte (0).Byte (0).Short (duration);
    b.Zeros (120 - 20 - b.Size());
    return b;
}

// A note head as the present record has it, stored with its flag bytes from bit 7 down
// and its two numbers big-endian.
inline TBytes StoredHead (const uint8_t present[16])
{
    TBytes b;
    b.Byte (StoreCurrentBits (present[0], { 1, 1, 6 })).Byte (StoreCurrentBits (present[1], { 1, 1, 1, 1, 2, 1, 1 }));
    b.Byte (StoreCurrentBits (present[2], { 1, 1, 3, 3 })).Byte (StoreCurrentBits (present[3], { 2, 1, 1, 1, 3 }));
    for (int i = 4; i < 12; ++i)
        b.Byte (present[i]);
    b.Short ((int16_t) (present[12] | (present[13] << 8))).Short ((int16_t) (present[14] | (present[15] << 8)));
    return b;
}

// A note: the rhythm bytes (present order), the stem byte, note flags and line flags
// (present order), the heads, then the stored marks as given.
inline TBytes StoredNoteBody (uint8_t rhythm, uint8_t value, uint8_t stem, uint8_t noteFlags, uint8_t lineFlags,
                              const std::vector<std::array<uint8_t, 16>>& heads, const TBytes& marks = {})
{
    TBytes b;
    b.Byte (0).Byte (0).Byte (StoreCurrentBits (rhythm, { 1, 1, 1, 1, 1, 1, 2 })).Byte (StoreCurrentBits (value, { 1, 3, 4 }));
    b.Byte (StoreCurrentBits (stem, { 1, 7 })).Byte (StoreCurrentBits (noteFlags, { 1, 1, 1, 3, 1, 1 }));
    b.Byte (StoreCurrentBits (lineFlags, { 1, 1, 1, 1, 4 })).Byte ((int) heads.size());
    for (const auto& h : heads)
        b.Bytes (StoredHead (h.data()));
    b.Bytes (marks);
    return b;
}

// The record of a stored body: type code, clock and slot, version's colour bytes.
inline TBytes StoredBody (int type, const TBytes& body, int clock = 0, int slot = 0, int version = 1056)
{
    TStoredItem item;
    item.type = type;
    item.clock = clock;
    item.slot = slot;
    item.body = body;
    return StoredItem (item, version);
}

inline TBytes WriteBinaryScore (const TBinaryScore& s)
{
    TBytes f;
    f.Chunk (s.firstTag, BinaryHeader (s));
    f.Tag ("TRKL").Short ((int) s.tracks.size());
    for (const auto& t : s.tracks)
        f.Bytes (BinaryTrack (s, t));
    f.Tag ("PAGL").Short (s.pages);
    for (int p = 0; p < s.pages; ++p)
    {
        TBytes page;
        page.Short (0).Short ((int) s.systems.size()).Zeros (2 * 2 + 3 * 2).Short (4).Short (6).Zeros (6 * 4);
        f.Chunk ("PAGE", page);
    }
    f.Tag ("LINL").Short ((int) s.systems.size());
    for (const auto& l : s.systems)
        f.Bytes (BinarySystem (s, l));
    f.Tag ("BARL").Short (s.bars);
    for (int b = 0; b < s.bars; ++b)
    {
        TBytes meas;
        meas.Zeros (10).Short (s.tempo).Zeros (28);
        f.Chunk ("MEAS", meas);
    }
    for (int b = 0; b < s.bars; ++b)
    {
        TBytes cond;
        const auto it = s.conductorItems.find (b);
        cond.Short (it == s.conductorItems.end() ? 0 : (int) it->second.size());
        cond.Bytes (StoredMeter (s.meterTop, s.meterBot));
        if (it != s.conductorItems.end())
            for (const auto& r : it->second)
                cond.Bytes (r);
        f.Chunk ("COND", cond);
    }
    for (int t = 0; t < (int) s.tracks.size(); ++t)
        for (int b = 0; b < s.bars; ++b)
        {
            TBytes cell;
            const auto it = s.cells.find ({ t, b });
            const int n = it == s.cells.end() ? 0 : (int) it->second.size();
            cell.Short (n);
            if (n > 0)
                for (const auto& r : it->second)
                    cell.Bytes (r);
            f.Chunk ("BDAT", cell);
        }
    for (const auto& [tag, body] : s.optional)
        f.Chunk (tag.c_str(), body);
    if (s.endMarker)
        f.Byte (0xff).Byte (0xff).Byte (0xff).Byte (0xff);
    return f;
}
} // namespace kantorel::test
