/*
 * Turns a TOldPcScore, plain structs whose defaults describe a score of one track and one bar,
 * into the bytes of a file. WriteOldPcScore walks the struct once and joins what the record
 * functions return; these share no state, so a test can also call one alone. Lengths and counts
 * normally come from the finished bodies and vectors, but a field such as staffCount or itemCount
 * replaces the stored number and leaves the records behind it as they are. Nested bodies start
 * from PcBytes too, because the byte order belongs to the buffer that encodes a number.
 */
#pragma once
// Builds old version-2 score files ("KRP0"/"KRP1"): little-endian records in the order
// the reader takes them. Each part has its own function so that tests can damage one
// record and leave the rest whole.

#include "support/ChunkBytes.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kantorel::test
{
inline TBytes PcBytes()
{
    TBytes b;
    b.little = true;
    return b;
}

// The first record: tag, length and the header fields (zoom, view, page size in twips).
struct TPcHeader
{
    const char* tag = "KRP1";
    int version = 512, minVersion = 512, release = 3, zoom = 100, view = 0;
    int32_t pageWidth = 12240, pageHeight = 15840;
    int length = 26; // the header bytes the record says it has
};
// The body is cut or zero-padded to h.length, so the stored length and the bytes that follow
// agree. The fields take 10 + 8 + 8 = 26 bytes: a length of 30 adds four zeros, and 20 ends the
// record two bytes into pageWidth.
inline TBytes PcHeaderRecord (const TPcHeader& h)
{
    auto b = PcBytes();
    b.Tag (h.tag).Long (h.length);
    auto body = PcBytes();
    body.Short (h.version).Short (h.minVersion).Short (h.release).Short (h.zoom).Short (h.view).Zeros (8);
    body.Long (h.pageWidth).Long (h.pageHeight);
    body.Zeros (std::max (h.length - body.Size(), 0));
    b.block.append (body.block.getData(), (size_t) std::min (h.length, body.Size()));
    return b;
}

struct TPcTrack
{
    const char* name = "Piano";
    const char* abbr = "Pno.";
    // The default 0x02 is kind 0 with 1 in the voices field (0x02 >> 1).
    int typeByte = 0x02; // bits 5-7 the kind, bits 1-4 the voices
    int clef = 0, key = 0, staffPct = 100, capoStrings = 0;
    int volume = 100, channel = 0, device = 0, patch = 256;
};
inline TBytes PcTrackRecord (const TPcTrack& t, int number)
{
    auto b = PcBytes();
    b.Zeros (4).Short (number).Zeros (2);
    b.Text (t.name, 32).Text (t.abbr, 32);
    b.Short (0).Short (75).Short (0).Short (75);
    b.Zeros (2).Byte (0).Byte (t.typeByte);
    b.Byte (0).Byte (0).Byte (127).Byte (0);                  // value, transpose, range
    b.Byte (t.clef).Byte (0).Byte (t.key).Byte (t.staffPct).Byte (0).Byte (t.capoStrings);
    b.Short (1984).Zeros (8);                                  // the five-line map, tunings
    // Eight entries of 14 bytes repeat the track's one device, channel, volume and patch, so this
    // block is 112 bytes whatever typeByte says.
    for (int v = 0; v < 8; ++v)
        b.Short (0).Short (t.device).Byte (0).Byte (t.channel).Byte (0).Byte (t.volume).Byte (0).Byte (0).Long (t.patch);
    b.Zeros (8).Zeros (64).Zeros (4).Byte (0).Zeros (3 + 4);
    return b;
}

struct TPcPage
{
    int topLine = 0, numLines = 1;
};
inline TBytes PcPageRecord (const TPcPage& p, int number)
{
    auto b = PcBytes();
    b.Zeros (4).Short (number).Zeros (2).Short (p.topLine).Short (p.numLines).Zeros (4 + 32);
    b.Short (0).Short (0).Short (0).Short (4).Short (8).Zeros (6);
    return b;
}

struct TPcStaff
{
    int key = 0, clef = 0, vOffset = 0, chordRow = 0, bracketType = 0, bracketSpan = 0, bracketH = 0;
};
// Key comes before clef here, the reverse of MacStaffRecord. The flag byte 0x0b (bits 0, 1 and 3)
// is the Mac writer's 0xd0 with its bits in mirrored order.
inline TBytes PcStaffRecord (const TPcStaff& s, int number)
{
    auto b = PcBytes();
    b.Zeros (4).Short (number).Zeros (2).Zeros (4).Byte (s.key).Byte (s.clef);
    // The five-line map and the flags of a staff a real file shows (drawn, visible, its
    // barline drawn).
    b.Short (24).Short (1984).Byte (0x0b).Byte (0).Short (s.vOffset).Short (0).Zeros (16);
    // The first of four bracket entries of 10 bytes; the other three stay zero.
    b.Byte (s.bracketType).Byte (s.bracketSpan).Short (0).Short (0).Short (0).Short (s.bracketH);
    b.Zeros (3 * 10).Zeros (16).Short (s.chordRow).Zeros (4);
    return b;
}

struct TPcSystem
{
    int page = 0, firstBar = 0, numBars = 1, vOffset = 0;
    std::vector<TPcStaff> staves { TPcStaff {} };
    int staffCount = -1; // the count stored; -1: the staves' count
};
inline TBytes PcSystemRecord (const TPcSystem& s, int number)
{
    auto b = PcBytes();
    // A staffCount of 0 is stored as given; a negative one means the real count. With staffCount 3
    // and one staff, the record claims three and one follows.
    const int count = s.staffCount >= 0 ? s.staffCount : (int) s.staves.size();
    b.Zeros (4).Short (number).Zeros (2).Short (s.page).Short (s.firstBar).Short (s.numBars).Short (count);
    b.Short (s.vOffset).Short (0).Short (0).Short (0).Short (0).Zeros (2 + 1 + 1 + 4);
    // The staff records follow their system directly, with no array header between them.
    for (size_t i = 0; i < s.staves.size(); ++i)
        b.Bytes (PcStaffRecord (s.staves[i], (int) i));
    return b;
}

// Measure item records: size, type and header, then the body from byte 10.
inline TBytes PcBarItem (int type, const TBytes& body, int size = -1)
{
    auto b = PcBytes();
    // The size counts its own 10 header bytes. A given size changes just the stored number; the
    // body is still written whole.
    const int l = size >= 0 ? size : 10 + body.Size();
    b.Short (l).Byte (type).Byte (100).Zeros (6).Bytes (body);
    return b;
}
inline TBytes PcBarNumberItem (int vOffset)
{
    auto body = PcBytes();
    body.Byte (0x01).Byte (0).Byte (1).Byte (0).Short (0).Short (vOffset).Short (0).Short (0).Short (1).Byte (0).Byte (0);
    // The fields above fill 16 bytes and 18 zeros complete the body, so the item's stored size is
    // 44.
    body.Zeros (34 - body.Size());
    return PcBarItem (10, body);
}
inline TBytes PcJumpItem (int kind, const char* text)
{
    auto body = PcBytes();
    body.Byte (kind).Byte (1).Byte (0).Byte (1).Short (0).Short (1).Short (0);
    for (int i = 0; i < 7; ++i)
        body.Short (10 * (i + 1));
    body.Short (0).Short (12).Byte (0).Byte (0).Zeros (4).Text (text, 32);
    // Kind 8 becomes type 48, kinds 9 and 10 type 50, and the rest type 49. Unlike in MacJump, the
    // 66-byte body has the same layout for all three.
    return PcBarItem (kind == 8 ? 48 : kind == 9 || kind == 10 ? 50 : 49, body);
}
inline TBytes PcBeatChartItem (int entries)
{
    auto body = PcBytes();
    body.Short (entries);
    // Entry i starts at position 4 * i and clock 480 * i, so entry 2 holds 8 and 960.
    for (int i = 0; i < entries; ++i)
        body.Short (i * 4).Short (4).Short (240).Short (i * 480);
    return PcBarItem (9, body);
}

struct TPcBar
{
    int flags = 0, types = 0, tempo = 120, width = 0;
    int top = 4, bottom = 4;
    std::vector<TBytes> items;
    int itemCount = -1; // the count stored; -1: the records'
};
inline TBytes PcBarRecord (const TPcBar& m, int number)
{
    auto b = PcBytes();
    b.Zeros (4).Short (number).Zeros (2).Byte (m.flags).Byte (m.types);
    // The meter: numbers, four clock values, unit space, pulses, two flag bytes, patterns.
    const int beat = 1920 / std::max (m.bottom, 1);
    // A 4/4 bar gives a beat of 480 and a length of 1920; 6/8 gives 240 and 1440. A bottom of 0 is
    // stored as 0, while the beat is worked out as if it were 1, which avoids a division by zero.
    b.Byte (m.top).Byte (m.bottom).Short (beat).Short (beat * m.top).Short (beat * m.top).Short (beat);
    b.Byte (3).Byte (m.top).Byte (0).Byte (1).Zeros (6).Byte (4).Zeros (3).Byte (4).Byte (8);
    b.Short (m.tempo).Short (0).Short (0).Short (0).Short (0).Short (0).Zeros (12).Long (0);
    b.Short (0).Short (0).Short (0).Short (0).Short (0).Short (0).Short (m.width).Byte (0).Byte (0).Short (0);
    b.Zeros (2 + 28 + 2);
    auto records = PcBytes();
    for (const auto& r : m.items)
        records.Bytes (r);
    // The byte length is measured from the records even when itemCount overrides the count, so a
    // test can make the two disagree.
    b.Short (m.itemCount >= 0 ? m.itemCount : (int) m.items.size()).Long (records.Size()).Bytes (records);
    return b;
}

// Cell item records in the old layout (ConvertOldRecord's): size, type, scale, two flag
// bytes, clock, slot, then the class's fields.
inline TBytes PcRest (int clock, int valueIndex = 2)
{
    auto b = PcBytes();
    // 16 is the 10 header bytes plus the 6 on the next line.
    b.Short (16).Byte (128).Byte (100).Byte (0).Byte (0).Short (clock).Short (0);
    b.Byte (0).Byte (0).Byte (0x01).Byte (valueIndex << 4).Byte (0).Byte (0);
    return b;
}
inline TBytes PcNote (int clock, int pitch, int valueIndex = 2)
{
    auto b = PcBytes();
    // 18 bytes of header and note fields, then one head of 16 bytes with the pitch at its byte 7.
    // The head's 480 is fixed and does not follow valueIndex.
    b.Short (18 + 16).Byte (144).Byte (100).Byte (0).Byte (0).Short (clock).Short (0);
    b.Byte (0).Byte (0).Byte (0x01).Byte (valueIndex << 4).Byte (1).Byte (0).Byte (0).Byte (1);
    b.Zeros (5).Byte (0).Byte (100).Byte (pitch).Byte (80).Byte (64).Zeros (2).Short (480).Short (0);
    return b;
}
inline TBytes PcCellEnd()
{
    auto b = PcBytes();
    b.Short (4).Byte (255).Byte (0);
    return b;
}
inline TBytes PcCell (const std::vector<TBytes>& records, int headerLength = 2)
{
    auto body = PcBytes();
    for (const auto& r : records)
        body.Bytes (r);
    body.Bytes (PcCellEnd());
    auto b = PcBytes();
    // headerLength includes its own two bytes, so 2 adds no padding and 6 adds four zeros. The
    // byte length covers the end record: an empty cell stores 4.
    b.Short (headerLength).Zeros (std::max (headerLength - 2, 0)).Long (body.Size()).Bytes (body);
    return b;
}
inline TBytes PcArrayHeader (int count)
{
    auto b = PcBytes();
    b.Zeros (4).Short (0).Short (count).Long (0);
    return b;
}

struct TOldPcScore
{
    TPcHeader header;
    std::vector<TPcTrack> tracks { TPcTrack {} };
    std::vector<TPcPage> pages { TPcPage {} };
    std::vector<TPcSystem> systems { TPcSystem {} };
    std::vector<TPcBar> bars { TPcBar {} };
    // A cell with no entry is written with its end record alone; a key outside the tracks or bars
    // is ignored.
    std::map<std::pair<int, int>, std::vector<TBytes>> cells; // (track, measure)
    int scoreTag = 0; // 1: a wrong "SCOR" tag
};

inline TBytes PcScoreRecord (const TOldPcScore& s)
{
    auto body = PcBytes();
    body.Zeros (16).Short ((int) s.tracks.size()).Short ((int) s.pages.size()).Short ((int) s.systems.size());
    body.Short ((int) s.bars.size());
    auto b = PcBytes();
    b.Tag (s.scoreTag == 1 ? "SCOX" : "SCOR").Long (body.Size()).Bytes (body);
    return b;
}

inline TBytes WriteOldPcScore (const TOldPcScore& s)
{
    auto b = PcBytes();
    b.Bytes (PcHeaderRecord (s.header)).Bytes (PcScoreRecord (s));
    b.Bytes (PcArrayHeader ((int) s.tracks.size()));
    for (size_t i = 0; i < s.tracks.size(); ++i)
        b.Bytes (PcTrackRecord (s.tracks[i], (int) i));
    b.Bytes (PcArrayHeader ((int) s.pages.size()));
    for (size_t i = 0; i < s.pages.size(); ++i)
        b.Bytes (PcPageRecord (s.pages[i], (int) i));
    b.Bytes (PcArrayHeader ((int) s.systems.size()));
    for (size_t i = 0; i < s.systems.size(); ++i)
        b.Bytes (PcSystemRecord (s.systems[i], (int) i));
    b.Bytes (PcArrayHeader ((int) s.bars.size()));
    for (size_t i = 0; i < s.bars.size(); ++i)
        b.Bytes (PcBarRecord (s.bars[i], (int) i));
    // Cells go track by track, each track with its own array header counting the bars. Every bar
    // gets a cell, so the reader finds tracks times bars of them.
    for (size_t t = 0; t < s.tracks.size(); ++t)
    {
        b.Bytes (PcArrayHeader ((int) s.bars.size()));
        for (size_t m = 0; m < s.bars.size(); ++m)
        {
            const auto found = s.cells.find ({ (int) t, (int) m });
            b.Bytes (PcCell (found != s.cells.end() ? found->second : std::vector<TBytes> {}));
        }
    }
    return b;
}
} // namespace kantorel::test
