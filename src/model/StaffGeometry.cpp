// Vertical geometry of a staff: space sizes, line positions and the conversions between
// staff positions, vertical offsets and y, with their rounding rules.

#include "items/DrawContext.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "render/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kantorel
{
TStaffFrame::TStaffFrame (const TDrawContext& dc)
    : score (dc.score), line (dc.line), pageIndex (dc.pageIndex), printing (dc.printing)
{
}

// The frame keeps the address of the system, so it must not outlive it.
TStaffFrame::TStaffFrame (const CLine& system, bool inPrinting)
    : score (system.score), line (&system), pageIndex (system.GetDrawnPageIndex()), printing (inPrinting)
{
}

namespace
{
// A frame without a document measures in the shown one.
const CScore* FrameScore (const TStaffFrame& at)
{
    // The result can still be null when no document is shown; callers test it and fall back to
    // margin 0 or zoom 100.
    return at.score != nullptr ? at.score : Model().shownScore;
}

// Page units to drawing units through the score size and zoom of the frame's score.
float PageToView (const TStaffFrame& at, float v)
{
    return kantorel::PageToView (FrameScore (at), v);
}

int TopMargin (const TStaffFrame& at)
{
    const auto* s = FrameScore (at);
    return s != nullptr ? s->GetTopMargin() : 0;
}
} // namespace

// A scale of 0 means unscaled, like 100, and 24 is the reference point size. With scale 75 and
// point size 12, a value of 8 becomes 6, then 3.
float CStaff::ScaleBySize (float v) const
{
    const int scale = GetScale();
    if (scale != 0 && scale != 100)
        v = v * (float) scale / 100.0f;
    if (pointSize != 24 && pointSize > 0)
        v = v * (float) pointSize / 24.0f;
    return v;
}

float CStaff::ScaleToView (const TStaffFrame& at, float points) const
{
    const float v = ScaleBySize (points);
    // Paper takes 4 units a point whatever the zoom; the screen takes (zoom + 25) / 100, so 1.25
    // at zoom 100.
    if (at.printing)
        return v * 4.0f;
    const auto* s = FrameScore (at);
    const int zoom = s != nullptr ? s->GetZoomInUse() : 100;
    return (float) (zoom + 25) * v / 100.0f;
}

namespace
{
// A staff space in drawing units at the frame's zoom (or paper's), before the staff's scale.
float ZoomedSpace (const TStaffFrame& at, int spaceSize)
{
    // spaceSize counts sixteenths of a point, hence the 0.0625 here and the 1600 below. A
    // spaceSize of 128 gives 32 units on paper and 10 on screen at zoom 100.
    if (at.printing)
        return (float) spaceSize * 4.0f * 0.0625f;
    const auto* score = FrameScore (at);
    const int zoom = score != nullptr ? score->GetZoomInUse() : 100;
    return (float) (zoom + 25) * (float) spaceSize / 1600.0f;
}
} // namespace

float CStaff::GetExactSpaceSize (const TStaffFrame& at, int layer) const
{
    const int whole = GetSpaceSize (at, layer);
    float s = ZoomedSpace (at, spaceSize);
    const int scale = GetScale();
    if (scale != 0 && scale != 100)
        s = (float) scale * s / 100.0f;
    if (layer > 2)
        s *= 0.75f;
    // Never below the whole units, nor a unit beyond them.
    return std::clamp (s, (float) whole, (float) whole + 1.0f);
}

// Whole-unit space that the other conversions build on. The result is at least 1, which keeps the
// divisions by it in YToStaffPos, YToOffset and ToQuarterSpaces valid.
int CStaff::GetSpaceSize (const TStaffFrame& at, int layer) const
{
    int f = (int) ZoomedSpace (at, spaceSize);
    const int scale = GetScale();
    // Adding 49 rounds to the nearest unit with halves going down: 10 at scale 75 gives 799 / 100
    // = 7. Layers above 2 then shrink to three quarters and truncate, so 7 becomes 5.
    if (scale != 0 && scale != 100)
        f = (scale * f + 49) / 100;
    if (layer > 2)
        f = (int) ((float) f * 0.75f);
    return std::max (f, 1);
}

// Finds the y of staff position 0, from which positions count up and offsets count down. Layer -1
// is this staff itself, and lower values reach that many staves up the system, falling back to
// this staff if there is none.
int CStaff::GetBaseY (const TStaffFrame& at, int layer) const
{
    const int top = TopMargin (at) + (int) PageToView (at, (float) y);
    if (layer < 0)
    {
        const auto* line = at.line;
        if (layer == -1 || line == nullptr || GetIndex() + layer < 0)
            return top;
        const auto* other = line->GetStaff (GetIndex() + layer);
        return other != nullptr ? TopMargin (at) + (int) PageToView (at, (float) other->y) : top;
    }
    const int s = GetSpaceSize (at, 0);
    const int subs = GetSubStaffCount();
    // Layers 3 and 5 lie four spaces above the staff and below its last sub-staff. Their distance
    // entries are hundredths of a space, not the lengths SubStaffOffset sums: with a space of 10
    // and distance[3] at 50, layer 3 is 45 units above top.
    if (layer == 3)
        return top - 4 * s - (distance[3] * s) / 100;
    if (layer == 5)
        return (int) ((float) top + (float) ((distance[5] * s) / 100) + (float) (4 * s)
                      + PageToView (at, (float) SubStaffOffset (subs - 1)));
    if (layer == 0)
        return top;
    return (int) ((float) top + PageToView (at, (float) SubStaffOffset (layer)));
}

int CStaff::SubStaffOffset (int p) const
{
    // Sums the gaps above sub-staff p in page units. Only distance follows the staff's size; repel
    // is added as it stands. The cap of 7 keeps the repel index at 7 or below, and p of 0 or less
    // gives 0.
    int sum = 0;
    for (int i = 0; i < std::min (p, 7); ++i)
        sum = (int) ((float) sum + ScaleBySize ((float) distance[i]) + (float) repel[i + 1]);
    return sum;
}

int CStaff::GetLeftX (const TStaffFrame& at) const
{
    const auto* s = FrameScore (at);
    const int margin = s != nullptr ? s->GetPageLeftEdge (at.pageIndex) : 0;
    return margin + (int) PageToView (at, (float) x);
}

int CStaff::GetRightX (const TStaffFrame& at) const
{
    const auto* s = FrameScore (at);
    const int margin = s != nullptr ? s->GetPageLeftEdge (at.pageIndex) : 0;
    // x and width are added before converting, so the right edge is rounded once.
    return margin + (int) PageToView (at, (float) x + (float) width);
}

int CStaff::GetTopY (const TStaffFrame& at, int layer) const
{
    const int l = layer == -1 ? 0 : layer;
    int n = lineMap == 1984 ? 2 : GetHighestLine() - 8;
    if (n == 0)
        n = 2;
    return GetBaseY (at, l) - n * GetSpaceSize (at, l);
}

int CStaff::GetBottomY (const TStaffFrame& at, int layer) const
{
    // Here -1 selects the sub-staff given by trackType when that is 0 to 2, whereas GetTopY takes
    // sub-staff 0.
    const int l = layer == -1 ? (trackType >= 0 && trackType <= 2 ? trackType : 0) : layer;
    int n = lineMap == 1984 ? 2 : 8 - GetLowestLine();
    if (n == 0)
        n = 2;
    return GetBaseY (at, l) + n * GetSpaceSize (at, l);
}

int CStaff::OffsetToY (const TStaffFrame& at, int offset, int layer) const
{
    const int s = GetSpaceSize (at, layer);
    int v = HundredthsToUnits (offset, s);
    // Downward offsets gain one more unit once a space exceeds 6, so base + 1 is never returned
    // then; YToOffset has to search because of this.
    if (v > 0 && s > 6)
        ++v;
    return GetBaseY (at, layer) + v;
}

int CStaff::StaffPosToY (const TStaffFrame& at, int pos, int layer, int offset) const
{
    float yy = (float) GetBaseY (at, layer) - (float) GetSpaceSize (at, layer) * (float) pos * 0.5f;
    // Odd positions, between the lines, sit at least one unit lower. With base 100 and space 10,
    // position 2 gives 90 and position 1 gives 96 on screen at zoom 100, unscaled.
    if ((pos & 1) != 0)
        yy += std::max (1.0f, ScaleToView (at, 0.25f));
    // The offset is measured in sub-staff 0's space whatever the layer, and SnapYToStaffPos relies
    // on the same measure.
    if (offset != 0)
        yy += (float) (HundredthsToUnits (offset, GetSpaceSize (at, 0)));
    return (int) yy;
}

int CStaff::YToStaffPos (const TStaffFrame& at, int yy, int layer) const
{
    const int b = GetBaseY (at, layer);
    const int s = GetSpaceSize (at, layer);
    // A fifth of a space either side of a line still counts as the line. With base 100 and space
    // 10, y 91 gives position 2 and y 94 gives 1. Each side of the base is handled apart so that
    // the division never sees a negative number.
    const int f = s / 5;
    if (b < yy)
    {
        const int g = (f + yy - b) / s;
        return b + s * g + f < yy ? -2 * g - 1 : -2 * g;
    }
    const int g = (f + b - yy) / s;
    return yy < b - s * g - f ? 2 * g + 1 : 2 * g;
}

int CStaff::YToOffset (const TStaffFrame& at, int yy, int layer) const
{
    const int s = GetSpaceSize (at, layer);
    int o = (yy - GetBaseY (at, layer)) * 100 / s;
    // The rounding of OffsetToY moves y by at most a unit or two: a few steps suffice.
    for (int guard = 0; OffsetToY (at, o, layer) < yy && guard < 1000; ++guard)
        ++o;
    if (OffsetToY (at, o, layer) == yy)
        return o;
    // When no offset lands exactly on yy, the search ends just above it on the page.
    for (int guard = 0; OffsetToY (at, o, layer) > yy && guard < 1000; ++guard)
        --o;
    return o;
}

int CStaff::SnapYToStaffPos (const TStaffFrame& at, int yy, int layer, int16_t& offset) const
{
    const int pos = YToStaffPos (at, yy, layer);
    const int c = StaffPosToY (at, pos, layer, 0);
    const int s0 = GetSpaceSize (at, 0);
    int o = 0;
    // Searches the offset that leads from the position's own y to yy, in the measure StaffPosToY
    // adds it with.
    const auto yOf = [&] (int k) { return c + HundredthsToUnits (k, s0); };
    for (int guard = 0; yOf (o) < yy && guard < 100000; ++guard)
        ++o;
    for (int guard = 0; yy < yOf (o) && guard < 100000; ++guard)
        --o;
    offset = (int16_t) std::clamp (o, -32768, 32767);
    return pos;
}

int CStaff::NegOffsetOfPos (const TStaffFrame& at, int pos, int layer) const
{
    // Going through y includes the rounding of both conversions; the sign turns because offsets
    // grow downwards and positions upwards.
    return -YToOffset (at, StaffPosToY (at, pos, layer, 0), layer);
}

int CStaff::ScaleBySpace (const TStaffFrame& at, int v, int layer) const
{
    return HundredthsToUnits (v, GetSpaceSize (at, layer));
}
int CStaff::EighthSpaces (const TStaffFrame& at, int n, int layer) const
{
    // Rounds to nearest with halves going down for positive n: one eighth of 12 gives 1, of 13
    // gives 2.
    return (n * GetSpaceSize (at, layer) + 3) / 8;
}
int CStaff::QuarterSpace (const TStaffFrame& at) const
{
    return (GetSpaceSize (at, 0) + 1) / 4;
}
int CStaff::HalfSpaces (const TStaffFrame& at, int n, int layer) const
{
    // Multiplying first keeps the odd half: three halves of 7 give 10, not 9.
    return n * GetSpaceSize (at, layer) / 2;
}
int CStaff::ToQuarterSpaces (const TStaffFrame& at, int v) const
{
    const int sp = GetSpaceSize (at, 0);
    return (4 * v + sp / 2 - 1) / sp;
}

int CStaff::GetBottomPageY() const
{
    // Stays in page units, free of zoom and margin, and takes two spaces below the last sub-staff
    // without consulting lineMap.
    return (int) ((float) y + (float) SubStaffOffset (GetSubStaffCount() - 1) + 2.0f * (float) spaceSize);
}

int CStaff::FindNearestLayer (const TStaffFrame& at, int yy) const
{
    int best = 0;
    int bestDist = std::abs (GetBaseY (at, 0) - yy);
    for (int i = 1; i < GetSubStaffCount(); ++i)
    {
        const int d = std::abs (GetBaseY (at, i) - yy);
        // The strict comparison lets the lower-numbered sub-staff win a tie.
        if (d < bestDist)
        {
            best = i;
            bestDist = d;
        }
    }
    return best;
}
} // namespace kantorel
