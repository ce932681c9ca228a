/*
 * Draws, hit-tests, edits and stores the bracket of an ending. GetAnchorPoints gives the two ends
 * of the line on the system being drawn; DrawSegment, GetBounds and HitBounds start from it, and
 * drawing and hit-testing ask EndsOnSystem whether the end hook belongs there. Lengths are
 * hundredths of a staff space, and vertical offsets count upwards while y grows downwards. In a
 * drag, BeginDrag clears the pending sideways move, Drag gathers it, and DropAt adds it to
 * startHOffset before the jump part's own drop.
 */
#include "items/Ending.h"

#include "items/DragState.h"
#include "items/Utf8Field.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemContext.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "render/Artist.h"
#include "render/Units.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kMinStartHeight = 200;

int Tolerance (const CScoreItem& item, const CItemContext& ctx)
{
    return std::min ((int) item.Ops().ScaleSize (item, 3.0f, ctx), 6);
}

bool Near (TPoint p, int x, int y, int t)
{
    return std::abs (p.x - x) <= t && std::abs (p.y - y) <= t;
}
} // namespace

void CEnding::SetDefaults (int kindValue, const CItemContext& ctx)
{
    SetType (kCode);
    CJumper::SetDefaults (kindValue);
    SetSize (kSize);
    // Clears everything after the jump part, 114 - 30 = 84 bytes, so the label's tail and all line
    // offsets are zero. It must come before the fields below are set.
    std::memset (Bytes() + offsetof (CEnding, startHOffset), 0, kSize - offsetof (CEnding, startHOffset));
    font = ctx.GetEndingFont();
    jumpType = kFirstEnding;
    startHeight = 250;
    endHOffset = -36;
    endHeight = 250;
    vOffset = 400;
    textHOffset = 50;
    // A negative offset puts the label below the line: with a space of 10 it is 25 down, level
    // with the foot of the hook.
    textVOffset = -250;
    SetText ("1.");
}

juce::String CEnding::GetText() const
{
    return ReadUtf8Field (text, (int) sizeof (text));
}

void CEnding::SetText (const juce::String& label)
{
    CopyUtf8Field (label, text, (int) sizeof (text));
}

// Following systems store their height relative to 400, so a cleared entry gives the default
// height of four spaces. Systems from the 15th following one on share the last entry.
int CEnding::LineHeight (int system) const
{
    if (system <= 0)
        return vOffset;
    return lineVOffsets[std::min (system, 15)] + 400;
}

bool CEnding::EndsOnSystem (const CItemContext& ctx) const
{
    const auto& s = ctx;
    // Slot 1024 is the right end of the ending's last bar. GetAnchorPoints cuts the same x at the
    // same edge, so the two must be changed together.
    return s.GetSpanEndX (GetBarSpan (ctx), 1024, endHOffset) <= s.GetSystemRightX();
}

void CEnding::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    // A following system's piece starts at that system's first measure; a piece whose
    // bracket goes on ends at its system's right edge.
    const auto& s = ctx;
    const int piece = s.GetSystemPiece();
    const int y = s.GetStaffTopY() - s.ToUnits (LineHeight (piece));
    start = {piece > 0 ? s.GetSystemFirstBarX() : s.SlotX (0, startHOffset), y};
    end = {std::min (s.GetSpanEndX (GetBarSpan (ctx), 1024, endHOffset), s.GetSystemRightX()), y};
}

void CEnding::Draw (CArtist& artist, const CItemContext& ctx)
{
    Ops().DrawSegment (*this, artist, IsSelected(), ctx);
}

