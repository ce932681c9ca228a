// Page drawing: the margins, the page texts (headers, footers, title blocks, page items),
// then the page's systems and, after each system, its measures.

#include "model/Page.h"

#include "items/ItemOps.h"
#include "items/GraphicImage.h"
#include "items/PageText.h"
#include "model/CellItemContext.h"
#include "model/Bar.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
namespace
{
// Palette entry shared by the margin tint and the bracketed placeholders of empty texts.
constexpr int kMarginColour = 12;
// Indexed by block number, the same 0..3 that PlaceTitleBlock takes; the order must follow its
// cases.
const char* const kBlockNames[4] = {"Title", "Instructions", "Composer", "Copyright"};

// Offsets of headers, footers and title blocks are paper lengths: the score size applies.
float PaperToView (const CScore& s, float v) { return s.PageToDrawF (s.DivideByPrintPctF (v)); }

// A text font of a descriptor at its size in drawing units.
float SetTextFont (CArtist& artist, const CScore& score, const TFontDesc& desc)
{
    // The descriptor is set before the size, which is the zoomed point size and at least 1. The
    // caller gets the size the artist then holds, and the layout sums are built on that.
    artist.SetFontDesc (desc);
    const float pts = (float) std::max<int> (desc.size, 1);
    const float size = score.ScaleByZoomF (pts);
    artist.SetFontSize (std::max (1.0f, size));
    return artist.fontSize;
}

// A staff space of a system in drawing units (8 without one).
int SpaceOf (const CLine* line) { return line != nullptr ? line->GetSpaceView() : 8; }

// Keeps font changes local to a block, so that measuring a text in the middle of drawing another
// does not disturb the caller's font. Copying is disabled because a copy would pop the font a
// second time.
struct TFontScope
{
    CArtist& artist;
    explicit TFontScope (CArtist& a) : artist (a) { artist.PushFont(); }
    ~TFontScope() { artist.PopFont(); }
    TFontScope (const TFontScope&) = delete;
    TFontScope& operator= (const TFontScope&) = delete;
};

} // namespace

// The system separator between two systems, at the page content's left edge.
void CPage::DrawSeparator (CArtist& artist, CLine& previous, CLine& line, bool printing)
{
    auto* above = previous.GetStaff (CLine::kLastVisible);
    auto* below = line.GetStaff (CLine::kFirstVisible);
    if (above == nullptr || below == nullptr)
        return;
    // Each staff is measured in the frame of its own system, both with the same page index and
    // printing flag.
    const TStaffFrame at (score, &line, GetIndex(), printing);
    const int bottom = above->GetBottomY (TStaffFrame (score, &previous, GetIndex(), at.printing), -1);
    const int top = below->GetTopY (at, 0);
    TFontScope fonts (artist);
    // The music font has to be set before the glyph's width is asked for two lines below.
    artist.SetMusicFont ((int32_t) below->ScaleToView (at, (float) FontTable().musicFont.size), -1);
    const int content = GetContentRect().getX();
    // The divider ends at the system's left edge where there is room, but never starts left of the
    // content area.
    const int x = std::max (content, line.GetLeftX() - artist.GetGlyphWidth (Glyph::systemDivider));
    artist.SetColour (juce::Colours::black);
    artist.DrawGlyph ((float) x, (float) (bottom + top) / 2.0f + (float) below->GetSpaceSize (at, 0), Glyph::systemDivider);
}

juce::Rectangle<int> CPage::GetContentRect() const
{
    if (score == nullptr)
        return {};
    if (score->IsScrollView())
        return {0, 0, score->GetPageWidthView(), score->GetPageHeightView()};
    // The right edge is a position counted from the left of the page, so it is turned into a
    // margin first. With a page width of 1000, a left edge of 80 and a right edge of 940, the
    // margin is 60 and the content 860 wide. Both edges are asked for by page index, so they may
    // differ between pages.
    const int left = score->GetPageLeftEdge (GetIndex());
    const int right = score->GetPageWidthView() - score->GetPageRightEdge (GetIndex());
    return {left, score->GetTopMargin(), std::max (0, score->GetPageWidthView() - left - right),
            std::max (0, score->GetPageHeightView() - score->GetTopMargin() - score->GetBottomMargin())};
}

