#pragma once
// The font descriptor that items and model objects store: a family index into the
// application font table, a size and a style.

#include <cstdint>

namespace kantorel
{
#pragma pack(push, 2)
struct TFontDesc
{
    int16_t family;
    int16_t size;
    uint8_t style;
    uint8_t unused;
};
#pragma pack(pop)
static_assert (sizeof (TFontDesc) == 6);

// The font table of a file, through which stored family indices are mapped.
struct TFontStorage;
} // namespace kantorel
