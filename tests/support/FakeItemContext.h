#pragma once
// An item context whose answers a test sets as plain values, for items tested outside a
// document. Install it with TItemContextScope.

#include "items/ItemContext.h"

namespace kantorel::test
{
class TFakeItemContext : public CItemContext
{
public:
};
} // namespace kantorel::test
