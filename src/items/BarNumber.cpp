#include "items/BarNumber.h"

#include "items/DragState.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemContext.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "render/Artist.h"

#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kEditCommand = 0x3300;
constexpr int kOffsetLimit = 1200;
} // namespace

void CBarNumber::Init (const CItemContext& ctx)
{
    SetType (kCode);
    SetSize (kSize);
    std::memset (Bytes() + kBarItemHeaderSize, 0, kSize - kBarItemHeaderSize);
    SetUseChar (false);
    numFlags = (uint8_t) (numFlags & ~0x10);
    SetDoubleUp (true);
    SetJustification (1);
    showType = 1;
    startChar = 65;
    hOffset = 0;
    vOffset = -300;
    numberOffset = 0;
    interval = 1;
    font = ctx.GetBarNumberFont();
}

juce::String CBarNumber::Letters (int n, int start, bool doubleUp)
{
    const int base = (start >= 'A' && start <= 'Z') ? 'A' : 'a';
    const int k = std::max (0, n + start - base);
    juce::String text;
    if (doubleUp)
    {
        const auto letter = (juce::juce_wchar) (base + k % 26);
        for (int i = 0; i <= k / 26; ++i)
            text += juce::String::charToString (letter);
        return text;
    }
    // Bijective base 26: A .. Z, AA .. ZZ, AAA ...
    int64_t m = (int64_t) k + 1;
    while (m > 0)
    {
        --m;
        text = juce::String::charToString ((juce::juce_wchar) (base + (int) (m % 26))) + text;
        m /= 26;
    }
    return text;
}

bool CBarNumber::ShowsNumberAtCurrentBar (const CItemContext& ctx) const
{
    const auto& s = ctx;
    const int n = s.BarHoldsBarNumber() ? 0 : s.GetBarIndex() - s.GetNearestBarNumberBar();
    switch (showType)
    {
        case 0:
            return s.IsFirstBarOfSystem() && s.IsFirstSystemOfPage();
        case 1:
            return s.IsFirstBarOfSystem();
        case 2:
            return s.BarHoldsBarNumber() || n % std::max<int> (1, interval) == 0;
        case 3:
            return false;
        default:
            return true;
    }
}

juce::String CBarNumber::NumberText (const CItemContext& ctx) const
{
    const auto& s = ctx;
    juce::String text;
    if (prefix0 != 0)
    {
        text += juce::String::charToString ((juce::juce_wchar) (uint8_t) prefix0);
        if (prefix1 != 0)
            text += juce::String::charToString ((juce::juce_wchar) (uint8_t) prefix1);
    }
    if (!UsesChar())
        return text + juce::String (numberOffset + s.GetCountedNumber() + 1);
    const int n = s.BarHoldsBarNumber() ? 0 : s.GetBarIndex() - s.GetNearestBarNumberBar();
    return text + Letters (n, startChar, DoublesUp());
}

int CBarNumber::ShownTrack (const CItemContext& ctx) const
{
    return juce::jlimit (0, std::max (0, ctx.GetTrackCount() - 1), (int) track);
}

void CBarNumber::SelectStaffContext() const
{
    // The staff of ShownTrack() becomes the current staff; the document fills the staff
    // geometry of the services when it switches staves.
}

void CBarNumber::SelectFont (CArtist& artist, int grooveGrowth, const CItemContext& ctx) const
{
    const auto& s = ctx;
    TFontDesc f = font;
    if (s.GetFontType() == 1)
    {
        f.family = s.GetTextFamilyOfFontType();
        f.size = (int16_t) (f.size + grooveGrowth);
    }
    artist.SetFont (f.family, Ops().ScaleSize (*this, (float) f.size, ctx), f.style);
}

