#include "items/ItemOps.h"

#include "items/ItemTypes.h"
#include "items/Beam.h"
#include "items/ChordAndDynamicOps.h"
#include "items/LineAndGraphicOps.h"
#include "items/TextAndJumpOps.h"
#include "items/NoteOps.h"
#include "items/SymbolItemOps.h"

#include <array>

namespace kantorel
{
namespace
{
// Model objects answer the record base; each family of kinds answers its own codes; every
// other code (the end marker, the unlisted codes) answers the bar-item base.
constexpr TItemOps<CScoreItem> kRecordOps;
constexpr TItemOps<CBarItem> kBarItemOps;

constexpr bool IsModelCode (int code)
{
    return code == 0 || code == 1 || code == 2 || code == 3 || code == 4 || code == 8;
}

std::array<const CItemOps*, 256> MakeHandlers()
{
    std::array<const CItemOps*, 256> handlers{};
    for (int code = 0; code < 256; ++code)
    {
        const CItemOps* ops = IsModelCode (code) ? static_cast<const CItemOps*> (&kRecordOps)
                                                 : static_cast<const CItemOps*> (&kBarItemOps);
        for (auto* family :
             {NoteFamilyOps, BeamFamilyOps, SymbolItemOps, ChordAndDynamicOps, LineAndGraphicOps, TextAndJumpOps})
            if (const CItemOps* own = family (code))
                ops = own;
        handlers[(size_t) code] = ops;
    }
    return handlers;
}

// Built once on first use; never changes afterwards.
const std::array<const CItemOps*, 256>& Handlers()
{
    static const std::array<const CItemOps*, 256> table = MakeHandlers();
    return table;
}
} // namespace

const CItemOps& ItemOps (int code)
{
    if (code < 0 || code > 255)
        return kBarItemOps;
    return *Handlers()[(size_t) code];
}
} // namespace kantorel
