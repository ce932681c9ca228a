#include "items/ItemLegacy.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Meter.h"
#include "settings/ChunkReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kStoredHeader = 4;      // length, type code, scale
constexpr int kStoredBarFields = 6;   // flag bytes, clock, slot
constexpr int kColourPosition = 18;   // the colour and playback offset bytes
constexpr int kGuitarFrameType = 40;

int BigEndian16 (const uint8_t* p) { return (int16_t) (uint16_t) ((p[0] << 8) | p[1]); }

// MIDI data items: their slot bytes are two data bytes.
bool IsMidiDataType (int type) { return type >= 170 && type <= 175; }
// Items whose old layout lacked the colour bytes.
bool LacksColourBytes (int type) { return type < 170 || (type >= 176 && type <= 254); }

bool IsStoredType (int type) { return (type >= 8 && type <= 175) || type == kEndMarkerType; }
} // namespace

uint8_t ConvertStoredBits (uint8_t stored, std::initializer_list<int> widths)
{
    int from = 8; // stored fields from the top down
    int to = 0;   // current fields from the bottom up
    uint8_t out = 0;
    for (const int w : widths)
    {
        from -= w;
        const int mask = (1 << w) - 1;
        out = (uint8_t) (out | (((stored >> from) & mask) << to));
        to += w;
    }
    return out;
}

uint8_t StoreCurrentBits (uint8_t current, std::initializer_list<int> widths)
{
    int from = 0;
    int to = 8;
    uint8_t out = 0;
    for (const int w : widths)
    {
        to -= w;
        const int mask = (1 << w) - 1;
        out = (uint8_t) (out | (((current >> from) & mask) << to));
        from += w;
    }
    return out;
}

void InsertBytes (CScoreItem& record, int at, int n, int room)
{
    const int size = record.size;
    if (at < kRecordHeaderSize || at > size || n < 0 || size + n > std::min (room, kMaxItemSize))
        ThrowLegacyError (kErrorFormat);
    if (n == 0)
        return;
    auto* bytes = record.Bytes();
    std::memmove (bytes + at + n, bytes + at, (size_t) (size - at));
    std::memset (bytes + at, 0, (size_t) n);
    record.size = (int16_t) (size + n);
}

int LegacyFileVersion (int fixupLevel)
{
    const int loading = LegacyRead().fileVersion;
    return loading > 0 ? loading : fixupLevel;
}

void UpgradeLegacyBarItem (CBarItem& item, int room)
{
    const auto& state = LegacyRead();
    if (state.fileVersion >= 768)
        return;
    // Flags A kept only its first bit; the second was the mute flag.
    if ((item.flags1 & 0x02) != 0)
        item.Ops().SetMuted (item, true);
    item.flags1 = (uint8_t) (item.flags1 & 0x01);
    if (state.oldMac && LacksColourBytes (item.type))
    {
        InsertBytes (item, kColourPosition, 2, room);
        item.colour = 0;
        item.playOffset = 0;
    }
}

void FixupLegacyBarItem (CBarItem& item, int version, int room)
{
    if (! LegacyRead().oldMac && version < 768 && LacksColourBytes (item.type))
        InsertBytes (item, kColourPosition, 2, room);
}

