/*
 * Maps the bar-number and ending codes to their handlers, with null for other codes; KindOps turns
 * that null into a fallback to the item's own Ops().
 */
#include "items/Family15Handlers.h"

#include "items/BarNumber.h"
#include "items/Ending.h"

namespace kantorel
{
namespace
{
constexpr TItemOps<CBarNumber> kBarNumberOps;
constexpr TItemOps<CEnding> kEndingOps;
} // namespace

const CItemOps* Family15ItemOps (int code)
{
    switch (code)
    {
        case CBarNumber::kCode: return &kBarNumberOps;
        case CEnding::kCode: return &kEndingOps;
        default: return nullptr;
    }
}

const CItemOps& KindOps (const CScoreItem& item)
{
    if (const auto* ops = Family15ItemOps (item.GetType()))
        return *ops;
    return item.Ops();
}
} // namespace kantorel
