#include "items/SymbolDescriptor.h"

namespace kantorel
{
namespace
{
// The free symbols beside 250: their glyph comes from the item.
constexpr TMarkRow kFreeSymbolRows[3] = {
    {0, 0, 4, 3, 0, 100, 25, 100, 0},
    {0, 0, 1, 3, 0, 100, 25, 100, 0},
    {0, 0, 2, 4, 0, 100, 0, 100, 0},
};
} // namespace

const TMarkRow* GetSymbolDescriptor (int code)
{
    if (code >= 251 && code <= 253)
        return &kFreeSymbolRows[code - 251];
    if (code == 240) // an old symbol mark, which the mark layout treats as 250
        return nullptr;
    return GetMarkRow (code);
}
} // namespace kantorel
