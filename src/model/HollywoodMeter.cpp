/*
 * Lays out, draws and hit-tests the large meters whose numbers reach beyond the staff.
 * LayoutHollywood is the shared source of geometry: drawing, room measurement and hit testing all
 * take their boxes from it, so a change there moves all three together. It works from a staff's
 * item context, the bar's stored offsets and an x supplied by the caller. StartMeterX and
 * CourtesyMeterX give that x for a meter at the start of a system and for one shown after its last
 * measure. FindHollywoodAt repeats the choice of position for each staff and reports the first
 * part under a point.
 */
#include "model/HollywoodMeter.h"

#include "items/ItemContext.h"
#include "items/KeySig.h"
#include "items/Meter.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/Artist.h"
#include "render/DrawRecord.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
namespace
{
// Page units of a quarter point (a page unit is 1/1200 inch).
constexpr float kQuarterPointUnits = 1200.0f / 72.0f / 4.0f;

// Width of one character of the large numbers as a share of their height: the music
// font's time-signature digits, and the digits of a text font.
constexpr float kDigitAspect = 0.8f, kTextDigitAspect = 0.6f;

// Gives no more than 2, so a number of three digits would get a box sized for two.
int DigitCount (int n) { return n >= 10 ? 2 : 1; }

// The meter's numbers as a staff shows them.
bool MeterShown (const TMeter& m) { return m.isHollywood() && m.showMain(); }

// Fits the number to the box height and centres it horizontally. The two font branches differ in
// vertical anchor: text digits stand on the bottom edge of the box, while music glyphs are centred
// on its middle.
void DrawNumber (CArtist& artist, const CItemContext& ctx, const CBar& bar, const juce::Rectangle<int>& box,
                 int number, bool textFont, float thickness)
{
    // Returning here, before PushFont, keeps the font stack balanced; any later exit would have to
    // reach PopFont.
    if (box.isEmpty())
        return;
    const juce::String digits (number);
    const float h = (float) box.getHeight();
    const int space = std::max (1, ctx.GetSpaceSize());
    artist.PushFont();
    // The thickening: the number drawn again around its place, as far as a sixth of the
    // line thickness (the default thickness gives half a point).
    const float r = thickness / 6.0f;
    const float offsets[][2] = { { 0, 0 }, { -r, 0 }, { r, 0 }, { 0, -r }, { 0, r },
                                 { -r * 0.7f, -r * 0.7f }, { r * 0.7f, -r * 0.7f }, { -r * 0.7f, r * 0.7f }, { r * 0.7f, r * 0.7f } };
    // Below half a unit the copies would hardly differ, so one pass is enough. A thickness of 3
    // gives r = 0.5 and all nine passes; a thickness of 2 gives one.
    const int n = r >= 0.5f ? (int) std::size (offsets) : 1;
    if (textFont && bar.score != nullptr)
    {
        auto desc = bar.score->GetScoreFont (CScore::kAltMeterFont);
        artist.SetFontDesc (desc);
        // Digits of a text font stand about 0.7 of the font size tall.
        artist.SetFontSize (std::max (1.0f, h / 0.7f));
        // The box bottom serves as the baseline. With h = 35 the font size becomes 50, whose
        // digits are about 35 tall and so fill the box.
        const float cx = (float) box.getCentreX(), base = (float) box.getBottom();
        for (int k = 0; k < n; ++k)
            artist.DrawTextCentred (cx + offsets[k][0], base + offsets[k][1], digits);
    }
    else
    {
        // A time-signature digit of the music font is two spaces tall at the staff's size,
        // centred on its origin.
        artist.SetMusicFont ((int32_t) std::max (1.0f, ctx.GetMusicSize() * h / (2.0f * (float) space)), -1);
        // The total width is needed before the first glyph is placed, because the glyphs are drawn
        // one by one from the left edge of the centred number. It is measured after SetMusicFont,
        // so it matches the scaled size.
        float w = 0.0f;
        for (auto c : digits)
            w += artist.GetGlyphWidthF ((uint16_t) (Glyph::timeSig0 + (c - '0')));
        const float y = (float) box.getCentreY();
        for (int k = 0; k < n; ++k)
        {
            float x = (float) box.getCentreX() - w / 2.0f + offsets[k][0];
            for (auto c : digits)
            {
                const auto code = (uint16_t) (Glyph::timeSig0 + (c - '0'));
                artist.DrawGlyph (x, y + offsets[k][1], code);
                x += artist.GetGlyphWidthF (code);
            }
        }
    }
    artist.PopFont();
}
} // namespace