TPoint CBarNumber::TextOrigin (int width, const CItemContext& ctx) const
{
    const auto& s = ctx;
    const auto& ops = Ops();
    int x = ops.ToPixels (*this, (float) (s.GetBarNumberHOffset() + hOffset), ctx);
    const int offset = s.GetBarNumberVOffset() + vOffset;
    const int staffPart = vOffset < 0 ? 0 : (s.GetLowerPart() < 3 ? s.GetLowerPart() : 0);
    int y = s.OffsetToY (offset, staffPart);
    const int space = s.GetSpaceSize();
    if (!s.IsFirstBarOfSystem() || Position() != 0)
    {
        switch (Position())
        {
            case 0:
                x += s.SlotToX (0);
                break;
            case 1:
                x += s.GetBarCenterX();
                break;
            default:
                x = s.SlotToX (1024) - x;
                break;
        }
    }
    else
    {
        x += s.GetStaffLeftX() + space;
        if (y >= (s.GetStaffTopY() + (s.GetStaffLines() - 1) * s.GetSpaceSize()))
        {
            if (s.GetClefKind() == 0 || s.GetClefKind() == 4 || s.GetClefKind() == 5 || s.GetClefKind() == 7)
                y += 3 * space / 2;
            else if (s.GetClefKind() == 9)
                y += 3 * space;
        }
        else if (y <= s.GetStaffTopY())
        {
            if (s.GetClefKind() == 0 || s.GetClefKind() == 3 || s.GetClefKind() == 6 || s.GetClefKind() == 8 ||
                s.GetClefKind() == 9)
                y += -3 * space / 2;
            else if (s.GetClefKind() == 7)
                y -= 2 * space;
        }
    }
    if (Justification() == 1)
        x -= width / 2;
    else if (Justification() == 2)
        x -= width;
    return {x, y};
}

void CBarNumber::Draw (CArtist& artist, const CItemContext& ctx)
{
    if (!ShowsNumberAtCurrentBar (ctx))
        return;
    const auto& ops = Ops();
    ops.SelectStaffContext (*this);
    artist.PushFont();
    SelectFont (artist, 2, ctx);
    ops.SetDrawColour (*this, artist, IsSelected(), -1);
    const juce::String text = NumberText (ctx);
    const TPoint origin = TextOrigin (artist.GetTextWidth (text), ctx);
    artist.DrawText ((float) origin.x, (float) origin.y, text);
    if (ShowsEnclosure())
    {
        TFontMetrics metrics{};
        artist.GetFontMetrics (metrics);
        TRect r;
        GetBounds (r, ctx);
        const auto& s = ctx;
        int d = (int) metrics.descent / 3;
        const bool textFamily = s.GetFontType() == 1 || font.family == s.GetTextFamilyOfFontType();
        if (!textFamily)
            d *= 2;
        r = TRect (r.getX() - d, r.getY() - d, std::max (0, r.getWidth() + 2 * d), std::max (0, r.getHeight() + 2 * d));
        TEnclosure e = enclosure;
        if (textFamily && e.kind == 0)
            e.kind = 4;
        ops.DrawEnclosure (*this, artist, r.getTopLeft(), r.getBottomRight(), e, ctx);
    }
    ops.ResetDrawColour (*this, artist);
    artist.PopFont();
}

void CBarNumber::LayOut (const CItemContext& ctx)
{
    if (interval < 1)
        interval = 1;
    textWidth = 0;
    if (!ShowsNumberAtCurrentBar (ctx))
        return;
    auto& artist = CurrentArtist();
    artist.PushFont();
    Ops().SelectStaffContext (*this);
    SelectFont (artist, 2, ctx);
    textWidth = (int16_t) std::clamp (artist.GetTextWidth (NumberText (ctx)), 0, 32767);
    artist.PopFont();
}

void CBarNumber::Edit (const CItemContext& ctx)
{
    ctx.ExecuteCommand (kEditCommand, -1);
}

