// The item records of old version-2 files, converted one after another until the end
// marker: every converted record must lie within its scratch record, have a size of at
// least a bar-item header, and the reader must move on by the stored size.

#include "FuzzSupport.h"

#include "items/ItemLegacy.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "settings/ChunkReader.h"

#include <array>

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks a smaller room for some inputs.
    const int room = (data[0] & 1) != 0 ? 256 : kMaxItemSize;
    alignas (8) static std::array<uint8_t, kMaxItemSize> scratch;
    LegacyRead().Reset();
    size_t at = 1;
    for (int n = 0; n < 4096 && at < size; ++n)
    {
        int consumed = 0;
        try
        {
            auto& item = ConvertOldRecord (data + at, (int) (size - at), scratch.data(), room, consumed);
            if (item.size < kBarItemHeaderSize || item.size > room)
                fuzz::Fail ("a converted record leaves its scratch record");
            if (consumed <= 0 || (size_t) consumed > size - at)
                fuzz::Fail ("the reader does not move on within the bytes");
            if (item.IsEndMarker())
                break;
            if (! item.IsDeleted())
                item.Ops().ComputeSize (item);
        }
        catch (TError)
        {
            break;
        }
        at += (size_t) consumed;
    }
    LegacyRead().Reset();
    return 0;
}
