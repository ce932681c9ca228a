// System drawing: what of a system belongs to no single measure (the start line, names,
// brackets and braces, the staves with their start signatures, badges and the frame of
// the current system), and the hit tests on those parts.

#include "model/Line.h"

#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/HollywoodMeter.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// The left page edge of the page a system is drawn on.
int LeftOrigin (const CScore* s, const CLine& line) { return s != nullptr ? s->GetPageLeftEdge (line.GetDrawnPageIndex()) : 0; }

// The length is bounded by the field size, so a name that fills its field without a closing zero
// is still read within it.
juce::String TrackText (const char* bytes) { return juce::String::fromUTF8 (bytes, (int) strnlen (bytes, CTrack::kNameBytes)); }

// Names use the last font of the score's set.
const TFontDesc& NameFont (const CScore& s) { return s.GetScoreFont (CScore::kFontsPerSet - 1); }

// The font description is set first and its size is then replaced by the zoomed one, so the order
// matters. The size is held to at least 1 both before and after zooming. The caller's font is not
// restored here, so callers put PushFont and PopFont around it.
void SetNameFont (CArtist& artist, const CScore& s)
{
    const auto& desc = NameFont (s);
    artist.SetFontDesc (desc);
    const float size = s.ScaleByZoomF ((float) std::max<int> (desc.size, 1));
    artist.SetFontSize (std::max (1.0f, size));
}

// The printed name of a track on a system, with its horizontal offset.
juce::String StaffName (const CTrack& track, int systemIndex, int& offset)
{
    // Cleared first, so that a system without a printed name also hands back a defined offset.
    offset = 0;
    // The first system takes the full name and later ones the abbreviation, each under its own
    // display flag. If that flag is off the text stays empty, which callers take as no printed
    // name.
    if (systemIndex > 0 && (track.displayFlags & CTrack::kShowAbbr) != 0)
    {
        offset = track.abbrHOffset;
        return TrackText (track.abbr);
    }
    if (systemIndex == 0 && (track.displayFlags & CTrack::kShowName) != 0)
    {
        offset = track.nameHOffset;
        return track.GetName();
    }
    return {};
}
} // namespace

// Gives the box of a group's name in view coordinates, or an empty one where no name is printed.
// DrawGroupNames and HitTestGroupName both use it, so what is drawn and what can be hit stay the
// same. The text is written only when a box is returned.
juce::Rectangle<int> CLine::GetGroupNameRect (int index, juce::String* text) const
{
    const TStaffFrame at (*this);
    if (!staves || score == nullptr || index < 0 || index >= (int) score->GetGroupNames().size())
        return {};
    const bool later = GetIndex() > 0;
    // The first system needs just the group name setting, while later ones need the abbreviation
    // setting as well.
    if (!score->GetShowGroupNames() || (later && !score->GetShowGroupAbbr()))
        return {};
    const auto& g = score->GetGroupNames()[(size_t) index];
    // On later systems an empty abbreviation falls back to the full name, but the position below
    // still uses the abbreviation's offsets.
    const juce::String name = later && g.abbr.isNotEmpty() ? g.abbr : g.name;
    if (name.isEmpty())
        return {};
    // The visible staves of the group's tracks give its vertical extent.
    const int from = std::max (0, std::min (g.topTrack, g.bottomTrack));
    // The two ends may come in either order and are held within the staff list: with 4 staves,
    // tracks 5 and 2 give 2 to 3. If nothing is left of the range, the loop does not run and the
    // result is empty.
    const int to = std::min (staves->Count() - 1, std::max (g.topTrack, g.bottomTrack));
    int top = 0, bottom = 0;
    bool any = false;
    for (int t = from; t <= to; ++t)
    {
        const auto* st = staves->GetAt (t);
        if (st == nullptr || !st->IsVisible() || st->GetSpaceSize (at, 0) <= 0)
            continue;
        // The first staff that counts sets both edges. Starting from the initial 0 would pull the
        // top up to the view's origin.
        top = any ? std::min (top, st->GetTopY (at, 0)) : st->GetTopY (at, 0);
        bottom = any ? std::max (bottom, st->GetBottomY (at, -1)) : st->GetBottomY (at, -1);
        any = true;
    }
    if (!any)
        return {};
    // The hit test has no artist to pass in, so the text is measured with the current one, whose
    // font is put back afterwards.
    auto& artist = CurrentArtist();
    artist.PushFont();
    SetNameFont (artist, *score);
    // At least 1 in each direction, because an empty box means no name to the callers.
    const int w = std::max (1, artist.GetTextWidth (name));
    const int h = std::max (1, (int) artist.fontSize);
    artist.PopFont();
    const int x = GetNameX() + (int) PageToView (score, (float) (later ? g.abbrHOffset : g.nameHOffset));
    // The name is centred on the group's extent before its offset is added: a top of 100 and a
    // bottom of 300 give 200.
    const int y = (top + bottom) / 2 + (int) PageToView (score, (float) (later ? g.abbrVOffset : g.nameVOffset));
    if (text != nullptr)
        *text = name;
    // The name position is the right edge of right-justified text and the centre otherwise. With x
    // at 100 and a width of 40, the box starts at 60 or at 80.
    const int left = score->GetRightJustifyTrackNames() ? x - w : x - w / 2;
    return {left, y - h / 2, w, h};
}

