#include "exchange/MidiFile.h"

#include <cstring>

namespace kantorel
{
namespace
{
constexpr size_t kHeaderBytes = 14;

uint32_t Be32 (const uint8_t* p)
{
    return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | (uint32_t) p[3];
}
int Be16 (const uint8_t* p) { return (p[0] << 8) | p[1]; }

// The offset of the first chunk after the header.
size_t FirstChunk (const CMidiFileData& reader)
{
    const uint64_t extra = reader.header.length > 6 ? (uint64_t) reader.header.length - 6 : 0;
    return (size_t) std::min<uint64_t> (kHeaderBytes + extra, (uint64_t) reader.Size());
}

// The number of data bytes of a system common or real-time status.
int SystemDataBytes (int status)
{
    if (status == 0xf2)
        return 2;
    if (status == 0xf1 || status == 0xf3)
        return 1;
    return 0;
}
} // namespace

void TMIDIEvent::ResetForTrack (int measureLengthClocks)
{
    *this = TMIDIEvent {};
    measureLength = measureLengthClocks;
}

bool MidiEventOpensBar (const TMIDIEvent& e, bool endOfTrack)
{
    const int64_t end = e.measureStart + std::max (1, e.measureLength);
    if (e.clock != end)
        return e.clock > end;
    // What only ends something (a note, the track) on the barline belongs to the bar before.
    const bool noteOff = e.Kind() == 0x80 || (e.Kind() == 0x90 && e.data2 == 0);
    return ! endOfTrack && ! noteOff;
}

void CMidiFileData::SetBytes (const void* bytes, size_t size)
{
    block.replaceAll (bytes, size);
    cursor = chunkEnd = 0;
}

bool CMidiFileData::LoadFile (const juce::File& f)
{
    file = f;
    block.reset();
    cursor = chunkEnd = 0;
    return f.existsAsFile() && f.loadFileAsData (block);
}

int ReadMidiHeader (CMidiFileData& reader, TMidiHeader& header)
{
    header = TMidiHeader {};
    if (reader.Size() < kHeaderBytes)
        return kMidiUnreadable;
    const auto* p = reader.Bytes();
    if (std::memcmp (p, "MThd", 4) != 0)
        return kMidiUnreadable;
    header.length = Be32 (p + 4);
    header.format = Be16 (p + 8);
    header.tracks = Be16 (p + 10);
    header.division = Be16 (p + 12);
    reader.header = header;
    return header.length < 6 ? kMidiUnreadable : kMidiOk;
}

bool IsUsableMidiHeader (const TMidiHeader& h)
{
    if (h.length < 6 || (h.format != 0 && h.format != 1) || h.tracks < 1)
        return false;
    if (! h.IsSmpte())
        return h.division > 0;
    const int frames = -(int) (int8_t) (h.division >> 8);
    return (frames == 24 || frames == 25 || frames == 29 || frames == 30) && (h.division & 0xff) > 0;
}

namespace
{
// Walks the chunks from the first one; calls visit (start of data, length) for each
// "MTrk" chunk until it answers false. Stops at a chunk that runs past the file.
template <typename Visit>
void WalkTrackChunks (const CMidiFileData& reader, Visit visit)
{
    const uint64_t size = reader.Size();
    uint64_t at = FirstChunk (reader);
    const auto* p = reader.Bytes();
    while (at + 8 <= size)
    {
        const uint64_t length = Be32 (p + at + 4);
        const uint64_t data = at + 8;
        if (data + length > size)
            return;
        if (std::memcmp (p + at, "MTrk", 4) == 0 && ! visit ((size_t) data, (size_t) length))
            return;
        at = data + length;
    }
}
} // namespace

bool SeekMidiTrack (CMidiFileData& reader, int n)
{
    reader.runningStatus = 0;
    reader.trackDamaged = false;
    if (n < 0 || reader.Size() < kHeaderBytes)
        return false;
    int index = 0;
    bool found = false;
    WalkTrackChunks (reader,
                     [&] (size_t data, size_t length)
                     {
                         if (index++ < n)
                             return true;
                         reader.cursor = data;
                         reader.chunkEnd = data + length;
                         found = true;
                         return false;
                     });
    if (! found)
        reader.cursor = reader.chunkEnd = 0;
    return found;
}

int CountMidiTracks (const CMidiFileData& reader)
{
    int count = 0;
    if (reader.Size() >= kHeaderBytes)
        WalkTrackChunks (reader,
                         [&] (size_t, size_t)
                         {
                             ++count;
                             return true;
                         });
    return count;
}

bool ReadMidiVarLen (const uint8_t* bytes, size_t& at, size_t end, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (at >= end)
            return false;
        const uint8_t b = bytes[at++];
        value = (value << 7) | (b & 0x7fu);
        if ((b & 0x80) == 0)
            return true;
    }
    return false; // a fifth byte would be needed: not a quantity of the format
}

