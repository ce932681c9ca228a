#pragma once
// Builds old Mac score files ("KRDC"): big-endian chunks in the order the reader takes
// them, bit fields stored from the most significant bit down. Each part has its own
// function so that tests can damage one chunk and leave the rest whole.

#include "support/BinaryScoreWriter.h"
#include "support/ChunkBytes.h"

#include <array>
#include <cstring>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kantorel::test
{
inline TBytes MacArrayHeader (int count, int third = 0)
{
    TBytes b;
    b.Short (0).Short (count).Long (third);
    return b;
}
// A font reference: family, size, style, a pad byte.
inline TBytes MacFont (int family = 0, int size = 12, int style = 0)
{
    TBytes b;
    b.Short (family).Short (size).Byte (style).Byte (0);
    return b;
}

struct TMacHeader
{
    int version = 1026, minVersion = 1024, release = 7;
    int flags = 0x40;  // from bit 7: unused, margins, transposed, repeats, two 2-bit fields
    int zoom = 100, view = 0, edge = 0;
    int tracks = -1, pages = -1, systems = -1, bars = -1; // -1: the score's own counts
    int fontFamily = 0; // the stored family number of the three score fonts
};

struct TMacTrack
{
    const char* name = "Piano";
    const char* abbr = "Pno.";
    int flags = 0xc0;     // stored bit 7 showName, bit 6 showAbbr ... bit 0 record
    int typeByte = 0x08;  // bits 0-2 the kind, bits 3-6 the voices
    int clef = 0, key = 0, staffPct = 100, capoStrings = 0;
    int volume = 100, channel = 0, device = 0, patch = 256;
};
inline TBytes MacTrackRecord (const TMacTrack& t, int number)
{
    TBytes b;
    b.Zeros (5).Byte (100).Short (number).Zeros (2);
    b.Text (t.name, 32).Text (t.abbr, 32);
    b.Short (0).Short (75).Short (0).Short (75);
    b.Zeros (2).Byte (t.flags).Byte (t.typeByte);
    b.Byte (0).Byte (0).Byte (127).Byte (0);
    b.Byte (t.clef).Byte (0).Byte (t.key).Byte (t.staffPct).Byte (0).Byte (t.capoStrings);
    b.Short (1984).Zeros (8); // the five-line map, tunings
    for (int v = 0; v < 8; ++v)
        b.Short (0).Short (t.device).Byte (0).Byte (t.channel).Byte (0).Byte (t.volume).Byte (0).Byte (0).Long (t.patch);
    b.Zeros (8).Zeros (64).Zeros (16);
    return b;
}

struct TMacPage
{
    int topLine = 0, numLines = 1;
};
inline TBytes MacPageRecord (const TMacPage& p, int number)
{
    TBytes b;
    b.Zeros (5).Byte (100).Short (number).Zeros (2).Short (p.topLine).Short (p.numLines).Zeros (4 + 16);
    b.Short (0).Short (0).Short (0).Short (4).Short (8).Zeros (6);
    return b;
}

struct TMacStaff
{
    int key = 0, clef = 0, vOffset = 0, chordRow = 0, bracketType = 0, bracketSpan = 0, bracketW = 0;
};
inline TBytes MacStaffRecord (const TMacStaff& s, int number)
{
    TBytes b;
    // The five-line map and the flags of a staff a real file shows (drawn, visible, its
    // barline drawn; stored from the most significant bit down).
    b.Zeros (5).Byte (100).Short (number).Zeros (5).Byte (24).Byte (0).Byte (s.clef).Byte (s.key).Byte (0);
    b.Short (1984).Byte (0xd0).Byte (0).Short (s.vOffset).Short (0).Zeros (8);
    for (int i = 0; i < 4; ++i)
        if (i == 0)
            b.Byte (s.bracketType).Byte (s.bracketSpan).Byte (0).Byte (0).Byte (0).Byte (0).Short (s.bracketW);
        else
            b.Zeros (8);
    b.Zeros (16).Short (s.chordRow).Zeros (4);
    return b;
}

struct TMacSystem
{
    int page = 0, firstBar = 0, numBars = 1, vOffset = 0;
    std::vector<TMacStaff> staves { TMacStaff {} };
    int staffCount = -1; // the count stored; -1: the staves' count
};
inline TBytes MacSystemChunks (const TMacSystem& s, int number)
{
    const int count = s.staffCount >= 0 ? s.staffCount : (int) s.staves.size();
    TBytes line;
    line.Short (0).Byte (0).Byte (100).Short (number).Zeros (2).Short (s.page).Short (s.firstBar).Short (s.numBars);
    line.Short (count).Zeros (4).Short (s.vOffset).Short (0).Short (0).Zeros (8).Short (0).Zeros (8).Zeros (6);
    line.Short (0).Zeros (6 + 12);
    auto staves = MacArrayHeader (count);
    for (size_t i = 0; i < s.staves.size(); ++i)
        staves.Bytes (MacStaffRecord (s.staves[i], (int) i));
    TBytes b;
    b.Chunk ("LINE", line).Chunk ("STAF", staves);
    return b;
}

// A stored item record: 2 bytes, size, type, scale, flags A (track in the low 6 bits),
// flags B (voice in the low 3 bits), clock, slot, then the class's body.
inline TBytes MacItem (int type, const TBytes& body, int track = 0, int clock = 0, int flagsB = 0, int size = -1)
{
    TBytes b;
    const int s = size >= 0 ? size : 12 + body.Size();
    b.Short (0).Short (s).Byte (type).Byte (100).Byte (track & 0x3f).Byte (flagsB).Short (clock).Short (0).Bytes (body);
    return b;
}
inline TBytes MacDynamic (int index, int flags, int track = 0, int value = 80)
{
    TBytes body;
    body.Short (96).Byte ((flags & 0xf0) | (index & 15)).Byte (value).Short (0);
    return MacItem (20, body, track);
}
inline TBytes MacHairpin (int fields, int endBar, int endSlot, int track = 0)
{
    TBytes body;
    body.Byte (fields).Byte (0).Short (96).Short (0).Short (24).Short (endBar).Short (endSlot);
    return MacItem (19, body, track);
}
inline TBytes MacLyric (int verse, int syllable, int flags = 0, int track = 0, int clock = 0)
{
    TBytes body;
    body.Byte (flags).Byte (0).Short (0).Short (48).Short (0).Short (syllable).Short (0).Short (verse);
    return MacItem (24, body, track, clock);
}
// A text (type 29) or page text (12): flag bytes (stored from bit 7), enclosure bytes,
// thickness, offsets, page, a Latin-1 text of `length` bytes (the text's own length
// unless given), two words, the font; padded to an even size.
inline TBytes MacText (int type, int flags12, int flags13, const std::string& text, int track = 0, int length = -1,
                       int family = 3, int fontSize = 14, int style = 1)
{
    TBytes body;
    body.Byte (flags12).Byte (flags13).Zeros (4).Byte (2).Byte (7).Zeros (8).Short (27).Short (48).Short (-24)
        .Short (3).Zeros (4).Short (length >= 0 ? length : (int) text.size());
    body.block.append (text.data(), text.size());
    body.Short (0).Short (0).Bytes (MacFont (family, fontSize, style));
    if ((body.Size() & 1) != 0)
        body.Byte (0);
    return MacItem (type, body, track);
}
// A chord symbol (type 17): flags (unused, bass below, root and bass accidentals),
// parentheses, vertical offset, chord-type mask, root step and bass step (255: none).
inline TBytes MacChord (int bassBelow, int rootAcc, int bassAcc, int mask, int rootStep, int bassStep, int track = 0,
                        int clock = 0, int paren = 0)
{
    TBytes body;
    body.Byte (((bassBelow & 1) << 6) | ((rootAcc & 7) << 3) | (bassAcc & 7)).Byte (paren).Short (-48).Short (mask)
        .Byte (rootStep).Byte (bassStep);
    return MacItem (17, body, track, clock);
}
// A quarter note of one head: the body the binary score file stores (its note reader
// takes an old Mac file's too).
inline TBytes MacNote (int clock, int pitch, int track = 0, int type = 144)
{
    std::array<uint8_t, 16> head {};
    head[4] = 24, head[7] = (uint8_t) pitch, head[8] = 90, head[9] = 64;
    head[12] = (uint8_t) (480 & 0xff), head[13] = (uint8_t) (480 >> 8);
    return MacItem (type, StoredNoteBody (0x01, 4 << 4, 1, 0, 0, { head }), track, clock);
}
inline TBytes MacEnd()
{
    TBytes b;
    b.Short (0).Short (12).Byte (255).Zeros (7);
    return b;
}

inline TBytes MacJump (int kind, const char* text, int family = 0)
{
    TBytes b;
    const int type = kind == 8 ? 48 : kind == 9 || kind == 10 ? 50 : 49;
    TBytes body;
    body.Byte (kind).Byte (1).Byte (0).Byte (1).Short (0).Short (1).Short (0);
    if (type == 50)
    {
        for (int i = 0; i < 7; ++i)
            body.Short (12 * (i + 1));
        body.Bytes (MacFont (family, 12)).Text (text, 32);
    }
    else if (type == 49)
    {
        for (int i = 0; i < 6; ++i)
            body.Short (12 * (i + 1));
        body.Bytes (MacFont (family, 12)).Bytes (MacFont (family, 14)).Text (text, 32);
    }
    b.Short (0).Short (6 + body.Size()).Byte (type).Byte (100).Bytes (body);
    return b;
}

struct TMacBar
{
    int flags = 0, types = 0, tempo = 120, width = 0;
    int top = 4, bottom = 4;
    std::vector<TBytes> items;
    int chartEntries = -1; // >= 0: a beat chart of that many entries
    int numberVOffset = -1000000; // else: a bar number of that offset
    std::vector<TBytes> jumps;
    int jumpCount = -1; // the count stored; -1: the records'
};
inline TBytes MacBarChunks (const TMacBar& m, int number)
{
    TBytes r;
    r.Zeros (3).Byte (100).Short (number).Zeros (2).Byte (m.flags).Byte (m.types);
    const int beat = 1920 / std::max (m.bottom, 1);
    r.Byte (m.top).Byte (m.bottom).Short (beat).Short (beat * m.top).Short (beat * m.top).Short (beat);
    r.Byte (1).Byte (m.top).Byte (0).Byte (0x80).Byte (4).Zeros (5).Byte (4).Zeros (3).Byte (4).Byte (8);
    r.Short (m.tempo).Short (0).Short (0).Short (0).Short (0).Short (0).Zeros (12).Long (0);
    r.Short (0).Short (0).Short (0).Short (0).Short (0).Short (0).Short (m.width).Byte (0).Byte (0).Short (0);
    r.Zeros (2 + 12);
    const bool jumps = ! m.jumps.empty() || m.jumpCount >= 0;
    const bool chart = m.chartEntries >= 0;
    const bool numbered = m.numberVOffset != -1000000;
    r.Long (jumps ? 1 : 0).Long (chart ? 1 : 0).Long (numbered ? 1 : 0).Long (0);
    TBytes list;
    for (const auto& i : m.items)
        list.Bytes (i);
    list.Bytes (MacEnd());
    TBytes b;
    b.Chunk ("BAR ", r).Chunk ("ITEM", list);
    if (chart)
    {
        TBytes c;
        c.Short (0).Short (8 + 8 * m.chartEntries).Byte (9).Byte (100).Short (m.chartEntries);
        for (int i = 0; i < m.chartEntries; ++i)
            c.Short (i * 4).Short (4).Short (240).Short (i * 480);
        b.Chunk ("BCHT", c);
    }
    if (numbered)
    {
        TBytes n;
        n.Short (0).Short (40).Byte (10).Byte (100);
        n.Byte (0x80).Byte (0).Byte (1).Byte (0).Short (0).Short (m.numberVOffset).Short (0).Short (0).Short (1).Byte (0).Byte (0);
        n.Bytes (MacFont (0, 10)).Zeros (12);
        b.Chunk ("BNUM", n);
    }
    if (jumps)
    {
        TBytes records;
        for (const auto& j : m.jumps)
            records.Bytes (j);
        TBytes j;
        j.Short (0).Short (m.jumpCount >= 0 ? m.jumpCount : (int) m.jumps.size()).Long (records.Size()).Bytes (records);
        b.Chunk ("BJMP", j);
    }
    return b;
}

// A lyric line: its syllables' texts go into the pool one after another.
struct TMacLyricLine
{
    std::vector<const char*> syllables { "la", "di" };
    int fontSize = 12;
    int fonts = 1;
};
inline TBytes MacLyricElement (const TMacLyricLine& l, int number)
{
    TBytes pool;
    std::vector<std::pair<int, int>> at;
    for (const auto* s : l.syllables)
    {
        at.push_back ({ pool.Size(), (int) std::strlen (s) });
        pool.Text (s, (int) std::strlen (s));
    }
    TBytes var;
    var.Bytes (pool).Short (l.fonts);
    for (int f = 0; f < l.fonts; ++f)
        var.Long (f).Zeros (4).Short (3).Byte (0).Byte (0).Short (l.fontSize).Zeros (6);
    for (const auto& [first, length] : at)
        var.Short (first).Short (length).Byte (0).Byte (0);
    TBytes b;
    b.Short (0).Short (48 + var.Size()).Byte (13).Byte (100).Byte (0).Byte (0).Short (number).Byte (0).Byte (0);
    b.Text ("Verse", 32).Short ((int) l.syllables.size()).Short (pool.Size()).Bytes (var);
    return b;
}

struct TOldMacScore
{
    TMacHeader header;
    std::vector<TMacTrack> tracks { TMacTrack {} };
    std::vector<TMacPage> pages { TMacPage {} };
    std::vector<TMacSystem> systems { TMacSystem {} };
    std::vector<TMacBar> bars { TMacBar {} };
    std::vector<TMacLyricLine> lyricLines;
    std::vector<std::pair<int, const char*>> devices;
    std::vector<std::pair<int, const char*>> fonts; // the font table: stored number and name
    int fontCount = -1;                               // -1: the table's own count
    const char* leave = nullptr; // a chunk tag to leave out ("PGTX", "LYRC", ...)
};

inline TBytes WriteOldMacScore (const TOldMacScore& s)
{
    const auto count = [] (int stored, size_t own) { return stored >= 0 ? stored : (int) own; };
    const auto left = [&s] (const char* tag) { return s.leave != nullptr && std::memcmp (s.leave, tag, 4) == 0; };
    TBytes head;
    head.Short (s.header.version).Short (s.header.minVersion);
    head.Short (count (s.header.tracks, s.tracks.size())).Short (count (s.header.pages, s.pages.size()));
    head.Short (count (s.header.systems, s.systems.size())).Short (count (s.header.bars, s.bars.size()));
    head.Byte (s.header.flags).Byte (s.header.release).Short (s.header.zoom).Short (s.header.view).Byte (s.header.edge);
    head.Zeros (1 + 10 + 24);
    for (int f = 0; f < 5; ++f)
        head.Bytes (MacFont (f < 3 ? s.header.fontFamily : 0, 10 + f));
    TBytes b;
    b.Chunk ("KRDC", head);
    auto trak = MacArrayHeader ((int) s.tracks.size());
    for (size_t i = 0; i < s.tracks.size(); ++i)
        trak.Bytes (MacTrackRecord (s.tracks[i], (int) i));
    if (! left ("TRAK"))
        b.Chunk ("TRAK", trak);
    auto page = MacArrayHeader ((int) s.pages.size());
    for (size_t i = 0; i < s.pages.size(); ++i)
        page.Bytes (MacPageRecord (s.pages[i], (int) i));
    if (! left ("PAGE"))
        b.Chunk ("PAGE", page);
    if (! left ("LINL"))
        b.Chunk ("LINL", MacArrayHeader ((int) s.systems.size()));
    for (size_t i = 0; i < s.systems.size(); ++i)
        b.Bytes (MacSystemChunks (s.systems[i], (int) i));
    b.Chunk ("BARL", MacArrayHeader ((int) s.bars.size()));
    for (size_t i = 0; i < s.bars.size(); ++i)
        b.Bytes (MacBarChunks (s.bars[i], (int) i));
    if (! left ("PGTX"))
        b.Chunk ("PGTX", TBytes {}.Short (0).Short (3).Long (0).Zeros (12));
    int largest = 0;
    TBytes lyrics;
    for (size_t i = 0; i < s.lyricLines.size(); ++i)
    {
        const auto e = MacLyricElement (s.lyricLines[i], (int) i);
        largest = std::max (largest, e.Size());
        lyrics.Bytes (e);
    }
    if (! left ("LYRC"))
        b.Chunk ("LYRC", MacArrayHeader ((int) s.lyricLines.size(), largest).Bytes (lyrics));
    auto fonts = MacArrayHeader (count (s.fontCount, s.fonts.size()));
    for (const auto& [number, name] : s.fonts)
        fonts.Short (number).Text (name, 32);
    b.Chunk ("FNTS", fonts);
    if (! s.devices.empty())
    {
        TBytes d;
        d.Short (0).Short ((int) s.devices.size()).Long (0);
        for (const auto& [number, name] : s.devices)
            d.Short (number).Short (0).Short (0).Text (name, 32);
        b.Chunk ("ODEV", d);
    }
    return b;
}
} // namespace kantorel::test
