/*
 * Places, draws, edits and stores a multi-measure rest. One helper derives the bar's two end
 * points from the measure's width and a percentage; layout, bounds, hit testing and drawing all go
 * through it, so clicks match what is seen. HitTest reports 0 or 100 for the bar's ends and 1 for
 * its body or range text, and Drag turns that part into a new pctWidth or vOffset. Placement never
 * reads hOffset, which layout overwrites with the resulting margin.
 */
#include "items/MultiRest.h"

#include "items/ItemContext.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "render/Artist.h"
#include "util/Xml.h"

namespace kantorel
{
namespace
{
void anchors (const CMultiRest& r, TPoint& start, TPoint& end, int& margin, const CItemContext& ctx)
{
    const int s = ctx.GetSpaceSize();
    int x1 = ctx.SlotToX (0);
    int x2 = ctx.SlotToX (1024);
    // Shortened before the margin is taken, so the percentage applies to the reduced width.
    if (ctx.GetRightBarlineType() == 0 && ctx.IsLastBarOfScore() && ctx.ShortensLastMultiRest())
        x2 -= 2 * s;
    const int pct = juce::jlimit (0, 100, r.pctWidth == 0 ? ctx.GetMultiRestPct() : (int) r.pctWidth);
    // Half of the unused width goes to each side: 800 wide at 80 percent gives 800 * 20 / 200 =
    // 80, leaving a bar of 640.
    margin = (x2 - x1) * (100 - pct) / 200;
    x1 += margin;
    x2 -= margin;
    // The bar lies on the middle line of the staff part.
    const int y = (ctx.GetStaffTopY() + ctx.GetStaffBottomY()) / 2;
    // The jazz form slants upward from left to right, one space below the middle line to one above
    // it.
    const bool jazz = r.HasFlag (CMultiRest::kIsJazz);
    start = {x1, jazz ? y + s : y};
    end = {x2, jazz ? y - s : y};
}

// With font type 1 this family serves both the range and the plain count, not just tacet rests.
juce::String tacetFontName()
{
    return "Vardelo Groove Text";
}
} // namespace

bool CMultiRest::IsTacet (const CItemContext& ctx) const
{
    return ctx.GetMultiBarAmount() >= ctx.GetBarCount();
}

void CMultiRest::ComputeAnchors (TPoint& start, TPoint& end, const CItemContext& ctx)
{
    int margin = 0;
    anchors (*this, start, end, margin, ctx);
    // Held to the 16-bit field before the cast, so that a huge margin cannot wrap to the other
    // sign.
    hOffset = (int16_t) juce::jlimit (-32768, 32767, ctx.FromUnits (margin));
}

void CMultiRest::LayOut (const CItemContext& ctx)
{
    // Draw ignores kHideMain without kShowRange anyway; clearing it here also keeps the unused
    // flag out of the stored element.
    if (HasFlag (kHideMain) && !HasFlag (kShowRange))
        SetFlag (kHideMain, false);
    TPoint start, end;
    ComputeAnchors (start, end, ctx);
}

void CMultiRest::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    int margin = 0;
    anchors (*this, start, end, margin, ctx);
}

void CMultiRest::GetBounds (TRect& out, const CItemContext& ctx) const
{
    TPoint a, b;
    GetAnchorPoints (a, b, ctx);
    const int half = ctx.GetSpaceSize() / 2;
    if (HasFlag (kIsJazz))
        out = TRect (a, b); // from the higher to the lower end point
    else
        out = {a.x, a.y - half, b.x - a.x, 2 * half};
}

TPoint CMultiRest::RangeAnchor (TPoint start, TPoint end, int textHeight, const CItemContext& ctx) const
{
    const int s = ctx.GetSpaceSize();
    const int centre = (start.x + end.x) / 2;
    const int base = (ctx.GetStaffTopY() + ctx.GetStaffBottomY()) / 2;
    // With a space of 10 and vOffset 50 the distance is 5 + 30 = 35, plus the bar number offset. A
    // positive vOffset therefore moves the text away from the staff on either side.
    const int distance = vOffset * s / 100 + 3 * s + ctx.GetBarNumberItemOffset();
    const int y = HasFlag (kShowBelow) ? base + distance + textHeight : base - distance + textHeight;
    return {centre, y};
}