namespace
{
CBarItem& ReadIntoRecord (const uint8_t* stored, int available, uint8_t* scratch, int room, int& consumed, bool* frames)
{
    if (available < kStoredHeader || room < kBarItemHeaderSize)
        ThrowLegacyError (kErrorFormat);
    const auto& state = LegacyRead();
    const int length = BigEndian16 (stored);
    const int type = stored[2];
    int size = length + 4;
    if (size <= 0 || ! IsStoredType (type))
        ThrowLegacyError (kErrorFormat);

    std::memset (scratch, 0, (size_t) room);
    auto& item = *reinterpret_cast<CBarItem*> (scratch);
    item.type = (uint8_t) type;
    item.scalePct = stored[3];
    if (type == kEndMarkerType)
    {
        // The end of a buffer: only its header counts.
        item.size = (int16_t) kBarItemHeaderSize;
        consumed = std::min (available, std::max (StoredBytesOfLength (length), kStoredHeader));
        return item;
    }

    const int storedBytes = StoredBytesOfLength (length);
    const int fields = kStoredHeader + kStoredBarFields + (state.pre40 ? 0 : 2);
    if (storedBytes < fields || storedBytes > available)
        ThrowLegacyError (kErrorFormat);
    if (state.pre40)
        size += 2; // the record gains the colour bytes it lacks
    if (size > room)
        ThrowLegacyError (kErrorFormat);
    consumed = storedBytes;

    // The bar-item fields.
    const uint8_t* p = stored + kStoredHeader;
    const uint8_t flagsA = ConvertStoredBits (p[0], { 1, 1, 6 });
    item.flags1 = (uint8_t) (flagsA & ~CBarItem::kStaffMask);
    item.flags2 = (uint8_t) (ConvertStoredBits (p[1], { 1, 1, 1, 1, 1, 3 }) & ~(CBarItem::kSelectedBit | CBarItem::kTransientBit));
    item.clock = (int16_t) BigEndian16 (p + 2);
    if (state.oldMac && IsMidiDataType (type))
        std::memcpy (&item.slot, p + 4, 2); // two data bytes in their stored order
    else
        item.slot = (int16_t) BigEndian16 (p + 4);
    if (! state.pre40)
    {
        item.colour = p[6];
        item.playOffset = (int8_t) p[7];
    }
    // The class's own fields behind the fixed part, as the old layout had them.
    const int body = storedBytes - fields;
    if (body > 0)
        std::memcpy (scratch + kBarItemHeaderSize, stored + fields, (size_t) std::min (body, room - kBarItemHeaderSize));
    // The record keeps what it read: a record shorter than its class grows to it with zero
    // bytes (the scratch is zeroed), never with the class's defaults.
    item.size = (int16_t) std::max (size, kBarItemHeaderSize);
    const int fixedSize = FixedSizeOfType (item);
    if (fixedSize > room)
        ThrowLegacyError (kErrorFormat);
    item.size = (int16_t) std::max<int> (item.size, (fixedSize + 1) & ~1);

    if (frames != nullptr && type == kGuitarFrameType)
        *frames = true;
    // Revive as the class of the type code; a record shorter than its class grows to it.
    auto* revived = ConstructItemByType (type, &item, room);
    if (revived == nullptr || item.size <= 0 || item.size > room)
        ThrowLegacyError (kErrorFormat);
    const auto& ops = item.Ops();
    ops.SetMuted (item, (flagsA & 0x02) != 0);
    if (item.IsDeleted())
        return item; // a code the program has no class for: the caller drops it

    if (item.size > kBarItemHeaderSize)
    {
        ops.SetStaff (item, 0);
        UpgradeLegacyBarItem (item, room);
        ops.UpgradeLegacy (item);
    }
    if (item.size > 0)
    {
        const int version = state.pre40 ? 768 : 1024;
        FixupLegacyBarItem (item, version, room);
        ops.UpgradeLegacyData (item, version);
    }
    const int fixed = FixedSizeOfType (item);
    const int computed = ops.ComputeSize (item);
    const int whole = (std::max (fixed, computed) + 1) & ~1;
    if (whole <= 0 || whole > room)
        ThrowLegacyError (kErrorFormat);
    item.size = (int16_t) whole;
    return item;
}
} // namespace

CBarItem& ReadLegacyBarItem (const uint8_t* stored, int available, uint8_t* scratch, int room, int& consumed,
                             bool* frames)
{
    if (room >= kMaxItemSize)
        return ReadIntoRecord (stored, available, scratch, kMaxItemSize, consumed, frames);
    // The class conversions may use a whole scratch record on the way: a smaller room
    // takes the result only when it fits.
    if (room < kBarItemHeaderSize)
        ThrowLegacyError (kErrorFormat);
    alignas (8) std::array<uint8_t, kMaxItemSize> whole {};
    auto& item = ReadIntoRecord (stored, available, whole.data(), kMaxItemSize, consumed, frames);
    if (item.size > room)
        ThrowLegacyError (kErrorFormat);
    std::memcpy (scratch, whole.data(), (size_t) room);
    return *reinterpret_cast<CBarItem*> (scratch);
}
} // namespace kantorel

namespace kantorel
{
static_assert (offsetof (TMeter, secondaryPat32) - offsetof (TMeter, compTop) == 11, "the stored patterns are 12 bytes in a row");

void TMeter::ReadLegacy (CChunkReader& reader)
{
    topNum = reader.ReadUByte();
    botNum = reader.ReadUByte();
    unitSpace = (uint8_t) std::min (reader.ReadUByte() * 4, 255);
    numPulses = reader.ReadUByte();
    beatClocks = reader.ReadShort();
    barClocks = reader.ReadShort();
    accentedClocks = reader.ReadShort();
    unAccentedClocks = reader.ReadShort();
    setFlag (kCommonTime, (reader.ReadUByte() & 1) != 0);
    setFlag (kCutTime, (reader.ReadUByte() & 1) != 0);
    setFlag (kAlternateFont, reader.ReadUByte() != 0);
    color = reader.ReadUByte();
    for (int i = 0; i < 8; ++i)
        setShowFlag ((uint8_t) (1 << i), reader.ReadUByte() != 0);
    reader.ReadBytes (compTop, 12);
    // The values steer counting and beaming: held to what the score file's reader keeps.
    if (numPulses > topNum)
        numPulses = 0;
    for (auto& v : compTop)
        v = std::min<uint8_t> (v, 99);
    for (auto& v : compBot)
        if (v < 2 || v > 64 || (v & (v - 1)) != 0)
            v = 0;
    for (auto& v : beamPat)
        v = std::min<uint8_t> (v, 32);
    secondaryPat = std::min<uint8_t> (secondaryPat, 64);
    secondaryPat32 = secondaryPat32 == 0 ? 8 : std::min<uint8_t> (secondaryPat32, 64);
    if (! IsValidMeter (topNum, botNum))
        return; // the caller keeps the measure's own meter
    // The width as the present meter computes it (the XML reader derives the same, so a
    // saved score reopens to the same record).
    GetWidth();
}
} // namespace kantorel
