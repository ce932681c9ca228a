#include "items/ItemTypes.h"

#include "items/BarItem.h"
#include "items/ItemOps.h"

#include <array>
#include <cstring>

namespace kantorel
{
namespace
{
// Code that a record revived from an out-of-range or unfitting code carries: unlisted.
constexpr int kUnlistedType = 254;

// Old layout: the kind byte right after the clock and slot words.
constexpr int kLegacyKindOffset = 18;
// Today's layout: the first byte after the bar-item header.
constexpr int kKindOffset = kBarItemHeaderSize;

constexpr TItemTypeInfo kRows[] = {
    {0, 200, "CPage", true},
    {1, 140, "System", true},
    {2, 312, "CStaff", true},
    {3, 5976, "CTrack", true},
    {4, 80, "CTrkBar", true},
    {8, 240, "Bar", true},
    {9, 30, "BeatChart", true},
    {10, 54, "BarNumber", true},
    {11, 86, "Jumper", true},
    {12, 76, "PageText", true},
    {13, 54, "", true},
    {14, 66, "CSuffix", true},
    {15, 28, "Meter", true},
    {16, 50, "Beam", true},
    {17, 36, "Chord", true},
    {18, 24, "Clef", true},
    {19, 132, "Crescendo", true},
    {20, 46, "Dynamic", true},
    {21, 102, "Glissando", true},
    {22, 70, "Symbol", true},
    {23, 30, "KeySignature", true},
    {24, 44, "Lyric", true},
    {25, 98, "Ottava", true},
    {26, 0, "Picture", true},
    {27, 106, "Slur", true},
    {28, 122, "Tempo", true},
    {29, 76, "Text", true},
    {30, 52, "Tie", true},
    {31, 64, "Tuplet", true},
    {32, 76, "Graphic", true},
    {33, 90, "Bend", true},
    {34, 92, "Barre", true},
    {35, 90, "Pedal", true},
    {36, 90, "Group", true},
    {37, 84, "Expression", true},
    {38, 34, "HarpPedal", true},
    {39, 26, "MultiRest", true},
    {40, 120, "GuitarFrame", true},
    {48, 30, "Jumper", true},
    {49, 86, "TextJumper", true},
    {50, 114, "Ending", true},
    {51, 120, "HitPoint", true},
    {64, 76, "Graphic", true},
    {65, 76, "GraphicRect", true},
    {66, 78, "GraphicRoundRect", true},
    {67, 76, "GraphicOval", true},
    {68, 76, "GraphicLine", true},
    {69, 84, "GraphicCurve", true},
    {70, 76, "GraphicWedge", true},
    {80, 36, "GraphicImage", true},
    {112, 44, "RawNote", true},
    {128, 26, "Rest", true},
    {144, 44, "Note", true},
    {170, 20, "AfterTouch", true},
    {171, 20, "Controller", true},
    {172, 20, "PatchChange", true},
    {173, 20, "ChannelPressure", true},
    {174, 20, "PitchBend", true},
    {175, 20, "", true},
    {224, 56, "PartAlter", true},
    {228, 28, "LineBreak", true},
    {255, 20, "EOB", true},
};

constexpr TItemTypeInfo kUnlisted{-1, 0, "", false};

constexpr std::array<TItemTypeInfo, 256> MakeTable()
{
    std::array<TItemTypeInfo, 256> table{};
    for (int code = 0; code < 256; ++code)
        table[(size_t) code] = {code, 0, "", false};
    for (const auto& row : kRows)
        table[(size_t) row.code] = row;
    return table;
}

constexpr std::array<TItemTypeInfo, 256> kTable = MakeTable();

static_assert (kTable[16].fixedSize == 50 && kTable[19].fixedSize == 132 && kTable[255].fixedSize == 20);
static_assert (!kTable[41].listed && !kTable[254].listed);

int GraphicSizeOfSubtype (int subtype)
{
    return subtype == 1 ? 78 : subtype == 4 ? 84 : 76;
}

int JumpCodeOfKind (int kind)
{
    return (kind == 9 || kind == 10) ? 50 : kind == 8 ? 48 : 49;
}

int GraphicCodeOfKind (int kind)
{
    return (kind >= 0 && kind <= 4) ? 65 + kind : 64;
}

// Turns the record into a deleted bare bar item of a size that fits the room.
CScoreItem* MakeDeletedBare (CScoreItem* record, int code, int storedSize, int room)
{
    int size = storedSize;
    if (size < kBarItemHeaderSize || size > room || (size & 1) != 0)
        size = kBarItemHeaderSize;
    record->SetType (code >= 0 && code <= 255 && !kTable[(size_t) code].listed ? code : kUnlistedType);
    record->SetSize (size);
    static_cast<CBarItem*> (record)->MarkDeleted();
    return record;
}
} // namespace

const TItemTypeInfo& ItemTypeInfo (int code)
{
    if (code < 0 || code > 255)
        return kUnlisted;
    return kTable[(size_t) code];
}

bool IsListedType (int code)
{
    return ItemTypeInfo (code).listed;
}

int TypeCodeOfName (const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    if (name == "Decrescendo")
        return 19;
    for (const auto& row : kRows)
        if (row.code != 11 && row.code != 32 && name == row.name)
            return row.code;
    return -1;
}

int FixedSizeOfType (const CScoreItem& record)
{
    const int code = record.GetType();
    if (code == 11)
    {
        const int kind = record.GetSize() > kKindOffset ? record.Bytes()[kKindOffset] : -1;
        return (kind == 9 || kind == 10) ? 114 : kind == 8 ? 30 : 86;
    }
    if (code == 32 || code == 64)
        return GraphicSizeOfSubtype (record.Ops().GetSubtype (record));
    return ItemTypeInfo (code).fixedSize;
}

CScoreItem* ConstructItemByType (int code, CScoreItem* record, int room)
{
    if (record == nullptr || room < kBarItemHeaderSize)
        return nullptr;
    room = std::min (room, (int) kMaxItemSize) & ~1;
    const int stored = record->GetSize();

    if (!IsListedType (code))
        return MakeDeletedBare (record, code, stored, room);

    if (code == kEndMarkerType)
    {
        WriteEndMarker (record, static_cast<CBarItem*> (record)->clock);
        return record;
    }

    int finalCode = code;
    if (code == 11)
        finalCode = JumpCodeOfKind (record->Bytes()[kLegacyKindOffset]);
    else if (code == 32)
        finalCode = GraphicCodeOfKind (record->Bytes()[kLegacyKindOffset]);
    record->SetType (finalCode);

    const int fixed = std::max (FixedSizeOfType (*record), (int) kRecordHeaderSize);
    if (fixed > room)
        return MakeDeletedBare (record, kUnlistedType, stored, room);

    int size = stored;
    if (size > room)
        size = room;
    if ((size & 1) != 0)
        size = size + 1 <= room ? size + 1 : size - 1;
    const bool fresh = size < fixed;
    if (fresh)
    {
        const int from = std::max (size, (int) kRecordHeaderSize);
        std::memset (record->Bytes() + from, 0, (size_t) (fixed - from));
        size = fixed;
    }
    record->SetSize (size);
    if (fresh)
        record->Ops().InitDefaults (*record);
    return record;
}

bool IsNoteBound (int t)
{
    switch (t)
    {
        case 112:
        case 128:
        case 144:
        case 16:
        case 19:
        case 21:
        case 24:
        case 27:
        case 30:
        case 31:
            return true;
        default:
            return false;
    }
}

bool IsPlainKeySig (const CScoreItem& item)
{
    // Bit 6 of the key signature's fourth class byte marks a non-plain key.
    constexpr int kFourthClassByte = kBarItemHeaderSize + 3;
    if (item.GetType() != 23 || item.GetSize() <= kFourthClassByte)
        return false;
    return (item.Bytes()[kFourthClassByte] & 0x40) == 0;
}
} // namespace kantorel