void CLine::DrawGroupNames (CArtist& artist)
{
    if (score == nullptr)
        return;
    const TDrawTagScope tag (artist, {EDrawKind::partName, EDrawKind::other, 0, firstBar});
    for (int i = 0; i < (int) score->GetGroupNames().size(); ++i)
    {
        juce::String text;
        const auto r = GetGroupNameRect (i, &text);
        if (r.isEmpty())
            continue;
        artist.PushFont();
        SetNameFont (artist, *score);
        artist.SetColour (juce::Colours::black);
        // Text is placed by its baseline, so it goes about a third of the font size below the
        // centre: 7 for a size of 20. This reads the size that SetNameFont has just set.
        const float baseline = (float) r.getCentreY() + artist.fontSize * 0.35f;
        if (score->GetRightJustifyTrackNames())
            artist.DrawTextRight ((float) r.getRight(), baseline, text);
        else
            artist.DrawTextCentred ((float) r.getCentreX(), baseline, text);
        artist.PopFont();
    }
}

// Returns the index of the first group whose name box holds the point, or -1. Groups without a
// printed name have an empty box, which contains no point.
int CLine::HitTestGroupName (juce::Point<int> p) const
{
    if (score == nullptr)
        return -1;
    for (int i = 0; i < (int) score->GetGroupNames().size(); ++i)
        if (GetGroupNameRect (i).contains (p))
            return i;
    return -1;
}

// The widest staff space in view units, used as the unit for margins. It is at least 1, so margins
// do not vanish at small zooms.
int CLine::GetSpaceView() const { return std::max (1, (int) PageToView (score, (float) maxSpacing)); }

// The scroll view counts as page 0, whatever page number the system carries.
int CLine::GetDrawnPageIndex() const { return score != nullptr && score->IsScrollView() ? 0 : pageNumber; }

int CLine::GetLeftX() const { return LeftOrigin (score, *this) + (int) PageToView (score, (float) xPos); }

// Position and width are added before the conversion, so the right edge is rounded once and not as
// the sum of two rounded parts.
int CLine::GetRightX() const { return LeftOrigin (score, *this) + (int) PageToView (score, (float) (xPos + width)); }

// A positive name offset puts the names to the left of the system's start.
int CLine::GetNameX() const { return LeftOrigin (score, *this) + (int) PageToView (score, (float) (xPos - nameOffset)); }

juce::Rectangle<int> CLine::GetFrameRect() const
{
    const TStaffFrame at (*this);
    const auto* first = GetStaff (kFirstVisible);
    const auto* last = GetStaff (kLastVisible);
    if (first == nullptr || last == nullptr)
        return {};
    const int top = first->GetTopY (at, -1), bottom = last->GetBottomY (at, -1);
    const int g = GetSpaceView();
    // One space is added on each side, hence twice that in width and height. A system from 50 to
    // 450 with a space of 8 gives x 42 and width 416.
    return {GetLeftX() - g, top - g, GetRightX() - GetLeftX() + 2 * g, bottom - top + 2 * g};
}

