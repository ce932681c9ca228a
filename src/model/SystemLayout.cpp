// Horizontal layout of a system (name area, header widths, justification of its
// measures) and vertical stacking of its staves.

#include "settings/FontTable.h"
#include "render/Artist.h"
#include "model/HollywoodMeter.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "items/Clef.h"
#include "items/KeySig.h"
#include "render/MusicGlyphs.h"
#include "render/Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
// Turns hundredths of a staff space into page units at a given space size, rounded to the nearest
// with an exact half going down: 150 at a space of 24 gives 3649 / 100 = 36. The product is formed
// in 64 bits so that wide values don't overflow.
int Scale (int v, int maxSpacing) { return (int) (((int64_t) v * maxSpacing + 49) / 100); }
// Keys 1 to 7 and 8 to 14 both stand for one to seven accidentals, so key 10 gives 3; other values
// give none.
int KeyAccidentals (int key)
{
    if (key >= 1 && key <= 7)
        return key;
    if (key >= 8 && key <= 14)
        return key - 7;
    return 0;
}
} // namespace

// Sums the columns ahead of the first measure's notes in hundredths of a space, then scales them
// by maxSpacing. The result is therefore only as current as maxSpacing, which CalcStaffPositions
// sets; Justify calls this again for that reason.
void CLine::CalcHeaderSpace()
{
    clefAreaWidth = 0;
    keyAccidentals = 0;
    hasClef = hasMeter = hasKey = 0;
    auto* arr = GetStaffArray();
    if (arr != nullptr)
    {
        for (auto& st : *arr)
        {
            if (st.GetFlagB (CStaff::kShowKeySigBit) && !st.GetFlagB (CStaff::kNoKeyAtStartBit))
                keyAccidentals = std::max (keyAccidentals, KeyAccidentals (st.key));
            if (st.GetFlagB (CStaff::kShowMeterBit))
                hasMeter = 1;
        }
        // The clef column holds the widest clef the staves draw, then the gap to what follows.
        auto& artist = CurrentArtist();
        // The gap depends on what follows the clef, so the accidentals and meters of all staves
        // must be gathered before this second pass.
        const int gap = (keyAccidentals > 0 || hasMeter) ? EngraverOf (score).clefToOther : EngraverOf (score).clefToNote;
        for (auto& st : *arr)
            if (st.GetFlagB (CStaff::kShowClefBit))
            {
                hasClef = 1;
                // A staff that reports no sub-staves still has its first clef measured.
                for (int i = 0; i < std::max (1, st.GetSubStaffCount()); ++i)
                    clefAreaWidth = std::max<int> (clefAreaWidth, ClefRoom (artist, st.GetClef (i)) + gap);
            }
    }
    CBar* first = score != nullptr ? score->GetBars().GetAt (firstBar) : nullptr;
    const int leftType = first != nullptr ? first->GetLeftType() : 0;
    clefLead = hasClef ? EngraverOf (score).barToClef : 100;
    keyWidth = 0;
    if (keyAccidentals > 0)
    {
        hasKey = 1;
        keyWidth = keyAccidentals * 97 + ((hasMeter || leftType != 0) ? EngraverOf (score).keyToOther : EngraverOf (score).keyToNote);
    }
    meterWidth = hasMeter && first != nullptr ? MeterRoom (*first) + EngraverOf (score).meterToOther : 0;
    // The total is summed before scaling, so it can differ by a few units from the sum of the
    // separately rounded columns.
    headerWidth = clefLead + meterWidth + keyWidth + clefAreaWidth;
    const int ms = maxSpacing;
    clefLead = Scale (clefLead, ms);
    meterWidth = Scale (meterWidth, ms);
    keyWidth = Scale (keyWidth, ms);
    clefAreaWidth = Scale (clefAreaWidth, ms);
    headerWidth = Scale (headerWidth, ms);
    if (leftType == 0)
        headerWidth -= EngraverOf (score).barToOther;
}

