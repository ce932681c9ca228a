#include "items/ItemContext.h"

#include "model/FontTable.h"

namespace kantorel
{
namespace
{
const CItemContext* installed = nullptr;
} // namespace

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

namespace kantorel
{
int CItemContext::FromUnits (int units) const
{
    const int space = StaffSpace();
    return space > 0 ? juce::roundToInt ((double) units * 100.0 / space) : 0;
}

int CItemContext::SpanEndX (int barOffset, int slot, int hOffset) const
{
    // Without a layout the later measures lie side by side, each as wide as this one.
    return SlotAreaLeftX() + barOffset * SlotAreaWidth() + (int) ((int64_t) slot * SlotAreaWidth() / 1024) +
           (hOffset != 0 ? ToUnits (hOffset) : 0);
}

TFontDesc CItemContext::DynamicsFont() const
{
    return FontTable().musicFont;
}

int CItemContext::ChordRow (int row) const
{
    static constexpr int rows[3]{-600, -900, -1200};
    return rows[(row % 3 + 3) % 3];
}

int CItemContext::DrawingToPage (int units) const
{
    const float scale = PageScale();
    return scale > 0 ? juce::roundToInt ((float) units / scale) : 0;
}

int CItemContext::LeftContentEdge (int page) const
{
    return (MirrorOddPages() && (page & 1) != 0) ? RightMargin() : LeftMargin();
}

int CItemContext::RightContentEdge (int page) const
{
    return PageWidth() - ((MirrorOddPages() && (page & 1) != 0) ? LeftMargin() : RightMargin());
}
} // namespace kantorel

#include "items/ItemDrag.h"

namespace kantorel
{
TItemDrag& ItemDrag()
{
    static TItemDrag drag;
    return drag;
}
} // namespace kantorel