// Finds only the vertical extent of a bracket: x and width are left at 0 for the caller to fill
// in. Such a rectangle counts as empty even when there is a bracket, so callers must test its
// height and not isEmpty.
juce::Rectangle<int> CLine::GetBracketRect (int staffIndex, int column) const
{
    const TStaffFrame at (*this);
    const auto* staff = GetStaff (staffIndex);
    if (staff == nullptr || staffIndex < 0 || staffIndex >= numStaves || column < 0 || column >= CStaff::kNumBrackets)
        return {};
    const auto& b = staff->brackets[column];
    if (!b.IsBracket())
        return {};
    // The span counts the staves below the first one and stops at the system's last staff: staff 2
    // with a span of 3 among 4 staves ends at staff 3.
    const int lastIndex = std::min (staffIndex + (int) b.staffSpan, numStaves - 1);
    const CStaff* r = nullptr;
    const CStaff* s = nullptr;
    int visible = 0;
    for (int i = staffIndex; i <= lastIndex; ++i)
        if (const auto* st = GetStaff (i); st != nullptr && st->IsVisible())
        {
            if (r == nullptr)
                r = st;
            s = st;
            ++visible;
        }
    // A bracket meant for several staves is dropped when just one of them is visible. One with a
    // span of 0 belongs to a single staff and stays.
    if (r == nullptr || (visible == 1 && b.staffSpan > 0))
        return {};
    // Vertical offsets are hundredths of a staff space, each taken from the staff at that end: 50
    // with a space of 8 moves the top down by 4.
    const int top = r->GetTopY (at, -1) + (b.topVOffset * r->GetSpaceSize (at, 0)) / 100;
    const int bottom = s->GetBottomY (at, -1) + (b.botVOffset * s->GetSpaceSize (at, 0)) / 100;
    // Offsets that cross each other give height 0, which means no bracket to the callers.
    return {0, top, 0, std::max (0, bottom - top)};
}

void CLine::DrawBracket (CArtist& artist, int staffIndex, int column)
{
    const TStaffFrame at (*this);
    auto rect = GetBracketRect (staffIndex, column);
    if (rect.getHeight() <= 0)
        return;
    const auto* staff = GetStaff (staffIndex);
    const auto& b = staff->brackets[column];
    const int space = staff->GetSpaceSize (at, 0);
    // Type 1 is a brace and type 4 a thin line with two straight ends. The other types are drawn
    // as a heavy line, with hooks added for type 2.
    const bool brace = b.type == 1;
    const bool sub = b.type == 4;
    const uint16_t glyph = brace ? Glyph::brace : Glyph::barlineHeavy;
    // Glyphs are measured and drawn in the music font at the staff's size.
    artist.PushFont();
    artist.SetMusicFont ((int32_t) staff->ScaleToView (at, (float) FontTable().musicFont.size), -1);
    // Restores the font on each way out, including the early returns for the brace and the thin
    // bracket.
    struct TPop
    {
        CArtist& a;
        ~TPop() { a.PopFont(); }
    } pop{artist};
    // Line brackets stand further left than their stored offset by 24 or 32 hundredths of a space.
    // HitTestBracket uses the stored offset without this shift.
    const int hOffset = brace ? b.hOffset : b.hOffset - (sub ? 24 : 32);
    float w = (float) artist.GetGlyphWidth (glyph) + 1.0f;
    if (brace || sub)
        w *= 1.5f;
    // Width and offset move the anchor in hundredths of a space, and the glyph's width is then
    // taken off to the left. For type 2 with space 8, width 100, offset 0 and a glyph 3 wide, x is
    // the staff's left + 8 - 2 - 4.
    const int x = staff->GetLeftX (at) + (b.width * space) / 100 + (hOffset * space) / 100 - (int) w;
    artist.SetColour (juce::Colours::black);
    if (brace)
    {
        // The brace spans the staves at a width that grows with its height.
        artist.DrawBrace (x, rect.getY(), rect.getBottom(), w);
        return;
    }
    const float t = staff->ScaleToView (at, 0.75f);
    if (sub)
    {
        // The ends are 4 scaled units long, or 5 when large chords are set.
        const float end = staff->ScaleToView (at, score != nullptr && score->GetChordOptions().largeChords ? 1.25f : 1.0f) * 4.0f;
        artist.DrawVLine ((float) x, (float) rect.getY(), (float) rect.getBottom(), t, 0);
        artist.DrawHLine ((float) x, (float) rect.getY(), (float) x + end, t, 0);
        artist.DrawHLine ((float) x, (float) rect.getBottom(), (float) x + end, t, 0);
        return;
    }
    // A bracket: a heavy line at the staves' left, hooks at its ends for kind 2.
    const float thick = std::max (t, (float) artist.GetGlyphWidth (Glyph::barlineHeavy));
    // The line's thickness follows the heavy barline glyph but is not thinner than the thin
    // bracket's stroke.
    artist.FillRect ((float) x, (float) rect.getY(), thick, (float) rect.getHeight());
    if (b.type == 2)
    {
        artist.DrawGlyph ((float) x, (float) rect.getY(), Glyph::bracketTop);
        artist.DrawGlyph ((float) x, (float) rect.getBottom(), Glyph::bracketBottom);
    }
}

