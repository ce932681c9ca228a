// The track record of the older binary score files ("TRAK").
#include "model/Score.h"
#include "model/Track.h"
#include "settings/ChunkReader.h"
#include "settings/TrackImageLibrary.h"
#include "util/TextFunctions.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// Fills a track from the older binary layout, one field after another, so each read and skip must
// keep its order and width or all later fields shift. ReadLegacy resets the track through InitNew,
// then overwrites what the record holds, with the file version deciding on the chunk frame and the
// later fields. Names are read as raw bytes and go through ConvertStoredName afterwards. A missing
// chunk or an impossible record count ends in ThrowLegacyError.
constexpr int kArticulationSlots = 64; // slots an articulation record may name
constexpr int kArticulationRecordBytes = 32;
// Indexed by the stored head, 0 to 15. Several stored heads share a result, 6 and 7 both giving 3,
// so the mapping cannot be reversed.
constexpr uint8_t kHeadMap[16] = { 0, 1, 2, 4, 4, 10, 3, 3, 11, 11, 12, 12, 13, 13, 14, 14 };

// A stored name: Latin-1, zero-terminated within its field (a control character ends
// it too), commas written as "\" when asked; kept as UTF-8.
void ConvertStoredName (char* field, int size, bool commas = true)
{
    // The last byte is given up to the terminator, so a full field loses its final character.
    field[size - 1] = 0;
    for (int i = 0; i < size && field[i] != 0; ++i)
    {
        // Without the cast, accented Latin-1 letters would be negative where char is signed and
        // would end the name.
        if ((uint8_t) field[i] < 0x20)
        {
            std::memset (field + i, 0, (size_t) (size - i));
            break;
        }
        // SplitInstrumentPath breaks lines at the backslash, so "Horn,F" becomes a label of two
        // lines.
        if (commas && field[i] == ',')
            field[i] = '\\';
    }
    Latin1ToUtf8 (field, size);
}
} // namespace

