#pragma once
// The handler of a type code: ItemOps(code) gives the interface through which every
// overridable operation of a record runs. TItemOps<T> implements it for a record struct
// T by calling T's method of the same name, which is T's own when T declares one and
// otherwise the nearest base's (CBarItem, then CScoreItem). A kind refines an operation
// by declaring the method in its struct and registering TItemOps<its struct> for its code.

#include "items/BarItem.h"
#include "items/ItemOperations.h"
#include "settings/FontDesc.h"

#include <memory>

namespace kantorel
{
class CItemOps
{
public:
#define KANTOREL_EXPAND(...) __VA_ARGS__
#define KANTOREL_DECLARE_OP(R, NAME, PARAMS, ARGS) virtual R NAME (CScoreItem& item KANTOREL_EXPAND PARAMS) const = 0;
#define KANTOREL_DECLARE_OPC(R, NAME, PARAMS, ARGS)                                                                    \
    virtual R NAME (const CScoreItem& item KANTOREL_EXPAND PARAMS) const = 0;
    KANTOREL_ITEM_OPERATIONS (KANTOREL_DECLARE_OP, KANTOREL_DECLARE_OPC)
#undef KANTOREL_DECLARE_OP
#undef KANTOREL_DECLARE_OPC

protected:
    constexpr CItemOps() = default;
    ~CItemOps() = default;
};

template <class T> class TItemOps final : public CItemOps
{
public:
    constexpr TItemOps() = default;

#define KANTOREL_DEFINE_OP(R, NAME, PARAMS, ARGS)                                                                      \
    R NAME (CScoreItem& item KANTOREL_EXPAND PARAMS) const override                                                    \
    {                                                                                                                  \
        return static_cast<T&> (item).NAME ARGS;                                                                       \
    }
#define KANTOREL_DEFINE_OPC(R, NAME, PARAMS, ARGS)                                                                     \
    R NAME (const CScoreItem& item KANTOREL_EXPAND PARAMS) const override                                              \
    {                                                                                                                  \
        return static_cast<const T&> (item).NAME ARGS;                                                                 \
    }
    KANTOREL_ITEM_OPERATIONS (KANTOREL_DEFINE_OP, KANTOREL_DEFINE_OPC)
#undef KANTOREL_DEFINE_OP
#undef KANTOREL_DEFINE_OPC
};

// The handler of a type code; codes outside the table give the bare bar item's.
const CItemOps& ItemOps (int code);

inline const CItemOps& CScoreItem::Ops() const
{
    return ItemOps (type);
}
} // namespace kantorel