void CEnding::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    const auto& s = ctx;
    const auto& ops = Ops();
    float width = ops.ToPixelsF (*this, (float) s.GetLineThicknessSetting(), ctx);
    if (s.GetFontType() == 1)
        width *= 1.25f;
    TPoint start, end;
    ops.GetAnchorPoints (*this, start, end, ctx);
    const int space = s.GetSpaceSize();
    ops.SetDrawColour (*this, artist, selected, -1);
    const bool handles = selected && !ctx.GetDrawing().printing;
    // The start hook and the label stand on the first system, the end hook on the last.
    const bool first = s.GetSystemPiece() <= 0;
    const bool last = EndsOnSystem (ctx);
    if (first && startHeight > 0)
    {
        const int bottom = start.y + startHeight * space / 100;
        artist.DrawLine ((float) start.x, (float) start.y, (float) start.x, (float) bottom, width);
        if (handles)
            artist.DrawHandle (start.x, bottom, 3, true);
    }
    if (first)
    {
        artist.PushFont();
        artist.SetFont (font.family, ops.ScaleSize (*this, (float) font.size, ctx), font.style);
        artist.DrawText ((float) (start.x + textHOffset * space / 100), (float) (start.y - textVOffset * space / 100),
                         GetText());
        artist.PopFont();
    }
    artist.DrawLine ((float) start.x, (float) start.y, (float) end.x, (float) end.y, width);
    if (last && endHeight > 0)
        artist.DrawLine ((float) end.x, (float) end.y, (float) end.x, (float) (end.y + endHeight * space / 100), width);
    if (handles)
    {
        if (first)
            artist.DrawHandle (start.x, start.y, 3, true);
        if (last)
            artist.DrawHandle (end.x, end.y, 3, true);
    }
    ops.ResetDrawColour (*this, artist);
}

void CEnding::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& s = ctx;
    TPoint start, end;
    Ops().GetAnchorPoints (*this, start, end, ctx);
    const int space = s.GetSpaceSize();
    // The label is taken as two spaces tall: with textVOffset 100 and a space of 10 its top is 10
    // + 20 = 30 above the line. At the default -250 it lies below, and the line itself is the top.
    const int labelTop = start.y - textVOffset * space / 100 - 2 * space;
    const int top = std::min (start.y, labelTop);
    const int hook = std::max ((int) startHeight, (int) endHeight) * space / 100;
    const int bottom = std::max (start.y + hook, start.y + 1);
    out = TRect::leftTopRightBottom (std::min (start.x, end.x), top, std::max (start.x, end.x) + 1, bottom);
}

THit CEnding::HitBounds (TPoint p, const CItemContext& ctx) const
{
    const auto& s = ctx;
    const int t = Tolerance (*this, ctx);
    TPoint start, end;
    Ops().GetAnchorPoints (*this, start, end, ctx);
    const int space = s.GetSpaceSize();
    const int startBottom = start.y + startHeight * space / 100;
    const int endBottom = end.y + endHeight * space / 100;
    const auto hit = [] (int part) { return THit::Part (part); };
    const int piece = s.GetSystemPiece();
    const bool first = piece <= 0;
    const bool last = EndsOnSystem (ctx);
    // The order settles overlaps: the hook's foot comes before the line start, and both before the
    // label and the line. The height test keeps a missing hook, whose foot would fall on the line,
    // from taking the hit.
    if (first && startHeight > 0 && Near (p, start.x, startBottom, t))
        return hit (kStartHook);
    if (first && Near (p, start.x, start.y, t))
        return hit (kLineStart);
    if (last && Near (p, end.x, end.y, t))
        return hit (kLineEnd);
    if (last && endHeight > 0 && Near (p, end.x, endBottom, t))
        return hit (kEndHook);
    const int labelX = start.x + textHOffset * space / 100;
    const int labelY = start.y - textVOffset * space / 100;
    if (first && TRect (labelX, labelY - 2 * space, 3 * space, 2 * space).contains (p))
        return hit (kLabel);
    // The line of the n-th following system is its own part.
    if (p.x > start.x && p.x < end.x && std::abs (p.y - start.y) <= t)
        return hit (kLine + std::clamp (piece, 0, 15));
    return {};
}

void CEnding::BeginDrag (TDragContext& c)
{
    // A rest of an earlier drag would otherwise be added at the drop.
    c.hit.pendingDx = 0;
}

