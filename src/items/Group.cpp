/*
 * Draws and edits brackets, parentheses and braces that hang on two anchor points inherited from
 * CBend. bendKind selects the shape in nearly every method, and AboveBit selects the side it
 * faces. Draw clamps the end, then DrawSegment takes the points from GetAnchorPoints and passes
 * them to DrawShape; GetBounds and HitBounds start from the same points. HitBounds returns part
 * numbers that Drag must interpret the same way, so the two have to be changed together. After a
 * drag, DropAt ties a vertical bracket to staff positions again, and AfterMove does the like for a
 * horizontal bracket and its notes.
 */
#include "items/Group.h"

#include "items/DragState.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemContext.h"
#include "items/Note.h"
#include "items/DrawContext.h"
#include "items/ScorePos.h"
#include "render/Artist.h"
#include "util/Xml.h"
#include "render/MusicGlyphs.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr uint16_t kLeftParen = Glyph::timeSigParensLeft, kRightParen = Glyph::timeSigParensRight,
                   kBraceGlyph = Glyph::brace;

} // namespace

void CGroup::Edit (const CItemContext& ctx)
{
    ctx.ExecuteCommand (kEditCommand, -1);
}

int CGroup::GlyphSize (const CItemContext& ctx) const
{
    // A scalePct of 0 means no scaling. The division is integral and drops the fraction: amount 45
    // at 75 percent gives 3375 / 100 = 33.
    const int g = scalePct != 0 ? amount * scalePct / 100 : amount;
    return (int) CTieType::ScaleSize ((float) g, ctx);
}

void CGroup::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    if (bendKind == kBrace || bendKind == kVerticalBracket)
    {
        // The end lies on the start's vertical line.
        CGroup onLine = *this;
        onLine.endSlot = slot;
        onLine.endBar = 0;
        onLine.endHOffset = startHOffset;
        // The qualified call is needed: an unqualified one would come back to this method and
        // recurse without end.
        onLine.CBend::GetAnchorPoints (start, end, ctx);
    }
    else
        CBend::GetAnchorPoints (start, end, ctx);
    // A brace has a single anchor, so callers that handle both points see the same one twice.
    if (bendKind == kBrace)
        end = start;
}

// The caller must provide room for two points.
int CGroup::GetLineEnds (TPoint* points, const CItemContext& ctx) const
{
    GetAnchorPoints (points[0], points[1], ctx);
    return 2;
}

void CGroup::Draw (CArtist& artist, const CItemContext& ctx)
{
    // Has to run before DrawSegment, which computes the anchor points from the end position.
    ClampEndToScore (ctx);
    DrawSegment (artist, IsSelected(), ctx);
}

void CGroup::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    TPoint p[2]{};
    GetLineEnds (p, ctx);
    const bool highlight = selected && !ctx.GetDrawing().printing;
    Ops().SetDrawColour (*this, artist, highlight, -1);
    DrawShape (artist, p, 2, ctx);
    // Handles come after the shape so that they lie on top of it. For a brace both fall on the
    // same spot.
    if (highlight)
        for (const auto& q : p)
            artist.DrawHandle (q.x, q.y, 2, true);
    Ops().ResetDrawColour (*this, artist);
}