// Shares the system's width among its measures in proportion to their natural widths. Hidden
// measures take no share, and the last visible one takes what rounding leaves, so the system ends
// exactly at its right edge. With nothing visible, the measures keep the places they had.
void CLine::Justify()
{
    CalcHeaderSpace();
    if (score == nullptr || numBars <= 0)
        return;
    const int first = firstBar, last = std::min (firstBar + numBars, score->GetBars().Count());
    if (first < 0 || first >= last)
        return;
    // A system without a visible maximum spacing would make every measure 0 wide.
    const int ms = std::max<int> (maxSpacing, 1);
    const bool evenly = !score->IsScrollView() && score->IsBarsEvenly();
    int visible = 0;
    for (int b = first; b < last; ++b)
        if (!score->GetBars()[b].GetFlag (CBar::kHidden))
            ++visible;
    double sum = 0.0;
    if (evenly)
    {
        if (visible == 0)
            return; // nothing to share the width between
        const double each = (double) (width - headerWidth) / visible;
        for (int b = first; b < last; ++b)
        {
            auto& bar = score->GetBars()[b];
            if (bar.GetFlag (CBar::kHidden))
                continue;
            // In even spacing the first measure gives up the key and meter widths. These widths
            // are only weights, scaled again below: with width 1000, header 200, four measures and
            // 60 for key and meter, they are 140, 200, 200, 200, and filling 800 units makes the
            // first 151 wide.
            const double w = b == first ? each - (keyWidth + meterWidth) : each;
            bar.width = std::max (1, (int) w);
            sum += bar.width;
        }
    }
    else
        for (int b = first; b < last; ++b)
            if (!score->GetBars()[b].GetFlag (CBar::kHidden))
                sum += (double) ms * score->GetBars()[b].GetMinWidth() / 100.0;
    if (sum <= 0.0)
        return;
    int w = 0;
    const bool lastSystem = GetIndex() >= score->GetLines().Count() - 1;
    // When the next system opens with a change announced here, room for the warning is kept free
    // after the last measure. The width is asked of the next system's first measure, because the
    // change stands there.
    if (score->GetBars()[last - 1].GetFlag (CBar::kHasWarning) && !lastSystem)
        if (auto* next = score->GetBars().GetAt (last))
            w = next->GetWarningWidth();
    const int e = Scale (w + rightEdgeGap, ms);
    const double f = (double) width - headerWidth - e;
    // The position runs on as a double, so the truncation of each xPos and width doesn't add up
    // along the system.
    double x = xPos + headerWidth;
    double total = 0.0;
    int lastVisible = -1;
    for (int b = first; b < last; ++b)
    {
        auto& bar = score->GetBars()[b];
        if (bar.GetFlag (CBar::kHidden))
        {
            // A hidden measure sits at the running position without advancing it; those after the
            // last visible measure are placed again at the end.
            bar.xPos = (int) x;
            bar.width = 16;
            continue;
        }
        const double h = evenly ? (double) bar.width : (double) Scale (bar.GetMinWidth(), ms);
        bar.xPos = (int) x;
        const double nw = f * h / sum;
        bar.width = (int) nw;
        total += h;
        x += nw;
        lastVisible = b;
    }
    // Only a mark that the natural widths exceed the room by more than one staff space; the
    // measures are squeezed to fit all the same.
    overfull = (total > f + ms && xPos != 0) ? 1 : 0;
    if (lastVisible >= 0)
    {
        auto& bar = score->GetBars()[lastVisible];
        bar.width = std::max (1, width + xPos - bar.xPos - e);
    }
    // Trailing hidden measures are lined up one unit apart just inside the right edge, from the
    // last backwards, so their positions still rise with their index: with the edge at 1000, the
    // last is at 999 and the one before it at 998.
    int step = 1;
    for (int b = last - 1; b > lastVisible; --b, ++step)
    {
        auto& bar = score->GetBars()[b];
        bar.width = 1;
        bar.xPos = xPos + width - e - step;
    }
}

// The order matters: CalcStaffPositions hands xPos and width to the staves and finds maxSpacing,
// and Justify needs that maxSpacing for the header and the measures. In scroll view nothing is
// laid out here.
void CLine::Relayout()
{
    if (score == nullptr || score->IsScrollView())
        return;
    xPos = nameAreaWidth + hOffset;
    width = std::max (1, score->GetPrintableWidth() - endHOffset - nameAreaWidth - hOffset);
    CalcHeaderSpace();
    CalcStaffPositions();
    Justify();
}

