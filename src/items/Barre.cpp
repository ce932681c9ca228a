#include "items/Barre.h"

#include "items/DragState.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemContext.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "items/ScorePos.h"
#include "render/Artist.h"

namespace kantorel
{
juce::String CBarre::Text (int style, int fret)
{
    juce::String text;
    if (style != 0)
        text += juce::String::charToString ((juce::juce_wchar) (65 + style));
    for (int i = 0; i < fret / 10; ++i)
        text += "X";
    const int units = fret % 10;
    if (units == 9)
        text += "IX";
    else if (units == 4)
        text += "IV";
    else if (units >= 5)
        text += "V" + juce::String::repeatedString ("I", units - 5);
    else
        text += juce::String::repeatedString ("I", units);
    return text;
}

bool CBarre::Fraction (int value, int& p, int& q)
{
    switch (value)
    {
        case 0:
            return false;
        case 2:
            p = 1;
            q = 3;
            return true;
        case 3:
            p = 1;
            q = 2;
            return true;
        case 4:
            p = 2;
            q = 3;
            return true;
        default:
            p = value;
            q = 6;
            return true;
    }
}

void CBarre::Edit (const CItemContext& ctx)
{
    if (GetSubtype() == 0)
        ctx.ExecuteCommand (kEditCommand, -1);
}

int CBarre::GetLineEnds (TPoint* points, const CItemContext& ctx) const
{
    Ops().GetAnchorPoints (*this, points[0], points[1], ctx);
    return ShowsBrackets() ? 2 : 1;
}

void CBarre::Draw (CArtist& artist, const CItemContext& ctx)
{
    ClampEndToScore (ctx);
    DrawSegment (artist, IsSelected(), ctx);
}

void CBarre::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    TPoint points[2]{};
    GetLineEnds (points, ctx);
    const bool highlight = selected && !ctx.GetDrawing().printing;
    Ops().SetDrawColour (*this, artist, highlight, -1);
    DrawShape (artist, points, 2, ctx);
    if (highlight)
        for (const auto& p : points)
            artist.DrawHandle (p.x, p.y, 2, true);
    Ops().ResetDrawColour (*this, artist);
}

void CBarre::LayOut (const CItemContext& ctx)
{
    // A barre in one bar is at least 80 slots long.
    if (endBar == 0 && endSlot < slot + 80)
        endSlot = Clamp16 (slot + 80);
}

void CBarre::DrawShape (CArtist& artist, const TPoint* points, int, const CItemContext& ctx)
{
    const auto& f = ctx;
    const float pen = PageToDrawing (*this, 16.0f, ctx);
    const int half = f.GetSpaceSize() / 2;
    const TPoint p0 = points[0], p1 = points[1];
    artist.drawPosition = p0.toFloat();
    int x = p0.x;
    if (ShowsText())
    {
        artist.PushFont();
        const int family = FontTable().defaultTextFont.family;
        artist.SetFont (family, ScaleSize (12.0f, ctx), 0);
        TFontMetrics a{};
        artist.GetFontMetrics (a);
        const int ty = p0.y - (a.ascent + 1) / 2;
        int p = 0, q = 0;
        if (Fraction (amount, p, q))
        {
            artist.SetFont (family, ScaleSize (8.0f, ctx), 0);
            TFontMetrics b{};
            artist.GetFontMetrics (b);
            artist.DrawText ((float) p0.x, (float) ty, juce::String (p) + "_");
            artist.DrawText ((float) p0.x, (float) ty + (float) b.ascent + ScaleSize (1.0f, ctx), juce::String (q));
            x = p0.x + artist.GetTextWidth (juce::String (q)) + (int) ScaleSize (1.0f, ctx);
            artist.SetFont (family, ScaleSize (12.0f, ctx), 0);
        }
        const juce::String text = Text (Style(), Fret());
        artist.DrawText ((float) x, (float) p0.y, text);
        x += artist.GetTextWidth (text) + half;
        artist.PopFont();
    }
    const int ys = GetSubtype() == 0 ? p1.y : p0.y;
    // Within one bar the line needs more than the 80 slots a barre keeps at least.
    const bool longEnough = endBar != 0 || endSlot > slot + 80;
    if (x < p1.x && longEnough)
    {
        artist.DrawStyledLine ((float) x, (float) ys, (float) p1.x, (float) p1.y, LineType(), pen);
        if (ShowsBrackets())
        {
            const int top = GetSubtype() == 0 ? p1.y : p1.y - half;
            artist.DrawLine ((float) p1.x, (float) top, (float) p1.x, (float) (p1.y + half), pen);
        }
    }
}