int CPage::GetChordFrameArea (juce::Rectangle<int>& out, int sizeIndex) const
{
    // Large chords take a quarter more in whole numbers: 720 becomes 900 and 900 becomes 1125. The
    // value is returned even without a score, when the band itself is empty.
    int f = sizeIndex == 1 ? 900 : 720;
    if (score != nullptr && score->GetChordOptions().largeChords)
        f = f * 5 / 4;
    if (score == nullptr)
    {
        out = {};
        return f;
    }
    // An even column count goes up by one to give a middle column. A printable width of 4500 gives
    // 7 columns, 4200 units in all, and the band starts 150 units in from the left.
    const int printable = score->GetPrintableWidth();
    int n = printable / 600;
    if (n % 2 == 0)
        ++n;
    const auto toView = [this] (int v) { return (int) PageToView (score, (float) v); };
    const int left = GetContentRect().getX();
    out = {left + toView ((printable - 600 * n) / 2), GetTitleBlockRect (0).getBottom() + toView (150),
           toView (600 * n), toView (2 * f)};
    return f;
}

void CPage::DrawMargins (CArtist& artist)
{
    // The tint is a screen aid: it is left out of output, of the scroll view and when margins are
    // switched off.
    if (score == nullptr || score->IsScrollView() || !score->GetShowMargins() || DrawingForOutput())
        return;
    const auto r = GetContentRect();
    artist.SetPaletteColourAlpha (kMarginColour, 0.08f);
    artist.FillRect ((float) r.getX(), (float) r.getY(), (float) r.getWidth(), (float) r.getHeight());
    artist.SetColour (juce::Colours::black);
}

// Measuring and drawing share this one path, so a rectangle used for a hit test is found by the
// same steps as the drawn text. Entries 0 and 1 hang from the content top, 2 and 3 stand on its
// bottom.
TRect CPage::PlaceHeader (CArtist& artist, int a, bool draw, float& centredFooterSize, bool withPlaceholder) const
{
    // Cleared before any early return, so a caller reads 0 whenever no centred footer is placed.
    centredFooterSize = 0.0f;
    if (score == nullptr || a < 0 || a >= 4)
        return {};
    const auto& entry = score->GetHeaderItem (a);
    const bool footer = a >= 2;
    juce::String text = entry.text;
    const bool placeholder = text.isEmpty();
    // An empty entry counts only on the first page of a document that is not a part, on screen,
    // and when it is being drawn or its placeholder is asked for. An entry with text is left out
    // only on pages before its starting page.
    if (placeholder ? ((!draw && !withPlaceholder) || DrawingForOutput() || GetIndex() != 0 || score->GetFullScorePointer() != nullptr)
                    : GetIndex() < entry.startingPage)
        return {};
    const auto content = GetContentRect();
    TFontScope fonts (artist);
    const float size = SetTextFont (artist, *score, entry.font);
    TFontMetrics m{};
    artist.GetFontMetrics (m);
    const float ascent = std::max (1.0f, (float) m.ascent - 2.0f);
    const float descent = std::max (0.0f, (float) m.descent);
    if (placeholder)
        text = juce::String ("[") + (footer ? "Footer" : "Header") + "]";
    else
    {
        const auto now = juce::Time::getCurrentTime();
        // The page number shown is the index plus the offset plus one: index 0 with an offset of 4
        // prints as 5. The two time strings hold the date alone and the time without seconds.
        text = ExpandHeaderCodes (text, GetIndex() + entry.pageOffset + 1, score->GetPageCount(),
                                  now.toString (true, false), now.toString (false, true, false));
    }
    float y = footer ? (float) content.getBottom() - descent : (float) content.getY() + ascent;
    y += PaperToView (*score, (float) entry.yOffset);
    int just = entry.justification;
    float xOffset = PaperToView (*score, (float) entry.xOffset);
    // On every second page counted from the starting page, left and right change places and the
    // horizontal offset changes sign, as facing pages need. With starting page 0, a left text with
    // offset 10 becomes a right text with offset -10 on page index 1. Centred texts stay as they
    // are.
    if (entry.allPages && ((GetIndex() - entry.startingPage) & 1) != 0 && just != 1)
    {
        just = 2 - just;
        xOffset = -xOffset;
    }
    if (placeholder && draw)
        artist.SetPaletteColour (kMarginColour);
    const int w = artist.GetTextWidth (text);
    float x = 0.0f;
    if (just == 1)
    {
        x = (float) content.getCentreX() + xOffset;
        if (draw)
            artist.DrawTextCentred (x, y, text);
        // The draw call takes the centre; from here on x is the left edge, as the returned
        // rectangle needs. The right-aligned branch does the same with the full width.
        x -= (float) w / 2.0f;
        if (footer && !placeholder)
            centredFooterSize = (float) (int16_t) size;
    }
    else if (just == 2)
    {
        x = (float) content.getRight() - 1.0f + xOffset;
        if (draw)
            artist.DrawTextRight (x, y, text);
        x -= (float) w;
    }
    else
    {
        x = (float) content.getX() + 1.0f + xOffset;
        if (draw)
            artist.DrawText (x, y, text);
    }
    if (draw)
        artist.SetColour (juce::Colours::black);
    // A placeholder drawn without being asked for as a rectangle answers empty, so callers do not
    // take it for real text.
    if (placeholder && !withPlaceholder)
        return {};
    return TRect ((int) x, (int) (y - ascent), w, (int) (ascent + descent));
}