namespace
{
// Width of a name in page units, in the name font at the page's scaling.
int NameWidth (const CScore& s, const juce::String& text)
{
    if (text.isEmpty())
        return 0;
    const auto& desc = s.GetScoreFont (CScore::kFontsPerSet - 1);
    const float drawSize = std::max (1.0f, s.ScaleByZoomF ((float) std::max<int> (desc.size, 1)));
    // Measured by the renderer in the font and size the system draws the name with, so
    // that the name area holds the drawn text.
    auto& artist = CurrentArtist();
    artist.PushFont();
    artist.SetFontDesc (desc);
    artist.SetFontSize (drawSize);
    const float w = (float) artist.GetTextWidth (text);
    artist.PopFont();
    // Drawing units back to page units, as the name area converts them to the view.
    const float perPage = s.PageToDrawF (1.0f);
    // Rounded up so the area is never narrower than the text: 50.3 drawing units at a scaling of
    // 0.5 give 101 page units.
    return perPage > 0.0f ? (int) std::ceil (w / perPage) : 0;
}

// Left-justified names are measured without a bracketed remark ("Flute [doubles Piccolo]").
juce::String MeasuredName (juce::String text, bool rightJustified)
{
    if (!rightJustified && text.contains ("[") && text.contains ("]"))
        text = text.upToFirstOccurrenceOf ("[", false, false).trimEnd();
    return text;
}
} // namespace

namespace
{
float ViewPerPage (const CScore& s) { return s.PageToDrawF (1.0f); }
// Both conversions cut off fractions, so a round trip can lose a unit: at a scaling of 0.5, 101
// becomes 50 and comes back as 100.
int PageToViewI (const CScore& s, int v) { return (int) ((float) v * ViewPerPage (s)); }
int ViewToPageI (const CScore& s, int v)
{
    const float one = ViewPerPage (s);
    return one > 0.0f ? (int) ((float) v / one) : 0;
}

// Width of a music glyph in drawing units, in the music font at a staff space.
float MusicGlyphWidth (uint16_t code, float space)
{
    auto& a = CurrentArtist();
    a.PushFont();
    // A music font of size s has an em of 1.3 s, and an em holds four staff spaces.
    a.SetFont (FontTable().musicFont.family, std::max (1.0f, 4.0f * space / 1.3f), 0);
    const float w = a.GetGlyphWidthF (code);
    a.PopFont();
    return w;
}
} // namespace

// Finds the first group whose inclusive track range holds the track, so with overlapping ranges
// the earlier entry wins. Systems after the first have groups only while group abbreviations are
// shown. CalcNameAreaWidth leaves out the own name of a track found here.
bool CLine::FindStaffGroup (int track, int& index) const
{
    index = -1;
    if (score == nullptr || !score->GetShowGroupNames() || (GetIndex() > 0 && !score->GetShowGroupAbbr()))
        return false;
    for (int i = 0; i < (int) score->GetGroupNames().size(); ++i)
    {
        const auto& g = score->GetGroupNames()[(size_t) i];
        if (track >= g.topTrack && track <= g.bottomTrack)
        {
            index = i;
            return true;
        }
    }
    return false;
}

