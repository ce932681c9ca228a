// The measure contents of an older binary score file: a "COND" chunk holding a signed
// 16-bit item count, the measure's meter and the measure's items, each a stored item
// record that reads itself (items/ItemLegacy.h).

#include "items/ItemLegacy.h"
#include "items/ItemTypes.h"
#include "model/Bar.h"
#include "settings/ChunkReader.h"

#include <cstring>
#include <vector>

namespace kantorel
{
void CBar::ReadConductor (CChunkReader& reader)
{
    if (!reader.OpenChunk ("COND"))
        ThrowLegacyError (kErrorFormat);
    const int count = reader.BytesLeft() > 0 ? reader.ReadShort() : 0;
    // Each stored item takes at least its header and bar-item fields (10 bytes).
    if (count < 0 || count > reader.BytesLeft() / 10 + 1)
        ThrowLegacyError (kErrorFormat);
    ReadLegacyMeter (meter, reader);
    items.MakeEmpty();
    UpdateItemCache();
    alignas (8) uint8_t scratch[kMaxItemSize]; // one scratch record for all items
    for (int i = 0; i < count; ++i)
    {
        auto* item = ReadLegacyItem (reader, scratch, kMaxItemSize);
        if (item == nullptr)
            continue;
        if (AddItem (*item) == nullptr)
            ThrowLegacyError (kErrorMemory);
    }
    reader.EndChunk();
}

void ReadLegacyMeter (TMeter& meter, CChunkReader& reader)
{
    TMeter stored = meter;
    stored.ReadLegacy (reader);
    // A meter the program cannot count keeps the measure's own.
    if (TMeter::IsValidMeter (stored.topNum, stored.botNum))
        meter = stored;
}

CBarItem* ReadLegacyItem (CChunkReader& reader, uint8_t* scratch, int room)
{
    uint8_t head[4];
    if (!reader.ReadBytes (head, 4))
        ThrowLegacyError (kErrorFormat);
    const int length = (int16_t) (uint16_t) ((head[0] << 8) | head[1]);
    const int stored = StoredBytesOfLength (length);
    if (stored < 4 || stored - 4 > reader.BytesLeft() || stored > kMaxItemSize)
        ThrowLegacyError (kErrorFormat);
    std::vector<uint8_t> bytes ((size_t) stored);
    std::memcpy (bytes.data(), head, 4);
    if (stored > 4 && !reader.ReadBytes (bytes.data() + 4, stored - 4))
        ThrowLegacyError (kErrorFormat);
    int consumed = 0;
    auto& item = ReadLegacyBarItem (bytes.data(), stored, scratch, room, consumed);
    if (item.type == kEndMarkerType || item.IsDeleted())
        return nullptr;
    if (!IsBufferItemType (item.type))
        ThrowLegacyError (kErrorFormat);
    return &item;
}
} // namespace kantorel