void CLine::DrawSystemLine (CArtist& artist)
{
    const TStaffFrame at (*this);
    auto* first = GetStaff (kFirstVisible);
    auto* last = GetStaff (kLastVisible);
    if (first == nullptr || last == nullptr || score == nullptr)
        return;
    bool any = false;
    // The start line needs at least one visible staff that draws barlines, though it then runs
    // from the first visible staff to the last, whichever staff that was.
    for (int i = 0; i < numStaves; ++i)
        if (auto* st = GetStaff (i); st != nullptr && st->IsVisible() && st->GetFlagA (CStaff::kDrawBarlineBit))
            any = true;
    if (!any)
        return;
    const int x = GetLeftX();
    const auto area = RepaintArea (artist);
    // On pages a line beside the repaint area is skipped by its x alone. The scroll view draws it
    // regardless.
    if (!score->IsScrollView() && (x < area.getX() || x > area.getRight()))
        return;
    // Barline units are sixteenths: 12 gives 0.75 before scaling. The minimum of 0.5 keeps the
    // line from fading out at small zooms.
    const float t = std::max (0.5f, first->ScaleToView (at, (float) score->GetEngraver().barLineUnits / 16.0f));
    artist.SetColour (juce::Colours::black);
    artist.DrawVLine ((float) x, (float) first->GetTopY (at, -1), (float) last->GetBottomY (at, -1), t, 0);
}

// Relies on the score being set, which Draw checks before it calls this.
void CLine::DrawStaffNames (CArtist& artist, CStaff& staff)
{
    const TStaffFrame at (*this);
    auto* track = score->GetTrack (staff.GetIndex());
    if (track == nullptr)
        return;
    int offset = 0;
    const auto text = StaffName (*track, GetIndex(), offset);
    int y = staff.GetBaseY (at, 0);
    // With several sub-staves the name goes midway between the base lines of the first and the
    // last: 100 and 160 give 130.
    if (staff.GetSubStaffCount() > 1)
        y = (staff.GetBaseY (at, 0) + staff.GetBaseY (at, staff.GetSubStaffCount() - 1)) / 2;
    if (!DrawingForOutput() && GetIndex() > 0 && text.isEmpty() && track->GetName().isNotEmpty())
    {
        // A grey label with the track's name where no name is printed (screen only).
        artist.PushFont();
        SetNameFont (artist, *score);
        artist.SetFontSize (std::max (1.0f, artist.fontSize * 0.75f));
        const auto label = track->GetName();
        // The extra 4 leaves 2 on each side of the text, which is why it starts at lx + 2.
        const int w = artist.GetTextWidth (label) + 4;
        const int h = (int) artist.fontSize + 2;
        // Left of the system, on the page (whose left edge is x 0): where the margin has no
        // room for it, it is left out rather than drawn over the page's edge.
        const int lx = GetLeftX() - w - GetSpaceView();
        if (lx >= 0)
        {
            artist.SetColour (juce::Colour (0xffb0b0b0));
            artist.FillRoundRect (Rect (lx, y - h / 2, w, h), 2.0f);
            artist.SetColour (juce::Colours::white);
            artist.DrawText ((float) lx + 2.0f, (float) (y + h / 2 - 2), label);
            artist.SetColour (juce::Colours::black);
        }
        artist.PopFont();
    }
    // A track of a shown staff group prints no name of its own: the group's name stands
    // for it (DrawGroupNames), and the name area was sized without it.
    int group = -1;
    // The group index is a required output of the call and is not used here; only whether a group
    // was found matters.
    if (text.isEmpty() || FindStaffGroup (staff.GetIndex(), group))
        return;
    artist.SetColour (juce::Colours::black);
    const TDrawTagScope tag (artist, {EDrawKind::partName, EDrawKind::other, 0, firstBar});
    track->DrawLabel (artist, GetNameX(), y, GetIndex() > 0 ? 1 : 0, GetNameX (2), 0);
}