// The point count is ignored; p must hold at least two points. The font changes made below are
// undone by PopFont, so a new case must leave with break and not return.
void CGroup::DrawShape (CArtist& artist, const TPoint* p, int, const CItemContext& ctx)
{
    const int s = ctx.GetSpaceSize();
    const int fs = GlyphSize (ctx);
    const TPoint a = p[0], b = p[1];
    artist.PushFont();
    artist.drawPosition = a.toFloat();
    auto fit = [&artist, s] (uint16_t glyph)
    {
        artist.SetMusicFont();
        // Picks the font size by width, making the glyph two spaces wide whatever GlyphSize says.
        artist.FitTextWidth (juce::String::charToString ((juce::juce_wchar) glyph), (float) (2 * s));
    };
    switch (bendKind)
    {
        case kParentheses:
            fit (kLeftParen);
            artist.DrawGlyph ((float) a.x, (float) a.y, kLeftParen);
            // Uses a.y for the right side too, so the pair stays level even if the end point has
            // another height. The size fitted to the left glyph serves for both.
            artist.DrawGlyph ((float) b.x, (float) a.y, kRightParen);
            break;
        case kBrace:
            artist.SetMusicFont (fs);
            // The glyph is placed below the anchor by 0.65 of its size: with fs = 40 it is drawn
            // 26 units lower than a.y.
            if (!AboveBit())
                artist.DrawGlyph ((float) a.x, (float) a.y + 0.65f * (float) fs, kBraceGlyph);
            else
            {
                artist.SaveState();
                // Turning by 180 degrees about the anchor mirrors positions as well: with a.x =
                // 100 and a glyph width of 12, the origin at 112 lands on 88, left of the anchor.
                // The width is read after fit because it depends on the font size.
                artist.SetRotation (180, a.toFloat());
                fit (kBraceGlyph);
                artist.DrawGlyph ((float) (a.x + artist.GetGlyphWidth (kBraceGlyph)), (float) a.y, kBraceGlyph);
                artist.RestoreState();
            }
            break;
        case kVerticalBracket:
        case kHorizontalBracket:
        {
            // The sign turns the end ticks to the other side. For a horizontal bracket at y = 100
            // with s = 8, AboveBit makes the ticks end at 108, pointing down, and without it they
            // end at 92.
            const int h = AboveBit() ? -s : s;
            const float w = CTieType::ToPixelsF ((float) ctx.GetLineThicknessSetting(), ctx);
            auto line = [&] (int x1, int y1, int x2, int y2)
            { artist.DrawLine ((float) x1, (float) y1, (float) x2, (float) y2, w); };
            if (bendKind == kVerticalBracket)
            {
                line (a.x + h, a.y, a.x, a.y);
                line (a.x, a.y, b.x, b.y);
                line (b.x + h, b.y, b.x, b.y);
            }
            else
            {
                line (a.x, a.y - h, a.x, a.y);
                line (a.x, a.y, b.x, b.y);
                line (b.x, b.y - h, b.x, b.y);
            }
            break;
        }
        default:
            break;
    }
    artist.PopFont();
}

void CGroup::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const int s = ctx.GetSpaceSize();
    const int fs = GlyphSize (ctx);
    TPoint a, b;
    GetAnchorPoints (a, b, ctx);
    auto& artist = CurrentArtist();
    artist.PushFont();
    // Needed for the glyph widths measured below, which depend on the font set here.
    artist.SetMusicFont (fs);
    switch (bendKind)
    {
        case kVerticalBracket:
        {
            const int right = b.x + s;
            // Taking the minimum with right, and with bottom for the top edge, keeps the rectangle
            // from turning inside out when the ends are crossed. With s = 8, a.y = 100 and b.y =
            // 80, bottom is 88 and top becomes 88 instead of 92, giving height 0.
            const int left = std::min (right, AboveBit() ? a.x - s : a.x);
            const int bottom = b.y + s;
            const int top = std::min (bottom, a.y - s);
            out = TRect::leftTopRightBottom (left, top, right, bottom);
            break;
        }
        case kHorizontalBracket:
        {
            const int left = std::min (a.x, b.x);
            // A band around the start point's height, fs - s high: with s = 8, fs = 40 and a.y =
            // 100 it runs from 84 to 116. The width is 0 when the end lies left of the start.
            const int top = a.y - fs / 2 + s / 2;
            out = TRect (left, top, std::max (0, b.x - left), std::max (0, (a.y + fs / 2 - s / 2) - top));
            break;
        }
        case kParentheses:
        case kBrace:
        {
            const int right = bendKind == kParentheses ? b.x + artist.GetGlyphWidth (kRightParen)
                                                       : a.x + artist.GetGlyphWidth (kBraceGlyph);
            const int left = std::min (a.x, right);
            // Centres a box of height fs + s on the anchor: with s = 8, fs = 40 and a.y = 100 it
            // starts at 76 and is 48 high.
            const int top = a.y - fs / 2 - s / 2;
            out = TRect (left, top, right - left, fs + s);
            break;
        }
        default:
            out = TRect (a.x, a.y - fs / 2 - s / 2, 0, fs + s);
            break;
    }
    artist.PopFont();
}