float CPage::FooterTextHeight (CArtist& artist) const
{
    // The later footer wins, as the footers draw in order.
    float height = 0.0f;
    for (int a = 2; a < 4; ++a)
    {
        // The stored justification is enough here, since the swap on alternate pages leaves
        // centred entries alone. Starting pages are still checked by PlaceHeader, which then
        // leaves the size at 0.
        if (score == nullptr || score->GetHeaderItem (a).text.isEmpty() || score->GetHeaderItem (a).justification != 1)
            continue;
        float centred = 0.0f;
        PlaceHeader (artist, a, false, centred);
        if (centred > 0.0f)
            height = centred;
    }
    return height;
}

void CPage::DrawHeader (CArtist& artist, int a)
{
    float centred = 0.0f;
    PlaceHeader (artist, a, true, centred);
}

bool CPage::TitleBlocksMeet (CArtist& artist, const TRect& title) const
{
    // Both blocks are placed with stacking off. With it on, PlaceTitleBlock would call this test
    // again and the two would recurse without end.
    const auto a = PlaceTitleBlock (artist, 1, false, title, 0.0f, false);
    const auto b = PlaceTitleBlock (artist, 2, false, title, 0.0f, false);
    const int gap = SpaceOf (GetFirstLine());
    // Sideways the blocks need a staff space between them: with a gap of 8, a block ending at 100
    // is clear of one starting at 108 but not of one at 107. Blocks that are clear sideways never
    // meet, whatever their heights.
    if (a.isEmpty() || b.isEmpty() || a.getRight() + gap <= b.getX() || b.getRight() + gap <= a.getX())
        return false;
    return a.getY() < b.getBottom() && b.getY() < a.getBottom();
}