// Worked example with a space of 8 and a height of 160: a tenth is 16, which lies between the
// limits 10.4 and 24. The brace then starts 10.88 + 5.6, cut to 16, left of the staff, and 8
// further left if brackets cover the staff.
void CLine::DrawTrackBrace (CArtist& artist, CStaff& staff)
{
    const TStaffFrame at (*this);
    const int s = staff.GetSpaceSize (at, 0);
    const int top = staff.GetTopY (at, 0), bottom = staff.GetBottomY (at, -1);
    // The brace grows wider with its height (a tenth of it, up to three spaces), so that
    // a tall one keeps its weight instead of thinning to a stroke; it grows to the left.
    const float w = std::clamp ((float) (bottom - top) / 10.0f, (float) s * 1.3f, (float) s * 3.0f);
    // Left of the brackets that cover the staff.
    const int x = staff.GetLeftX (at) - (int) ((float) s * 1.36f + (w - (float) s * 1.3f)) -
                  (IsStaffBracketed (staff.GetIndex()) ? s : 0);
    artist.SetColour (juce::Colours::black);
    artist.PushFont();
    artist.SetMusicFont ((int32_t) staff.ScaleToView (at, (float) FontTable().musicFont.size), -1);
    artist.DrawBrace (x, top, bottom, w);
    artist.PopFont();
}

void CLine::DrawStartSignatures (CArtist& artist, CStaff& staff)
{
    // The key signature at the system start belongs to the staff's own drawing; what is
    // left here is the time signature at the end of the key area.
    if (!staff.GetFlagB (CStaff::kShowMeterBit) || staff.GetFlagB (CStaff::kHideMeterBit))
        return;
    auto* first = GetFirstBar();
    if (first == nullptr)
        return;
    const int x = StartMeterX (*this);
    const auto area = RepaintArea (artist);
    // Nothing is drawn when the signature would start to the right of the repaint area. A position
    // to its left is not ruled out, since the signature extends rightwards from x.
    if (x > area.getRight())
        return;
    const TStaffFrame at (*this);
    int centre = 0;
    // A Hollywood meter is drawn once for the staff and needs the track's cell in the first
    // measure. Other meters are repeated on each sub-staff.
    if (first->meter.isHollywood())
    {
        if (auto* cell = score->GetTrkBar (staff.GetIndex(), first->GetIndex()))
            DrawHollywoodMeter (artist, CCellItemContext (*cell), *first, first->meter, x);
    }
    else
        for (int sub = 0; sub < staff.GetSubStaffCount(); ++sub)
            staff.DrawMeter (artist, at, x, sub, first->meter, centre);
}

