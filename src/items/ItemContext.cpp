#include "items/ItemContext.h"

namespace kantorel
{
namespace
{
const CItemContext* installed = nullptr;
} // namespace

const EngraverSettings& CItemContext::GetEngraver() const
{
    static const EngraverSettings defaults = []
    {
        EngraverSettings e;
        SetEngraverDefaults (e);
        return e;
    }();
    return defaults;
}

const CItemContext& ItemContext()
{
    static const CItemContext defaultContext;
    return installed != nullptr ? *installed : defaultContext;
}

TItemContextScope::TItemContextScope (const CItemContext& context) : previous (installed)
{
    installed = &context;
}

TItemContextScope::~TItemContextScope()
{
    installed = previous;
}
} // namespace kantorel
