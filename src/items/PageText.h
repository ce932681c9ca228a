#pragma once
// Page texts (type code 12, element "PageText"): texts kept in the document's list of
// page items and placed on the page by margins, on the pages their location names.

#include "items/ItemTypes.h"
#include "items/Text.h"

namespace kantorel
{
#pragma pack(push, 2)

struct CPageText : CText
{
    static constexpr int kCode = ItemType::kPageText;

    // Location: 0 only page pageNumber, 1 every page, 2 odd indices, 3 even indices,
    // 4 from page pageNumber on; any other location shows on no page.
    bool IsOnPage (int page) const;
    // The pages among pageCount on which the text shows.
    juce::Array<int> PagesShownOn (int pageCount) const;

    void Draw (CArtist& a, const CItemContext& ctx);
    THit HitTest (TPoint p, const CItemContext& ctx) const;
    THit HitBounds (TPoint p, const CItemContext& ctx) const { return HitTest (p, ctx); }
    // Nudges move hOffset / vOffset in page-unit steps until the drawn position changes.
    void Nudge (int dx, int dy, const CItemContext& ctx);
    void Delete (const CItemContext& ctx) {} // the document removes page texts from its page-item list
    float ScaleSize (float v, const CItemContext& ctx) const;
};

#pragma pack(pop)

static_assert (sizeof (CPageText) == CText::kFixedSize);
} // namespace kantorel