TMidiRead ReadMidiEvent (CMidiFileData& reader, TMIDIEvent& e)
{
    const auto* p = reader.Bytes();
    const size_t end = std::min (reader.chunkEnd, reader.Size());
    size_t at = reader.cursor;
    auto damaged = [&reader]
    {
        reader.trackDamaged = true;
        return TMidiRead::kEnd;
    };
    if (p == nullptr || at >= end)
        return TMidiRead::kEnd;
    uint32_t delta = 0;
    if (! ReadMidiVarLen (p, at, end, delta))
        return damaged();
    if (at >= end)
        return damaged();

    // Status: a byte with bit 7 set, else the running status of the track.
    int status = p[at];
    if ((status & 0x80) != 0)
        ++at;
    else if (reader.runningStatus != 0)
        status = reader.runningStatus;
    else
        return damaged(); // a data byte with no status before it

    e.metaType = 0;
    e.length = 0;
    e.data1 = e.data2 = 0;
    e.data = nullptr;
    if (status == 0xff)
    {
        if (at >= end)
            return damaged();
        const int type = p[at++];
        uint32_t length = 0;
        if (! ReadMidiVarLen (p, at, end, length) || (uint64_t) at + length > end)
            return damaged();
        e.metaType = type;
        e.length = length;
        e.data = p + at;
        at += length;
    }
    else if (status == 0xf0 || status == 0xf7)
    {
        uint32_t length = 0;
        if (! ReadMidiVarLen (p, at, end, length) || (uint64_t) at + length > end)
            return damaged();
        e.length = length;
        e.data = p + at;
        at += length;
    }
    else if (status >= 0xf1)
    {
        // System common and real-time bytes do not belong in a file; they are stepped
        // over with their own data bytes. A system common message ends running status.
        const int n = SystemDataBytes (status);
        if (at + (size_t) n > end)
            return damaged();
        e.data = p + at;
        e.data1 = n > 0 ? (uint8_t) (p[at] & 0x7f) : 0;
        e.data2 = n > 1 ? (uint8_t) (p[at + 1] & 0x7f) : 0;
        at += (size_t) n;
        if (status <= 0xf7)
            reader.runningStatus = 0;
    }
    else
    {
        const int n = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
        if (at + (size_t) n > end)
            return damaged();
        e.data = p + at;
        e.data1 = (uint8_t) (p[at] & 0x7f);
        e.data2 = n > 1 ? (uint8_t) (p[at + 1] & 0x7f) : 0;
        at += (size_t) n;
        reader.runningStatus = status;
    }
    e.status = status;

    // Delta ticks to clocks, the remainder carried so that no time is lost.
    const int division = reader.header.TicksPerQuarter();
    const int64_t scaled = (int64_t) delta * e.clockScale;
    e.clock += scaled / division;
    e.remainder += scaled % division;
    if (e.remainder >= division)
    {
        e.clock += 1;
        e.remainder -= division;
    }
    reader.cursor = at;
    return status == 0xff && e.metaType == 0x2f ? TMidiRead::kEndOfTrack : TMidiRead::kEvent;
}

juce::String MidiText (const uint8_t* data, size_t length, size_t maxBytes)
{
    if (data == nullptr)
        return {};
    size_t n = 0;
    while (n < length && data[n] != 0)
        ++n;
    const auto* chars = reinterpret_cast<const char*> (data);
    if (juce::CharPointer_UTF8::isValidString (chars, (int) std::min<size_t> (n, INT32_MAX)))
    {
        if (n > maxBytes)
        {
            n = maxBytes;
            // Back to the start of a character.
            while (n > 0 && (data[n] & 0xc0) == 0x80)
                --n;
        }
        return juce::String (juce::CharPointer_UTF8 (chars), n);
    }
    n = std::min (n, maxBytes);
    juce::String out;
    out.preallocateBytes (n * 2);
    for (size_t i = 0; i < n; ++i)
        out += (juce::juce_wchar) data[i];
    return out;
}
} // namespace kantorel