// Gives the bracket's rectangle in drawing units, or an empty one when there is nothing to draw.
// The height comes from the visible staves it spans, the horizontal place from the staff that owns
// it, even if that staff is hidden.
TRect CLine::GetBracketRect (int staff, int column)
{
    auto* arr = GetStaffArray();
    if (score == nullptr || arr == nullptr || staff < 0 || staff >= arr->Count() || column < 0
        || column >= CStaff::kNumBrackets)
        return {};
    const TBracket& b = (*arr)[staff].brackets[column];
    if (!b.IsBracket())
        return {};
    const int last = std::min (arr->Count() - 1, staff + (int) b.staffSpan);
    int r = -1, t = -1;
    for (int k = staff; k <= last; ++k)
        if ((*arr)[k].IsVisible())
        {
            if (r < 0)
                r = k;
            t = k;
        }
    // A bracket meant for several staves disappears when just one of them is visible, while one
    // with a span of 0 stays on its single staff. With span 2 on staff 3 and only staff 4 visible,
    // r and t are both 4 and the result is empty.
    if (r < 0 || (r == t && b.staffSpan > 0))
        return {};
    const CStaff& top = (*arr)[r];
    const CStaff& bottom = (*arr)[t];
    const TStaffFrame at (*this);
    const int y0 = top.GetTopY (at, 0) + HundredthsToUnits (b.topVOffset, top.GetSpaceSize (at, 0));
    const int y1 = bottom.GetBottomY (at, -1) + HundredthsToUnits (b.botVOffset, bottom.GetSpaceSize (at, 0));
    const int height = std::max (1, y1 - y0);
    const CStaff& own = (*arr)[staff];
    const int space = own.GetSpaceSize (at, 0);
    const bool brace = b.type == 1;
    int hOffset = b.hOffset;
    float glyph = 0.0f;
    // MusicGlyphWidth takes a staff space and an em is four of them, hence the quarter of the
    // height.
    if (brace)
        // The brace is drawn over the bracket's whole height: its em is that height.
        glyph = MusicGlyphWidth (Glyph::brace, (float) height / 4.0f);
    else
    {
        glyph = MusicGlyphWidth (Glyph::barlineHeavy, (float) space);
        hOffset -= b.type == 4 ? 24 : 32;
    }
    float w = glyph + 1.0f;
    if (brace || b.type == 4)
        w *= 1.5f;
    const int width = std::max (1, (int) w);
    const int x = own.GetLeftX (at) + ((b.width + hOffset) * space + 49) / 100 - width;
    return {x, y0, width, height};
}

// Relies on nameOffset and bracketAreaWidth from the last CalcNameAreaWidth. Both distances are
// measured back from the system start, so a larger one lies further left.
int CLine::GetNameX (int which) const
{
    if (score == nullptr)
        return 0;
    const int edge = score->GetPageLeftEdge (score->IsScrollView() ? 0 : pageNumber);
    const int back = which == 0 ? nameOffset : bracketAreaWidth;
    return edge + PageToViewI (*score, xPos) - PageToViewI (*score, back);
}

// Measures how much room brackets and names need left of the staves, then lays the system out
// again, since xPos starts from nameAreaWidth. Group names and the names of tracks outside any
// group compete for the same widest value m.
void CLine::CalcNameAreaWidth()
{
    bracketAreaWidth = 0;
    int m = 0;
    bool groups = false;
    if (auto* arr = GetStaffArray(); arr != nullptr && score != nullptr)
    {
        const bool right = score->GetRightJustifyTrackNames();
        const bool later = GetIndex() > 0;
        // Only a shift to the left needs more room. A right-justified name grows by the shift
        // itself, a centred one by twice that, because its centre lies at half of m: an offset of
        // -30 adds 30 or 60.
        const auto withOffset = [right] (int w, int offset)
        { return w > 0 && offset < 0 ? w + (right ? -offset : -2 * offset) : w; };
        if (score->GetShowGroupNames() && (!later || score->GetShowGroupAbbr()))
            for (const auto& g : score->GetGroupNames())
            {
                // A group without an abbreviation keeps its full name on later systems; a track
                // there counts only if its abbreviation flag is set.
                const juce::String text = later && g.abbr.isNotEmpty() ? g.abbr : g.name;
                m = std::max (m, withOffset (NameWidth (*score, text), later ? g.abbrHOffset : g.nameHOffset));
                groups = true;
            }
        for (int k = 0; k < arr->Count(); ++k)
        {
            const auto* track = score->GetTracks().GetAt (k);
            for (int c = 0; c < CStaff::kNumBrackets; ++c)
            {
                const auto& b = (*arr)[k].brackets[c];
                if (b.IsBracket())
                {
                    const TRect r = GetBracketRect (k, c);
                    if (!r.isEmpty())
                    {
                        // How far the bracket reaches left of the system start, in page units.
                        const int start = score->GetPageLeftEdge (score->IsScrollView() ? 0 : pageNumber)
                                          + PageToViewI (*score, xPos);
                        bracketAreaWidth = std::max (bracketAreaWidth, ViewToPageI (*score, start - r.getX()));
                    }
                }
                else if (track != nullptr && track->trackType >= 1 && track->trackType <= 2)
                    bracketAreaWidth = std::max<int> (bracketAreaWidth, 135);
            }
            auto& st = (*arr)[k];
            int group = -1;
            if (!st.IsVisible() || track == nullptr || FindStaffGroup (k, group))
                continue;
            juce::String text;
            int offset = 0;
            if (later && (track->displayFlags & CTrack::kShowAbbr) != 0)
            {
                // The length is bounded by kNameBytes, so an abbreviation that fills the array
                // without a terminating zero is still read within it.
                text = juce::String::fromUTF8 (track->abbr, (int) strnlen (track->abbr, CTrack::kNameBytes));
                offset = track->abbrHOffset;
            }
            else if (!later && (track->displayFlags & CTrack::kShowName) != 0)
            {
                text = track->GetName();
                offset = track->nameHOffset;
            }
            m = std::max (m, withOffset (NameWidth (*score, MeasuredName (text, right)), offset));
        }
    }
    if (m > 0)
        bracketAreaWidth += EngraverOf (score).bracketToName;
    // Right-justified names are anchored at the edge of the bracket area, others at the middle of
    // the name column. With a bracket area of 150 and m of 400 the anchor is 350; groups then add
    // 200 to both, giving 550 and a name area of 750.
    nameOffset = score != nullptr && score->GetRightJustifyTrackNames() ? bracketAreaWidth : bracketAreaWidth + m / 2;
    if (groups)
    {
        nameOffset += 200;
        m += 200;
    }
    const int l = bracketAreaWidth + m;
    // A nameAreaWidth of -1 means that hOffset still includes the name area. Taking the area out
    // keeps the staves where they were: hOffset 700 with an area of 550 becomes 150, and Relayout
    // adds up to 700 again. If the area is wider than hOffset, the offset stops at 0.
    if (nameAreaWidth == -1)
        hOffset = hOffset - l < 1 ? 0 : hOffset - l;
    nameAreaWidth = l;
    Relayout();
}

