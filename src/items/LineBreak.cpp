/*
 * Builds the hidden record that stands for a layout break and replaces the one a cell already
 * holds. SetLineBreakRecord marks the old records deleted, fills a fresh one on the stack through
 * InitLineBreak and inserts it. GetBounds gives the record a small box under the staff, against
 * the right edge.
 */
#include "items/LineBreak.h"

#include "items/ItemBuffer.h"
#include "items/ItemOps.h"
#include "items/ItemContext.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
void CLineBreak::InitLineBreak (int kind, int count)
{
    std::memset (Bytes() + kRecordHeaderSize, 0, kSize - kRecordHeaderSize);
    Init (kType, kSize);
    lineBreak = kind;
    // For kind 3 a count of 0 becomes 1 and 300 becomes 255.
    makeSystem = (int16_t) (kind == kMakeSystem ? std::clamp (count, 1, kMaxSystemBars) : 0);
    SetHidden (true);
}

void CLineBreak::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& s = ctx;
    const auto& ops = Ops();
    const int w = std::max (1, (int) ops.ScaleSize (*this, 14.0f, ctx));
    const int h = std::max (1, (int) ops.ScaleSize (*this, 16.0f, ctx));
    const int right = (lineBreak == kMakeSystem && s.GetBarIndex() == 0) ? s.GetSystemRightX() : s.GetBarRightX();
    out = TRect (right - w, s.GetStaffBottomY() + h, w, h);
}

CLineBreak* SetLineBreakRecord (CItemBuffer& cell, int kind, int count)
{
    for (CBarItem* item = cell.FirstLive(); item != nullptr; item = cell.NextLive (item))
        if (item->type == CLineBreak::kType)
            item->MarkDeleted();
    if (kind == 0)
        return nullptr;
    // Zeroed in full, because InitLineBreak itself clears just the bytes after the header.
    alignas (8) uint8_t bytes[CLineBreak::kSize] = {};
    auto* fresh = reinterpret_cast<CLineBreak*> (bytes);
    fresh->InitLineBreak (kind, count);
    return static_cast<CLineBreak*> (cell.InsertItemSorted (*fresh));
}
} // namespace kantorel
