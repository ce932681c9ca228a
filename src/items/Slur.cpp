/*
 * Shapes, draws, hit-tests, edits and stores a slur held as one cubic curve between two ends.
 * GetShapePoints turns the stored offsets into four drawing points, and hit testing, bounds,
 * collision checks and dragging all start from its result, so a change there reaches each of them.
 * Horizontal control positions are 1024ths of the distance between the ends, and vertical ones are
 * heights measured from the start point. AutoPosition sets those heights from the notes, then
 * CheckCollisions adds repel offsets on top. A part view keeps its own corrections in
 * childOffsets, which are added to the main values when the shape is computed.
 */
#include "items/Slur.h"

#include "items/DragState.h"
#include "items/ItemContext.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Rest.h"
#include "util/Xml.h"
#include "render/Artist.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>

namespace kantorel
{
namespace
{
// Evaluates the cubic curve with its Bernstein weights; p must hold four points. t = 0 gives p[0]
// and t = 1 gives p[3], and the result is rounded, not cut.
TPoint BezierAt (const TPoint* p, double t)
{
    const double u = 1.0 - t;
    const double x = u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x;
    const double y = u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
    return {(int) std::lround (x), (int) std::lround (y)};
}

// Only type 144 may be read as a CNote; an empty search or another kind gives null, and callers
// then skip the adjustments for stems.
const CNote* AsNotated (TFoundItem found)
{
    return found.item != nullptr && found.item->type == 144 ? static_cast<const CNote*> (found.item) : nullptr;
}

// Staff positions grow upward, so further out means larger above and smaller below. A rest reaches
// two positions from its own, and kinds other than 144 and 128 count one beyond their outermost
// head.
int OutsidePos (const CRawHead& note, bool above)
{
    if (note.type == 144)
        return static_cast<const CNote&> (note).GetEdgeSPos (above, false);
    if (note.type == 128)
        return static_cast<const CRest&> (note).sPos + (above ? 2 : -2);
    return above ? note.GetTopSPos() + 1 : note.GetBottomSPos() - 1;
}
} // namespace

// Works in a fixed order: the tie's anchor points, the part's corrections, the adjustment of each
// end to the note found there, and last the control points, which are measured from the finished
// ends. An end whose item is not found or is not of type 144 keeps its anchor. The array needs
// room for four points.
int CSlur::GetShapePoints (TPoint* points, const CItemContext& ctx) const
{
    const auto& f = ctx;
    const auto& eng = ctx.GetEngraver();
    TPoint p0, p3;
    CTieType::GetAnchorPoints (p0, p3, ctx);
    const bool above = IsAbove();
    // Horizontal settings are page units and go through PageToDrawing, while vertical ones go
    // through ToUnits, so the two conversions cannot be swapped.
    auto px = [this, &ctx] (int pageUnits)
    { return (int) std::lround (PageToDrawing (*this, (float) pageUnits, ctx)); };
    // A part view adds the part's own corrections: the ends' x in page units, their y and
    // the control points' deltas as the main values count them.
    const bool part = ctx.PartOffsetsApply();
    if (part)
    {
        p0 += TPoint{px (childOffsets[0]), f.ToUnits (childOffsets[1])};
        p3 += TPoint{px (childOffsets[2]), f.ToUnits (childOffsets[3])};
    }
    const auto& services = ctx;

    // Four cases, by stem direction and by the side of the slur. When the slur lies on the stem's
    // side the stem offsets apply, except that a beamed note takes slurYOffset for its height.
    // UpgradeOffsets goes through the same four cases, so the two have to change together.
    if (auto* note = AsNotated (services.FindStartNote (*this)))
        {
            const bool odd = (note->GetStemLength() & 1) != 0;
            const bool beamed = note->HasBeam();
            if (note->IsStemUp() && above)
            {
                if (!beamed && odd)
                    p0.y += f.GetSpaceSize();
                p0.x += px (eng.slurStemXOffset + 100);
                p0.y -= f.ToUnits (beamed ? eng.slurYOffset : eng.slurStemYOffset);
            }
            else if (note->IsStemUp())
            {
                p0.x += px (eng.slurXOffset + 50);
                p0.y += f.ToUnits (eng.slurYOffset);
            }
            else if (above)
            {
                p0.x += px (eng.slurXOffset + 50);
                p0.y -= f.ToUnits (eng.slurYOffset);
            }
            else
            {
                if (odd)
                    p0.y -= f.GetSpaceSize() / 4;
                p0.x += px (eng.slurStemXOffset);
                p0.y += f.ToUnits (beamed ? eng.slurYOffset : eng.slurStemYOffset);
            }
        }
    // Decided apart from the start, so a slur can sit at a stem on one end and at a head on the
    // other.
    if (auto* note = AsNotated (services.FindEndNote (*this)))
        {
            const bool odd = (note->GetStemLength() & 1) != 0;
            const bool beamed = note->HasBeam();
            if (note->IsStemUp() && above)
            {
                if (!beamed && odd)
                    p3.y += f.GetSpaceSize() / 4;
                p3.x -= px (eng.slurStemXOffset - 100);
                p3.y -= f.ToUnits (beamed ? eng.slurYOffset : eng.slurStemYOffset);
            }
            else if (note->IsStemUp())
            {
                p3.x += px (eng.slurXOffset + 50);
                p3.y += f.ToUnits (eng.slurYOffset);
            }
            else if (above)
            {
                p3.x -= px (eng.slurXOffset - 50);
                p3.y -= f.ToUnits (eng.slurYOffset);
            }
            else
            {
                if (odd)
                    p3.y -= f.GetSpaceSize() / 4;
                p3.x -= px (eng.slurStemXOffset);
                p3.y += f.ToUnits (beamed ? eng.slurYOffset : eng.slurStemYOffset);
            }
        }

    // The part's control deltas add to the main values, so zero deltas leave the shape of the full
    // score.
    const int cx[2] = {ctrlX0 + (part ? childOffsets[4] : 0), ctrlX1 + (part ? childOffsets[5] : 0)};
    const int cy[2] = {ctrlY0 + (part ? childOffsets[6] : 0), ctrlY1 + (part ? childOffsets[7] : 0)};
    points[0] = p0;
    // A short slur (a grace note's to its main note) arches no further from the line between
    // its ends than half its length, or half a space: a fixed height would make a deep loop.
    const int reach = std::max (f.GetSpaceSize() / 2, std::abs (p3.x - p0.x) / 2);
    // Each control point goes to its share of the span: with ends 200 apart, 256 gives (51200 +
    // 511) / 1024 = 50. Its height counts from the start point, not from the line between the
    // ends, and is then held within reach of that line; ends 30 apart with a space of 8 allow 15.
    // The 64-bit products keep wide spans from overflowing.
    for (int i = 0; i < 2; ++i)
    {
        const int64_t along = ((int64_t) (p3.x - p0.x) * cx[i] + 511) / 1024;
        const int onLine = p0.y + (int) ((int64_t) (p3.y - p0.y) * cx[i] / 1024);
        const int y = p0.y + f.ToUnits (cy[i]) + f.ToUnits (repelVOffsets[i]);
        points[1 + i] = {p0.x + (int) along, std::clamp (y, onLine - reach, onLine + reach)};
    }
    points[3] = p3;
    return 4;
}

// The stored number is one more than the controller, so that 0 can mean none: 8 gives controller
// 7. An index other than 0 or 1 gives -1.
int CSlur::GetPlaybackController (int i) const
{
    const int n = i == 0 ? playback.ctrlNum0 : i == 1 ? playback.ctrlNum1 : 0;
    return n != 0 ? n - 1 : -1;
}

// The value counts only when it is above zero and the velocity type is 1; otherwise the result is
// -1.
int CSlur::GetPlaybackVelocity() const
{
    return playback.velValue > 0 && playback.velocityType == 1 ? playback.velValue : -1;
}

// The plain span has no field for the end bar, so the wider record is filled first and only its
// common share is handed out.
int CSlur::GetPlaybackSpan (TPlaybackSpan& out, const CItemContext& ctx) const
{
    TSlurPlaybackSpan whole;
    GetSlurPlaybackSpan (whole, ctx);
    out = whole.span;
    return 2;
}

// The end comes from the end note when one is found, else from the stored endBar and endSlot.
// endClock counts within the end bar, while spanEnd counts from the start of the first bar and
// includes endOffsetClock.
int CSlur::GetSlurPlaybackSpan (TSlurPlaybackSpan& whole, const CItemContext& ctx) const
{
    const auto& context = ctx;
    auto& out = whole.span;
    out.bar = context.GetBarIndex();
    out.voice = GetVoice();
    out.slot = GetSlot();
    out.startClock = GetPlayClock();
    // The end measure, no later than the last measure of the score.
    const int barsLeft = std::max (0, context.GetBarCount() - 1 - out.bar);
    const auto found = context.FindEndNote (*this);
    // Bars from the start bar to the end bar; 0 means that both ends share one bar.
    const int span = std::clamp<int> (found.item != nullptr ? found.barOffset : endBar, 0, barsLeft);
    // Without an end note the slot is read as 1024ths of the end bar: slot 512 in a bar of 2000
    // clocks gives 1000.
    if (found.item != nullptr)
        out.endClock = found.item->clock;
    else
        out.endClock = (int) ((int64_t) std::clamp<int> (endSlot, 0, 1024) * context.GetBarClocks (span) / 1024);
    int64_t end = (int64_t) out.endClock + endOffsetClock;
    // Adds the bars that come before the end bar: two bars of 1024 clocks and an endClock of 256
    // with no offset give 2304.
    for (int k = 0; k < span; ++k)
        end += context.GetBarClocks (k);
    // A negative offset larger than the span ends at 0, and a sum too large for an int is held to
    // the largest one.
    whole.spanEnd = (int) std::clamp<int64_t> (end, 0, std::numeric_limits<int32_t>::max());
    whole.endBar = out.bar + span;
    whole.playback = playback;
    return 2;
}

// Expects the four points in the order of GetShapePoints; a shorter list draws nothing.
void CSlur::DrawShape (CArtist& artist, const TPoint* p, int count, const CItemContext& ctx)
{
    if (count < 4)
        return;
    TBezier curve{p[0], p[1], p[2], p[3]};
    // A slur that runs over a system break is drawn in pieces: the first ends at the
    // right edge of its system, a carried one starts after the clef and key of the
    // system it is drawn on, each arched on its own at the height that clears the notes.
    const int space = std::max (1, ctx.GetSpaceSize());
    const int left = ctx.GetSystemFirstBarX() - space;
    const int right = ctx.GetSystemRightX() - space / 2;
    const bool cutStart = ctx.GetSystemPiece() > 0 && p[0].x < left;
    const bool cutEnd = p[3].x > right && right > left;
    if (cutStart || cutEnd)
    {
        const bool above = IsAbove();
        // Drawing y grows downward, so the outer of two heights is the smaller one for a slur
        // above and the larger one for a slur below.
        const auto outer = [above] (int a, int b) { return above ? std::min (a, b) : std::max (a, b); };
        const int crest = outer (p[1].y, p[2].y);
        const int level = outer (p[0].y, p[3].y);
        // The cut end hangs midway between the ends' level and the crest. For a slur above with
        // ends at 100 and 96 and control points at 70 and 74, level is 96, crest is 70 and the cut
        // end lies at 83.
        const int open = (level + crest) / 2;
        TPoint a = cutStart ? TPoint{left, open} : p[0];
        TPoint b = cutEnd ? TPoint{right, open} : p[3];
        // A piece narrower than one space is not drawn at all.
        if (b.x - a.x < space)
            return;
        // The piece arches at least one space beyond its outer end. In the example above, cut at
        // its end, the outer height is 83 and the crest 13 further out, so with a space of 8 the
        // top stays at 70.
        const int rise = std::max (space, std::abs (crest - outer (a.y, b.y)));
        const int top = outer (a.y, b.y) + (above ? -rise : rise);
        curve = {a, {a.x + (b.x - a.x) / 4, top}, {a.x + (b.x - a.x) * 3 / 4, top}, b};
    }
    artist.DrawCurve (curve, PageToDrawing (*this, (float) ctx.GetEngraver().slurThickness, ctx), ctx.GetSpaceSize(),
                      style);
}

// Both ends are included, so out needs room for steps + 1 points. steps is a divisor and must be
// at least 1.
int CSlur::GetCurvePoints (TPoint* out, int steps, const CItemContext& ctx) const
{
    TPoint p[4];
    GetShapePoints (p, ctx);
    for (int i = 0; i <= steps; ++i)
        out[i] = BezierAt (p, (double) i / steps);
    return steps + 1;
}

// Returns the index of the first of 20 segments that meets the rectangle, or -1. CheckCollisions
// reads the index as the place along the slur, so the number of segments and the limits tested
// there belong together.
int CSlur::TouchesRect (const TRect& r, const CItemContext& ctx) const
{
    TPoint curve[21];
    GetCurvePoints (curve, 20, ctx);
    // In floating point: the integer line test truncates where along each line the
    // crossing lies and so reports segments that pass beside the rectangle.
    const auto box = r.toFloat();
    for (int i = 0; i < 20; ++i)
        if (box.intersects (juce::Line<float> (curve[i].toFloat(), curve[i + 1].toFloat())) || r.contains (curve[i]))
            return i;
    return -1;
}

// Tells the context which part was hit and returns whether there was one. The handles are tried
// before the curve, and the ends before the control points, so an end wins where handles coincide.
// The codes 0, 1, 2, 4 and kEndHandle are the ones DragSlurFields switches on, with 4 standing for
// the curve itself.
bool CSlur::HitTest (TPoint q, const CItemContext& ctx) const
{
    TPoint p[4];
    GetShapePoints (p, ctx);
    const int side = std::max (1, (int) ScaleSize (3.0f, ctx));
    // Only the end handles move outward here; the curve test further down computes its points
    // afresh and is not shifted.
    if (IsAbove())
    {
        p[0].y -= side;
        p[3].y -= side;
    }
    const int t = std::min (side, 6);
    int grabbed = -1;
    if (IsPointNear (q, p[0], t))
        grabbed = 0;
    else if (IsPointNear (q, p[3], t))
        grabbed = kEndHandle;
    else if (IsPointNear (q, p[1], t))
        grabbed = 1;
    else if (IsPointNear (q, p[2], t))
        grabbed = 2;
    else
    {
        TPoint curve[11];
        GetCurvePoints (curve, 10, ctx);
        for (int i = 0; i < 10 && grabbed < 0; ++i)
        {
            const TPoint a = curve[i], b = curve[i + 1];
            if (q.x < a.x - 1 || q.x > b.x)
                continue;
            // Height of the segment at the pointer, by linear interpolation. A vertical segment
            // would divide by zero, so it takes the height of its start.
            const double y = b.x == a.x ? a.y : a.y + (double) (b.y - a.y) * (q.x - a.x) / (b.x - a.x);
            if (std::abs (q.y - y) <= 2.0)
                grabbed = 4;
        }
    }
    if (grabbed < 0)
        return false;
    ctx.ReportHit ({grabbed, 0, 0});
    return true;
}

// The control points stay out because the curve does not reach them: with ends at 100 and both
// control points at 60, the middle lies at 70. The height comes from the ends and sampled points,
// the width from the two ends alone.
void CSlur::GetBounds (TRect& out, const CItemContext& ctx) const
{
    TPoint p[4];
    GetShapePoints (p, ctx);
    int top = std::min (p[0].y, p[3].y), bottom = std::max (p[0].y, p[3].y);
    for (int k = 1; k <= 4; ++k)
    {
        const TPoint c = BezierAt (p, k / 4.0);
        top = std::min (top, c.y);
        bottom = std::max (bottom, c.y);
    }
    out = TRect::leftTopRightBottom (std::min (p[0].x, p[3].x), top, std::max (p[0].x, p[3].x), bottom);
}

// Replaces the end positions, the arc height and the repel offsets with values worked out from the
// notes. Both ends must be of type 144, or nothing changes. The list between may hold nulls, and
// collide limits how many of its entries are tested for crossings; a negative value tests all
// count of them.
void CSlur::AutoPosition (const CRawHead& start, const CRawHead& end, const CRawHead* const* between, int count,
                          const CItemContext& ctx, int collide)
{
    if (start.type != 144 || end.type != 144)
        return;
    const bool above = IsAbove();
    // The ends sit just outside their notes, marks included.
    int startPos = start.GetEdgeSPosWithMarks (above, false, ctx);
    int endPos = end.GetEdgeSPosWithMarks (above, false, ctx);
    // From a grace note the slur runs to its main note's head, whatever side its stem is on.
    const bool toMain = start.IsGrace() && !end.IsGrace();
    if (toMain)
        endPos = above ? end.GetTopSPos() + 1 : end.GetBottomSPos() - 1;
    // For a slur below, adding one brings an end a step closer to its note.
    if (!above)
    {
        if (!start.IsStemUp() && start.GetIndex() <= 3)
            ++startPos;
        if (!end.IsStemUp() && !end.HasBeam() && !toMain)
            ++endPos;
    }
    // Length on a scale of 1024 per bar: from slot 512 to slot 0 two bars on is 2048 - 512 = 1536,
    // just enough to count as long.
    const int span = endBar * 1024 - slot + endSlot;
    const bool longSpan = span >= 1536;
    int extreme = startPos;
    for (int i = 0; i < count; ++i)
    {
        if (between[i] == nullptr)
            continue;
        // One step further out than the note itself, so the arc does not merely touch it.
        const int p = OutsidePos (*between[i], above) + (above ? 1 : -1);
        extreme = above ? std::max (extreme, p) : std::min (extreme, p);
    }
    // Staff steps from the start position, negative for upward as in drawing coordinates. For a
    // slur above that starts at 4 with 9 as the highest position, 4 - 9 - 2 gives -7. The second
    // limit keeps a level passage arched by at least 3 steps, or 6 when it is long.
    int heightSteps;
    // The arc clears the outermost of the ends and the notes between.
    if (above)
    {
        const int v = std::max (extreme, endPos);
        heightSteps = std::min (startPos - v - 2, longSpan ? -6 : -3);
    }
    else
    {
        const int v = std::min (extreme, endPos);
        heightSteps = std::max (startPos - v + 2, longSpan ? 6 : 3);
    }
    startSPos = (int16_t) startPos;
    endSPos = (int16_t) endPos;
    // A staff step is half a space, hence 50 hundredths: -7 steps give -350. A slur from a grace
    // note to its main note gets half the height.
    int ctrl = heightSteps * 50;
    if (start.IsGrace() && !end.IsGrace())
        ctrl /= 2;
    // The new heights have to be in place before CheckCollisions runs, since it measures the curve
    // they make.
    ctrlY0 = ctrlY1 = (int16_t) ctrl;
    repelVOffsets[0] = repelVOffsets[1] = 0;
    // A slur never shaped has both control points at its start: the arc would rise and
    // fall at once and run flat. They go to a quarter and three quarters of the span.
    if (ctrlX0 == 0 && ctrlX1 == 0)
    {
        ctrlX0 = 256;
        ctrlX1 = 768;
    }

    // Raise the curve away from the notes in between that it crosses.
    CheckCollisions (true, between, collide >= 0 ? std::min (collide, count) : count, ctx);
}

// Tests the curve against each note in turn. Without raise it returns true at the first contact;
// with it, the curve is moved in up to ten steps per note, and true means that some note was still
// touched after its last step. The repel offsets are cleared on entry in both modes.
bool CSlur::CheckCollisions (bool raise, const CRawHead* const* notes, int count, const CItemContext& ctx)
{
    repelVOffsets[0] = repelVOffsets[1] = 0;
    const bool above = IsAbove();
    // h is subtracted from the offsets and y grows downward, so 50 lifts a slur above by half a
    // space and -50 lowers one below. toward is added and goes the other way, half as far.
    const int h = above ? 50 : -50;
    const int toward = above ? 25 : -25;
    const auto& f = ctx;
    const bool sameStaff = GetStartStaff() == GetEndStaff();
    bool untreated = false;
    for (int i = 0; i < count; ++i)
    {
        const auto* note = notes != nullptr ? notes[i] : nullptr;
        if (note == nullptr)
            continue;
        TRect box;
        if (note->type == 144)
            static_cast<const CNote*> (note)->GetPartBounds (box, kWholeItem, ctx);
        else if (note->type == 128)
            static_cast<const CRest*> (note)->GetBounds (box, ctx);
        else
            continue;
        if (sameStaff && note->type == 144)
        {
            // The stem end, or the marks beyond it, belong to the note's outline.
            const bool up = note->IsStemUp();
            const int y = f.StaffPosToY (note->GetEdgeSPosWithMarks (up, false, ctx), note->GetStaff());
            if (up && y < box.getY())
                box = box.withTop (y);
            else if (!up && y > box.getBottom())
                box = box.withBottom (y);
        }
        // Pads the box by a quarter space at top and bottom: with a space of 8, 40 to 60 becomes
        // 38 to 62. The height is read before box is assigned, so it is still the unpadded one.
        box = box.withTop (box.getY() - f.GetSpaceSize() / 4).withHeight (std::max (0, box.getHeight() + f.GetSpaceSize() / 2));
        bool touches = false;
        for (int step = 0; step < 10; ++step)
        {
            const int segment = TouchesRect (box, ctx);
            touches = segment >= 0;
            if (!touches)
                break;
            if (!raise)
                return true;
            // Contact in the middle moves both control points outward. Near one end the nearer
            // point moves out and the other comes back half as far, which tilts the arc: segment 3
            // of a slur above changes the first offset by -50 and the second by 25.
            if (segment >= 7 && segment <= 13)
            {
                repelVOffsets[0] = (int16_t) (repelVOffsets[0] - h);
                repelVOffsets[1] = (int16_t) (repelVOffsets[1] - h);
            }
            else if (segment <= 6)
            {
                repelVOffsets[0] = (int16_t) (repelVOffsets[0] - h);
                repelVOffsets[1] = (int16_t) (repelVOffsets[1] + toward);
            }
            else
            {
                repelVOffsets[1] = (int16_t) (repelVOffsets[1] - h);
                repelVOffsets[0] = (int16_t) (repelVOffsets[0] + toward);
            }
            // Tested again after the move, so that the effect of the tenth step still counts in
            // the result.
            touches = TouchesRect (box, ctx) >= 0;
        }
        untreated = untreated || touches;
    }
    return untreated;
}

// Takes out of the stored end offsets what GetShapePoints adds by itself. With a slur below, a
// stem-up start note and a slurYOffset of 30, a stored 0 becomes -30 and the shape adds the 30
// back. It must run once per slur, as a second run would subtract again. An end without a note of
// type 144 is left alone.
void CSlur::UpgradeOffsets (int fileVersion, const CItemContext& ctx)
{
    const auto& services = ctx;
    const auto& eng = services.GetEngraver();
    const bool above = IsAbove();
    // Subtracts d from the stored value, so the amounts passed below carry the sign in which
    // GetShapePoints applies them.
    const auto add = [] (int16_t& v, int d) { v = (int16_t) juce::jlimit (-32768, 32767, v - d); };
    // The setting of a stem-side end: the beam's on beamed notes, the stem's else.
    const auto stemSetting = [&eng] (const CNote& n) { return n.HasBeam() ? eng.slurYOffset : eng.slurStemYOffset; };
    if (auto* note = AsNotated (services.FindStartNote (*this)))
    {
        const bool odd = (note->GetStemLength() & 1) != 0;
        // A note without heads counts as position 0, so Head (0) is not read for it.
        const int pos = note->headCount > 0 ? note->Head (0).sPos : 0;
        if (note->IsStemUp() && above)
        {
            add (startHOffset, eng.slurStemXOffset + (fileVersion < 1280 ? 100 : 0));
            add (startVOffset, (odd ? 25 : 0) - (pos < -1 ? 0 : stemSetting (*note)));
        }
        else if (note->IsStemUp())
        {
            add (startHOffset, eng.slurXOffset + 50);
            add (startVOffset, eng.slurYOffset);
        }
        else if (above)
        {
            add (startHOffset, eng.slurXOffset + 50);
            add (startVOffset, -eng.slurYOffset);
        }
        else
        {
            add (startHOffset, eng.slurStemXOffset);
            add (startVOffset, (odd ? -25 : 0) + (pos > 1 ? 0 : stemSetting (*note)));
        }
    }
    if (auto* note = AsNotated (services.FindEndNote (*this)))
    {
        const bool odd = (note->GetStemLength() & 1) != 0;
        const int pos = note->headCount > 0 ? note->Head (0).sPos : 0;
        if (note->IsStemUp() && above)
        {
            add (endHOffset, 100 - eng.slurStemXOffset);
            add (endVOffset, (odd ? 25 : 0) - (pos < -1 ? 0 : stemSetting (*note)));
        }
        else if (note->IsStemUp())
        {
            add (endHOffset, eng.slurXOffset + 50);
            add (endVOffset, eng.slurYOffset);
        }
        else if (above)
        {
            add (endHOffset, 50 - eng.slurXOffset);
            add (endVOffset, -eng.slurYOffset);
        }
        else
        {
            add (endHOffset, -eng.slurStemXOffset);
            add (endVOffset, (odd ? -25 : 0) + (pos > 1 ? 0 : stemSetting (*note)));
        }
    }
}

// Type and size are checked before the cast, so the offsets are read only from a record long
// enough to hold them. Null or another kind of source clears them.
void CSlur::CopyPartOffsets (const CBarItem* source)
{
    if (source != nullptr && source->type == type && source->size >= kSize)
        std::memcpy (childOffsets, static_cast<const CSlur*> (source)->childOffsets, sizeof (childOffsets));
    else
        std::memset (childOffsets, 0, sizeof (childOffsets));
}

// Turns the side, mirrors the vertical end offsets and, when both ends are known, lets
// AutoPosition work out new positions. The bit has to turn first because AutoPosition picks its
// side from IsAbove.
void CSlur::FlipWith (const CRawHead* start, const CRawHead* end, const CItemContext& ctx)
{
    SetAboveBit (!AboveBit());
    startVOffset = (int16_t) -startVOffset;
    endVOffset = (int16_t) -endVOffset;
    if (start != nullptr && end != nullptr)
        AutoPosition (*start, *end, nullptr, 0, ctx);
}

void CSlur::Flip (const CItemContext& ctx)
{
    // In a part view the part flag turns too, and the part's own vertical corrections
    // change sides with the curve.
    if (ctx.PartOffsetsApply())
    {
        childOffsets[kPartFlipped] = childOffsets[kPartFlipped] != 0 ? 0 : 1;
        for (const int i : { 1, 3, 6, 7 })
            childOffsets[i] = (int16_t) std::max (-32767, -childOffsets[i]);
    }
    FlipBetweenNotes (ctx);
}

// Call it once per slur: with the flag still set, a second call would turn the slur back.
void CSlur::ApplyPartFlip (const CItemContext& ctx)
{
    // The flag stays set in the part: its slur keeps the part fields of the full score's,
    // which a later edit in the part view hands back whole.
    if (childOffsets[kPartFlipped] != 0)
        FlipBetweenNotes (ctx);
}

// Both ends must be found and be notes or rests. Otherwise FlipWith gets two nulls and turns the
// side and the offsets without working out new positions.
void CSlur::FlipBetweenNotes (const CItemContext& ctx)
{
    const auto& services = ctx;
    const CRawHead* start = nullptr;
    const CRawHead* end = nullptr;
    {
        auto a = services.FindStartNote (*this).item;
        auto b = services.FindEndNote (*this).item;
        if (a != nullptr && b != nullptr && IsNoteOrRest (a->type) && IsNoteOrRest (b->type))
        {
            start = static_cast<const CRawHead*> (a);
            end = static_cast<const CRawHead*> (b);
        }
    }
    FlipWith (start, end, ctx);
}

// Clears the start mark at one end and the end mark at the other, so that neither item keeps a
// mark for a slur that is gone. The ends are looked up through this slur, which is why it is
// marked deleted last.
void CSlur::DeleteLinks (const CItemContext& ctx)
{
    const auto& services = ctx;
    auto clear = [] (TFoundItem found, bool atStart)
    {
        if (found.item == nullptr)
            return;
        if (IsNote (found.item->type))
        {
            auto* note = static_cast<CRawNote*> (found.item);
            atStart ? note->SetSlurStart (false) : note->SetSlurEnd (false);
        }
        else if (found.item->type == 128)
            static_cast<CRest*> (found.item)->SetLine (atStart ? CRest::kSlurOut : CRest::kSlurIn, false);
    };
    clear (services.FindStartNote (*this), true);
    clear (services.FindEndNote (*this), false);
    MarkDeleted (ctx);
}

namespace
{
// The fields a slur drag changes: the slur's own, or its part offsets in a part view.
struct TSlurDragFields
{
    // Callers fill this by position: x before y at each end, but both x before both y for the
    // control points.
    int16_t *startH, *startV, *endH, *endV, *cx0, *cx1, *cy0, *cy1;
};

// Moving the whole slur changes only its ends, because the control points are placed relative to
// them. Sums are held to 16 bits, so a long drag stops at the limit instead of wrapping round.
void DragSlurFields (const TSlurDragFields& f, int target, int dx, int dy, int alongSpan, bool whole)
{
    auto add = [] (int16_t* v, int d) { *v = (int16_t) juce::jlimit (-32768, 32767, *v + d); };
    if (whole)
    {
        add (f.startH, dx);
        add (f.endH, dx);
        add (f.startV, dy);
        add (f.endV, dy);
        return;
    }
    switch (target)
    {
        // Control heights are measured from the start point. Taking dy back from them leaves the
        // arc at its height while the start moves.
        case 0:
            add (f.startH, dx);
            add (f.startV, dy);
            add (f.cy0, -dy);
            add (f.cy1, -dy);
            break;
        case 1:
            add (f.cx0, alongSpan / 2);
            add (f.cy0, dy);
            break;
        case 2:
            add (f.cx1, alongSpan / 2);
            add (f.cy1, dy);
            break;
        case 4:
            add (f.cx0, alongSpan / 2);
            add (f.cy0, dy);
            add (f.cx1, alongSpan / 2);
            add (f.cy1, dy);
            break;
        // Needs no correction like the one for the start, since the control heights are not
        // measured from this end.
        case CTieType::kEndHandle:
            add (f.endH, dx);
            add (f.endV, dy);
            break;
        default:
            break;
    }
}
} // namespace

void CSlur::DragBy (int target, int dx, int dy, int alongSpan, bool whole)
{
    DragSlurFields ({&startHOffset, &startVOffset, &endHOffset, &endVOffset, &ctrlX0, &ctrlX1, &ctrlY0, &ctrlY1},
                    target, dx, dy, alongSpan, whole);
}

// childOffsets follows the field order of TSlurDragFields, so its entries 0 to 7 are handed over
// in sequence; GetShapePoints reads them in the same order.
void CSlur::DragPartBy (int target, int dx, int dy, int alongSpan, bool whole)
{
    int16_t* o = childOffsets;
    DragSlurFields ({&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7]}, target, dx, dy, alongSpan, whole);
}