void CEnding::Drag (TDragContext& c, const CItemContext& ctx)
{
    const int part = c.hit.part;
    auto clamp16 = [] (int v) { return (int16_t) juce::jlimit (-32768, 32767, v); };
    switch (part)
    {
        // From 250, a drag of -80 gives 170, which is raised to 200. An end hook that is present
        // takes the same height, while an open end stays open.
        case kStartHook:
            // Dragging up shortens the hook (y grows downwards); it keeps at least 200.
            startHeight = clamp16 (std::max (kMinStartHeight, startHeight + c.dy));
            if (endHeight != 0)
                endHeight = startHeight;
            break;
        case kLineStart:
            // The sideways move waits for the drop, while the line's height changes at once.
            c.hit.pendingDx += c.dx;
            vOffset = clamp16 (vOffset - c.dy);
            break;
        case kLineEnd:
        case kLine:
            vOffset = clamp16 (vOffset - c.dy);
            break;
        case kEndHook:
            // No minimum here: at 0 or less the hook is neither drawn nor hit, which leaves the
            // end open.
            endHeight = clamp16 (endHeight + c.dy);
            break;
        case kLabel:
            textHOffset = clamp16 (textHOffset + c.dx);
            textVOffset = clamp16 (textVOffset - c.dy);
            break;
        default:
            // Part 7 is the line on the second following system and changes lineVOffsets[2]; kLine
            // itself, handled above, changes vOffset.
            if (part > kLine && part <= kLine + 15)
                lineVOffsets[part - kLine] = clamp16 (lineVOffsets[part - kLine] - c.dy);
            break;
    }
}

void CEnding::DropAt (TDragContext& c, const CItemContext& ctx)
{
    if (c.hit.part == kStartHook || c.hit.part == kLineStart)
        startHOffset = (int16_t) juce::jlimit (-32768, 32767, startHOffset + c.hit.pendingDx);
    c.hit.pendingDx = 0;
    CJumper::DropAt (c, ctx);
}

void CEnding::DropEnd (int barsAfterStart, int hOffset)
{
    // targetBar counts the start bar: a drop 2 bars on stores 3, and GetBarSpan gives 2 again. A
    // drop at or before the start bar still leaves one bar.
    targetBar = (int16_t) juce::jlimit (1, 1024, barsAfterStart + 1);
    endHOffset = (int16_t) juce::jlimit (-32768, 32767, hOffset);
}

void CEnding::ScaleLegacyFontSize (int fileVersion)
{
    // A size of 20 becomes 14. Each call shrinks the font again, so it must run just once for a
    // record.
    if (fileVersion < 1280)
        font.size = (int16_t) juce::roundToInt (font.size * 0.7);
}

void CEnding::WriteXml (XmlOut& e) const
{
    CJumper::WriteXml (e);
    // Both heights are written even at 0, since ReadXml keeps the record's present height when the
    // attribute is missing; the optional ones read as 0.
    e.setAttribute ("startHeight", startHeight);
    e.setAttribute ("endHeight", endHeight);
    auto optional = [&e] (const char* name, int v)
    {
        if (v != 0)
            e.setAttribute (name, v);
    };
    optional ("startHOffset", startHOffset);
    optional ("endHOffset", endHOffset);
    optional ("vOffset", vOffset);
    optional ("textHOffset", textHOffset);
    optional ("textVOffset", textVOffset);
    XmlSetItemFontAttribute (e, "font", font);
    e.setAttribute ("text", GetText());
    int32_t values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = lineVOffsets[i];
    XmlSetIntList (e, "lineVOffsets", values, 16);
}

void CEnding::ReadXml (const XmlNode& e)
{
    CJumper::ReadXml (e);
    // An ending covers at least its own bar.
    targetBar = (int16_t) juce::jlimit (1, 1024, (int) targetBar);
    startHeight = (int16_t) XmlGetInt (e, "startHeight", startHeight, -32768, 32767);
    endHeight = (int16_t) XmlGetInt (e, "endHeight", endHeight, -32768, 32767);
    startHOffset = (int16_t) XmlGetInt (e, "startHOffset", 0, -32768, 32767);
    endHOffset = (int16_t) XmlGetInt (e, "endHOffset", 0, -32768, 32767);
    // A missing vOffset reads as 0, not as the default 400, because WriteXml leaves a 0 out.
    vOffset = (int16_t) XmlGetInt (e, "vOffset", 0, -32768, 32767);
    textHOffset = (int16_t) XmlGetInt (e, "textHOffset", 0, -32768, 32767);
    textVOffset = (int16_t) XmlGetInt (e, "textVOffset", 0, -32768, 32767);
    XmlGetItemFontAttribute (e, "font", font);
    SetText (e.getStringAttribute ("text"));
    int32_t values[16];
    XmlGetIntList (e, "lineVOffsets", values, 16);
    for (int i = 0; i < 16; ++i)
        lineVOffsets[i] = (int16_t) juce::jlimit (-32768, 32767, (int) values[i]);
}
} // namespace kantorel
