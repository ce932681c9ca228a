#include "items/Family15Handlers.h"

#include "items/BarNumber.h"

namespace kantorel
{
namespace
{
constexpr TItemOps<CBarNumber> kBarNumberOps;
} // namespace

const CItemOps* Family15ItemOps (int code)
{
    switch (code)
    {
        case CBarNumber::kCode: return &kBarNumberOps;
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
