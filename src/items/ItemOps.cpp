#include "items/ItemOps.h"

#include "items/ItemTypes.h"

#include <array>

namespace kantorel
{
namespace
{
// Model objects answer the record base; every bar item kind without a struct of its own
// yet, the end marker and the unlisted codes answer the bar-item base.
constexpr TItemOps<CScoreItem> kRecordOps;
constexpr TItemOps<CBarItem> kBarItemOps;

constexpr bool IsModelCode (int code)
{
    return code == 0 || code == 1 || code == 2 || code == 3 || code == 4 || code == 8;
}

constexpr std::array<const CItemOps*, 256> MakeHandlers()
{
    std::array<const CItemOps*, 256> handlers{};
    for (int code = 0; code < 256; ++code)
        handlers[(size_t) code] = IsModelCode (code) ? static_cast<const CItemOps*> (&kRecordOps)
                                                     : static_cast<const CItemOps*> (&kBarItemOps);
    return handlers;
}

constexpr std::array<const CItemOps*, 256> kHandlers = MakeHandlers();
} // namespace

const CItemOps& ItemOps (int code)
{
    if (code < 0 || code > 255)
        return kBarItemOps;
    return *kHandlers[(size_t) code];
}
} // namespace kantorel
