#pragma once
// Score files of the old version 2 ("KRP0"/"KRP1"): little-endian records laid out as
// the old program held them, read straight from the file without the chunk reader. A
// first record with the header, a "SCOR" record, the arrays of tracks, pages, systems
// (each with its staves) and measures, then one cell array per track whose item
// records come to the present layout through ConvertOldRecord.
//
// Every count, length and offset is checked against the bytes present; what does not
// fit is TError 3.

#include "settings/ChunkReader.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace kantorel
{
class CScore;
class CBar;
class CLine;
class CPage;
class CStaff;
class CTrack;
class CTrkBar;
struct TMeter;

// The bytes of a version-2 file, read front to back (numbers little-endian); a read
// past the end is TError 3.
class TPcBytes
{
public:
    TPcBytes (const uint8_t* d, size_t n) : data (d), size (n) {}
    size_t Left() const { return size - at; }
    const uint8_t* Take (size_t n)
    {
        if (n > Left())
            ThrowLegacyError (kErrorFormat);
        const auto* p = data + at;
        at += n;
        return p;
    }
    int B() { return *Take (1); }
    int8_t SB() { return (int8_t) *Take (1); }
    int W()
    {
        const auto* p = Take (2);
        return (int16_t) (uint16_t) (p[0] | (p[1] << 8));
    }
    int32_t L()
    {
        const auto* p = Take (4);
        return (int32_t) ((uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24));
    }
    void Skip (size_t n) { Take (n); }
    void Need (int64_t n) const
    {
        if (n < 0 || (uint64_t) n > Left())
            ThrowLegacyError (kErrorFormat);
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// The counts of the "SCOR" record.
struct TPcCounts
{
    int tracks = 0, pages = 0, systems = 0, bars = 0;
};

// The records of the file, each at the stream's position. The element readers check
// their counts against the bytes left and the document (staves per system at most the
// tracks); what does not fit is TError 3.
void ReadPcHeader (CScore& score, TPcBytes& in);
TPcCounts ReadPcScoreRecord (CScore& score, TPcBytes& in);
void ReadPcTrack (CTrack& track, CScore& score, TPcBytes& in);
void ReadPcPage (CPage& page, CScore& score, TPcBytes& in);
void ReadPcSystem (CLine& line, CScore& score, TPcBytes& in);
void ReadPcStaff (CStaff& staff, TPcBytes& in);
void ReadPcMeter (TMeter& meter, TPcBytes& in);
// The measure's fixed part and its beat chart, bar number and jumps; any other item, and
// every record from one whose size is odd, not positive, above 4096 or past the item
// bytes, is passed over.
void ReadPcBar (CBar& bar, CScore& score, TPcBytes& in);
// One cell's stored items, each through ConvertOldRecord, up to the end marker.
void ReadPcCellItems (CTrkBar& cell, TPcBytes& in);

// Reads a version-2 file held in `data` into the score. Returns 0; throws TError 3 for
// a damaged file and 5 for one that needs a later version. The process-wide legacy read
// state is cleared on every exit.
int LoadOldPcScore (CScore& score, const uint8_t* data, size_t size);
int LoadOldPcScore (CScore& score, const juce::File& file);

// True for the first tags of version-2 files.
bool IsOldPcTag (const char tag[4]);
} // namespace kantorel