// Stacks the staves downwards from baseY, where c is the bottom of the last visible staff. Each
// staff's y must be set before GetBottomPageY is asked for the next start.
void CLine::CalcStaffPositions()
{
    auto* arr = GetStaffArray();
    maxSpacing = 0;
    if (arr == nullptr)
        return;
    double c = baseY;
    bool anyVisible = false;
    for (int i = 0; i < arr->Count(); ++i)
    {
        auto& st = (*arr)[i];
        st.SetIndex (i);
        st.SetLast (i == arr->Count() - 1);
        st.SetPosition (xPos, width);
        if (!st.IsVisible())
        {
            // A hidden staff takes no room but still gets a y, at the point reached so far.
            st.y = (int) c;
            continue;
        }
        int d = st.GetDistance();
        // The first visible staff ignores its own distance, and later ones without a positive
        // distance get the engraver's default.
        if (!anyVisible)
            d = 0;
        else if (d <= 0)
            d = i == 0 ? 0 : EngraverOf (score).staffSpace;
        double dd = d;
        if (vScale != 0.0f)
            dd *= vScale;
        // The distance reaches to the staff's top line and y lies two spaces below that: with c at
        // 1000, a distance of 300, a space of 40 and no repel, y is 1380.
        st.y = (int) (dd + c + 2.0 * st.spaceSize + st.repel[0]);
        c = st.GetBottomPageY();
        anyVisible = true;
        // The largest space among visible staves scales the header and measures; staves whose
        // first clef is 13 don't count unless no other staff gives a size.
        if (st.spaceSize > maxSpacing && st.clefs[0] != 13)
        {
            maxSpacing = st.spaceSize;
            maxFontSize = st.fontSize;
        }
    }
    if (maxSpacing == 0 && arr->Count() > 0)
        maxSpacing = (*arr)[0].spaceSize;
}

