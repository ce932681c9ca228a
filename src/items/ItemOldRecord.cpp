// Item records of the old version-2 files: little-endian, bit fields from bit 0 up as in
// the present layout, a 10-byte header (size, type, scale, two flag bytes, clock, slot)
// and the class's fields from byte 10 where the present record has them from byte 20.
// Notes, rests and beams bring their own fields; every other class only its header.

#include "items/Beam.h"
#include "items/ItemLegacy.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Rest.h"
#include "settings/ChunkReader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// The records are packed and trivially copyable: their offsets are the stored layout's.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace kantorel
{
namespace
{
constexpr int kOldHeader = 10;      // the old record's header
constexpr int kOldHeadSize = 16;

int LittleEndian16 (const uint8_t* p) { return (int16_t) (uint16_t) (p[0] | (p[1] << 8)); }

// The bar-item fields of the old header.
void ConvertOldHeader (CBarItem& item, const uint8_t* old)
{
    const auto& ops = item.Ops();
    item.flags1 = 0;
    item.flags2 = 0;
    ops.SetMuted (item, (old[4] & 0x02) != 0);
    item.SetHidden ((old[5] & 0x10) != 0);
    item.SetVoice ((old[5] >> 5) & 7);
    item.clock = (int16_t) LittleEndian16 (old + 6);
    item.slot = (int16_t) LittleEndian16 (old + 8);
}

// Old bytes [from, from + n) of a record of `length` bytes; past the record is TError 3.
const uint8_t* Need (const uint8_t* old, int length, int from, int n)
{
    if (from < 0 || n < 0 || from + n > length)
        ThrowLegacyError (kErrorFormat);
    return old + from;
}

void ConvertOldRest (CRest& rest, const uint8_t* old, int length)
{
    std::memcpy (rest.Bytes() + 20, Need (old, length, 10, 4), 4);
    const uint8_t flags = *Need (old, length, 15, 1);
    HoldLegacyRhythm (rest);
    rest.sPos = (int8_t) *Need (old, length, 14, 1);
    rest.lineFlags = (uint8_t) (flags & 0x0f);
    rest.Ops().SetStaff (rest, (flags >> 5) & 7);
    rest.SetMarkCount (0);
    rest.size = CRest::kFixedPart;
}

void ConvertOldNote (CRawNote& note, const uint8_t* old, int length, int room)
{
    // The rhythm bytes, the stem, flag and line bytes and the head count.
    std::memcpy (note.Bytes() + 20, Need (old, length, 10, 8), 8);
    note.noteFlags = (uint8_t) (note.noteFlags & ~0x01);
    note.lineFlags = (uint8_t) (note.lineFlags & 0x0f);
    HoldLegacyRhythm (note);
    const int heads = note.headCount;
    if (heads == 0)
    {
        note.MarkDeleted(); // a note without a head: the caller drops it
        note.size = CRawNote::kFixedPart;
        return;
    }
    const uint8_t* h = Need (old, length, 18, kOldHeadSize * heads);
    if (CRawNote::kFixedPart + 16 * heads > room)
        ThrowLegacyError (kErrorFormat);
    for (int i = 0; i < heads; ++i)
    {
        const uint8_t* o = h + kOldHeadSize * i;
        auto& head = note.Head (i);
        head.b0 = o[0];
        head.b1 = o[1];
        head.b2 = o[2];
        head.b3 = o[3];
        head.accOffset = o[4];
        head.sPos = (int8_t) o[5];
        head.scalePct = o[6];
        head.pitch = o[7];
        head.onVelocity = o[8];
        head.offVelocity = o[9];
        head.divisi = o[10];
        head.unused = 0;
        head.clocks = (int16_t) LittleEndian16 (o + 12);
        head.offsetTime = (int16_t) LittleEndian16 (o + 14);
        HoldLegacyHead (head);
    }
    // The marks behind the heads, each at its kind's present size; a mark that does not
    // lie whole in the record, or would not fit the room, ends the list.
    int at = 18 + kOldHeadSize * heads;
    int out = note.MarksOffset();
    int count = 0;
    for (; count < note.GetMarkCount(); ++count)
    {
        if (at + 8 > length)
            break;
        const int stored = LittleEndian16 (old + at);
        if (stored < 8 || (stored & 1) != 0 || at + stored > length || out + TNoteMark::kMaxSize > room)
            break;
        uint8_t converted[TNoteMark::kMaxSize];
        const int n = ResizeStoredMark (old + at, stored, old[at + 2], converted);
        if (n == 0)
            break;
        auto& mark = *reinterpret_cast<TNoteMark*> (converted);
        if (mark.kind <= 2 && mark.Has (TNoteMark::kDrawAbove))
            mark.vOffset = Clamp16 (mark.vOffset + 75);
        std::memcpy (note.Bytes() + out, converted, (size_t) n);
        out += n;
        at += stored;
    }
    note.SetMarkCount (count);
    note.size = (int16_t) out;
}

void ConvertOldBeam (CBeam& beam, const uint8_t* old, int length, int room)
{
    // The old record whole from its size field on, then the colour bytes and the fields
    // from the tremolo count to the reserved bytes, which the old layout lacked, opened.
    const int head = (int) offsetof (CBarItem, size);
    if (head + length > room)
        ThrowLegacyError (kErrorFormat);
    std::memcpy (beam.Bytes() + head, old, (size_t) length);
    beam.size = (int16_t) (head + length);
    InsertBytes (beam, kBarItemHeaderSize - 2, 2, room);
    InsertBytes (beam, (int) offsetof (CBeam, tremoloNotes), 8, room);
    if (beam.segmentCount == 0 || CBeam::kFixedPart + CBeam::kPartSize * beam.segmentCount > beam.size)
        ThrowLegacyError (kErrorFormat);
    beam.Ops().UpgradeLegacyData (beam, 512);
}
} // namespace

CBarItem& ConvertOldRecord (const uint8_t* old, int available, uint8_t* scratch, int room, int& consumed)
{
    room = std::min (room, kMaxItemSize);
    if (available < 4 || room < kBarItemHeaderSize)
        ThrowLegacyError (kErrorFormat);
    const int type = old[2];
    std::memset (scratch, 0, (size_t) room);
    auto& item = *reinterpret_cast<CBarItem*> (scratch);
    if (type == kEndMarkerType)
    {
        item.type = (uint8_t) type;
        item.size = (int16_t) kBarItemHeaderSize;
        consumed = std::min (available, 4);
        return item;
    }
    const int length = LittleEndian16 (old);
    if (length < kOldHeader || (length & 1) != 0 || length > available)
        ThrowLegacyError (kErrorFormat);
    consumed = length;
    item.type = (uint8_t) type;
    item.scalePct = old[3];
    item.size = (int16_t) kBarItemHeaderSize;
    if (ConstructItemByType (type, &item, room) == nullptr || item.size <= 0 || item.size > room)
        ThrowLegacyError (kErrorFormat);
    if (item.IsDeleted())
        return item; // a code the program has no class for: the caller drops it
    ConvertOldHeader (item, old);
    if (type == ItemType::kRest)
        ConvertOldRest (static_cast<CRest&> (item), old, length);
    else if (IsNote (type))
        ConvertOldNote (static_cast<CRawNote&> (item), old, length, room);
    else if (type == ItemType::kBeam)
    {
        auto& beam = static_cast<CBeam&> (item);
        ConvertOldBeam (beam, old, length, room);
        ConvertOldHeader (beam, old); // the copied header kept its old flag bytes
    }
    if (item.size <= 0 || item.size > room)
        ThrowLegacyError (kErrorFormat);
    return item;
}

} // namespace kantorel
