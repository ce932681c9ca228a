/*
 * Implements the bend family of line items: where their key points lie and how they are drawn,
 * hit, dragged, created, detached from notes and stored as XML. GetLineEnds is the common source
 * of the geometry, giving the start, the change points and the end in the order that GetBounds,
 * HitBounds and DrawShape index them. The part numbers HitBounds returns decide what Drag changes.
 * Change points lie behind the fixed part of the record, so numMidPoints and size must agree, and
 * PointCount cuts the count to the room available. Tests of the type code separate the relatives
 * that share the class.
 */
#include "items/Bend.h"

#include "items/DragState.h"
#include "items/LineEnds.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemContext.h"
#include "items/ItemTypes.h"
#include "items/LineEnds.h"
#include "items/RawNote.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "items/ScorePos.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
// The index counts quarters of a full bend, so 4 is "Full" and 6 is "1 1/2". Negative amounts use
// the same entries with a minus sign put in front by AmountText.
const char* const kAmountTexts[CBend::kAmountCount] = {" ",     "1/4", "1/2",   "3/4",   "Full",  "1 1/4", "1 1/2",
                                                       "1 3/4", "2",   "2 1/4", "2 1/2", "2 3/4", "3"};
// Indexed by bendKind - 7, so the order must match the kinds 7 to 13.
constexpr uint16_t kLineGlyphs[7] = {Glyph::wiggleWavyNarrow,     Glyph::wiggleWavy,           Glyph::wiggleSquareWave,
                                     Glyph::wiggleSquareWaveWide, Glyph::wiggleSawtoothNarrow, Glyph::wiggleSawtooth,
                                     Glyph::wiggleArpeggiatoDown};

int8_t ValidAmount (int v)
{
    // A value out of range becomes 0, meaning no amount, and is not limited to the nearest valid
    // one as SetPartAmount does.
    return (int8_t) (v >= -CBend::kMaxAmount && v <= CBend::kMaxAmount ? v : 0);
}

TRect Box (TPoint a, TPoint b)
{
    // Sorts the coordinates, since a bend's second point often lies above its first.
    return TRect::leftTopRightBottom (std::min (a.x, b.x), std::min (a.y, b.y), std::max (a.x, b.x),
                                      std::max (a.y, b.y));
}

// The fixed part of the record of a kind of the bend family.
int FixedPartOf (int code)
{
    return code == 34 ? 92 : CBend::kFixedSize;
}

// Barres and groups carry no points (a barre's own bytes lie where point 0 would).
bool HasPoints (int code)
{
    return code == CBend::kCode || code == 35;
}
} // namespace

juce::String CBend::AmountText (int value)
{
    const int index = std::abs (value);
    if (index >= kAmountCount)
        return {};
    // A value of -2 gives "-1/2".
    return (value < 0 ? "-" : "") + juce::String (kAmountTexts[index]);
}

int CBend::MaxPoints (int fixedSize)
{
    return std::max (0, (kMaxItemSize - fixedSize) / kPointSize);
}

int CBend::PointCount() const
{
    if (!HasPoints (type))
        return 0;
    // The room comes from the record's real size, so a stored count that is negative or too large
    // cannot lead a loop past the end of the record.
    const int room = std::max (0, (size - kFixedSize) / kPointSize);
    return juce::jlimit (0, room, (int) numMidPoints);
}

TBendPoint* CBend::GetPoint (int i)
{
    // The index starts at 0 and is not checked here, so callers compare it with PointCount() first
    // or have just made room for the point.
    return reinterpret_cast<TBendPoint*> (Bytes() + kFixedSize + kPointSize * i);
}

const TBendPoint* CBend::GetPoint (int i) const
{
    return reinterpret_cast<const TBendPoint*> (Bytes() + kFixedSize + kPointSize * i);
}

int CBend::GetPointSlot (int i) const
{
    return i >= 0 && i < PointCount() ? GetPoint (i)->slot : 0;
}

