#pragma once
// Score files of the old Mac version ("KRDC"): a big-endian chunk stream whose arrays of
// tracks, pages, systems and lyric lines sit in one chunk each, with bit fields stored
// from the most significant bit down. The whole file is read into memory; every chunk,
// count, record size and copy is checked against the bytes present and the record that
// receives it. Titles, the page-text chunk and plug-ins of such files are not read. Chord
// symbols become the chord library's guitar frames, and are dropped when it has none.

#include "items/LyricLine.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kantorel
{
class CScore;
class CBar;
class CLine;
class CPage;
class CStaff;
class CTrack;
struct TMeter;

// A chunk body (or any span of bytes), read front to back, big-endian. As in the chunk
// reader's chunk mode, a value the span no longer holds reads as 0.
class TMacBytes
{
public:
    TMacBytes() = default;
    TMacBytes (const uint8_t* d, size_t n) : data (d), size (n) {}
    size_t Left() const { return size - at; }
    size_t Position() const { return at; }
    const uint8_t* Here() const { return data + at; }
    bool Has (int64_t n) const { return n >= 0 && (uint64_t) n <= Left(); }
    int B();
    int8_t SB() { return (int8_t) B(); }
    int W();
    int32_t L();
    // An old coordinate (1/288 inch) in page units.
    int Oc();
    void Skip (size_t n) { at += std::min (n, Left()); }
    // Copies n bytes (zeros for those the span lacks).
    void Read (uint8_t* out, size_t n);

private:
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

// The array header of the chunk-held arrays: first value, count, third value.
struct TMacArrayHeader
{
    int first = 0, count = 0;
    int32_t third = 0;
};

// The record readers, each reading one record from `in` (a span too short reads zeros).
void ReadMacTrack (CTrack& track, CScore& score, TMacBytes& in);
void ReadMacPage (CPage& page, CScore& score, TMacBytes& in);
void ReadMacStaff (CStaff& staff, TMacBytes& in);
void ReadMacMeter (TMeter& meter, TMacBytes& in);
// The lyric lines of a "LYRC" body (array header, then the elements). False for an
// element whose size, text length, font or syllable counts do not fit the element or
// the scratch record the header allows.
bool ReadMacLyricLines (CScore& score, TMacBytes& body, std::vector<CLyricLine>& lines);

// Reads an old Mac file held in `data` into the score. Returns 0, or 10 when a chunk the
// file needs is missing or does not fit; throws TError 3 for a file that is not one
// ("KRDC" missing) or a damaged item record and 5 for one that needs a later version.
// The process-wide legacy read state and the old-Mac reading flag are cleared on every
// exit.
int LoadOldMacScore (CScore& score, const uint8_t* data, size_t size);
int LoadOldMacScore (CScore& score, const juce::File& file);
} // namespace kantorel