bool CSlur::HasPartOffsets() const
{
    for (int i = 0; i < 5; ++i)
        if (childOffsets[i] != 0)
            return true;
    return false;
}

void CSlur::Drag (TDragContext& c, const CItemContext& ctx)
{
    const auto& state = DragState();
    TPoint p[4];
    GetShapePoints (p, ctx);
    const int span = p[3].x - p[0].x;
    // The movement in 1024ths of the slur's width, the unit of the control positions: 25 over a
    // span of 200 gives 128. A slur without width gives 0, which avoids a division by zero.
    const int alongSpan = span != 0 ? c.dx * 1024 / span : 0;
    // Alt or ctrl moves the whole slur, whichever part was pressed.
    const bool whole = c.hit.part == kWholeItem || state.alt || state.ctrl;
    if (ctx.PartOffsetsApply())
    {
        // The part's horizontal end offsets count page units.
        const float unitsPerPageUnit = PageToDrawing (*this, 1600.0f, ctx) / 1600.0f;
        // Dividing by the drawn length of one page unit undoes PageToDrawing. A factor of zero or
        // less drops the horizontal movement.
        const int dx = unitsPerPageUnit > 0.0f ? (int) std::lround ((float) c.dx / unitsPerPageUnit) : 0;
        DragPartBy (c.hit.part, dx, ctx.FromUnits (c.dy), alongSpan, whole);
        return;
    }
    DragBy (c.hit.part, ctx.FromUnits (c.dx), ctx.FromUnits (c.dy), alongSpan, whole);
}