void CBend::SetPointSlot (int i, int slotValue)
{
    if (i >= 0 && i < PointCount())
        GetPoint (i)->slot = Clamp16 (slotValue);
}

void CBend::SetFirstPoint (const TBendPoint& p)
{
    if (PointCount() > 0)
        *GetPoint (0) = p;
}

void CBend::Edit (const CItemContext& ctx)
{
    ctx.ExecuteCommand (kEditCommand, -1);
}

CTieType::TOffsets CBend::GetDrawOffsets (const CItemContext& ctx) const
{
    // Offsets are in hundredths of a space. In a part view the part's own offsets are added to the
    // score's, in the order start horizontal, start vertical, end horizontal, end vertical.
    TOffsets o{startHOffset, startVOffset, endHOffset, endVOffset};
    if (ctx.IsShowingPart())
    {
        o.startH += partOffsets[0];
        o.startV += partOffsets[1];
        o.endH += partOffsets[2];
        o.endV += partOffsets[3];
    }
    return o;
}

void CBend::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    // The base class supplies the points, and a part view then shifts them by its own offsets,
    // converted from hundredths of a space to drawing units.
    CTieType::GetAnchorPoints (start, end, ctx);
    if (ctx.IsShowingPart())
    {
        const auto& f = ctx;
        start += TPoint (f.ToUnits (partOffsets[0]), f.ToUnits (partOffsets[1]));
        end += TPoint (f.ToUnits (partOffsets[2]), f.ToUnits (partOffsets[3]));
    }
}

// Writes the key points and returns how many there are. The caller's array must hold PointCount()
// + 2 points, and 3 for a slide even though it has no change points. Change point k of the record
// lands at index k + 1, because index 0 is the start.
int CBend::GetLineEnds (TPoint* points, const CItemContext& ctx) const
{
    const auto& f = ctx;
    TPoint start, end;
    Ops().GetAnchorPoints (*this, start, end, ctx);
    // Levels the line by giving the end the height of the start.
    if (type == 35 && bendKind != 0)
        end.y = start.y;
    points[0] = start;
    const int n = PointCount();
    if (n > 0)
    {
        const TOffsets o = GetDrawOffsets (ctx);
        for (int k = 1; k <= n; ++k)
        {
            const TBendPoint& p = *GetPoint (k - 1);
            // A change point's slot counts from the item's own slot, and its height is measured
            // from the start. The 49 rounds positive values: an offset of 50 with a space of 25 is
            // (1250 + 49) / 100 = 12.
            points[k] = {f.GetSpanEndX (0, slot + p.slot, o.startH),
                         start.y + (p.vOffset * f.GetSpaceSize() + 49) / 100};
        }
        // In these kinds the first stretch rises straight up, so the first change point stands
        // directly above the start whatever its slot says.
        if (type == kCode && (bendKind == 0 || bendKind == 2 || bendKind == 4))
            points[1].x = start.x;
        points[n + 1] = end;
        return n + 2;
    }
    points[1] = end;
    if (type == kCode && bendKind == kSlide)
    {
        // A slide gets an extra point halfway along, which HitBounds uses as the handle for the
        // whole item. From (0, 0) to (30, 40) the length is 50, and the middle falls on (15, 20).
        points[2] = end;
        const double length = std::hypot ((double) (end.x - start.x), (double) (end.y - start.y));
        if (length <= 0.0)
            points[1] = start; // a slide of no length has its middle at its start
        else
        {
            const double h = (double) ((int) length / 2);
            points[1] = {start.x + (int) ((end.x - start.x) * h / length),
                         start.y + (int) ((end.y - start.y) * h / length)};
        }
        return 3;
    }
    return 2;
}

juce::PopupMenu CBend::MakeAmountMenu (int current)
{
    juce::PopupMenu menu;
    // Item ids start at 1 because the menu returns 0 when it is dismissed. A negative current
    // amount ticks no entry.
    for (int i = 0; i < kAmountCount; ++i)
        menu.addItem (i + 1, kAmountTexts[i], true, i == current);
    return menu;
}