THit CBarre::HitBounds (TPoint p, const CItemContext& ctx) const
{
    const int s = ctx.GetSpaceSize();
    TPoint start, end;
    Ops().GetAnchorPoints (*this, start, end, ctx);
    if (p.x < start.x)
        return {};
    if (p.x <= start.x + s && start.y - s <= p.y && p.y <= start.y)
        return THit::Part (0);
    const int r = std::min (6, (int) ScaleSize (2.0f, ctx));
    if (std::abs (p.y - end.y) <= r && std::abs (p.x - end.x) <= r)
        return THit::Part (1);
    return {};
}

void CBarre::Drag (TDragContext& c, const CItemContext& ctx)
{
    // The pointer moves in drawing units, the offsets count hundredths of a space.
    const int dx = ctx.FromUnits (c.dx), dy = ctx.FromUnits (c.dy);
    const int part = c.hit.part;
    if (ctx.IsShowingPart())
    {
        // A part view moves the part offsets of the ends.
        if (part == 0 || part == kWholeItem)
        {
            partOffsets[0] = Clamp16 (partOffsets[0] + dx);
            partOffsets[1] = Clamp16 (partOffsets[1] + dy);
        }
        if (part == 1 || part == kWholeItem)
        {
            partOffsets[2] = Clamp16 (partOffsets[2] + dx);
            if (GetSubtype() == 0 && !c.horizontalOnly)
                partOffsets[3] = Clamp16 (partOffsets[3] + (part == 1 ? dy : 0));
        }
        if (part == kWholeItem)
            partOffsets[3] = Clamp16 (partOffsets[3] + dy);
        return;
    }
    if (part == 1)
    {
        endHOffset = Clamp16 (endHOffset + dx);
        if (GetSubtype() == 0 && !c.horizontalOnly)
            endVOffset = Clamp16 (endVOffset + dy);
    }
    else if (part == 0 || part == kWholeItem)
    {
        startHOffset = Clamp16 (startHOffset + dx);
        if (part == kWholeItem)
            endHOffset = Clamp16 (endHOffset + dx);
        startVOffset = Clamp16 (startVOffset + dy);
        endVOffset = Clamp16 (endVOffset + dy);
    }
}

void CBarre::InitAtCursor (const TScorePos& p)
{
    Clear();
    InitItem (p.voice, p.clock, p.slot);
    SetStaff (p.staff);
    SetType (kCode);
    SetSize (kSize);
    bendKind = (int8_t) p.subtype;
    SetAboveBit (true);
    SetPitch (p.pitch);
    endSlot = Clamp16 (slot + 256);
    SetFret (1);
    SetShowBrackets (true);
    SetLineType (1);
    SetStyle (1);
    SetShowText (GetSubtype() == 0);
    txVOffset = -37;
    amount = 3;
    (void) p.endClockOffset;
}

void CBarre::WriteXml (XmlOut& e) const
{
    WriteBendAttributes (e);
    // The barre's own "style" is its letter; its line uses lineType, not the tie style.
    if (Style() != 0)
        e.setAttribute ("style", Style());
    else
        e.removeAttribute ("style");
    if (ShowsBrackets())
        e.setAttribute ("showBrackets", 1);
    if (ShowsText())
        e.setAttribute ("showText", 1);
    e.setAttribute ("lineType", LineType());
    e.setAttribute ("fret", Fret());
    WriteBendChildren (e);
}

void CBarre::ReadXml (const XmlNode& e)
{
    ReadBendXml (e, kSize);
    style = 0;
    numMidPoints = 0;
    SetStyle (XmlGetInt (e, "style", Style(), 0, 7));
    if (e.hasAttribute ("showBrackets"))
        SetShowBrackets (XmlGetBool (e, "showBrackets", false));
    if (e.hasAttribute ("showText"))
        SetShowText (XmlGetBool (e, "showText", false));
    SetLineType (XmlGetInt (e, "lineType", LineType(), 0, 7));
    SetFret (XmlGetInt (e, "fret", Fret(), 0, 31));
    size = kSize;
}
} // namespace kantorel