// Works in three steps: the heights of the lines, then the top of the block from its anchor, then
// the lines one by one. The title rectangle must come from an earlier call for block 0, because
// blocks 1 and 2 are kept below it; an empty one means there is no title to clear.
TRect CPage::PlaceTitleBlock (CArtist& artist, int k, bool draw, const TRect& title, float footerHeight,
                              bool stack, bool withPlaceholder) const
{
    if (score == nullptr || k < 0 || k >= 4)
        return {};
    const auto& block = score->GetTitleBlock (k);
    // The first page takes all blocks, later pages only those marked for all pages. A measuring
    // call with no text stops here unless the placeholder is wanted.
    if ((GetIndex() != 0 && !block.allPages) || (!draw && !withPlaceholder && block.text.isEmpty()))
        return {};
    const auto content = GetContentRect();
    TFontScope fonts (artist);
    juce::String lines[4];
    bool empty = true;
    for (int i = 0; i < 4; ++i)
    {
        lines[i] = block.GetLine (i);
        empty = empty && lines[i].isEmpty();
    }
    if (empty)
    {
        if ((!draw && !withPlaceholder) || DrawingForOutput())
            return {};
        SetTextFont (artist, *score, block.fonts[0]);
        const juce::String name = juce::String ("[") + kBlockNames[k] + "]";
        // With a font size of 10 and the content top at 100, the Title placeholder has its
        // baseline at 110, and Instructions and Composer have theirs at 130.
        float y = k == 3 ? (float) content.getBottom() - artist.fontSize - footerHeight
                         : (float) content.getY() + artist.fontSize;
        const float w = (float) artist.GetTextWidth (name);
        float left = (float) content.getCentreX() - w / 2.0f;
        if (k == 1 || k == 2)
        {
            y += artist.fontSize * 2.0f;
            left = k == 1 ? (float) content.getX() : (float) content.getRight() - w;
        }
        if (draw)
        {
            artist.SetPaletteColour (kMarginColour);
            if (k == 1)
                artist.DrawText (left, y, name);
            else if (k == 2)
                artist.DrawTextRight ((float) content.getRight(), y, name);
            else
                artist.DrawTextCentred ((float) content.getCentreX(), y, name);
            artist.SetColour (juce::Colours::black);
            // Empty on purpose: DrawPageTexts passes the Title's result on to the other blocks,
            // and a placeholder must not push them down.
            return {};
        }
        // The placeholder's rectangle, for a double click that fills the empty block.
        return juce::Rectangle<float> (left, y - artist.fontSize, w, artist.fontSize * 1.2f).toNearestInt();
    }
    // Each line takes 1.2 times its size, its baseline 0.9 of the size below the line's
    // top. Where the ink of a line would come nearer the ink of the line above than a fifth
    // of the smaller size (a small line with descenders over a large one), it moves down.
    float heights[4]{}, above[4]{};
    float total = 0.0f;
    int previous = -1;
    float previousSize = 0.0f, previousInkBottom = 0.0f;
    for (int i = 0; i < 4; ++i)
        if (lines[i].isNotEmpty())
        {
            const float size = SetTextFont (artist, *score, block.fonts[i]);
            const auto ink = artist.GetTextInkBox (lines[i]);
            above[i] = size * 0.9f;
            heights[i] = size * 1.2f;
            if (previous >= 0 && ! ink.isEmpty())
            {
                // Both values are distances between baselines, with ink boxes measured from the
                // baseline. For a line of size 10 under one of size 20, apart is 6 + 9 = 15. If
                // the upper ink reaches 8 below its baseline and the lower ink 8 above its own,
                // needed is 8 + 8 + 2 = 18, and the line moves down by 3.
                const float apart = previousSize * 0.3f + above[i];
                const float needed = previousInkBottom - ink.getY() + 0.2f * std::min (size, previousSize);
                if (needed > apart)
                {
                    above[i] += needed - apart;
                    heights[i] += needed - apart;
                }
            }
            // A line without ink, such as one of spaces, keeps its height but is not used as the
            // neighbour for the next line's check.
            if (! ink.isEmpty())
            {
                previous = i;
                previousSize = size;
                previousInkBottom = ink.getBottom();
            }
            total += heights[i];
        }
    // r: the top line of the first system's first visible staff.
    float r = PaperToView (*score, 2400.0f);
    if (auto* first = GetFirstLine())
        if (auto* staff = first->GetStaff (CLine::kFirstVisible))
            r = (float) staff->GetTopY (TStaffFrame (*first), 0);
    float anchor = 0.0f;
    float offset = PaperToView (*score, (float) block.yOffset);
    switch (k)
    {
        case 0: anchor = (float) content.getY(); break;
        case 3:
            anchor = (float) content.getBottom();
            if (footerHeight > 0)
                anchor -= footerHeight + (float) (GetFirstLine() != nullptr ? GetFirstLine()->GetSpaceView() : 8);
            break;
        default:
            if (block.flag1 != 0 && block.extra != 0)
            {
                anchor = (float) content.getY();
                offset = PaperToView (*score, (float) block.extra);
            }
            else
                anchor = ((float) title.getBottom() > 0 ? (float) title.getBottom() : (float) content.getY()) / 2.0f +
                         r / 2.0f;
            break;
    }
    anchor += offset;
    float y = k == 0 ? anchor : k == 3 ? anchor - total : anchor - total / 2.0f;
    if (stack && (k == 1 || k == 2) && TitleBlocksMeet (artist, title))
    {
        // Side by side they would meet: the Composer block goes above the Instructions
        // block, the two centred together on the anchor.
        const auto other = PlaceTitleBlock (artist, 3 - k, false, title, 0.0f, false);
        const float space = (float) SpaceOf (GetFirstLine());
        const float both = total + (float) other.getHeight() + space;
        // With Instructions 40 high, Composer 30, a space of 8 and the anchor at 350, both is 78
        // and top is 311. Composer starts at 311 and Instructions at 311 + 30 + 8 = 349. Each
        // block works this out in its own call, and they agree when their anchors are the same.
        float top = anchor - both / 2.0f;
        if (! title.isEmpty())
            top = std::max (top, (float) title.getBottom() + space);
        y = top + (k == 1 ? (float) other.getHeight() + space : 0.0f);
    }
    else if ((k == 1 || k == 2) && ! title.isEmpty())
        y = std::max (y, (float) title.getBottom() + (float) SpaceOf (GetFirstLine()));
    const float xOffset = PaperToView (*score, (float) block.xOffset);
    juce::Rectangle<float> drawn;
    // The item counter moves only when drawing, so measuring calls do not use up numbers.
    const TDrawTagScope tag (artist, {EDrawKind::pageText, EDrawKind::other, draw ? ++artist.drawnItems : 0, -1});
    for (int i = 0; i < 4; ++i)
    {
        if (lines[i].isEmpty())
            continue;
        // The font is set again for each line, because the height pass above left the last line's
        // font in place.
        SetTextFont (artist, *score, block.fonts[i]);
        // The baseline is taken before y moves on to the bottom of this line; the rectangle
        // further down therefore subtracts the height again.
        const float baseline = y + above[i];
        y += heights[i];
        const float w = (float) artist.GetTextWidth (lines[i]);
        float left = 0.0f;
        if (k == 1)
        {
            left = (float) content.getX() + xOffset;
            if (draw)
                artist.DrawText (left, baseline, lines[i]);
        }
        else if (k == 2)
        {
            left = (float) content.getRight() + xOffset - w;
            if (draw)
                artist.DrawTextRight ((float) content.getRight() + xOffset, baseline, lines[i]);
        }
        else if (k == 3 && lines[i].contains ("^"))
        {
            juce::StringArray parts;
            parts.addTokens (lines[i], "^", "");
            left = (float) content.getX();
            if (draw && parts.size() == 2)
            {
                artist.DrawText ((float) content.getX() + xOffset, baseline, parts[0]);
                artist.DrawTextRight ((float) content.getRight() + xOffset, baseline, parts[1]);
            }
            else if (draw)
            {
                artist.DrawText ((float) content.getX() + xOffset, baseline, parts[0]);
                artist.DrawTextCentred ((float) content.getCentreX() + xOffset, baseline, parts[1]);
                artist.DrawTextRight ((float) content.getRight() + xOffset, baseline, parts[2]);
            }
        }
        else
        {
            left = (float) content.getCentreX() + xOffset - w / 2.0f;
            if (draw)
                artist.DrawTextCentred ((float) content.getCentreX() + xOffset, baseline, lines[i]);
        }
        const juce::Rectangle<float> line (left, y - heights[i], w, heights[i]);
        // The first line replaces the empty rectangle, since a union with it would stretch the
        // result to the origin.
        drawn = drawn.isEmpty() ? line : drawn.getUnion (line);
    }
    return drawn.toNearestInt();
}