int CBend::ShowAmountMenu (TRect at, int part) const
{
    auto menu = MakeAmountMenu (GetPartAmount (part));
    const auto options =
        juce::PopupMenu::Options().withTargetScreenArea (juce::Rectangle<int> (at.getX(), at.getY(), 10, 1));
    // Turns the id back into an amount index, so a dismissed menu gives -1. Nothing is stored
    // here; the caller has to pass the choice to SetPartAmount.
    return menu.showMenu (options) - 1;
}

void CBend::DrawAmount (CArtist& artist, int x, int y, int value)
{
    artist.DrawText ((float) x, (float) y, AmountText (value));
}

void CBend::Draw (CArtist& artist, const CItemContext& ctx)
{
    // The end is brought into the score first, since the segments drawn next depend on it.
    ClampEndToScore (ctx);
    Ops().DrawSegment (*this, artist, IsSelected(), ctx);
}

void CBend::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    DrawFromLineEnds (*this, artist, selected, ctx);
}

void CBend::DrawShape (CArtist& artist, const TPoint* p, int count, const CItemContext& ctx)
{
    const float w = PageToDrawing (*this, 12.0f, ctx);
    const float head = (float) ctx.GetSpaceSize() / 2.0f;
    // Without an arrow the stroke leaves the first point horizontally and arrives at the second
    // vertically, because the control points lie at half the width and half the height.
    auto curve = [&] (TPoint a, TPoint b, bool arrow)
    {
        if (arrow)
            artist.DrawArrow (a, b, false, head, w);
        else
            artist.StrokeCurve (TBezier{a, {a.x + (b.x - a.x) / 2, a.y}, {b.x, b.y - (b.y - a.y) / 2}, b}, w, 0);
    };
    auto line = [&] (TPoint a, TPoint b) { artist.DrawLine ((float) a.x, (float) a.y, (float) b.x, (float) b.y, w); };
    const int kind = bendKind;
    // Each kind needs its own number of points: two for a single curve, three with a release, four
    // with a level stretch between. If there are fewer, the shape is left out, though amounts can
    // still be drawn.
    if ((kind == 0 || kind == 1) && count >= 2)
        curve (p[0], p[1], kind == 0);
    else if ((kind == 2 || kind == 3) && count >= 3)
    {
        curve (p[0], p[1], kind == 2);
        curve (p[1], p[2], false);
    }
    else if ((kind == 4 || kind == 5) && count >= 4)
    {
        curve (p[0], p[1], kind == 4);
        line (p[1], p[2]);
        curve (p[2], p[3], false);
    }
    else if (kind == 6 && count >= 3)
    {
        line (p[0], p[1]);
        line (p[1], p[2]);
    }
    else if (kind >= 7 && kind <= 13 && count >= 2)
        artist.DrawGlyphLine (p[0], p[1], kLineGlyphs[kind - 7]);
    else if (kind == kSlide && count >= 3)
    {
        const int raise = (int) (PageToDrawing (*this, 16.0f, ctx) / 2.0f);
        // The slide joins its first and last points and skips the middle one, which serves hit
        // testing. Both ends are raised by half of the scaled 16 units.
        line (p[0] - TPoint (0, raise), p[2] - TPoint (0, raise));
    }
    // Amount texts: the item's at the last key point, each point's at its own.
    const auto& f = ctx;
    auto textAt = [&] (TPoint at, int hOffset, int vOffset, int value)
    {
        if (value != 0)
            DrawAmount (artist, at.x + (hOffset * f.GetSpaceSize() + 49) / 100,
                        at.y + (vOffset * f.GetSpaceSize() + 49) / 100, value);
    };
    if (count >= 2)
        textAt (p[count - 1], txHOffset, txVOffset, amount);
    // p[0] is the start, so the text of point k belongs to p[k + 1]. The second condition keeps
    // the index inside the array if fewer points were passed.
    for (int k = 0; k < PointCount() && k + 1 < count; ++k)
        textAt (p[k + 1], GetPoint (k)->txHOffset, GetPoint (k)->txVOffset, GetPoint (k)->amount);
}