// Returns the default layout when the meter is not a large one or its main display is off; callers
// rely on that to skip it. Stored offsets are in quarter points and are clamped here before
// scaling, so out-of-range values in a bar cannot push the boxes beyond the limits.
THollywoodLayout LayoutHollywood (const CItemContext& ctx, const CBar& bar, const TMeter& meter, int x)
{
    THollywoodLayout out;
    if (! MeterShown (meter))
        return out;
    const auto& v = bar.hollywood;
    const float q = std::max (0.01f, ctx.GetPageScale() * kQuarterPointUnits);
    out.quarterPoint = q;
    const int space = std::max (1, ctx.GetSpaceSize());
    const int top = ctx.GetStaffTopY(), bottom = std::max (ctx.GetStaffBottomY(), top);
    const int middle = (top + bottom) / 2;
    const bool text = meter.alternateFont();
    out.gapHandles = text;
    // Moves both numbers away from the staff middle by the same amount. It is never negative, so
    // the top and bottom boxes cannot overlap.
    const int part = (int) std::lround ((float) std::clamp<int> (v.yOffset, 0, kHollywoodMaxYOffset) * q);
    const int topGap = text ? (int) std::lround ((float) std::clamp<int> (v.topGapOffset, -kHollywoodMaxGap, kHollywoodMaxGap) * q) : 0;
    const int bottomGap = text ? (int) std::lround ((float) std::clamp<int> (v.bottomGapOffset, -kHollywoodMaxGap, kHollywoodMaxGap) * q) : 0;
    // The numbers reach two spaces beyond the staff lines, the character gaps further.
    const int numTop = std::min (top - 2 * space - topGap, middle - part - space);
    const int denBottom = std::max (bottom + 2 * space + bottomGap, middle + part + space);
    const int hTop = middle - part - numTop, hBottom = denBottom - middle - part;
    const float aspect = text ? kTextDigitAspect : kDigitAspect;
    const int chars = std::max (DigitCount (meter.topNum), DigitCount (meter.botNum));
    // Both boxes share the width of the wider number, so the digits centre over each other. At a
    // height of 32 in the music font, 4 over 4 gives 25 and 12 over 8 gives 51.
    const int w = std::max (space, (int) ((float) std::max (hTop, hBottom) * aspect * (float) chars));
    const int left = x + (int) std::lround ((float) std::clamp<int> (v.xOffset, -kHollywoodMaxXOffset, kHollywoodMaxXOffset) * q);
    out.top = { left, numTop, w, hTop };
    out.bottom = { left, middle + part, w, hBottom };
    out.thickness = (float) std::clamp<int> (v.width, kHollywoodMinWidth, kHollywoodMaxWidth) * q;
    if (text)
    {
        // The handles straddle the outer edges of the numbers, so half of each lies inside a
        // number's box. The minimum of 4 keeps them large enough to hit at small sizes.
        const int handle = std::max (4, space / 2);
        out.topGap = { left, numTop - handle / 2, w, handle };
        out.bottomGap = { left, denBottom - handle / 2, w, handle };
    }
    return out;
}

// The x must be the one FindHollywoodAt works out for the same place, or the drawn numbers and
// their hit areas drift apart.
void DrawHollywoodMeter (CArtist& artist, const CItemContext& ctx, const CBar& bar, const TMeter& meter, int x)
{
    const auto layout = LayoutHollywood (ctx, bar, meter, x);
    if (layout.IsEmpty())
        return;
    const TDrawTagScope tag (artist, { EDrawKind::meter, EDrawKind::other, 0, bar.GetIndex() });
    // An opaque large meter covers what lies behind its digits, the staff lines too.
    if (meter.isOpaque())
        for (const auto& box : { layout.top, layout.bottom })
            if (! box.isEmpty())
                artist.FillBackgroundRect (box);
    artist.SetColour (juce::Colours::black);
    DrawNumber (artist, ctx, bar, layout.top, meter.topNum, meter.alternateFont(), layout.thickness);
    DrawNumber (artist, ctx, bar, layout.bottom, meter.botNum, meter.alternateFont(), layout.thickness);
}

int StartMeterX (const CLine& line)
{
    const auto* s = line.score;
    const int origin = s != nullptr ? s->GetPageLeftEdge (line.GetDrawnPageIndex()) : 0;
    return origin + (int) PageToView (s, (float) (line.xPos + line.clefLead + line.clefAreaWidth))
           + (int) PageToView (s, (float) line.keyWidth);
}

