// The name label of a track at the left of a system: its lines, its rectangle, its
// drawing and hit test, and the track's picture and colour.

#include "model/Track.h"

#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "render/Artist.h"
#include "settings/ThemeColours.h"
#include "settings/TrackImageLibrary.h"
#include "widgets/Resources.h"

#include <algorithm>

namespace kantorel
{
// Lays out a track's name, abbreviation or short name as lines of text, draws them beside a system
// and finds the rectangle they cover. DrawLabel and GetLabelRect both split the text with
// SplitInstrumentPath and take the line height from UseLabelFont, so they work from the same lines
// and size. GetLabelKind picks the text for GetLabelRect, while DrawLabel is handed the kind by
// its caller. Font changes on the artist stay between PushFont and PopFont, so no return may be
// put between the two.
void SplitInstrumentPath (const juce::String& path, juce::StringArray& parts, juce::StringArray& subParts);

namespace
{
const TFontDesc& LabelFont (const CScore& s)
{
    return s.GetScoreFont (CScore::kFontsPerSet - 1);
}

// Sets the label font on the artist at its drawn size; returns that size (at least 1).
int UseLabelFont (CArtist& artist, const CScore& s)
{
    const auto& desc = LabelFont (s);
    artist.SetFontDesc (desc);
    // The stored size and the zoomed size are each held to at least 1, so a zero size or a tiny
    // zoom still leaves a usable line height. The cast drops the fraction: a scaled 14.7 gives 14.
    const int size = std::max (1, (int) s.ScaleByZoomF ((float) std::max<int> (desc.size, 1)));
    artist.SetFontSize ((float) size);
    return size;
}

juce::String KindText (const CTrack& t, int kind)
{
    return kind == 0 ? t.GetName (true) : kind == 1 ? t.GetAbbreviation (true) : t.GetShortName (true);
}

// Baselines of m lines of height s centred on y, spread to at least minHeight.
void DrawSpread (CArtist& artist, const juce::StringArray& lines, float x, int y, int s, int minHeight,
                 const TFontDesc& font, int alignment)
{
    const int m = lines.size();
    if (m == 0)
        return;
    const int natural = m * s;
    // Only the gaps grow, so one line alone is never spread. Three lines of 12 in a minHeight of
    // 50 get (50 - 36) / 2 = 7 more per gap; with y at 100 the top is 75 and the baselines are 84,
    // 103 and 122.
    const int extra = m > 1 && minHeight > natural ? (minHeight - natural) / (m - 1) : 0;
    const int height = natural + (m - 1) * extra;
    const int top = y - height / 2;
    for (int i = 0; i < m; ++i)
    {
        // The baseline sits a quarter of a line above the line's bottom.
        const int baseline = top + i * (s + extra) + s - s / 4;
        artist.DrawTextWithAccidental (x, (float) baseline, lines[i], font, alignment, false);
    }
}
} // namespace

int CTrack::GetLabelFontSize() const
{
    if (score == nullptr)
        return 1;
    const auto& desc = LabelFont (*score);
    // The same sum as in UseLabelFont, but with no artist touched; change both together.
    return std::max (1, (int) score->ScaleByZoomF ((float) std::max<int> (desc.size, 1)));
}

void CTrack::DrawLabel (CArtist& artist, int x, int y, int kind, int bx, int minHeight) const
{
    if (score == nullptr)
        return;
    const juce::String text = KindText (*this, kind);
    if (text.isEmpty())
        return;
    juce::StringArray lines, bracketed;
    SplitInstrumentPath (text, lines, bracketed);
    // Kind 2, the short name, shares the offsets of the full name; only kind 1 asks for the other
    // pair.
    const bool name = kind != 1;
    const int cx = x + (int) PageToView (score, (float) GetLabelHOffset (name));
    const int cy = y + (int) PageToView (score, (float) GetLabelVOffset (name));
    artist.PushFont();
    const int s = UseLabelFont (artist, *score);
    const auto& font = LabelFont (*score);
    const int alignment = kind == 2 || score->GetRightJustifyTrackNames() ? 2 : 1;
    // The first line stands (n - 2) half lines above the centre, one line per line.
    const int n = lines.size();
    // With three lines of 12 and cy at 100, first is 94 and the baselines fall at 91, 103 and 115;
    // a single line gets 103.
    const int first = cy - (n - 2) * s / 2;
    for (int i = 0; i < n; ++i)
        artist.DrawTextWithAccidental ((float) cx, (float) (first + i * s - s / 4), lines[i], font, alignment, false);
    DrawSpread (artist, bracketed, (float) bx, cy, s, minHeight, font, 2);
    artist.PopFont();
}

void CTrack::DrawLabelLines (CArtist& artist, int x, int y, const juce::String& text, int minHeight) const
{
    if (score == nullptr)
        return;
    juce::StringArray lines;
    lines.addTokens (text, "\\", "");
    lines.removeEmptyStrings();
    // A text that is empty or holds only backslashes leaves no tokens, and DrawSpread would then
    // draw nothing.
    if (lines.isEmpty())
        lines.add (text);
    const int rx = x + (int) PageToView (score, (float) nameHOffset);
    const int cy = y + (int) PageToView (score, (float) nameVOffset);
    artist.PushFont();
    const int s = UseLabelFont (artist, *score);
    DrawSpread (artist, lines, (float) rx, cy, s, minHeight, LabelFont (*score), 2);
    artist.PopFont();
}

juce::Rectangle<int> CTrack::GetLabelRect (int system) const
{
    if (score == nullptr)
        return {};
    juce::String text;
    const int kind = GetLabelKind (system, text);
    if (kind < 0 || text.isEmpty())
        return {};
    const CLine* line = score->IsScrollView() ? &score->GetScrollLine() : score->GetLines().GetAt (system);
    const CStaff* staff = line != nullptr ? line->GetStaff (index) : nullptr;
    if (line == nullptr || staff == nullptr)
        return {};
    juce::StringArray lines, bracketed;
    SplitInstrumentPath (text, lines, bracketed);
    auto& artist = CurrentArtist();
    artist.PushFont();
    const int s = UseLabelFont (artist, *score);
    int w = 0;
    bool accidental = false;
    for (const auto& l : lines)
    {
        w = std::max (w, (int) artist.GetTextWidth (l));
        accidental = accidental || HasAccidentalName (l);
    }
    // Taken off once, however many lines have an accidental name; the max below keeps a very
    // narrow label from a negative width.
    if (accidental)
        w -= artist.GetCharWidth ('n') / 2;
    int wb = 0;
    for (const auto& l : bracketed)
        wb = std::max (wb, (int) artist.GetTextWidth (l + " "));
    artist.PopFont();
    w = std::max (w, 0) + wb;
    const int n = lines.size();
    const int h = n * s;
    const bool name = kind != 1;
    const int hOff = (int) PageToView (score, (float) GetLabelHOffset (name));
    const int vOff = (int) PageToView (score, (float) GetLabelVOffset (name));
    // A part name is placed from the page margins, one line height down, and not from the staff.
    if ((staffFlags & kShowPartName) != 0)
    {
        const int left = (int) PageToView (score, (float) score->GetLeftMargin()) + hOff;
        const int top = (int) PageToView (score, (float) score->GetTopMargin()) + vOff + s;
        return {left, top, w, h};
    }
    const bool right = kind == 2 || score->GetRightJustifyTrackNames();
    const int x = line->GetNameX (0) + hOff;
    const TStaffFrame at (*line);
    int top = staff->GetBaseY (at, 0) + vOff - h / 2 - (n - 1) * s / 2;
    // With more than one staff the label moves down by half the distance between the first two,
    // even when there are three.
    if (GetNumStaves() > 1)
        top += (staff->GetBaseY (at, 1) - staff->GetBaseY (at, 0)) / 2;
    return {right ? x - w : x - w / 2, top, w, h};
}

juce::Image CTrack::GetImage() const
{
    const auto name = GetInstrumentName (imageIndex);
    return name.isEmpty() ? juce::Image() : LoadResourceImage (name);
}

juce::Colour CTrack::GetColour() const
{
    // Only the low eight bits choose the palette entry: 0x0103 gives entry 3.
    return GetPaletteColour (color & 0xff);
}
} // namespace kantorel
