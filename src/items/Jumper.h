#pragma once
// Seam: the repeat/jump record that endings derive from. The symbol and line items own
// its behaviour (passes, targets, the play order); this holds only its layout and the
// attributes an ending writes before its own.

#include "items/BarItem.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CJumper : CBarItem
{
    uint8_t kind;      // 8 repeat, 9 first ending, 10 final ending, others text jumps
    uint8_t passCount; // passes the jump or ending belongs to
    uint16_t passMask; // bit i: pass i + 1
    int16_t target;    // target bar of a jump
    int16_t barCount;  // bars an ending covers, counting the first
    uint8_t spare[2];

    void WriteXml (juce::XmlElement&) const;
    void ReadXml (const juce::XmlElement&);
};
#pragma pack(pop)

static_assert (sizeof (CJumper) == 30);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CJumper, kind) == 20); // the kind byte FixedSizeOfType reads
#pragma GCC diagnostic pop
} // namespace kantorel