void CBend::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& f = ctx;
    TPoint p[kMaxShapePoints]{};
    const int count = GetLineEnds (p, ctx);
    out = Box (p[0], p[count - 1]).expanded (1);
    // Starting at 2 is enough: the first box holds the start and the end, and the points between
    // enter with these pairs.
    for (int i = 2; i < count; ++i)
        out = out.getUnion (Box (p[i - 1], p[i]));
    auto textBox = [&] (TPoint at, int hOffset, int vOffset)
    {
        const TPoint lowerLeft =
            at + TPoint ((hOffset * f.GetSpaceSize() + 49) / 100, (vOffset * f.GetSpaceSize() + 49) / 100);
        // The text is not measured. A square of one space above and to the right of its lower left
        // corner stands for it, and HitBounds uses the same square.
        return TRect (lowerLeft.x, lowerLeft.y - f.GetSpaceSize(), f.GetSpaceSize(), f.GetSpaceSize());
    };
    if (amount != 0)
        out = out.getUnion (textBox (p[count - 1], txHOffset, txVOffset));
    for (int k = 0; k < PointCount() && k + 1 < count; ++k)
        if (GetPoint (k)->amount != 0)
            out = out.getUnion (textBox (p[k + 1], GetPoint (k)->txHOffset, GetPoint (k)->txVOffset));
    out = out.expanded (2);
}

// The order of the tests decides which part wins where they overlap: the start comes first, then
// the end, the change points, the line itself and last the amount texts.
THit CBend::HitBounds (TPoint pt, const CItemContext& ctx) const
{
    const auto& f = ctx;
    TPoint p[kMaxShapePoints]{};
    const int count = GetLineEnds (p, ctx);
    const int t = std::min ((int) ScaleSize (2.0f, ctx), 6);
    const auto hit = [] (int part) { return THit::Part (part); };
    if (Near (pt, p[0], t))
        return hit (0);
    // A slide offers its start and its middle, and the middle moves the whole item. Returning here
    // keeps its end and text from being hit.
    if (type == kCode && bendKind == kSlide)
        return Near (pt, p[1], t) ? hit (kWholeItem) : THit();
    if (Near (pt, p[count - 1], t))
        return hit (kEndHandle);
    for (int i = 1; i <= count - 2; ++i)
        if (Near (pt, p[i], t))
            return hit (i);
    // The strict comparison with both x values also ensures that the division below is not by
    // zero.
    if (type == 34 && bendKind == 1 && count >= 2 && p[0].x < pt.x && pt.x < p[1].x)
    {
        const double y = p[0].y + (double) (p[1].y - p[0].y) * (pt.x - p[0].x) / (double) (p[1].x - p[0].x);
        if (std::abs (pt.y - y) <= (int) ScaleSize (1.0f, ctx))
            return hit (kWholeItem);
    }
    auto inText = [&] (TPoint at, int hOffset, int vOffset)
    {
        const TPoint lowerLeft =
            at + TPoint ((hOffset * f.GetSpaceSize() + 49) / 100, (vOffset * f.GetSpaceSize() + 49) / 100);
        return TRect (lowerLeft.x, lowerLeft.y - f.GetSpaceSize(), f.GetSpaceSize(), f.GetSpaceSize()).contains (pt);
    };
    if (amount != 0 && inText (p[count - 1], txHOffset, txVOffset))
    {
        return hit (kTextPart);
    }
    for (int k = 0; k < PointCount() && k + 1 < count; ++k)
        if (GetPoint (k)->amount != 0 && inText (p[k + 1], GetPoint (k)->txHOffset, GetPoint (k)->txVOffset))
        {
            // Text parts are numbered from kTextPart: the item's own text adds 0 and the text of
            // point k adds k + 1. Drag decodes them in the same way.
            return hit (kTextPart + k + 1);
        }
    return {};
}

