/*
 * Holds the fixed size and name of each item kind and turns raw record bytes into a usable record
 * of a given kind. The rows are expanded at compile time into a table indexed directly by code,
 * which the size, name and listing lookups share. Reviving a record resolves the two older codes
 * to present ones, settles an even size within the room, and sets the type before anything asks
 * the record's handler, since the handler is chosen by type.
 */
#include "items/ItemTypes.h"

#include "items/BarItem.h"
#include "items/ItemContext.h"
#include "items/ItemOps.h"

#include <array>
#include <cstring>

namespace kantorel
{
namespace
{
// Old layout: the kind byte right after the clock and slot words.
constexpr int kLegacyKindOffset = 18;
// Today's layout: the first byte after the bar-item header.
constexpr int kKindOffset = kBarItemHeaderSize;

// Sizes are in bytes. Row order matters to the name lookup, which takes the first match, while the
// code table does not depend on it as long as no code repeats.
constexpr TItemTypeInfo kRows[] = {
    {ItemType::kPage, 200, "CPage", true},
    {ItemType::kSystem, 140, "System", true},
    {ItemType::kStaff, 312, "CStaff", true},
    {ItemType::kTrack, 5976, "CTrack", true},
    {ItemType::kTrkBar, 80, "CTrkBar", true},
    {ItemType::kBar, 240, "Bar", true},
    {ItemType::kBeatChart, 30, "BeatChart", true},
    {ItemType::kBarNumber, 54, "BarNumber", true},
    {ItemType::kLegacyJump, 86, "Jumper", true},
    {ItemType::kPageText, 76, "PageText", true},
    {ItemType::kLyricLine, 54, "", true},
    {ItemType::kSuffix, 66, "CSuffix", true},
    {ItemType::kMeter, 28, "Meter", true},
    {ItemType::kBeam, 50, "Beam", true},
    {ItemType::kChord, 36, "Chord", true},
    {ItemType::kClef, 24, "Clef", true},
    {ItemType::kHairpin, 132, "Crescendo", true},
    {ItemType::kDynamic, 46, "Dynamic", true},
    {ItemType::kGlissando, 102, "Glissando", true},
    {ItemType::kSymbol, 70, "Symbol", true},
    {ItemType::kKeySig, 30, "KeySignature", true},
    {ItemType::kLyric, 44, "Lyric", true},
    {ItemType::kOttava, 98, "Ottava", true},
    {ItemType::kPicture, 0, "Picture", true},
    {ItemType::kSlur, 106, "Slur", true},
    {ItemType::kTempo, 122, "Tempo", true},
    {ItemType::kText, 76, "Text", true},
    {ItemType::kTie, 52, "Tie", true},
    {ItemType::kTuplet, 64, "Tuplet", true},
    {ItemType::kLegacyGraphic, 76, "Graphic", true},
    {ItemType::kBend, 90, "Bend", true},
    {ItemType::kBarre, 92, "Barre", true},
    {ItemType::kPedal, 90, "Pedal", true},
    {ItemType::kGroup, 90, "Group", true},
    {ItemType::kExpression, 84, "Expression", true},
    {ItemType::kHarpPedal, 34, "HarpPedal", true},
    {ItemType::kMultiRest, 26, "MultiRest", true},
    {ItemType::kGuitarFrame, 120, "GuitarFrame", true},
    {ItemType::kJumper, 30, "Jumper", true},
    {ItemType::kTextJumper, 86, "TextJumper", true},
    {ItemType::kEnding, 114, "Ending", true},
    {ItemType::kHitPoint, 120, "HitPoint", true},
    {ItemType::kGraphic, 76, "Graphic", true},
    {ItemType::kGraphicRect, 76, "GraphicRect", true},
    {ItemType::kGraphicRoundRect, 78, "GraphicRoundRect", true},
    {ItemType::kGraphicOval, 76, "GraphicOval", true},
    {ItemType::kGraphicLine, 76, "GraphicLine", true},
    {ItemType::kGraphicCurve, 84, "GraphicCurve", true},
    {ItemType::kGraphicWedge, 76, "GraphicWedge", true},
    {ItemType::kGraphicImage, 36, "GraphicImage", true},
    {ItemType::kRawNote, 44, "RawNote", true},
    {ItemType::kRest, 26, "Rest", true},
    {ItemType::kNote, 44, "Note", true},
    {ItemType::kAfterTouch, 20, "AfterTouch", true},
    {ItemType::kController, 20, "Controller", true},
    {ItemType::kPatchChange, 20, "PatchChange", true},
    {ItemType::kChannelPressure, 20, "ChannelPressure", true},
    {ItemType::kPitchBend, 20, "PitchBend", true},
    {ItemType::kOtherMidiData, 20, "", true},
    {ItemType::kItemAltered, 56, "PartAlter", true},
    {ItemType::kLineBreak, 28, "LineBreak", true},
    {ItemType::kEndMarker, 20, "EOB", true},
};

constexpr TItemTypeInfo kUnlisted{-1, 0, "", false};

constexpr std::array<TItemTypeInfo, 256> MakeTable()
{
    // Gaps are filled first so that an unlisted code still reports its own number: row 41 has code
    // 41, size 0 and listed false. The listed rows then overwrite their slots.
    std::array<TItemTypeInfo, 256> table{};
    for (int code = 0; code < 256; ++code)
        table[(size_t) code] = {code, 0, "", false};
    for (const auto& row : kRows)
        table[(size_t) row.code] = row;
    return table;
}

constexpr std::array<TItemTypeInfo, 256> kTable = MakeTable();

static_assert (kTable[16].fixedSize == 50 && kTable[19].fixedSize == 132 && kTable[255].fixedSize == 20);
// 254 has to stay unlisted: it marks deleted bare records, and reviving one again must give a
// deleted bare record, not a real kind.
static_assert (!kTable[41].listed && !kTable[254].listed);

int GraphicSizeOfSubtype (int subtype)
{
    // Agrees with the table rows the subtypes map to: 1 is code 66 with 78 bytes, 4 is code 69
    // with 84.
    return subtype == 1 ? 78 : subtype == 4 ? 84 : 76;
}

int JumpCodeOfKind (int kind)
{
    // Kinds 9 and 10 become endings, 8 a jumper, and any other value a text jumper.
    return (kind == 9 || kind == 10) ? 50 : kind == 8 ? 48 : 49;
}

int GraphicCodeOfKind (int kind)
{
    // Kind 0 gives 65 and kind 4 gives 69; a value outside that range falls back to the plain
    // graphic, 64.
    return (kind >= 0 && kind <= 4) ? 65 + kind : 64;
}

// Turns the record into a deleted bare bar item of a size that fits the room.
CScoreItem* MakeDeletedBare (CScoreItem* record, int code, int storedSize, int room)
{
    // A plausible stored size is kept; one that is odd, below the header or beyond the room is
    // replaced by the header size.
    int size = storedSize;
    if (size < kBarItemHeaderSize || size > room || (size & 1) != 0)
        size = kBarItemHeaderSize;
    // An unlisted code within the byte range survives, so 41 stays 41, while 300, -1 or a listed
    // kind that did not fit becomes 254.
    record->SetType (code >= 0 && code <= 255 && !kTable[(size_t) code].listed ? code : ItemType::kUnlisted);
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
    // Without this check an empty name would match the lyric line row, whose name is empty.
    if (name.isEmpty())
        return -1;
    if (name == "Decrescendo")
        return 19;
    // Codes 11 and 32 share their names with 48 and 64, so they are skipped and "Jumper" gives 48,
    // "Graphic" 64.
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
        // The kind byte is read only when the record's size covers it; a shorter record counts as
        // -1 and gets the text jump size, 86.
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
    // An even room keeps every size cut to it even as well.
    room = std::min (room, (int) kMaxItemSize) & ~1;
    const int stored = record->GetSize();

    if (!IsListedType (code))
        return MakeDeletedBare (record, code, stored, room);

    if (code == kEndMarkerType)
    {
        // The marker is rewritten whole, but with the clock the record already carried.
        WriteEndMarker (record, static_cast<CBarItem*> (record)->clock);
        return record;
    }

    // Older codes never remain in a revived record. The kind byte is taken from its old offset
    // here, unlike in FixedSizeOfType, which looks just past the bar-item header.
    int finalCode = code;
    if (code == 11)
        finalCode = JumpCodeOfKind (record->Bytes()[kLegacyKindOffset]);
    else if (code == 32)
        finalCode = GraphicCodeOfKind (record->Bytes()[kLegacyKindOffset]);
    record->SetType (finalCode);

    // The type is already set because the size lookup reads it. The lower bound matters for kinds
    // with a table size of 0, such as the picture.
    const int fixed = std::max (FixedSizeOfType (*record), (int) kRecordHeaderSize);
    if (fixed > room)
        return MakeDeletedBare (record, ItemType::kUnlisted, stored, room);

    int size = stored;
    if (size > room)
        size = room;
    // An odd size is padded to the next even one, so 31 becomes 32.
    if ((size & 1) != 0)
        size = size + 1 <= room ? size + 1 : size - 1;
    const bool fresh = size < fixed;
    if (fresh)
    {
        // Zeroing starts no earlier than the end of the record header, so a tiny stored size
        // cannot wipe the type just set. A 24-byte key signature grows to 30, with bytes 24 to 29
        // cleared.
        const int from = std::max (size, (int) kRecordHeaderSize);
        std::memset (record->Bytes() + from, 0, (size_t) (fixed - from));
        size = fixed;
    }
    record->SetSize (size);
    // Defaults are set only for a record that had to grow; one already at full size keeps its
    // stored values. Type and size are final by now, so the handler sees a complete record.
    if (fresh)
        record->Ops().InitDefaults (*record);
    return record;
}

bool IsNoteBound (int t)
{
    // Covers raw notes, rests and notes, plus beams, hairpins, glissandos, lyrics, slurs, ties and
    // tuplets. Other kinds, chords and dynamics among them, give false.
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
    // The size test guards the byte read below, so a key signature too short to hold the flag
    // counts as not plain.
    if (item.GetType() != 23 || item.GetSize() <= kFourthClassByte)
        return false;
    return (item.Bytes()[kFourthClassByte] & 0x40) == 0;
}
} // namespace kantorel