namespace
{
// The accidentals a key signature before a break shows, as the staff draws it: naturals
// for those the new key drops, then the new key's.
int CourtesyKeySymbols (const CKeySig& k)
{
    // Keys 1 to 7 count accidentals of one kind, 8 to 14 those of the other; 10 therefore means
    // three. Zero or less gives none.
    const auto count = [] (int key) { return key > 7 ? std::min (key - 7, 7) : std::clamp (key, 0, 7); };
    const int cancel = k.CancelType();
    const int newKey = k.Key(), oldKey = cancel == CKeySig::kCancelNone ? 0 : k.PrevKey();
    const int newCount = count (newKey), oldCount = count (oldKey);
    const bool sameKind = newCount > 0 && oldCount > 0 && (newKey > 7) == (oldKey > 7);
    int cancelFrom = 0;
    // Old accidentals that the new key keeps need no natural. From 4 to 2 of the same kind, two
    // are cancelled and two shown, 4 in all; with kCancelAll all four are cancelled first, making
    // 6. When the kinds differ, or the new key has none, cancelFrom stays 0 and every old one is
    // cancelled.
    if (sameKind)
        cancelFrom = newCount >= oldCount ? oldCount : (cancel == CKeySig::kCancelAll ? 0 : newCount);
    return oldCount - cancelFrom + newCount;
}

// Whether a staff shows meters where the measures' drawing puts them.
bool ShowsMeters (const CStaff& staff) { return staff.IsVisible() && ! staff.GetFlagB (CStaff::kHideMeterBit); }

// The part of a layout under a point, -1 for none.
int PartAt (const THollywoodLayout& layout, juce::Point<int> point)
{
    // The gap handles are tested first because they overlap the number boxes; otherwise their
    // inner halves could never be picked. Parts are 0 for the top number, 1 for the bottom, 2 and
    // 3 for the top and bottom gap.
    if (layout.gapHandles && layout.topGap.contains (point))
        return 2;
    if (layout.gapHandles && layout.bottomGap.contains (point))
        return 3;
    if (layout.top.contains (point))
        return 0;
    if (layout.bottom.contains (point))
        return 1;
    return -1;
}
} // namespace

// Finds where the next measure's meter starts after the right barline of this one, past the widest
// courtesy key signature on any visible staff. One x serves all staves, so the meters line up.
// Returns 0 when the bar has no score or line.
int CourtesyMeterX (const CBar& before)
{
    auto* s = before.score;
    const auto* line = before.line;
    if (s == nullptr || line == nullptr)
        return 0;
    const int b = before.GetIndex();
    auto* ref = line->GetStaff (CLine::kFirstVisible);
    auto* refCell = ref != nullptr ? s->GetTrkBar (ref->GetIndex(), b) : nullptr;
    const int space = refCell != nullptr ? CCellItemContext (*refCell).GetSpaceSize() : 8;
    // The widest courtesy key signature, in spaces, one more than its accidentals.
    int widest = 0;
    for (int t = 0; t < s->GetTracks().Count(); ++t)
    {
        auto* track = s->GetTrack (t);
        auto* staff = line->GetStaff (t);
        auto* cell = s->GetTrkBar (t, b + 1);
        if (track == nullptr || staff == nullptr || cell == nullptr || ! staff->IsVisible()
            || (track->drawFlags & CTrack::kDrawKeySigs) == 0)
            continue;
        // The size test comes before the cast, so a shorter item is never read as a CKeySig.
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == CKeySig::kType && i->size >= (int) sizeof (CKeySig))
            {
                const auto& k = *static_cast<const CKeySig*> (i);
                if ((k.flags & CKeySig::kWarning) != 0 && (k.flags & CKeySig::kCourtesy) == 0)
                    widest = std::max (widest, CourtesyKeySymbols (k) + 1);
            }
    }
    // warningMeterOffset acts as a percentage of the line's maxSpacing, converted to view units
    // afterwards.
    const int offset = (int) PageToView (s, (float) ((line->maxSpacing * before.warningMeterOffset + 49) / 100));
    // Three accidentals make widest 4; with a space of 8 that is 32, plus 4 of extra clearance. A
    // key signature without accidentals leaves widest at 1 and gets no extra half space.
    return GetBarRightX (before) + widest * space + (widest > 1 ? space / 2 : 0) + offset;
}