// Works in drawing units below the content top and converts to page units at the end. Each text
// shown raises the result to what it needs, so the largest need wins.
int CPage::GetTitleClearance() const
{
    if (score == nullptr || score->IsScrollView() || isBlank)
        return 0;
    auto& artist = CurrentArtist();
    const auto content = GetContentRect();
    const TRect title = PlaceTitleBlock (artist, 0, false, {}, 0.0f);
    const float gap = (float) SpaceOf (GetFirstLine());
    const float titleBottom = title.isEmpty() ? 0.0f : (float) (title.getBottom() - content.getY());
    float needed = title.isEmpty() ? 0.0f : titleBottom + 2.0f * gap;
    const bool stacked = TitleBlocksMeet (artist, title);
    for (int k = 1; k <= 2; ++k)
    {
        const auto& block = score->GetTitleBlock (k);
        const auto r = PlaceTitleBlock (artist, k, false, title, 0.0f);
        if (r.isEmpty())
            continue;
        if (block.flag1 != 0 && block.extra != 0)
        {
            // Placed from the content top: the staff starts below it.
            needed = std::max (needed, (float) (r.getBottom() - content.getY()) + 2.0f * gap);
            continue;
        }
        // Centred between the title and the staff: its height (both blocks' when they are
        // stacked) below the title, twice any downward offset, a staff space above and below.
        const float height = stacked ? (float) (PlaceTitleBlock (artist, 1, false, title, 0.0f, false).getHeight()
                                                + PlaceTitleBlock (artist, 2, false, title, 0.0f, false).getHeight())
                                           + gap
                                     : (float) r.getHeight();
        // The offset counts twice because the block sits midway between title and staff, so
        // lowering the staff by 2 lowers the block by only 1. With the title's bottom at 50, a
        // height of 40, an offset of 5 and a gap of 8, the result is 116. The block then fills 68
        // to 108, a gap above the staff. The block's present position is not used, since it
        // depends on where the staff stands now.
        const float down = 2.0f * std::max (0.0f, PaperToView (*score, (float) block.yOffset));
        needed = std::max (needed, titleBottom + height + down + 2.0f * gap);
    }
    // A part's name at the top of its page.
    if (const TRect name = PlacePartTitle (artist, false); !name.isEmpty())
        needed = std::max (needed, (float) (name.getBottom() - content.getY()) + 2.0f * gap);
    const float unit = PageToView (score, 1.0f);
    // Rounded up so that the space is never short: 101 drawing units at 2 per page unit give 51.
    return unit > 0.0f && needed > 0.0f ? (int) std::ceil (needed / unit) : 0;
}

