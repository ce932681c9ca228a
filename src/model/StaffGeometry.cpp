// Vertical geometry of a staff: space sizes, line positions and the conversions between
// staff positions, vertical offsets and y, with their rounding rules.

#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "render/Units.h"

#include <cmath>
#include <cstdlib>

namespace kantorel
{
namespace
{
const CScore* ContextScore()
{
    const auto& dc = DrawContext();
    return dc.score != nullptr ? dc.score : Model().shownScore;
}

bool Printing() { return DrawContext().printing; }

// Page units to drawing units through the score size and zoom of the context's score.
float PageToView (float v)
{
    return kantorel::PageToView (ContextScore(), v);
}

int TopMargin()
{
    const auto* s = ContextScore();
    return s != nullptr ? s->GetTopMargin() : 0;
}
} // namespace

float CStaff::ScaleBySize (float v) const
{
    const int scale = GetScale();
    if (scale != 0 && scale != 100)
        v = v * (float) scale / 100.0f;
    if (pointSize != 24 && pointSize > 0)
        v = v * (float) pointSize / 24.0f;
    return v;
}

float CStaff::ScaleToView (float points) const
{
    const float v = ScaleBySize (points);
    if (Printing())
        return v * 4.0f;
    const auto* s = ContextScore();
    const int zoom = s != nullptr ? s->GetZoomInUse() : 100;
    return (float) (zoom + 25) * v / 100.0f;
}

int CStaff::GetSpaceSize (int layer) const
{
    float s = (float) spaceSize;
    if (Printing())
        s = s * 4.0f * 0.0625f;
    else
    {
        const auto* score = ContextScore();
        const int zoom = score != nullptr ? score->GetZoomInUse() : 100;
        s = (float) (zoom + 25) * s / 1600.0f;
    }
    int f = (int) s;
    const int scale = GetScale();
    if (scale != 0 && scale != 100)
        f = (scale * f + 49) / 100;
    if (layer > 2)
        f = (int) ((float) f * 0.75f);
    return std::max (f, 1);
}

int CStaff::GetBaseY (int layer) const
{
    const int top = TopMargin() + (int) PageToView ((float) y);
    if (layer < 0)
    {
        const auto* line = DrawContext().line;
        if (layer == -1 || line == nullptr || GetIndex() + layer < 0)
            return top;
        const auto* other = line->GetStaff (GetIndex() + layer);
        return other != nullptr ? TopMargin() + (int) PageToView ((float) other->y) : top;
    }
    const int s = GetSpaceSize (0);
    const int subs = GetSubStaffCount();
    if (layer == 3)
        return top - 4 * s - (distance[3] * s) / 100;
    if (layer == 5)
    {
        int sum = 0;
        for (int i = 0; i <= subs - 2; ++i)
            sum = (int) ((float) sum + ScaleBySize ((float) (distance[i] + repel[i])));
        return (int) ((float) top + (float) ((distance[5] * s) / 100) + (float) (4 * s) + PageToView ((float) sum));
    }
    if (layer == 0)
        return top;
    const int p = std::min (layer, 7);
    int sum = 0;
    for (int i = 0; i <= p - 1; ++i)
        sum = (int) ((float) sum + ScaleBySize ((float) (distance[i] + repel[i])));
    return (int) ((float) top + PageToView ((float) (sum + repel[p])));
}

int CStaff::GetLeftX() const
{
    const auto* s = ContextScore();
    const int margin = s != nullptr ? s->GetPageLeftEdge (DrawContext().pageIndex) : 0;
    return margin + (int) PageToView ((float) x);
}

int CStaff::GetRightX() const
{
    const auto* s = ContextScore();
    const int margin = s != nullptr ? s->GetPageLeftEdge (DrawContext().pageIndex) : 0;
    return margin + (int) PageToView ((float) x + (float) width);
}

int CStaff::GetTopY (int layer) const
{
    const int l = layer == -1 ? 0 : layer;
    int n = lineMap == 1984 ? 2 : GetHighestLine() - 8;
    if (n == 0)
        n = 2;
    return GetBaseY (l) - n * GetSpaceSize (l);
}

int CStaff::GetBottomY (int layer) const
{
    const int l = layer == -1 ? (trackType >= 0 && trackType <= 2 ? trackType : 0) : layer;
    int n = lineMap == 1984 ? 2 : 8 - GetLowestLine();
    if (n == 0)
        n = 2;
    return GetBaseY (l) + n * GetSpaceSize (l);
}

int CStaff::OffsetToY (int offset, int layer) const
{
    const int s = GetSpaceSize (layer);
    int v = HundredthsToUnits (offset, s);
    if (v > 0 && s > 6)
        ++v;
    return GetBaseY (layer) + v;
}

int CStaff::StaffPosToY (int pos, int layer, int offset) const
{
    float yy = (float) GetBaseY (layer) - (float) GetSpaceSize (layer) * (float) pos * 0.5f;
    if ((pos & 1) != 0)
        yy += std::max (1.0f, ScaleToView (0.25f));
    if (offset != 0)
        yy += (float) (HundredthsToUnits (offset, GetSpaceSize (0)));
    return (int) yy;
}

int CStaff::YToStaffPos (int yy, int layer) const
{
    const int b = GetBaseY (layer);
    const int s = GetSpaceSize (layer);
    const int f = s / 5;
    if (b < yy)
    {
        const int g = (f + yy - b) / s;
        return b + s * g + f < yy ? -2 * g - 1 : -2 * g;
    }
    const int g = (f + b - yy) / s;
    return yy < b - s * g - f ? 2 * g + 1 : 2 * g;
}

int CStaff::YToOffset (int yy, int layer) const
{
    const int s = GetSpaceSize (layer);
    int o = (yy - GetBaseY (layer)) * 100 / s;
    // The rounding of OffsetToY moves y by at most a unit or two: a few steps suffice.
    for (int guard = 0; OffsetToY (o, layer) < yy && guard < 1000; ++guard)
        ++o;
    if (OffsetToY (o, layer) == yy)
        return o;
    for (int guard = 0; OffsetToY (o, layer) > yy && guard < 1000; ++guard)
        --o;
    return o;
}

int CStaff::SnapYToStaffPos (int yy, int layer, int16_t& offset) const
{
    const int pos = YToStaffPos (yy, layer);
    const int c = StaffPosToY (pos, layer, 0);
    const int s0 = GetSpaceSize (0);
    int o = 0;
    const auto at = [&] (int k) { return c + HundredthsToUnits (k, s0); };
    for (int guard = 0; at (o) < yy && guard < 100000; ++guard)
        ++o;
    for (int guard = 0; yy < at (o) && guard < 100000; ++guard)
        --o;
    offset = (int16_t) std::clamp (o, -32768, 32767);
    return pos;
}

int CStaff::NegOffsetOfPos (int pos, int layer) const { return -YToOffset (StaffPosToY (pos, layer, 0), layer); }

int CStaff::ScaleBySpace (int v, int layer) const
{
    return HundredthsToUnits (v, GetSpaceSize (layer));
}
int CStaff::EighthSpaces (int n, int layer) const { return (n * GetSpaceSize (layer) + 3) / 8; }
int CStaff::QuarterSpace() const { return (GetSpaceSize (0) + 1) / 4; }
int CStaff::HalfSpaces (int n, int layer) const { return n * GetSpaceSize (layer) / 2; }
int CStaff::ToQuarterSpaces (int v) const
{
    const int sp = GetSpaceSize (0);
    return (4 * v + sp / 2 - 1) / sp;
}

int CStaff::GetBottomPageY() const
{
    int sum = 0;
    for (int i = 0; i <= GetSubStaffCount() - 2; ++i)
        sum = (int) ((float) sum + ScaleBySize ((float) (distance[i] + repel[i])));
    return (int) ((float) y + (float) sum + 2.0f * (float) spaceSize);
}

int CStaff::FindNearestLayer (int yy) const
{
    int best = 0;
    int bestDist = std::abs (GetBaseY (0) - yy);
    for (int i = 1; i < GetSubStaffCount(); ++i)
    {
        const int d = std::abs (GetBaseY (i) - yy);
        if (d < bestDist)
        {
            best = i;
            bestDist = d;
        }
    }
    return best;
}
} // namespace kantorel