void CLine::DrawBadge (CArtist& artist, CStaff& staff)
{
    const TStaffFrame at (*this);
    auto* track = score->GetTrack (staff.GetIndex());
    if (track == nullptr)
        return;
    const bool solo = (track->displayFlags & CTrack::kSolo) != 0;
    const bool mute = (track->displayFlags & CTrack::kMute) != 0;
    if (!solo && !mute)
        return;
    // Solo wins when a track is both solo and muted, in the letter and in the colour below.
    const juce::String text = solo ? "S" : "M";
    artist.PushFont();
    artist.SetDefaultTextFont();
    artist.SetFontSize (std::max (1.0f, staff.ScaleToView (at, 8.0f)));
    const int w = artist.GetTextWidth (text) + 4, h = (int) artist.fontSize + 2;
    // The badge sits 2 above the staff's top: with a height of 10 and a top of 100 it starts at
    // 88.
    const int x = staff.GetLeftX (at), y = staff.GetTopY (at, 0) - h - 2;
    artist.SetColour (solo ? juce::Colour (0xffe0c020) : juce::Colour (0xffd04040));
    artist.FillRoundRect (Rect (x, y, w, h), 3.0f);
    artist.SetColour (juce::Colours::black);
    artist.DrawText ((float) x + 2.0f, (float) (y + h - 3), text);
    artist.PopFont();
}

// Draws the parts from back to front: start line, group names and current-system frame first, then
// for each staff its brackets, names, own content and screen-only marks, with the start meter
// last.
void CLine::Draw (CArtist& artist)
{
    const TStaffFrame at (*this);
    if (!staves || score == nullptr)
        return;
    const int g = GetSpaceView();
    // Negative trims enlarge the area, by 4 spaces to the left and top and 8 to the right and
    // bottom. With a space of 5, an area from 0 to 100 becomes -20 to 140. This lets in staves
    // whose signs reach beyond their own box.
    const auto area = RepaintArea (artist).withTrimmedLeft (-4 * g).withTrimmedTop (-4 * g)
                          .withTrimmedRight (-8 * g).withTrimmedBottom (-8 * g);
    if (score->GetLeftEdge())
        DrawSystemLine (artist);
    DrawGroupNames (artist);
    auto& state = PageDrawState();
    // The tint is mostly transparent and is laid down before the staves, so they are drawn over
    // it. Printed output leaves it out.
    if (state.frameLine == GetIndex() && !DrawingForOutput())
    {
        artist.SetColour (juce::Colour (0x203c78d8));
        const auto r = GetFrameRect();
        artist.FillRect ((float) r.getX(), (float) r.getY(), (float) r.getWidth(), (float) r.getHeight());
        artist.SetColour (juce::Colours::black);
    }
    for (int i = 0; i < staves->Count(); ++i)
    {
        auto& staff = *staves->GetAt (i);
        // Cleared before any of the skips below, so a staff left out this time does not keep the
        // mark from an earlier drawing.
        staff.SetFlagA (CStaff::kDrawnBit, false);
        const auto* track = score->GetTrack (i);
        // Brackets come before the visibility test because one that starts on a hidden staff may
        // still span visible staves below it.
        for (int c = 0; c < CStaff::kNumBrackets; ++c)
            DrawBracket (artist, i, c);
        // Hidden staves are skipped on pages. In the scroll view they go on to the size test,
        // which drops those without width or space.
        if (!staff.IsVisible() && !score->IsScrollView())
            continue;
        if (staff.GetWidth (at) <= 0 || staff.GetSpaceSize (at, 0) <= 0)
            continue;
        // Names stand left of the staff, outside the bounds tested next, so they are drawn before
        // a staff can be skipped for lying off the repaint area.
        DrawStaffNames (artist, staff);
        const juce::Rectangle<int> bounds (staff.GetLeftX (at), staff.GetTopY (at, -1), staff.GetWidth (at),
                                           std::max (1, staff.GetHeight (at, -1)));
        const bool meets = bounds.withTrimmedLeft (-2 * g).withTrimmedTop (-2 * g).withTrimmedRight (-4 * g)
                               .withTrimmedBottom (-4 * g).intersects (area);
        if (!meets)
            continue;
        staff.SetFlagA (CStaff::kDrawnBit, true);
        // These track types get a brace of their own unless a type 1 bracket is already set on the
        // staff, which would put two braces side by side.
        if (staff.trackType == 1 || staff.trackType == 2)
        {
            bool bracketed = false;
            for (auto& b : staff.brackets)
                bracketed = bracketed || b.type == 1;
            if (!bracketed)
                DrawTrackBrace (artist, staff);
        }
        staff.Draw (artist, at);
        // A tablature track that shows its tuning writes it on its staff of the first system.
        if (track != nullptr && track->IsTablature() && (track->tabFlags & CTrack::kShowTuning) != 0
            && (GetIndex() == 0 || score->IsScrollView()))
            staff.DrawTuning (artist, at, *track);
        if (!DrawingForOutput())
            DrawBadge (artist, staff);
        if (state.showHandles && !DrawingForOutput())
        {
            const int h = std::max (1, (int) staff.ScaleToView (at, 3.0f));
            artist.DrawHandle (GetLeftX(), staff.GetBaseY (at, 0), h, true);
            artist.DrawHandle (GetRightX(), staff.GetBaseY (at, 0), h, true);
        }
        DrawStartSignatures (artist, staff);
    }
}