THit CMultiRest::HitTest (TPoint p, const CItemContext& ctx) const
{
    if (IsHidden() && !ctx.GetDrawing().showHidden && !IsSelected())
        return {};
    const int t = juce::jmin (6, juce::roundToInt (ScaleSize (2.0f, ctx)));
    TPoint a, b;
    GetAnchorPoints (a, b, ctx);
    const auto near = [t] (TPoint p1, TPoint p2) { return std::abs (p1.x - p2.x) <= t && std::abs (p1.y - p2.y) <= t; };
    // The ends are tested before the body because they lie on the edge of its bounds; otherwise a
    // grab there could move the range text instead of changing the width.
    if (near (p, a))
        return THit::Part (0);
    if (near (p, b))
        return THit::Part (100);
    TRect r;
    GetBounds (r, ctx);
    // Height 0 gives the top of the text, where Draw passes the ascent to get the baseline.
    const bool inRange = HasFlag (kShowRange) && near (p, RangeAnchor (a, b, 0, ctx));
    if (!r.contains (p) && !inRange)
        return {};
    return THit::Part (1);
}

void CMultiRest::Drag (TDragContext& c, const CItemContext& ctx)
{
    const int handle = c.hit.part;
    if (handle == 1)
    {
        const int dy = ctx.FromUnits (c.dy);
        // vOffset is a distance from the staff, so a downward drag increases it below the staff
        // and decreases it above.
        vOffset = (int16_t) juce::jlimit (-32768, 32767, HasFlag (kShowBelow) ? vOffset + dy : vOffset - dy);
        return;
    }
    if (handle != 0 && handle != 100)
        return;
    // The default is resolved first, so dragging an end always leaves an explicit width behind.
    const int pct = pctWidth == 0 ? ctx.GetMultiRestPct() : (int) pctWidth;
    const int delta = c.dx / 16;
    // Sixteen units make one percent: 48 to the right adds 3 at the right end and takes 3 at the
    // left. The lower limit of 10 also keeps the result off 0, which would mean the default.
    pctWidth = (uint8_t) juce::jlimit (10, 100, handle == 100 ? pct + delta : pct - delta);
}

void CMultiRest::Draw (CArtist& a, const CItemContext& ctx)
{
    const int s = ctx.GetSpaceSize();
    // Only a rest that shows its range can hide its main bar.
    const bool hideMain = HasFlag (kHideMain) && HasFlag (kShowRange);
    const bool highlight = IsSelected() && !ctx.GetDrawing().printing;
    if (highlight)
        a.SetColour (ctx.GetDrawing().selectionColour);

    TPoint start, end;
    GetAnchorPoints (start, end, ctx);
    // Rounded down to an even number of at least 2, so h / 2 is exact: a space of 8 gives 6.
    const int h = juce::jmax (s - 1, 2) / 2 * 2;
    if (ctx.GetFontType() == 1)
    {
        // Two strokes of half the thickness, centred h / 4 above and below the axis, together fill
        // the full height h.
        a.DrawThickLine ((float) start.x, (float) start.y - h / 4.0f, (float) end.x, (float) end.y - h / 4.0f,
                         (float) h / 2.0f, false);
        a.DrawThickLine ((float) start.x, (float) start.y + h / 4.0f, (float) end.x, (float) end.y + h / 4.0f,
                         (float) h / 2.0f, false);
    }
    else
    {
        juce::Path bar;
        bar.startNewSubPath ((float) start.x, (float) (start.y - h / 2));
        bar.lineTo ((float) end.x, (float) (end.y - h / 2));
        bar.lineTo ((float) end.x, (float) (end.y + h / 2));
        bar.lineTo ((float) start.x, (float) (start.y + h / 2));
        bar.closeSubPath();
        a.FillPath (bar);
    }

    const bool tacet = IsTacet (ctx);
    const int centre = (start.x + end.x) / 2;
    const int first = ctx.GetBarIndex() + ctx.GetBarNumberOffset() + 1;
    // Bar index 4 with offset 0 and a run of 3 shows 5 to 7; a run of 0 counts as one measure.
    const int last = first + juce::jmax (1, ctx.GetMultiBarAmount()) - 1;
    // A tacet rest shows its range on every staff, even without kShowRange.
    if ((HasFlag (kShowRange) && ctx.IsOnFirstVisibleStaff()) || tacet)
    {
        TFontDesc f = ctx.GetBarNumberFont();
        float size = ScaleSize ((float) f.size, ctx);
        if (tacet)
        {
            f.style |= 1;
            size += 2.0f;
        }
        if (ctx.GetFontType() == 1)
            f.family = (int16_t) FindFontFamily (tacetFontName(), true);
        a.SetFont (f.family, size, f.style);
        TFontMetrics m;
        a.GetFontMetrics (m);
        TPoint anchor = RangeAnchor (start, end, m.ascent, ctx);
        if (tacet && ctx.GetTrackCount() >= 2)
            anchor.y -= juce::roundToInt (ScaleSize (2.0f, ctx));
        int x = centre;
        // Numbers of unequal length, such as 9 and 12, shift left by half a space to offset the
        // wider right side.
        if (juce::String (first).length() != juce::String (last).length())
            x -= s / 2;
        a.DrawTextRight ((float) (x - s), (float) anchor.y, juce::String (first));
        a.DrawText ((float) (x + s), (float) anchor.y, juce::String (last));
        const float midY = (float) anchor.y - (float) m.ascent / 2.0f;
        a.DrawLine ((float) (x - s / 2), midY, (float) (x + s / 2), midY, 1.0f);
    }

    // Hiding affects only this count; the thick bar and its end strokes are drawn regardless.
    if (!hideMain && !tacet)
    {
        TFontDesc f = ctx.GetMultiRestFont();
        float size = ScaleSize ((float) f.size, ctx);
        if (ctx.GetFontType() == 1)
        {
            f.family = (int16_t) FindFontFamily (tacetFontName(), true);
            f.style |= 1;
            size += 4.0f;
        }
        a.SetFont (f.family, size, f.style);
        a.DrawTextCentred ((float) centre, (float) (ctx.GetStaffTopY() - s),
                           juce::String (juce::jmax (1, ctx.GetMultiBarAmount())));
    }

    // Cap 2 draws no strokes. With a space of 10, cap 0 is 4 wide and the other values 6.
    if (GetEndCap() != 2)
    {
        const int w = juce::roundToInt (s * (GetEndCap() == 0 ? 40 : 64) / 100.0);
        const float thickness = ctx.GetFontType() == 1 ? 2.0f * (float) w : (float) w;
        a.DrawLine ((float) start.x + w / 2.0f, (float) (start.y - s), (float) start.x + w / 2.0f,
                    (float) (start.y + s), thickness);
        a.DrawLine ((float) end.x, (float) (end.y - s), (float) end.x, (float) (end.y + s), thickness);
    }

    // No font is set here: a tacet rest always passes through the range block and skips the count,
    // so the word uses the range font and takes the count's place.
    if (tacet)
        a.DrawTextCentred ((float) centre, (float) (ctx.GetStaffTopY() - s), "Tacet");
    if (highlight)
        a.SetColour (juce::Colours::black);
}