void CPage::DrawTitleBlock (CArtist& artist, int k)
{
    const TRect title = k == 1 || k == 2 ? PlaceTitleBlock (artist, 0, false, {}, 0.0f) : TRect();
    PlaceTitleBlock (artist, k, true, title, k == 3 ? FooterTextHeight (artist) : 0.0f);
}

TRect CPage::GetHeaderRect (int entry, bool withPlaceholder) const
{
    if (score == nullptr || score->IsScrollView())
        return {};
    float centred = 0.0f;
    return PlaceHeader (CurrentArtist(), entry, false, centred, withPlaceholder);
}

TRect CPage::GetTitleBlockRect (int block, bool withPlaceholder) const
{
    if (score == nullptr || score->IsScrollView())
        return {};
    auto& artist = CurrentArtist();
    const TRect title = block == 1 || block == 2 ? PlaceTitleBlock (artist, 0, false, {}, 0.0f) : TRect();
    return PlaceTitleBlock (artist, block, false, title, block == 3 ? FooterTextHeight (artist) : 0.0f, true,
                            withPlaceholder);
}

TRect CPage::GetPartTitleRect() const
{
    if (score == nullptr || score->IsScrollView())
        return {};
    return PlacePartTitle (CurrentArtist(), false);
}

TRect CPage::PlacePartTitle (CArtist& artist, bool draw) const
{
    // Only a document with a full score behind it, that is a part, has this text.
    if (score == nullptr || score->GetFullScorePointer() == nullptr || isBlank || score->IsScrollView())
        return {};
    const auto& item = score->GetPartTitle();
    if (GetIndex() > 0 && !item.OnAllPages())
        return {};
    juce::StringArray lines;
    lines.addTokens (item.GetText(), "\\", "");
    // Backslashes separate the lines. Empty pieces are dropped, but a piece made of spaces stays
    // and takes up a line.
    lines.removeEmptyStrings (false);
    if (lines.isEmpty())
        return {};
    const auto content = GetContentRect();
    TFontScope fonts (artist);
    const int set = std::clamp<int> (score->GetFontType(), 0, 2);
    const float size = SetTextFont (artist, *score, score->GetFontOfSet (set, CScore::kInstrumentFont));
    TFontMetrics m{};
    artist.GetFontMetrics (m);
    const float ascent = std::max (1.0f, (float) m.ascent - 2.0f);
    const float x = (float) content.getX() + PaperToView (*score, (float) item.xOffset);
    // The first baseline lies one text size below the top, and each further one a size below the
    // last.
    float y = (float) content.getY() + PaperToView (*score, (float) item.yOffset) + size;
    juce::Rectangle<float> drawn;
    const TDrawTagScope tag (artist, {EDrawKind::pageText, EDrawKind::other, draw ? ++artist.drawnItems : 0, -1});
    for (const auto& line : lines)
    {
        if (draw)
            artist.DrawText (x, y, line);
        const juce::Rectangle<float> r (x, y - ascent, (float) artist.GetTextWidth (line), size);
        drawn = drawn.isEmpty() ? r : drawn.getUnion (r);
        y += size;
    }
    return drawn.toNearestInt();
}