void CTrack::ReadLegacy (CScore& owner, CChunkReader& reader)
{
    const int keepIndex = index;
    InitNew (&owner, keepIndex);
    const int version = reader.GetFileVersion();
    const int release = LegacyRead().release;
    // Version 921 has the chunk frame although it is below 1024; it still skips the fields read
    // under version >= 1024.
    const bool chunked = version >= 1024 || version == 921;
    if (chunked && ! reader.OpenChunk ("TRAK"))
        ThrowLegacyError (kErrorFormat);

    reader.ReadBytes (name, 32);
    reader.ReadBytes (abbr, 32);
    // A stored 0 becomes 25 here and -75 for the vertical offset; the abbreviation is shifted
    // alike.
    nameHOffset = reader.ReadScaledShort() + 25;
    nameVOffset = reader.ReadScaledShort() - 75;
    abbrHOffset = reader.ReadScaledShort() + 25;
    abbrVOffset = reader.ReadScaledShort() - 75;
    reader.Skip (2); // two values the current track has no place for
    displayFlags = 0;
    // The order of this table is the order of the bytes in the record.
    constexpr uint8_t kShown[7] = { kShowName, kShowAbbr, kShowVoices, kTransposed, kPlay, kMute, kSolo };
    for (auto bit : kShown)
        if (reader.ReadByte() != 0)
            displayFlags = (uint8_t) (displayFlags | bit);
    reader.Skip (1);
    sourceBus = 0;
    groupBus = -1;
    staffFlags = reader.ReadByte() != 0 ? kHideKeySigs : 0;
    SetNumVoices (reader.ReadUByte()); // at most the eight voices a track has
    const int type = reader.ReadUByte();
    // Stored 1 becomes 3, the type that keeps its stored drum map at the end of this method, and
    // stored 2 becomes 4.
    trackType = type == 1 ? 3 : type == 2 ? 4 : type;
    ksEnharmonic = reader.ReadUByte();
    // Before release 21 of version 1040, bit 1 also switches on bit 2, so a stored 1 becomes 3.
    if ((version < 1040 || (version == 1040 && release < 21)) && (ksEnharmonic & 1) != 0)
        ksEnharmonic = (uint8_t) (ksEnharmonic | 2);
    reader.Skip (1);
    transposeSteps = reader.ReadByte();
    rangeHigh = reader.ReadUByte();
    rangeLow = reader.ReadUByte();
    clef = reader.ReadUByte();
    transposeClef = reader.ReadUByte();
    SetKey (reader.ReadUByte());
    const int pct = reader.ReadUByte();
    SetScale (pct);
    // A scale of 100 percent gives size 24, and 75 percent gives 18.
    staffSize = (uint8_t) std::min (pct * 24 / 100, 255);
    drawFlags = 0;
    for (int i = 0; i < 8; ++i)
        if (reader.ReadByte() != 0)
            drawFlags = (uint8_t) (drawFlags | (1 << i));
    capo = reader.ReadUByte();
    numStrings = (uint8_t) std::min<int> (reader.ReadUByte(), 8);
    lineMap = (uint16_t) reader.ReadShort();
    for (auto& t : tunings)
        t = reader.ReadUByte();
    for (auto& v : voices)
    {
        reader.Skip (2);
        v.deviceId = reader.ReadShort();
        reader.Skip (1);
        v.channel = (uint8_t) (reader.ReadUByte() & 0x0f);
        v.volume = (int8_t) reader.ReadUByte();
        v.pitch = reader.ReadByte();
        // Stored pan is centred on 0 and the track's on 64: -64 becomes 0 and 63 becomes 127.
        v.pan = (int8_t) std::clamp (reader.ReadByte() + 64, 0, 127);
        reader.Skip (3);
        v.patchId = reader.ReadLong();
    }
    for (auto& s : stemDirection)
        s = reader.ReadByte();
    // The record holds the map by column, 16 positions, then 16 heads, pitches and voices, so it
    // is read whole before entries are filled.
    int8_t drum[4][16] {};
    for (auto& row : drum)
        for (auto& b : row)
            b = reader.ReadByte();
    for (int i = 0; i < 16; ++i)
    {
        drumMap[i].staffPos = drum[0][i];
        const int h = drum[1][i];
        drumMap[i].head = (int16_t) (h >= 0 && h < 16 ? kHeadMap[h] : h);
        drumMap[i].pitch = drum[2][i];
        drumMap[i].voice = drum[3][i];
    }
    // The volume was stored through int8_t, so 255 is held as -1 and needs the cast to be
    // recognised.
    if ((uint8_t) voices[0].volume == 255)
        voices[0].volume = 96;
    std::memset (voiceNames, 0, sizeof (voiceNames));

    if (version >= 1024)
    {
        for (auto& v : voiceNames)
            reader.ReadBytes (v, kNameBytes);
        for (auto& v : voiceNames)
            ConvertStoredName (v, kNameBytes, false);
        reader.Skip (2 * 2);
        if (version >= 1026)
        {
            reader.ReadShort();
            const int count = reader.ReadShort();
            // Each record names one of the stored slots: more than those, or more than
            // the chunk holds, is a damaged file.
            if (count < 0 || count > kArticulationSlots
                || (reader.IsInChunk() && count * kArticulationRecordBytes > reader.BytesLeft()))
                ThrowLegacyError (kErrorFormat);
            // The records are not kept; the count serves to step over them, 96 bytes for three.
            reader.Skip (count * kArticulationRecordBytes);
        }
        if (version >= 1280)
        {
            if (reader.ReadByte() != 0)
                staffFlags = (uint8_t) (staffFlags | kHideGuitarFrames);
            reader.Skip (1);
            uniqueId = reader.ReadShort();
        }
    }
    if (chunked)
        reader.EndChunk();

    ConvertStoredName (name, kNameBytes);
    ConvertStoredName (abbr, kNameBytes);
    // The name must be converted by now, as it is read here as UTF-8.
    imageIndex = InstrumentRowFromName (juce::String::fromUTF8 (name), voices[0].patchId & 0xff, -1);
    // This has to follow the drum map loop, since the default map is meant to replace what was
    // read for other types.
    if (trackType != 3)
        LoadDefaultDrumMap();
}
} // namespace kantorel
