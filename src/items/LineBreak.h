#pragma once
// Line breaks set in an extracted part, kept in the full score's cell of the part's
// track: a page or system break after the measure, or a run of measures made one system.
// Hidden; the kind and count live only while the document is open (the XML form carries
// the common attributes alone).

#include "items/BarItem.h"
#include "items/ItemTypes.h"

namespace kantorel
{
class CItemBuffer;

#pragma pack(push, 2)
struct CLineBreak : CBarItem
{
    static constexpr int kType = ItemType::kLineBreak;
    static constexpr int kSize = 28;
    static constexpr int kPageBreak = 1;
    static constexpr int kSystemBreak = 2;
    static constexpr int kMakeSystem = 3;
    static constexpr int kMaxSystemBars = 255;

    int32_t lineBreak;  // 1 page break, 2 system break, 3 one system of makeSystem measures
    int16_t makeSystem; // measures of that system (kind 3), else 0
    uint8_t spare[2];

    // A fresh hidden record of a kind; the count is held to 1..255 for kind 3, 0 otherwise.
    void InitLineBreak (int kind, int count);

    void Draw (CArtist&, const CItemContext& ctx) {}
    void Edit (const CItemContext& ctx) {}
    // Kind 3 in the score's first measure takes the system's right edge.
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    void Remove (const CItemContext&) {}
};
#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CLineBreak>);
static_assert (sizeof (CLineBreak) == CLineBreak::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CLineBreak, lineBreak) == 20);
static_assert (offsetof (CLineBreak, makeSystem) == 24);
#pragma GCC diagnostic pop

// The full score's side of setting a break of a kind on a cell: every line-break record
// of the cell is marked deleted and, unless the kind is 0, a new one put in at clock 0. Returns
// the new record (null for kind 0 or when appending fails).
CLineBreak* SetLineBreakRecord (CItemBuffer& cell, int kind, int count);
} // namespace kantorel
