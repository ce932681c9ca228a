#pragma once
// Standard MIDI Files built in code, byte by byte, for the MIDI reader, import and writer
// tests: a header, track chunks of (delta, bytes) events, meta events, and a way to read
// what the reader makes of a file.

#include "exchange/MidiFile.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kantorel::test
{
using TBytes = std::vector<uint8_t>;

inline TBytes VarLen (uint32_t v)
{
    TBytes out {(uint8_t) (v & 0x7f)};
    while ((v >>= 7) != 0)
        out.insert (out.begin(), (uint8_t) ((v & 0x7f) | 0x80));
    return out;
}

inline TBytes Be (uint32_t v, int bytes)
{
    TBytes out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back ((uint8_t) (v >> (8 * i)));
    return out;
}

inline TBytes Cat (std::initializer_list<TBytes> parts)
{
    TBytes out;
    for (const auto& p : parts)
        out.insert (out.end(), p.begin(), p.end());
    return out;
}

inline TBytes Header (int format, int tracks, int division, uint32_t length = 6)
{
    return Cat ({{'M', 'T', 'h', 'd'}, Be (length, 4), Be ((uint32_t) format, 2), Be ((uint32_t) tracks, 2),
                 Be ((uint32_t) division, 2)});
}

inline TBytes Meta (int type, const TBytes& data)
{
    return Cat ({{0xff, (uint8_t) type}, VarLen ((uint32_t) data.size()), data});
}
inline TBytes Meta (int type, const std::string& text) { return Meta (type, TBytes (text.begin(), text.end())); }

struct TEv
{
    uint32_t delta;
    TBytes bytes;
};

// A track chunk of the events; End of Track is added unless end is false.
inline TBytes Track (const std::vector<TEv>& events, bool end = true)
{
    TBytes data;
    for (const auto& e : events)
        data = Cat ({data, VarLen (e.delta), e.bytes});
    if (end)
        data = Cat ({data, {0x00, 0xff, 0x2f, 0x00}});
    return Cat ({{'M', 'T', 'r', 'k'}, Be ((uint32_t) data.size(), 4), data});
}

inline TBytes Tempo (uint32_t micros) { return Meta (0x51, Be (micros, 3)); }
inline TBytes TimeSig (int num, int power, int clocks = 24, int bb = 8)
{
    return Meta (0x58, TBytes {(uint8_t) num, (uint8_t) power, (uint8_t) clocks, (uint8_t) bb});
}
inline TBytes KeySig (int sf, int minor = 0) { return Meta (0x59, TBytes {(uint8_t) (int8_t) sf, (uint8_t) minor}); }
inline TBytes On (int channel, int key, int velocity = 64)
{
    return {(uint8_t) (0x90 | channel), (uint8_t) key, (uint8_t) velocity};
}
inline TBytes Off (int channel, int key, int velocity = 0)
{
    return {(uint8_t) (0x80 | channel), (uint8_t) key, (uint8_t) velocity};
}
inline TBytes Program (int channel, int program) { return {(uint8_t) (0xc0 | channel), (uint8_t) program}; }
inline TBytes Control (int channel, int number, int value)
{
    return {(uint8_t) (0xb0 | channel), (uint8_t) number, (uint8_t) value};
}

// The scan of the bytes: the result code and the import state.
struct TScan
{
    CMidiFileData reader;
    TMidiImport state;
    int result = kMidiUnreadable;
    explicit TScan (const TBytes& bytes)
    {
        reader.SetBytes (bytes.data(), bytes.size());
        state.reader = &reader;
        result = ReadMidiHeader (reader, state.header);
        if (result == kMidiOk)
            result = ParseMidiFile (state);
    }
    const TMidiImportTrack& Record (int i) const { return state.tracks[(size_t) i]; }
};

// The events of track n as the reader gives them (End of Track not included).
inline std::vector<TMIDIEvent> ReadTrack (CMidiFileData& reader, int n)
{
    std::vector<TMIDIEvent> out;
    if (! SeekMidiTrack (reader, n))
        return out;
    TMIDIEvent e;
    e.ResetForTrack (1920);
    while (ReadMidiEvent (reader, e) == TMidiRead::kEvent)
        out.push_back (e);
    return out;
}
} // namespace kantorel::test