// Tests the same text and group conditions as DrawStaffNames, so a name that is not printed cannot
// be hit. Returns the staff index, or -1.
int CLine::HitTestTrackName (juce::Point<int> p)
{
    if (!staves || score == nullptr)
        return -1;
    for (int i = 0; i < staves->Count(); ++i)
    {
        auto& staff = *staves->GetAt (i);
        auto* track = score->GetTrack (i);
        if (!staff.IsVisible() || track == nullptr)
            continue;
        int offset = 0;
        const auto text = StaffName (*track, GetIndex(), offset);
        int group = -1;
        if (text.isEmpty() || FindStaffGroup (i, group))
            continue;
        if (track->HitTest (p, GetIndex()))
            return i;
    }
    return -1;
}

// Reports the first bracket that holds the point. The outputs are written only on a hit.
bool CLine::HitTestBracket (juce::Point<int> p, int& staffOut, int& columnOut)
{
    const TStaffFrame at (*this);
    if (!staves)
        return false;
    for (int i = 0; i < staves->Count(); ++i)
    {
        auto& staff = *staves->GetAt (i);
        const int s = staff.GetSpaceSize (at, 0);
        for (int c = 0; c < CStaff::kNumBrackets; ++c)
        {
            auto r = GetBracketRect (i, c);
            if (r.getHeight() <= 0)
                continue;
            const auto& b = staff.brackets[c];
            // GetBracketRect supplies the height, and this adds a strip two spaces wide ending at
            // the bracket's anchor, which is easier to hit than a thin line. With the staff's left
            // at 100, space 8, width 100 and offset 0, it runs from 92 to 108.
            const int x = staff.GetLeftX (at) + (b.width * s) / 100 + (b.hOffset * s) / 100 - 2 * s;
            r.setX (x);
            r.setWidth (2 * s);
            if (r.contains (p))
            {
                staffOut = i;
                columnOut = c;
                return true;
            }
        }
    }
    return false;
}

// Uses only the point's y, so a click beside the system still finds a row. A row that contains y
// wins at once; otherwise the nearest base line decides. Without a visible staff it returns false
// and leaves the outputs alone.
bool CLine::FindNearestStaffRow (juce::Point<int> p, int& staffOut, int& subOut) const
{
    const TStaffFrame at (*this);
    if (!staves)
        return false;
    int best = -1, bestSub = 0;
    // The largest int, so that the first row measured replaces it.
    int bestDistance = 0x7fffffff;
    for (int i = 0; i < staves->Count(); ++i)
    {
        const auto& staff = *staves->GetAt (i);
        if (!staff.IsVisible())
            continue;
        for (int sub = 0; sub < staff.GetSubStaffCount(); ++sub)
        {
            const int top = staff.GetTopY (at, sub), bottom = staff.GetBottomY (at, sub);
            if (p.y >= top && p.y <= bottom)
            {
                staffOut = i;
                subOut = sub;
                return true;
            }
            const int d = std::abs (p.y - staff.GetBaseY (at, sub));
            // The strict comparison keeps the earlier row on a tie: between base lines at 100 and
            // 200, a y of 150 outside both rows goes to the first.
            if (d < bestDistance)
            {
                bestDistance = d;
                best = i;
                bestSub = sub;
            }
        }
    }
    if (best < 0)
        return false;
    staffOut = best;
    subOut = bestSub;
    return true;
}
} // namespace kantorel