void CBend::Drag (TDragContext& c, const CItemContext& ctx)
{
    // The pointer moves in drawing units, the offsets count hundredths of a space.
    const int dx = ctx.FromUnits (c.dx), dy = ctx.FromUnits (c.dy);
    const int hitPart = c.hit.part;
    const int n = PointCount();
    // Text parts are handled before the part view is considered, so dragging a text changes the
    // stored text offsets in either view.
    if (hitPart >= kTextPart && hitPart <= kTextPart + n)
    {
        // The hit lies on an amount text: the end's (0) or a point's (1..n).
        const int part = hitPart - kTextPart;
        if (part == 0)
        {
            txHOffset = Clamp16 (txHOffset + dx);
            txVOffset = Clamp16 (txVOffset + dy);
        }
        else if (part >= 1 && part <= n)
        {
            auto& p = *GetPoint (part - 1);
            p.txHOffset = Clamp16 (p.txHOffset + dx);
            p.txVOffset = Clamp16 (p.txVOffset + dy);
        }
        return;
    }
    const int part = hitPart;
    if (ctx.IsShowingPart())
    {
        // A part view moves the part offsets of the ends; the change points and texts
        // have none and stay.
        if (part == kWholeItem || part == 0)
        {
            partOffsets[0] = Clamp16 (partOffsets[0] + dx);
            partOffsets[1] = Clamp16 (partOffsets[1] + dy);
        }
        if (part == kWholeItem || part == kEndHandle)
        {
            partOffsets[2] = Clamp16 (partOffsets[2] + dx);
            partOffsets[3] = Clamp16 (partOffsets[3] + dy);
        }
        return;
    }
    if (part == kWholeItem)
    {
        startHOffset = Clamp16 (startHOffset + dx);
        endHOffset = Clamp16 (endHOffset + dx);
        startVOffset = Clamp16 (startVOffset + dy);
        endVOffset = Clamp16 (endVOffset + dy);
    }
    else if (part == 0)
    {
        startHOffset = Clamp16 (startHOffset + dx);
        startVOffset = Clamp16 (startVOffset + dy);
    }
    else if (part == kEndHandle)
    {
        endHOffset = Clamp16 (endHOffset + dx);
        endVOffset = Clamp16 (endVOffset + dy);
        // A wavy line that ends in its own bar keeps a length of at least 32 slots: with the start
        // at slot 100, an end at 110 moves to 132.
        if (bendKind >= 7 && bendKind <= 31 && endBar == 0 && endSlot < slot + 32)
            endSlot = Clamp16 (slot + 32);
    }
    else if (part >= 1 && part <= n)
    {
        auto& p = *GetPoint (part - 1);
        // Change points stay 50 slots away from both ends. From slot 512 to slot 256 of the next
        // bar the upper limit is 1024 - 50 + 256 - 512 = 718. The max keeps the range valid when
        // the bend is too short for both margins.
        const int hi = std::max (50, endBar * 1024 - 50 + endSlot - slot);
        p.slot = Clamp16 (juce::jlimit (50, hi, p.slot + c.slotDelta));
        // The second point of these kinds moves sideways only; its slot has already changed by
        // now.
        const bool pinned = part == 2 && (bendKind == 0 || bendKind == 2 || bendKind == 4);
        if ((bendKind == 4 || bendKind == 5) && part <= 2 && n >= 2 && !pinned)
        {
            // Both points shift together, so the stretch between them keeps its slope and a level
            // one stays level.
            GetPoint (0)->vOffset = Clamp16 (GetPoint (0)->vOffset + dy);
            GetPoint (1)->vOffset = Clamp16 (GetPoint (1)->vOffset + dy);
        }
        else if (!pinned)
            p.vOffset = Clamp16 (p.vOffset + dy);
    }
}

