#include "items/ItemContext.h"

#include "settings/FontTable.h"

#include <algorithm>

namespace kantorel
{
const CItemContext kUnplacedContext;

int CItemContext::FromUnits (int units) const
{
    const int space = GetSpaceSize();
    return space > 0 ? juce::roundToInt ((double) units * 100.0 / space) : 0;
}

int CItemContext::StepVerticalOffset (int offset, int step) const
{
    if (step == 0)
        return offset;
    // Bounded: an offset that never moves the drawing (a staff of no size) stops at the
    // end of the 16-bit range the records hold.
    const int start = OffsetToY (offset, 0);
    int v = offset;
    do
        v += step;
    while (OffsetToY (v, 0) == start && v > -32768 && v < 32767);
    return std::clamp (v, -32768, 32767);
}

TFontDesc CItemContext::GetDynamicsFont() const
{
    const auto& music = FontTable().musicFont;
    return {music.family, (int16_t) std::clamp ((int) GetMusicSize(), 1, 32767), 0, 0};
}

int CItemContext::GetChordRow (int row) const
{
    static constexpr int rows[3]{-600, -900, -1200};
    return rows[(row % 3 + 3) % 3];
}

const EngraverSettings& CItemContext::GetEngraver() const
{
    return DefaultEngraverSettings();
}

const TDrawContext& CItemContext::GetDrawing() const
{
    // A context that carries no drawing state of its own answers with the view's.
    return DrawContext();
}

int CItemContext::DrawingToPage (int units) const
{
    const float scale = GetPageScale();
    return scale > 0 ? juce::roundToInt ((float) units / scale) : 0;
}

int CItemContext::LeftContentEdge (int page) const
{
    return (MirrorsOddPages() && (page & 1) != 0) ? GetRightMargin() : GetLeftMargin();
}

int CItemContext::RightContentEdge (int page) const
{
    return GetPageWidth() - ((MirrorsOddPages() && (page & 1) != 0) ? GetLeftMargin() : GetRightMargin());
}
} // namespace kantorel
