#pragma once
// The track image library: the instrument-table row that best fits a track's name or an
// instrument sound's sound key, the distinct pictures the picture chooser offers, and the
// name and picture of a row. A track stores the chosen row index as its picture.

#include "settings/InstrumentTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kantorel
{
// Up to 8 component codes, zero-terminated when shorter.
using TSoundKey = std::array<int16_t, 8>;

// The key of a sound id: per character at position p, "." moves to the next component
// (at most 8), a space is skipped, any other character adds its code plus p (16-bit).
TSoundKey BuildSoundKey (const juce::String& soundId);
// The number of leading non-zero codes.
int SoundKeyLength (const TSoundKey& key);

#pragma pack(push, 2)
struct TSoundKeyRecord
{
    uint8_t valid;
    int16_t rowIndex;
    int16_t code;
    char name[32];
    char name2[32];
    char soundId[64];
};
#pragma pack(pop)
static_assert (sizeof (TSoundKeyRecord) == 134);

struct TrackImageState
{
    std::vector<TSoundKeyRecord> records; // filled when the main view is built
    std::vector<int> pictures;            // rebuilt each time the picture chooser opens

    int RecordCount() const { return (int) records.size(); }
    int AppendRecord (const TSoundKeyRecord& r);
    // A copy of the record at an index; a zeroed (invalid) record outside the list.
    TSoundKeyRecord RecordAt (int index) const;
    void Reset() { *this = TrackImageState{}; }
};
TrackImageState& TrackImages();

// The row for a track name, its program and (drum channel) drum key, else -1.
int InstrumentRowFromName (const juce::String& name, int program, int drumKey);
// The row whose sound id best matches the key, or -1.
int TrackImageFromSoundKey (const TSoundKey& key);
// Refills the picture list: per family 0, 1, 2, 3, 5 .. 10, the rows of new pictures.
void BuildPictureList();
// Refills the sound-key records from the table, rows in order.
void BuildSoundKeyRecords();
// The row's picture resource name / display name; empty outside the table's rows.
juce::String GetInstrumentPicture (int row);
juce::String GetInstrumentName (int row);
} // namespace kantorel