void CBarNumber::GetBounds (TRect& out, const CItemContext& ctx) const
{
    auto& artist = CurrentArtist();
    artist.PushFont();
    Ops().SelectStaffContext (*this);
    SelectFont (artist, 1, ctx);
    TFontMetrics metrics{};
    artist.GetFontMetrics (metrics);
    const TPoint origin = TextOrigin (textWidth, ctx);
    const int ascent = (int) metrics.ascent;
    const int descent = (int) metrics.descent;
    out = TRect (origin.x, origin.y - ascent, textWidth, ascent + descent);
    artist.PopFont();
}

void CBarNumber::Drag (TDragContext& context, const CItemContext& ctx)
{
    const auto& s = ctx;
    if (DragState().alt)
    {
        enclosure.widthMargin = (int16_t) (enclosure.widthMargin + context.dx);
        enclosure.heightMargin = (int16_t) (enclosure.heightMargin + context.dy);
        return;
    }
    // The offsets belong to the measure: the drag moves them there.
    s.SetBarNumberOffsets ((int16_t) (s.GetBarNumberHOffset() + (Position() == 2 ? -context.dx : context.dx)),
                           (int16_t) juce::jlimit (-kOffsetLimit, kOffsetLimit, s.GetBarNumberVOffset() + context.dy));
}

void CBarNumber::DropAt (TDragContext& context, const CItemContext& ctx)
{
    CBarItem::DropAt (context, ctx);
    if (ctx.IsShowingPart())
        Ops().FindPartner (*this);
}

void CBarNumber::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    if (ShowsEnclosure())
        e.setAttribute ("showEnclosure", 1);
    if (UsesChar())
        e.setAttribute ("useChar", 1);
    if (DoublesUp())
        e.setAttribute ("doubleUp", 1);
    e.setAttribute ("textJustification", Justification());
    e.setAttribute ("position", Position());
    e.setAttribute ("track", track);
    e.setAttribute ("type", showType);
    e.setAttribute ("startChar", startChar);
    if (hOffset != 0)
        e.setAttribute ("hOffset", hOffset);
    if (vOffset != 0)
        e.setAttribute ("vOffset", vOffset);
    if (numberOffset != 0)
        e.setAttribute ("numberOffset", numberOffset);
    e.setAttribute ("interval", interval);
    e.setAttribute ("prefix0", prefix0);
    e.setAttribute ("prefix1", prefix1);
    XmlSetItemFontAttribute (e, "font", font);
    WriteEnclosureXml (enclosure, e);
}

void CBarNumber::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    SetShowEnclosure (XmlGetBool (e, "showEnclosure", false));
    SetUseChar (XmlGetBool (e, "useChar", false));
    SetDoubleUp (XmlGetBool (e, "doubleUp", false));
    SetJustification (XmlGetInt (e, "textJustification", Justification(), 0, 3));
    SetPosition (XmlGetInt (e, "position", Position(), 0, 3));
    track = (uint8_t) XmlGetInt (e, "track", track, 0, 255);
    showType = (uint8_t) XmlGetInt (e, "type", showType, 0, 255);
    startChar = (uint8_t) XmlGetInt (e, "startChar", startChar, 0, 255);
    hOffset = (int16_t) XmlGetInt (e, "hOffset", hOffset, -32768, 32767);
    vOffset = (int16_t) XmlGetInt (e, "vOffset", vOffset, -32768, 32767);
    numberOffset = (int16_t) XmlGetInt (e, "numberOffset", numberOffset, -32768, 32767);
    interval = (int16_t) XmlGetInt (e, "interval", interval, -32768, 32767);
    prefix0 = (int8_t) XmlGetInt (e, "prefix0", prefix0, -128, 127);
    prefix1 = (int8_t) XmlGetInt (e, "prefix1", prefix1, -128, 127);
    XmlGetItemFontAttribute (e, "font", font);
    ReadEnclosureXml (enclosure, e);
    textWidth = 0;
}
} // namespace kantorel