// Gives the room in hundredths of a space, so staves of different sizes can be compared. Hidden
// staves and those that hide meters take no part; when the bar has no staff to look up, only the
// first track is measured.
int HollywoodMeterRoom (const CBar& bar)
{
    auto* s = bar.score;
    if (s == nullptr || ! MeterShown (bar.meter) || s->GetTracks().IsEmpty())
        return 0;
    const int b = bar.GetIndex();
    int room = 0;
    for (int t = 0; t < s->GetTracks().Count(); ++t)
    {
        const auto* staff = bar.line != nullptr ? bar.line->GetStaff (t) : nullptr;
        if ((staff != nullptr && ! ShowsMeters (*staff)) || (staff == nullptr && t > 0))
            continue;
        auto* cell = s->GetTrkBar (t, b);
        if (cell == nullptr)
            continue;
        const CCellItemContext ctx (*cell);
        // Laying out at x = 0 makes the right edge equal the room needed, horizontal offset
        // included. A right edge of 25 with a space of 8 gives 312.
        const auto layout = LayoutHollywood (ctx, bar, bar.meter, 0);
        const int right = std::max (layout.top.getRight(), layout.bottom.getRight());
        room = std::max (room, (int) ((int64_t) std::max (0, right) * 100 / std::max (1, ctx.GetSpaceSize())));
    }
    return room;
}

int MeterRoom (const CBar& bar)
{
    const int plain = bar.GetMeterWidth();
    // A plain width of 0 means no room at all, even for a large meter; otherwise the larger of the
    // two wins.
    return plain == 0 ? 0 : std::max (plain, HollywoodMeterRoom (bar));
}

// Clears hit first, so a failed search leaves it at its defaults. Goes through the page's systems,
// then measures, then staves, and stops at the first match, so where meters overlap the earlier
// one wins.
bool FindHollywoodAt (CScore& score, int pageIndex, juce::Point<int> point, THollywoodHit& hit)
{
    hit = {};
    const auto* page = score.GetPage (pageIndex);
    if (page == nullptr || score.GetBars().IsEmpty() || score.GetTracks().IsEmpty())
        return false;
    for (int l = page->topLine; l < page->topLine + page->numLines; ++l)
    {
        auto* line = score.GetLine (l);
        if (line == nullptr || ! line->HasStaffArray())
            continue;
        auto& staves = *line->GetStaffArray();
        const int first = std::max (0, (int) line->firstBar);
        const int last = std::min ((int) (line->firstBar + line->numBars), score.GetBars().Count()) - 1;
        for (int b = first; b <= last; ++b)
        {
            auto* bar = score.GetBar (b);
            if (bar == nullptr || ! MeterShown (bar->meter))
                continue;
            for (int t = 0; t < staves.Count() && t < score.GetTracks().Count(); ++t)
            {
                auto& staff = staves[t];
                if (! staff.IsVisible() || staff.GetFlagB (CStaff::kHideMeterBit))
                    continue;
                // The first measure of a system can show its meter by the staff's own flag, placed
                // after the clef and key. Without that flag it is treated like any other measure
                // and needs kShowMeter on the bar.
                const bool atStart = b == first && staff.GetFlagB (CStaff::kShowMeterBit);
                if (! atStart && ! bar->GetFlag (CBar::kShowMeter))
                    continue;
                auto* cell = score.GetTrkBar (t, b);
                if (cell == nullptr)
                    continue;
                const CCellItemContext ctx (*cell);
                const int x = atStart ? StartMeterX (*line) : bar->GetSignatureStartX();
                if (const int part = PartAt (LayoutHollywood (ctx, *bar, bar->meter, x), point); part >= 0)
                {
                    hit = { b, l, t, part };
                    return true;
                }
            }
        }
        // The next system's large meter drawn after the last measure, placed by the values
        // of the measure it belongs to.
        const int next = last + 1;
        auto* before = score.GetBar (last);
        auto* after = score.GetBar (next);
        if (before == nullptr || after == nullptr || ! before->GetFlag (CBar::kHasWarning) || ! MeterShown (after->meter)
            || ! after->meter.showAtBreaks())
            continue;
        const int x = CourtesyMeterX (*before);
        for (int t = 0; t < staves.Count() && t < score.GetTracks().Count(); ++t)
        {
            auto* cell = score.GetTrkBar (t, last);
            if (! ShowsMeters (staves[t]) || cell == nullptr || score.GetTrkBar (t, next) == nullptr)
                continue;
            const CCellItemContext ctx (*cell);
            // The context comes from the last measure of this system, since the meter is drawn on
            // its staves, while the numbers and offsets come from the following measure. The hit
            // therefore names that next measure together with the line it is drawn on, so edits
            // reach the values that placed it.
            if (const int part = PartAt (LayoutHollywood (ctx, *after, after->meter, x), point); part >= 0)
            {
                hit = { next, l, t, part };
                return true;
            }
        }
    }
    return false;
}
} // namespace kantorel