int8_t* CBend::PartAmount (int part)
{
    // Several part numbers lead to one amount. With two points, 0 and 3 give the item's own, 1 and
    // 2 the points', and -2 and -3 the points' again, counted downwards. Part -1 and others out of
    // range give null, which the callers check.
    const int n = PointCount();
    if (part == 0 || part == n + 1)
        return &amount;
    if (part >= 1 && part <= n)
        return &GetPoint (part - 1)->amount;
    if (part <= -2 && -part - 2 < n)
        return &GetPoint (-part - 2)->amount;
    return nullptr;
}

int CBend::GetPartAmount (int part) const
{
    // The cast lets reading share the lookup with writing; the amount is only read through the
    // pointer.
    auto* amountOf = const_cast<CBend*> (this)->PartAmount (part);
    return amountOf != nullptr ? *amountOf : 0;
}

void CBend::SetPartAmount (int hitPart, int part, int value)
{
    // A hit on the start may change the item's own amount but not that of another part.
    if (hitPart == 0 && part != 0)
        return;
    if (auto* amountOf = PartAmount (part))
        *amountOf = (int8_t) juce::jlimit (-kMaxAmount, kMaxAmount, value);
}

void CBend::StepAmount (int hitPart, int dy)
{
    // The division drops single-unit movements. Beyond that the distance does not matter: one call
    // changes the amount by one quarter, upwards for a negative dy.
    const int s = dy / 2;
    if (s == 0)
        return;
    if (auto* amountOf = PartAmount (hitPart))
        *amountOf = (int8_t) juce::jlimit (-kMaxAmount, kMaxAmount, *amountOf + (s < 0 ? 1 : -1));
}

void CBend::InitAtCursorAs (const TScorePos& p, int code)
{
    // Clearing comes first, as it would undo the settings that follow. The size covers the fixed
    // part alone, so the new item starts without change points.
    Clear();
    InitItem (p.voice, p.clock, p.slot);
    SetStaff (p.staff);
    SetType (code);
    SetSize (kFixedSize);
    bendKind = (int8_t) p.subtype;
}

void CBend::InitAtCursor (const TScorePos& p)
{
    InitAtCursorAs (p, kCode);
    // Kinds below 6 start with the amount "1/2", the others with none.
    amount = (int8_t) (bendKind < 6 ? 2 : 0);
    SetAboveBit (true);
    endSPos = (int16_t) p.pitch;
    endSlot = (int16_t) slot;
    SetEndStaff (CBarItem::GetStaff());
    txHOffset = 50;
    txVOffset = -37;
    // Computed at the moment of the call, so it sees the endSlot that the switch sets before using
    // it.
    auto span = [this] { return endBar * 1024 + endSlot - slot; };
    // The record must have room for two points behind its fixed part (a scratch record).
    switch (bendKind)
    {
        case 0:
            // The end starts three spaces above the start, as negative offsets point upwards.
            endVOffset = -300;
            break;
        case 1:
            endHOffset = 300;
            endVOffset = -300;
            break;
        default:
            if (bendKind >= 2 && bendKind <= 6)
            {
                numMidPoints = 1;
                size = (int16_t) (kFixedSize + kPointSize);
                // The end must move before span() is used. With the end in the start's bar the
                // span is 256, so a middle point lands at slot 128, and two points at a third and
                // two thirds land at 85 and 170.
                endSlot = Clamp16 (slot + 256);
                *GetPoint (0) = {0, 0, 0, -300, -50, -37};
                if (bendKind == 3 || bendKind == 6)
                    GetPoint (0)->slot = (int16_t) (span() / 2);
                if (bendKind == 4 || bendKind == 5)
                {
                    numMidPoints = 2;
                    // The size grows together with numMidPoints; otherwise PointCount would hide
                    // the second point.
                    size = (int16_t) (kFixedSize + 2 * kPointSize);
                    *GetPoint (1) = {0, 0, (int16_t) (2 * (span() / 3)), -300, 37, -37};
                    if (bendKind == 5)
                        GetPoint (0)->slot = (int16_t) (span() / 3);
                }
            }
            else if (bendKind >= 7)
                endSlot = Clamp16 (slot + 256);
            break;
    }
}