THit CGroup::HitBounds (TPoint p, const CItemContext& ctx) const
{
    const int s = ctx.GetSpaceSize();
    TPoint a, b;
    GetAnchorPoints (a, b, ctx);
    // Brackets respond near three points: the start, the end and the middle between them. The rest
    // of the line does not react, and the ends win where the zones overlap.
    if (bendKind == kVerticalBracket || bendKind == kHorizontalBracket)
    {
        const int t = std::min ((int) CTieType::ScaleSize (2.0f, ctx), 6);
        if (IsPointNear (p, a, t))
            return THit::Part (0);
        if (IsPointNear (p, b, t))
            return THit::Part (1);
        if (IsPointNear (p, (a + b) / 2, t))
            return THit::Part (kWholeItem);
        return {};
    }
    TRect r;
    GetBounds (r, ctx);
    if (!r.contains (p))
        return {};
    // In a box narrower than two spaces no x meets both conditions, so its whole width is live.
    if (p.x >= r.getX() + s && p.x <= r.getRight() - s)
        return {}; // only the two end zones are live
    // The upper third gives 1, the lower third 2 and the middle 0. In a box from 76 to 124 the
    // limits are 92 and 108. The right parenthesis adds 3, giving 3 for its middle, 4 for its top
    // and 5 for its bottom.
    int part = p.y < r.getY() + r.getHeight() / 3 ? 1 : p.y > r.getBottom() - r.getHeight() / 3 ? 2 : 0;
    if (bendKind == kParentheses && p.x > r.getX() + r.getWidth() / 2)
        part += 3;
    return THit::Part (part);
}

void CGroup::Drag (TDragContext& c, const CItemContext& ctx)
{
    const auto& state = DragState();
    // Ctrl moves the whole item from any part, alt only from part 0.
    int part = c.hit.part;
    if ((part == 0 && state.alt) || state.ctrl)
        part = kWholeItem;
    const int d = c.slotDelta;
    // The pointer moves in drawing units, the offsets count hundredths of a space.
    const int dy = ctx.FromUnits (c.dy);
    // Called with 1 or -1, so amount changes by one step per call, however far the pointer went.
    auto growAmount = [this] (int by) { amount = (int8_t) juce::jlimit (kMinAmount, kMaxGlyphAmount, amount + by); };
    if (ctx.IsShowingPart())
    {
        // A part view moves the part offsets of the ends; the sizes stay the full score's.
        const int dx = ctx.FromUnits (c.dx);
        // partOffsets holds start x, start y, end x and end y in that order.
        const auto add = [] (int16_t& v, int d) { v = Clamp16 (v + d); };
        if (part == kWholeItem)
        {
            add (partOffsets[0], dx);
            add (partOffsets[2], dx);
            add (partOffsets[1], dy);
            add (partOffsets[3], dy);
        }
        else if (part == 0)
        {
            // Size parts do nothing in a part view: parts 1 and 2 of a brace and parts 1, 2, 4 and
            // 5 of parentheses match none of these branches.
            add (partOffsets[0], dx);
            add (partOffsets[1], dy);
        }
        else if (bendKind == kHorizontalBracket || bendKind == kVerticalBracket)
        {
            add (partOffsets[2], dx);
            add (partOffsets[3], dy);
        }
        else if (bendKind == kParentheses && part == 3)
        {
            add (partOffsets[2], dx);
            add (partOffsets[1], dy);
        }
        // A vertical bracket's line stays upright; parentheses keep one height.
        if (bendKind == kVerticalBracket)
            partOffsets[2] = partOffsets[0];
        if (bendKind == kParentheses)
            partOffsets[3] = partOffsets[1];
        return;
    }
    // Both ends get the same change, so the shape keeps its length and slope unless a value
    // reaches the int16_t limits.
    if (part == kWholeItem)
    {
        slot = Clamp16 (slot + d);
        endSlot = Clamp16 (endSlot + d);
        startVOffset = Clamp16 (startVOffset + dy);
        endVOffset = Clamp16 (endVOffset + dy);
        return;
    }
    switch (bendKind)
    {
        case kVerticalBracket:
            slot = Clamp16 (slot + d);
            if (part == 0)
                startVOffset = Clamp16 (startVOffset + dy);
            else
                endVOffset = Clamp16 (endVOffset + dy);
            // Either end moves the line sideways as a whole; copying slot keeps the stored end on
            // the same vertical as the start.
            endSlot = slot;
            return;
        case kHorizontalBracket:
            if (part == 0)
            {
                slot = Clamp16 (slot + d);
                startVOffset = Clamp16 (startVOffset + dy);
            }
            else
            {
                endSlot = Clamp16 (endSlot + d);
                endVOffset = Clamp16 (endVOffset + dy);
            }
            return;
        case kBrace:
            if (part == 0)
            {
                slot = Clamp16 (slot + d);
                startVOffset = Clamp16 (startVOffset + dy);
            }
            else if (part == 1 && c.dy != 0)
                growAmount (c.dy > 0 ? -1 : 1);
            else if (part == 2 && c.dy != 0)
                growAmount (c.dy < 0 ? -1 : 1);
            break;
        default:
            // The right parenthesis has parts 3 to 5, so each of them moves endSlot, even those
            // that also change the size.
            if (part >= 3)
                endSlot = Clamp16 (endSlot + d);
            else
                slot = Clamp16 (slot + d);
            if (part == 0 || part == 3)
            {
                startVOffset = Clamp16 (startVOffset + dy);
                // Parentheses have one common height, so dragging either middle moves both.
                if (bendKind == kParentheses)
                    endVOffset = startVOffset;
            }
            else if ((part == 1 || part == 4) && c.dy != 0)
                growAmount (c.dy > 0 ? -1 : 1);
            else if ((part == 2 || part == 5) && c.dy != 0)
                growAmount (c.dy > 0 ? 1 : -1);
            break;
    }
    // Also pulls in an amount that was out of range before the drag. Brackets and whole-item moves
    // return earlier and do not reach this.
    amount = (int8_t) juce::jlimit (kMinAmount, kMaxGlyphAmount, (int) amount);
}