void CPage::DrawPageTexts (CArtist& artist, const TDrawContext& view)
{
    if (score == nullptr || isBlank)
        return;
    if (!score->IsScrollView())
    {
        float footerHeight = 0.0f;
        for (int a = 0; a < 4; ++a)
        {
            float centred = 0.0f;
            PlaceHeader (artist, a, true, centred);
            if (centred > 0.0f)
                footerHeight = centred;
        }
        const TRect title = PlaceTitleBlock (artist, 0, true, {}, footerHeight);
        for (int k = 1; k < 4; ++k)
            PlaceTitleBlock (artist, k, true, title, footerHeight);
        PlacePartTitle (artist, true);
    }
    const CPageItemContext pageContext (score, GetIndex(), view);
    auto& items = score->GetPageItems();
    // Page items are drawn in the scroll view too. The type is checked before each cast, and items
    // of other types are passed over.
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (i->type == CPageText::kCode && static_cast<const CPageText*> (i)->IsOnPage (GetIndex()))
            i->Ops().Draw (*i, artist, pageContext);
        else if (i->type == CGraphicImage::kCode && static_cast<const CGraphicImage*> (i)->pageNumber == GetIndex())
            i->Ops().Draw (*i, artist, pageContext);
    }
}

void CPage::Draw (CArtist& artist, const TDrawContext& view)
{
    if (score == nullptr)
        return;
    DrawMargins (artist);
    {
        const TDrawTagScope tag (artist, {EDrawKind::pageText, EDrawKind::other, 0, -1});
        DrawPageTexts (artist, view);
    }
    // An empty score or a blank page still gets its margins, and DrawPageTexts decides for itself
    // what to show.
    if (score->IsEmpty() || isBlank)
        return;
    const auto clip = RepaintArea (artist);
    for (int l = topLine; l < topLine + numLines; ++l)
    {
        auto* line = score->GetLine (l);
        if (line == nullptr || line->GetStaffArray() == nullptr)
            break;
        const int g = line->GetSpaceView();
        // Negative trims enlarge the area. With a staff space of 8 it grows by 32 to the left and
        // top and by 64 to the right and bottom, so that signs reaching outside their system or
        // bar are repainted too.
        const auto area = clip.withTrimmedLeft (-4 * g).withTrimmedTop (-4 * g).withTrimmedRight (-8 * g)
                              .withTrimmedBottom (-8 * g);
        const TStaffFrame at (score, line, GetIndex(), view.printing);
        int top = 0, bottom = 0;
        if (auto* first = line->GetStaff (CLine::kFirstVisible))
            top = first->GetTopY (at, -1) - 8 * g;
        if (auto* last = line->GetStaff (CLine::kLastVisible))
            bottom = last->GetBottomY (at, -1) + 8 * g;
        const bool meets = bottom >= area.getY() && top <= area.getBottom();
        // The system before this one passed the null check in the previous turn of the loop, so it
        // can be dereferenced. Separators do not depend on the repaint area.
        if (l > topLine && score->GetSeparations() && !score->IsScrollView())
            DrawSeparator (artist, *score->GetLine (l - 1), *line, view.printing);
        // A system outside the area is not drawn, and its staves lose their drawn flag so that no
        // earlier state is left in them.
        if (meets)
            line->Draw (artist);
        else if (auto* arr = line->GetStaffArray())
            for (auto& st : *arr)
                st.SetFlagA (CStaff::kDrawnBit, false);
        // The range is held to the bars that exist: a first bar of 10 with 5 bars in a score of 12
        // draws bars 10 and 11.
        const int lastBar = std::min (line->firstBar + line->numBars, score->GetBars().Count());
        for (int b = std::max (0, line->firstBar); b < lastBar; ++b)
        {
            auto* bar = score->GetBar (b);
            if (bar == nullptr)
                continue;
            const bool inClip = GetBarRightX (*bar) >= area.getX() && GetBarLeftX (*bar) <= area.getRight();
            // A bar with an overlay is drawn in full whenever its system is, even if the bar
            // itself lies outside the area. Other bars outside it take the light path and are not
            // skipped.
            if (meets && (inClip || bar->overlay != nullptr))
                bar->Draw (artist, view);
            else
                bar->DrawLight (artist);
        }
    }
    // Texts and graphics collected by the cells lie on top of everything else.
    DrawDeferredItems (artist, view);
}
} // namespace kantorel
