#pragma once
// A plain Standard MIDI File reader of the tests' own, written from the file format and
// sharing nothing with the program's reader: the note-ons (velocity above 0) of each
// channel and the tick of the last event of any track. The corpus table was made with it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kantorel::test
{
struct TPlainMidiCounts
{
    int format = 0, division = 0;
    std::array<int, 16> noteOns {};
    int64_t lastTick = 0; // the latest event of any track, in the file's ticks
};

// Nothing when the file is not a readable format 0 or 1 file with a tick division and at
// least one track, or when a chunk runs past the end of the file.
inline std::optional<TPlainMidiCounts> ReadPlainMidi (const std::vector<uint8_t>& f)
{
    const auto be = [&f] (size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | f[at + (size_t) i];
        return v;
    };
    if (f.size() < 14 || std::string (f.begin(), f.begin() + 4) != "MThd")
        return std::nullopt;
    const uint32_t headerLength = be (4, 4);
    if (headerLength < 6 || 8 + (uint64_t) headerLength > f.size())
        return std::nullopt;
    TPlainMidiCounts c;
    c.format = (int) be (8, 2);
    const int tracks = (int) be (10, 2);
    c.division = (int) be (12, 2);
    if (c.format > 1 || tracks < 1 || c.division == 0 || (c.division & 0x8000) != 0)
        return std::nullopt;
    size_t at = 8 + headerLength;
    int found = 0;
    while (found < tracks && at + 8 <= f.size())
    {
        const bool isTrack = std::string (f.begin() + (long) at, f.begin() + (long) at + 4) == "MTrk";
        const uint64_t length = be (at + 4, 4);
        const size_t start = at + 8;
        if (start + length > f.size())
            return std::nullopt; // a chunk cut short: a damaged file
        const size_t end = (size_t) (start + length);
        at = end;
        if (! isTrack)
            continue;
        ++found;
        size_t p = start;
        int64_t tick = 0;
        int running = 0;
        // A variable-length number of at most four bytes; false when it runs past the end.
        const auto varLen = [&f, &p, end] (uint32_t& v) {
            v = 0;
            for (int i = 0; i < 4; ++i)
            {
                if (p >= end)
                    return false;
                const uint8_t b = f[p++];
                v = (v << 7) | (b & 0x7f);
                if ((b & 0x80) == 0)
                    return true;
            }
            return false;
        };
        while (p < end)
        {
            uint32_t delta = 0;
            if (! varLen (delta) || p >= end)
                break;
            int status = f[p];
            if (status < 0x80)
            {
                if (running == 0)
                    break; // a data byte without a status to run on
                status = running;
            }
            else
                ++p;
            size_t dataBytes = 0;
            if (status == 0xff)
            {
                if (p >= end)
                    break;
                const int type = f[p++];
                uint32_t n = 0;
                if (! varLen (n) || p + n > end)
                    break;
                p += n;
                tick += delta;
                c.lastTick = std::max (c.lastTick, tick);
                if (type == 0x2f)
                    break;
                continue;
            }
            if (status == 0xf0 || status == 0xf7)
            {
                uint32_t n = 0;
                if (! varLen (n) || p + n > end)
                    break;
                p += n;
                tick += delta;
                c.lastTick = std::max (c.lastTick, tick);
                continue;
            }
            if (status >= 0xf1)
                dataBytes = status == 0xf2 ? 2 : (status == 0xf1 || status == 0xf3) ? 1 : 0; // system common
            else
            {
                running = status;
                dataBytes = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
            }
            if (p + dataBytes > end)
                break;
            if ((status & 0xf0) == 0x90 && status < 0xf0 && f[p + 1] > 0)
                ++c.noteOns[(size_t) (status & 0x0f)];
            p += dataBytes;
            tick += delta;
            c.lastTick = std::max (c.lastTick, tick);
        }
    }
    if (found == 0)
        return std::nullopt;
    return c;
}
} // namespace kantorel::test