void CBend::MarkDeleted (const CItemContext& ctx)
{
    const auto& services = ctx;
    const auto& f = services;
    // Limits the end to the last bar before the end note is looked up. In bar 3 of a score with 6
    // bars, an endBar of 4 becomes 6 - 1 - 3 = 2.
    if (f.GetBarIndex() + endBar >= f.GetBarCount())
        endBar = (int16_t) std::max (0, f.GetBarCount() - 1 - f.GetBarIndex());
    const bool slide = bendKind == kSlide;
    auto unlink = [slide] (const TFoundItem& found, int sPos, int staff, bool atEnd)
    {
        if (found.item == nullptr || !IsNote (found.item->type))
            return;
        auto& note = *static_cast<CRawNote*> (found.item);
        if (slide)
        {
            // Slide marks belong to single heads, so the head must match in position, staff and
            // mark. The first match is cleared and the search ends, which leaves a second matching
            // head untouched.
            if (found.item->type != 144)
                return;
            for (int h = 0; h < note.GetHeadCount(); ++h)
            {
                auto& head = note.Head (h);
                if (head.sPos == sPos && head.GetStaff() == staff && (atEnd ? head.SlideIn() : head.SlideOut()))
                {
                    atEnd ? head.SetSlideIn (false) : head.SetSlideOut (false);
                    return;
                }
            }
            return;
        }
        // The end note carries the bend's end mark, the start note its start mark.
        note.SetLine (atEnd ? CRawNote::kEndBend : CRawNote::kStartBend, false);
    };
    unlink (services.FindEndNote (*this), endSPos, GetEndStaff(), true);
    unlink (services.FindStartNote (*this), startSPos, GetStartStaff(), false);
    // Comes last, after both notes have been found from the item's own position and released.
    CBarItem::MarkDeleted (ctx);
}

int CBend::GetAnchorData (TPlayback& out) const
{
    out = playback;
    return type == 35 ? 2 : 1;
}

void CBend::CopyPartOffsets (const CBarItem* source)
{
    // Copying the array onto itself is not allowed with memcpy, and clearing it would lose the
    // offsets, so nothing is done.
    if (source == this)
        return;
    // The size is checked because a record shorter than the fixed part may not contain the
    // offsets. A source that does not fit leaves this item with zero offsets.
    if (source != nullptr && source->type == type && source->size >= (int) kFixedSize)
        std::memcpy (partOffsets, static_cast<const CBend*> (source)->partOffsets, sizeof (partOffsets));
    else
        std::memset (partOffsets, 0, sizeof (partOffsets));
}

void CBend::SyncPartner (CBarItem& partner)
{
    // The offsets go from the partner to this item, not the other way round. A partner of another
    // type clears them.
    if (partner.type == type)
        std::memcpy (partOffsets, static_cast<CBend&> (partner).partOffsets, sizeof (partOffsets));
    else
        std::memset (partOffsets, 0, sizeof (partOffsets));
}

void CBend::WritePointsXml (XmlOut& e) const
{
    for (int i = 0; i < PointCount(); ++i)
    {
        const auto& p = *GetPoint (i);
        auto* child = e.createNewChildElement ("BendPt" + juce::String (i));
        child->setAttribute ("amount", p.amount);
        child->setAttribute ("slot", p.slot);
        child->setAttribute ("vOffset", p.vOffset);
        // Zero text offsets are left out of the file; reading takes 0 for an absent attribute, so
        // nothing is lost.
        if (p.txHOffset != 0)
            child->setAttribute ("txHOffset", p.txHOffset);
        if (p.txVOffset != 0)
            child->setAttribute ("txVOffset", p.txVOffset);
    }
}