void CMultiRest::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    if (HasFlag (kIsJazz))
        e.setAttribute ("isJazz", 1);
    if (HasFlag (kShowRange))
        e.setAttribute ("showRange", 1);
    if (HasFlag (kShowBelow))
        e.setAttribute ("showBelow", 1);
    if (HasFlag (kHideMain))
        e.setAttribute ("hideMain", 1);
    e.setAttribute ("endCap", GetEndCap());
    e.setAttribute ("pctWidth", pctWidth);
    if (hOffset != 0)
        e.setAttribute ("hOffset", hOffset);
    if (vOffset != 0)
        e.setAttribute ("vOffset", vOffset);
}

void CMultiRest::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    restFlags = 0;
    SetFlag (kIsJazz, XmlTextIsTrue (e.getStringAttribute ("isJazz")));
    SetFlag (kShowRange, XmlTextIsTrue (e.getStringAttribute ("showRange")));
    SetFlag (kShowBelow, XmlTextIsTrue (e.getStringAttribute ("showBelow")));
    SetFlag (kHideMain, XmlTextIsTrue (e.getStringAttribute ("hideMain")));
    SetEndCap ((int) (XmlLeadingNumber (e.getStringAttribute ("endCap")) & 3));
    // A width outside 10..100 (other than the default 0) is kept within them.
    if (auto v = XmlNumberAttribute (e, "pctWidth"))
        pctWidth = (uint8_t) (*v == 0 ? 0 : juce::jlimit<int64_t> (10, 100, *v));
    // WriteXml leaves out zero offsets, so a missing attribute has to read as 0 rather than keep
    // the old value.
    hOffset = vOffset = 0;
    XmlReadNumber (e, "hOffset", hOffset, -32768, 32767);
    XmlReadNumber (e, "vOffset", vOffset, -32768, 32767);
}

// Run it once per record: a second pass would swap and scale the offsets again.
void CMultiRest::UpgradeLegacy()
{
    // Old files store the flag byte in reversed bit order and big-endian offsets in
    // their own unit.
    uint8_t reversed = 0;
    // Stored 0x80 becomes 0x01 (kIsJazz), and the two end cap bits trade places, so 0x10 becomes
    // 0x08, cap 1.
    for (int bit = 0; bit < 8; ++bit)
        if ((restFlags & (1 << bit)) != 0)
            reversed = (uint8_t) (reversed | (0x80 >> bit));
    restFlags = reversed;
    const auto convert = [] (int16_t v)
    {
        // The unsigned casts keep the sign from spreading in the shift. A loaded 0x1800 becomes
        // 0x0018 = 24, and 24 * 500 / 120 = 100, one whole space.
        const auto swapped = (int16_t) (((uint16_t) v >> 8) | ((uint16_t) v << 8));
        return (int16_t) (swapped * 5 * 100 / 120);
    };
    hOffset = convert (hOffset);
    vOffset = convert (vOffset);
}
} // namespace kantorel