// endOffsetClock is left out when 0 because ReadXml falls back to 0 for it.
void CSlur::WriteXml (XmlOut& e) const
{
    WriteTieXml (e);
    if (endOffsetClock != 0)
        e.setAttribute ("endOffsetClock", endOffsetClock);
    e.setAttribute ("ctrlX0", ctrlX0);
    e.setAttribute ("ctrlX1", ctrlX1);
    e.setAttribute ("ctrlY0", ctrlY0);
    e.setAttribute ("ctrlY1", ctrlY1);
    XmlSetShortList (e, "repelVOffsets", repelVOffsets, 2);
    XmlSetShortList (e, "childOffsets", childOffsets, 9);
    e.setAttribute ("notePct", playback.durValue);
    playback.WriteXml (*e.createNewChildElement ("Playback"));
}

void CSlur::ReadXml (const XmlNode& e)
{
    ReadTieXml (e);
    auto i16 = [&e] (const char* name, int16_t current)
    { return (int16_t) XmlGetInt (e, name, current, -32768, 32767); };
    // A missing end offset resets to 0, while a missing control value keeps what the record
    // already holds.
    endOffsetClock = i16 ("endOffsetClock", 0);
    ctrlX0 = i16 ("ctrlX0", ctrlX0);
    ctrlX1 = i16 ("ctrlX1", ctrlX1);
    ctrlY0 = i16 ("ctrlY0", ctrlY0);
    ctrlY1 = i16 ("ctrlY1", ctrlY1);
    XmlGetShortList (e, "repelVOffsets", repelVOffsets, 2);
    XmlGetShortList (e, "childOffsets", childOffsets, 9);
    notePct = i16 ("notePct", notePct);
    if (playback.durValue < notePct)
        playback.durValue = notePct;
    if (auto* p = XmlFindChild (e, "Playback"))
        playback.ReadXml (*p);
    // Set last, so the record ends up with the slur's fixed size whatever was read before.
    size = kSize;
}
} // namespace kantorel