void CGroup::DropAt (TDragContext& c, const CItemContext& ctx)
{
    // The base class goes first; the steps below then work on the position it leaves behind.
    CBend::DropAt (c, ctx);
    if (bendKind != kVerticalBracket || !c.moved || ctx.PartOffsetsApply())
        return;
    TPoint start, end;
    // Both points must be read before the fields change, since the new staff positions and offsets
    // would alter what GetAnchorPoints returns.
    GetAnchorPoints (start, end, ctx);
    SelectStaff (ctx);
    int16_t rest = 0;
    startSPos = Clamp16 (ctx.SnapYToStaffPos (start.y, GetStartStaff(), rest));
    // What the snap leaves over goes into the offset, so the end stays where it was dropped. It
    // must be saved now because the second snap reuses rest.
    startVOffset = rest;
    // A result below 0 becomes staff 0 and one above 7 becomes 7.
    const int endPart = std::clamp (ctx.FindNearestStaffPart (end.y), 0, 7);
    SetEndStaff (endPart);
    endSPos = Clamp16 (ctx.SnapYToStaffPos (end.y, endPart, rest));
    endVOffset = rest;
    Ops().Invalidate (*this, ctx);
}

void CGroup::InitAtCursor (const TScorePos& p)
{
    InitItem (p.voice, p.clock, p.slot);
    SetStaff (p.staff);
    SetType (kCode);
}

void CGroup::AfterMove (int mode, const CItemContext& ctx)
{
    // Mode 1 keeps the side; other modes flip it. This comes first because the note edges below
    // are looked up for the new side.
    if (mode != 1)
        SetAboveBit (!AboveBit());
    if (bendKind != kHorizontalBracket)
        return;
    const auto& services = ctx;
    const TFoundItem start = services.FindStartNote (*this);
    const TFoundItem end = services.FindEndNote (*this);
    // The type test guards the casts to CNote. If either end has no such note, the side stays
    // flipped but positions and offsets keep their old values.
    if (start.item == nullptr || end.item == nullptr || start.item->type != 144 || end.item->type != 144)
        return;
    startSPos = (int16_t) static_cast<const CNote*> (start.item)->GetEdgeSPos (AboveBit(), false);
    endSPos = (int16_t) static_cast<const CNote*> (end.item)->GetEdgeSPos (AboveBit(), false);
    if (mode != 1)
    {
        // On the other side the same distance runs the opposite way, so an offset of 12 becomes
        // -12.
        startVOffset = (int16_t) -startVOffset;
        endVOffset = (int16_t) -endVOffset;
    }
}

void CGroup::ReadXml (const XmlNode& e)
{
    ReadBendXml (e, kSize);
    // Set after the shared reader so that a group ends up with no mid points and its own record
    // size, whatever was read.
    numMidPoints = 0;
    size = kSize;
}
} // namespace kantorel