// Puts staves back to default distances, all of them for -1, otherwise only the one following the
// given index. Locked staves keep theirs, except that the first staff is set to 0 in every case.
void CLine::ResetStaffDistances (int after)
{
    auto* arr = GetStaffArray();
    if (arr == nullptr)
        return;
    for (int i = 0; i < arr->Count(); ++i)
    {
        auto& st = (*arr)[i];
        if (i == 0)
        {
            st.SetDistance (0);
            continue;
        }
        if (st.GetFlagA (CStaff::kLockedBit) || (after != -1 && i != after + 1))
            continue;
        for (int k = 0; k < 8; ++k)
            st.repel[k] = 0;
        for (int k = 0; k < st.GetSubStaffCount(); ++k)
            st.distance[k] = 1000;
        bool group = false;
        for (const auto& b : st.brackets)
            if (b.IsBracket())
            {
                // The first bracket found decides: one that covers only its own staff asks for the
                // group distance, a spanning one for the normal staff distance.
                group = b.staffSpan == 0;
                break;
            }
        int d = group ? EngraverOf (score).groupSpace : EngraverOf (score).staffSpace;
        if (st.lineMap == 256)
            d /= 2;
        st.SetDistance (d);
    }
    if (!firstOnPage)
        if (auto* st = GetStaff (kFirstVisible); st != nullptr && !st->GetFlagA (CStaff::kLockedBit))
            vOffset = std::max<int> (EngraverOf (score).systemSpace, vOffset);
    CalcStaffPositions();
}

// Gives the system's lower end in page units: the last visible staff's bottom, or with items the
// bottom of what is drawn there. Without a visible staff it is baseY.
int CLine::GetHeight (bool items) const
{
    const auto* st = GetStaff (kLastVisible);
    if (st == nullptr)
        return baseY;
    if (!items || score == nullptr)
        return st->GetBottomPageY();
    // The extent is measured in drawing units on the page; back to page units below the
    // top margin.
    std::vector<TRect> rects;
    int top = 0, bottom = 0;
    auto* self = const_cast<CLine*> (this);
    self->GetStaffExtent (GetLastVisibleStaff(), rects, top, bottom);
    const float one = score->PageToDrawF (1.0f);
    return one > 0.0f ? (int) ((float) (bottom - score->GetTopMargin()) / one) : st->GetBottomPageY();
}

// Measured from the first visible staff's top line, two spaces above its y, so unlike GetHeight it
// leaves out what lies above the staves.
int CLine::GetFullHeight() const
{
    const auto* first = GetStaff (kFirstVisible);
    const auto* lastSt = GetStaff (kLastVisible);
    if (first == nullptr || lastSt == nullptr)
        return 0;
    return lastSt->GetBottomPageY() - (first->y - 2 * first->spaceSize);
}
// Gives the room for announcing this measure's key and meter at the end of the system before, in
// hundredths of a space, which Justify scales. A result of 0 means that there is nothing to
// announce.
int CBar::GetWarningWidth() const
{
    if (score == nullptr)
        return 0;
    const int index = GetIndex();
    int symbols = 0;
    bool meterShown = false;
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        const CStaff* staff = line != nullptr ? line->GetStaff (t) : nullptr;
        meterShown = meterShown || (staff != nullptr && staff->GetFlagB (CStaff::kShowMeterBit));
        if (staff == nullptr || !staff->GetFlagB (CStaff::kShowKeySigBit))
            continue;
        const auto* cell = score->GetTrkBar (t, index);
        if (cell == nullptr)
            continue;
        // The size is checked before the cast, so an item too small to be a CKeySig is never read
        // as one.
        for (const auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == CKeySig::kType && i->size >= (int) sizeof (CKeySig))
            {
                const auto& k = static_cast<const CKeySig&> (*i);
                if ((k.flags & CKeySig::kWarning) != 0 && (k.flags & CKeySig::kCourtesy) == 0)
                    symbols = std::max (symbols, k.GetSymbolCount());
            }
    }
    int w = 100 * symbols;
    // The wider of two meter measures is taken, with 50 between key and meter if both appear, and
    // 100 at the end. Three symbols and a meter of 160 give 300 + 160 + 50 + 100 = 610.
    if (meter.showAtBreaks() && meterShown)
        w += std::max (meter.unitSpace * 8, HollywoodMeterRoom (*this)) + (w > 0 ? 50 : 0);
    return w > 0 ? w + 100 : 0;
}
} // namespace kantorel