void CBend::ReadPointsXml (const XmlNode& e, int maxPoints, int fileVersion)
{
    // The count comes from the file; only the points really present and that fit are kept.
    const int wanted = XmlGetInt (e, "numMidPoints", 0, 0, 32767);
    std::vector<const XmlNode*> children;
    for (auto* child : e.getChildIterator())
        if (child->getTagName().startsWith ("BendPt"))
            children.push_back (child);
    // The smallest of the three limits applies: with a stated count of 5, three children and room
    // for ten, three points are read.
    const int n = std::min ({wanted, (int) children.size(), maxPoints});
    const int version = fileVersion;
    const bool barsInPoints = version >= 1285 && version <= 1295;
    for (int i = 0; i < n; ++i)
    {
        const auto& c = *children[(size_t) i];
        TBendPoint p{};
        p.amount = ValidAmount (XmlGetInt (c, "amount", 0, -128, 127));
        p.bar = (int8_t) XmlGetInt (c, "bar", 0, -128, 127);
        int slotValue = XmlGetInt (c, "slot", 0, -32768, 32767);
        // In these file versions a point's slot counted within its own bar. Bar 1 and slot 100
        // become slot 1124, counted from the start's bar, and the bar is cleared so that it is not
        // added twice.
        if (barsInPoints)
        {
            slotValue += 1024 * p.bar;
            p.bar = 0;
        }
        p.slot = Clamp16 (slotValue);
        p.vOffset = (int16_t) XmlGetInt (c, "vOffset", 0, -32768, 32767);
        p.txHOffset = (int16_t) XmlGetInt (c, "txHOffset", 0, -32768, 32767);
        p.txVOffset = (int16_t) XmlGetInt (c, "txVOffset", 0, -32768, 32767);
        std::memcpy (Bytes() + kFixedSize + kPointSize * i, &p, sizeof (p));
    }
    // Holds the number of points really written to the record, whatever the file stated. The size
    // is left to the caller.
    numMidPoints = (int16_t) n;
}

void CBend::WriteBendAttributes (XmlOut& e) const
{
    WriteTieXml (e);
    e.setAttribute ("type", bendKind);
    e.setAttribute ("amount", amount);
    e.setAttribute ("txHOffset", txHOffset);
    e.setAttribute ("txVOffset", txVOffset);
    e.setAttribute ("usesPitchBend", usesPitchBend);
    // Writes the limited count, so it agrees with the number of point elements WritePointsXml
    // adds.
    e.setAttribute ("numMidPoints", PointCount());
}

void CBend::WriteBendChildren (XmlOut& e) const
{
    playback.WriteXml (*e.createNewChildElement ("Playback"));
    WritePointsXml (e);
}

void CBend::ReadBendXml (const XmlNode& e, int fixedSize)
{
    ReadTieXml (e);
    bendKind = (int8_t) XmlGetInt (e, "type", 0, -128, 127);
    // Bends and pedal lines index the amount texts; barres and groups give it their own meaning.
    const int amountValue = XmlGetInt (e, "amount", 0, -128, 127);
    // The type must be set before this call, since it decides both how the amount is checked and
    // whether points are read.
    amount = HasPoints (type) ? ValidAmount (amountValue) : (int8_t) amountValue;
    txHOffset = (int16_t) XmlGetInt (e, "txHOffset", 0, -32768, 32767);
    txVOffset = (int16_t) XmlGetInt (e, "txVOffset", 0, -32768, 32767);
    usesPitchBend = XmlGetBool (e, "usesPitchBend", false) ? 1 : 0;
    if (auto* child = e.getChildByName ("Playback"))
        playback.ReadXml (*child);
    else
        std::memset (&playback, 0, sizeof (playback));
    ReadPointsXml (e, HasPoints (type) ? MaxPoints (fixedSize) : 0, 0);
    // Set after the points, when their number is known. Kinds without points end up with the fixed
    // size alone. For kinds with points, fixedSize must equal kFixedSize, because that is where
    // ReadPointsXml stores them.
    size = (int16_t) (fixedSize + kPointSize * numMidPoints);
}

void CBend::WriteXml (XmlOut& e) const
{
    WriteBendXml (e);
}

void CBend::ReadXml (const XmlNode& e)
{
    ReadBendXml (e, FixedPartOf (type));
}
} // namespace kantorel
