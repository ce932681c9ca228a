#include "items/ItemContext.h"

#include "settings/FontTable.h"

#include <algorithm>
#include <cstdlib>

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

int CItemContext::SnapYToStaffPos (int y, int part, int16_t& offset) const
{
    const int space = std::max (1, GetSpaceSize());
    const int base = StaffPosToY (0, part);
    // Half spaces up from the middle line, rounded to the nearest.
    const int twice = 2 * (base - y);
    const int pos = twice >= 0 ? (twice + space / 2) / space : -((-twice + space / 2) / space);
    const int at = StaffPosToY (pos, part);
    int o = 0;
    for (int guard = 0; at + ToUnits (o) < y && guard < 100000; ++guard)
        ++o;
    for (int guard = 0; y < at + ToUnits (o) && guard < 100000; ++guard)
        --o;
    offset = (int16_t) std::clamp (o, -32768, 32767);
    return pos;
}

int CItemContext::FindNearestStaffPart (int y) const
{
    int best = 0;
    for (int part = 1; part < GetStaffParts(); ++part)
        if (std::abs (StaffPosToY (0, part) - y) < std::abs (StaffPosToY (0, best) - y))
            best = part;
    return best;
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
    // A context that carries no drawing state of its own draws as the screen does, with
    // no document, page or measure of its pass.
    static const TDrawContext screen;
    return screen;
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
