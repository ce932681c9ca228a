// Cell drawing: the items of one track in one measure, in voice passes, with the
// whole-measure rests of empty staff rows, the cell's ossia staves, the selection tint
// and the insertion cursor; and the drawing-unit geometry of measures and cells.

#include "model/TrkBar.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/MultiRest.h"
#include "items/Symbol.h"
#include "model/CellItemContext.h"
#include "items/DrawContext.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"
#include "render/Units.h"
#include "settings/ThemeColours.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kantorel
{
namespace
{
constexpr uint8_t kDrawFillRests = 0x20; // the track's "drawFillRests" draw flag
constexpr uint8_t kDrawLegers = 0x01;    // the track's "drawLegers" draw flag
constexpr uint16_t kWholeRestGlyph = Glyph::restWhole;
// Either repeat sign on a row stands in for the filled whole-measure rest there; the two-bar sign
// also keeps the rest out of the following measure.
constexpr uint16_t kRepeatOneBar = Glyph::repeat1Bar;
constexpr uint16_t kRepeatTwoBars = Glyph::repeat2Bars;

// The left page edge of the page a system is drawn on; a measure outside a system takes
// the first page's.
int PageMargin (const CScore* s, const CLine* line)
{
    if (s == nullptr)
        return 0;
    return s->GetPageLeftEdge (line != nullptr ? line->GetDrawnPageIndex() : 0);
}

// The frame of the system holding a measure (the document's own when it has none yet).
TStaffFrame FrameOf (const CBar& bar)
{
    return bar.line != nullptr ? TStaffFrame (*bar.line) : TStaffFrame (bar.score, nullptr, 0);
}

// The system's staff space S (page units) and header scaling P(v) = (S v + 49) / 100.
int SystemSpace (const CBar& bar)
{
    // A measure with no system yet, or a system whose spacing is zero or less, counts with a space
    // of 96 page units.
    const int s = bar.line != nullptr ? bar.line->maxSpacing : 0;
    return s > 0 ? s : 96;
}
// The result is still in page units, so callers pass it through PageToView. With a space of 96, a
// header value of 150 gives (96 * 150 + 49) / 100 = 144.
int HeaderUnits (const CBar& bar, int v)
{
    return HundredthsToUnits (v, SystemSpace (bar));
}

// A measure without a system counts as both first and last, so it never looks to a neighbour for a
// shared edge.
bool IsFirstOfSystem (const CBar& bar)
{
    return bar.line == nullptr || bar.GetIndex() == bar.line->firstBar;
}
bool IsLastOfSystem (const CBar& bar)
{
    // A system with firstBar 8 and numBars 4 ends at measure 11.
    return bar.line == nullptr || bar.GetIndex() == bar.line->firstBar + bar.line->numBars - 1;
}

bool Meets (const juce::Rectangle<int>& a, const juce::Rectangle<int>& b)
{
    // Both areas need a positive size, so an item with empty bounds never meets the repainted area
    // and is therefore never deferred by CTrkBar::Draw.
    return a.getWidth() > 0 && a.getHeight() > 0 && b.getWidth() > 0 && b.getHeight() > 0 && a.intersects (b);
}

juce::Rectangle<int> ItemBounds (const CBarItem& item, const CItemContext& ctx)
{
    TRect r;
    item.Ops().GetBounds (item, r, ctx);
    return r;
}

// Page texts, texts, expressions, graphics and images lie on top of everything else.
bool IsDeferredKind (int type)
{
    // On the start of a multi-measure rest, CTrkBar::Draw applies DrawsInMultiRest first, so types
    // 37 and 80 are dropped there before this test is reached.
    return type == 12 || type == 29 || type == 37 || IsGraphic (type) || type == 80;
}

// What a multi-measure rest start still draws.
bool DrawsInMultiRest (int type)
{
    return type == 12 || type == 23 || type == 28 || type == 29 || type == 39;
}

bool IsRepeatSymbol (const CBarItem& item, uint16_t glyph)
{
    // The type test has to come before the cast, which is valid for a CSymbol record alone.
    if (item.type != CSymbol::kCode)
        return false;
    const auto& symbol = static_cast<const CSymbol&> (item);
    // The data value is compared as a glyph code just when the symbol is a music character;
    // otherwise an equal number would not mean the glyph.
    return symbol.IsMusicChar() && symbol.data == glyph;
}

bool HasRepeatOnRow (CTrkBar* cell, int row, uint16_t glyph)
{
    // A missing neighbour or one without a buffer answers false, so callers can pass the result of
    // Neighbour unchecked.
    if (cell == nullptr || !cell->HasBuffer())
        return false;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (i->GetStaff() == row && IsRepeatSymbol (*i, glyph))
            return true;
    return false;
}

// The colour an item draws in: the selection colour for a selected item on screen, its
// own palette colour, else its voice colour when the view colours by voice, else black.
juce::Colour ItemColour (const CBarItem& item, bool printing, const TDrawContext& dc)
{
    if (item.IsSelected() && !printing)
        return dc.highlightMode ? dc.highlightColour : dc.selectionColour;
    // The stored colour is one above its palette index, leaving 0 for "no colour of its own": a
    // stored 3 takes palette entry 2.
    if (item.colour != 0)
        return GetPaletteColour (item.colour - 1);
    // The mask keeps the index within 0 to 7 whatever voice number the item holds.
    if (dc.colourByVoice)
        return dc.voicePalette[(size_t) (item.GetVoice() & 7)];
    return juce::Colours::black;
}

// Undoes, whatever way the scope is left, what drawing one item changes only for a while.
struct ItemDrawScope
{
    // The old value is taken in the initialiser, before the body overwrites it. Copying is deleted
    // because a second object would restore the flag a second time, possibly after another scope
    // has set it.
    explicit ItemDrawScope (bool dim) : saved (Render().dimmed) { Render().dimmed = dim; }
    ~ItemDrawScope() { Render().dimmed = saved; }
    ItemDrawScope (const ItemDrawScope&) = delete;
    ItemDrawScope& operator= (const ItemDrawScope&) = delete;
    bool saved;
};

// The page of the drawing context's score, in drawing units.
Rect PageRect (const CScore& s)
{
    return {0, 0, s.GetPageWidthView(), s.GetPageHeightView()};
}

// Draws one item in its colour, clipped to the page; damaged positions must not paint
// beyond the page, so an item whose bounds lie wholly off it is not drawn at all.
void DrawItem (CArtist& artist, CBarItem& item, const juce::Rectangle<int>& bounds, const Rect& page, bool dim,
               bool printing, const CItemContext& ctx)
{
    // Empty bounds say nothing about the position, so such an item is still drawn and the clip
    // below keeps it on the page.
    if (!bounds.isEmpty() && !bounds.intersects (page))
        return;
    ItemDrawScope scope (dim);
    const auto* bar = ctx.GetDrawing().bar;
    // Each item drawn takes the next number of the artist's running count, and the tag object
    // lives until the function returns. The measure index is -1 when the context has no bar.
    const TDrawTagScope tag (artist, {CellItemDrawKind (item.type), EDrawKind::other, ++artist.drawnItems,
                                      bar != nullptr ? bar->GetIndex() : -1});
    // The clip and colour set from here on last until RestoreState, so neither reaches the next
    // item.
    artist.SaveState();
    artist.ClipToRect (page);
    artist.SetColour (ItemColour (item, printing, ctx.GetDrawing()));
    // This runs after the general colour is set, so a colour chosen by the item's own operations
    // takes precedence over it.
    item.Ops().SetDrawColour (item, artist, item.IsSelected() && !printing, -1);
    item.Ops().Draw (item, artist, ctx);
    artist.RestoreState();
}
} // namespace

EDrawKind CellItemDrawKind (int type)
{
    switch (type)
    {
        case ItemType::kNote:
        case ItemType::kRest:
        case ItemType::kChord:
            return EDrawKind::note;
        case ItemType::kBeam: return EDrawKind::beam;
        case ItemType::kClef: return EDrawKind::clef;
        case ItemType::kKeySig: return EDrawKind::keySig;
        case ItemType::kMeter: return EDrawKind::meter;
        case ItemType::kHairpin: return EDrawKind::hairpin;
        case ItemType::kDynamic: return EDrawKind::dynamic;
        case ItemType::kLyric: return EDrawKind::lyric;
        case ItemType::kSlur: return EDrawKind::slur;
        case ItemType::kTie: return EDrawKind::tie;
        case ItemType::kTuplet: return EDrawKind::tuplet;
        case ItemType::kTempo: return EDrawKind::tempo;
        case ItemType::kText:
        case ItemType::kExpression:
        case ItemType::kSuffix:
        case ItemType::kGuitarFrame:
            return EDrawKind::text;
        case ItemType::kBarNumber: return EDrawKind::barNumber;
        case ItemType::kGroup: return EDrawKind::bracket;
        default: return EDrawKind::other;
    }
}

// ---- measure geometry in drawing units

int GetBarLeftX (const CBar& bar)
{
    return PageMargin (bar.score, bar.line) + (int) PageToView (bar.score, (float) bar.xPos);
}

int GetBarRightX (const CBar& bar)
{
    // Position and width are added before the conversion, so truncation happens once and a measure
    // that starts where this one ends gets exactly the same x. At half scale, 101 + 101 gives 101,
    // while converting each part would give 50 + 50 = 100.
    return PageMargin (bar.score, bar.line) + (int) PageToView (bar.score, (float) bar.xPos + (float) bar.width);
}

CBar::TSlotArea GetBarSlotArea (const CBar& bar, const CStaff* staff)
{
    const auto* s = bar.score;
    CBar::TSlotArea a;
    // Slots begin after the header: its width goes from hundredths of the system's space to page
    // units, and from there to drawing units.
    a.left = GetBarLeftX (bar) + (int) PageToView (s, (float) HeaderUnits (bar, bar.headerWidth));
    int right = GetBarRightX (bar) - (int) PageToView (s, (float) HeaderUnits (bar, bar.rightSpace));
    const bool last = s != nullptr && bar.GetIndex() == const_cast<CScore*> (s)->GetBars().Count() - 1;
    // The last measure is not plain when the score ends in a double bar, even if its own rightType
    // is 0.
    const bool plainEnd = bar.rightType == 0 && (!last || (s != nullptr && !s->GetDoubleBarAtEnd()));
    if (!plainEnd)
    {
        // Without a staff from the caller, the first visible staff of the system supplies the
        // space size.
        if (staff == nullptr && bar.line != nullptr)
            staff = bar.line->GetStaff (CLine::kFirstVisible);
        const int space = staff != nullptr ? staff->GetSpaceSize (FrameOf (bar), 0) : std::max (1, (int) PageToView (s, 96.0f));
        // Any other end moves the slot area's right edge outwards by a little over one staff
        // space. With a space of 10, types 3 and 4 add 12 and the rest add 11.
        right += (bar.rightType == 3 || bar.rightType == 4) ? space * 5 / 4 : space * 9 / 8;
    }
    a.right = right;
    // The space is converted to drawing units first, so firstRoom comes out in drawing units
    // without a further conversion.
    const int d = (int) PageToView (s, (float) SystemSpace (bar));
    a.firstRoom = HundredthsToUnits (bar.firstSlotSpace, d);
    return a;
}

int BarSlotToX (CBar& bar, int slot, const CStaff* staff)
{
    // The staff influences the area through the extra room at a right end that is not plain;
    // elsewhere it makes no difference to the area.
    return bar.SlotToX (slot, GetBarSlotArea (bar, staff));
}

int CBar::SlotToXWithOffset (int slot, int offset, const CStaff* staff)
{
    // The staff is settled here so that the slot position and the offset below are measured with
    // the same one.
    if (staff == nullptr && line != nullptr)
        staff = line->GetStaff (CLine::kFirstVisible);
    const int x = BarSlotToX (*this, slot, staff);
    if (offset == 0)
        return x;
    const int space = staff != nullptr ? staff->GetSpaceSize (FrameOf (*this), 0) : std::max (1, (int) PageToView (score, 96.0f));
    // The offset is in hundredths of a staff space. With a space of 10, an offset of 150 adds 1549
    // / 100 = 15, while -150 gives -1451 / 100 = -14, because integer division truncates towards
    // zero.
    return x + (offset * space + 49) / 100;
}

int CBar::ClockToXLinear (int clock) { return SlotToXLinear (ClockToSlotLinear (clock)); }

int CBar::SlotToXLinear (int slot)
{
    // The 64-bit width keeps the product of slot and width from overflowing. Slots are spread
    // evenly from the measure's left edge, ignoring the header and right space that GetBarSlotArea
    // leaves out.
    const int64_t w = GetScaledWidth();
    return GetBarLeftX (*this) + (int) (((int64_t) slot * w + 511) / kSlotsPerMeasure);
}

int GetBarCenterX (const CBar& bar)
{
    return (GetBarLeftX (bar) + GetBarRightX (bar)) / 2;
}

int GetSystemRightEdge (const CScore& score, const CLine& line)
{
    return PageMargin (&score, &line) + (int) PageToView (&score, (float) line.xPos + (float) line.width);
}

int GetSpanEndX (CBar& bar, int track, int barOffset, int slot, int offset, int space)
{
    // Finds the x where a span starting in this measure ends, in the coordinates of the starting
    // system. An end in a later system is placed as if the systems stood side by side, so the
    // result can lie beyond the page. Without a score the span stays in its own measure.
    auto* score = bar.score;
    const int count = score != nullptr ? score->GetBars().Count() : 0;
    CBar* p = &bar;
    // An offset past either end of the score is held at the first or last measure.
    if (score != nullptr && barOffset != 0)
        if (auto* later = score->GetBar (std::clamp (bar.GetIndex() + barOffset, 0, std::max (0, count - 1))))
            p = later;
    // Slot 1024 is a special value for the right edge of the measure itself, so it must not carry
    // the walk below into the next measure.
    int n = slot == 1024 ? 0 : slot;
    int k = 0;
    // Higher slots run on into later measures, 1024 at a time: slot 1500 becomes slot 476 of the
    // next one. The walk stops at the last measure, and k is replaced at each step, so just the
    // final measure's header distance is taken off.
    while (n > 1023 && score != nullptr && p->GetIndex() < count - 1)
    {
        p = score->GetBar (p->GetIndex() + 1);
        n -= 1024;
        k = (int) PageToView (score, (float) HeaderUnits (*p, p->headerWidth)) +
            (BarSlotToX (*p, 0, p->GetStaff (track)) - GetBarLeftX (*p));
    }
    int x = slot == 1024 ? GetBarRightX (*p) : BarSlotToX (*p, n, p->GetStaff (track)) - k;
    if (offset != 0)
        x += (offset * space + 49) / 100;
    const CLine* from = bar.line;
    const CLine* to = p->line;
    // Each system left behind adds its distance from first measure to right edge. If the starting
    // system ends at 1000, the target's first measure starts at 100 and x is 300, the result is
    // 1200; a whole system 900 wide between them makes it 2100.
    if (score != nullptr && from != nullptr && to != nullptr && from != to)
    {
        if (auto* first = score->GetBar (to->firstBar))
            x += GetSystemRightEdge (*score, *from) - GetBarLeftX (*first);
        for (int i = from->GetIndex() + 1; i < to->GetIndex(); ++i)
            if (auto* between = score->GetLine (i))
                if (auto* first = score->GetBar (between->firstBar))
                    x += GetSystemRightEdge (*score, *between) - GetBarLeftX (*first);
    }
    return x;
}

// ---- the deferred list and the pass state

void ScoreDrawingState::Defer (CBarItem* item, CTrkBar* cell)
{
    // Room grows by about half and in multiples of eight, so the capacity goes 8, 16, 32 as the
    // list fills.
    if (deferred.size() == deferred.capacity())
    {
        const size_t n = deferred.size();
        deferred.reserve (std::max<size_t> (8, (n + (n + 1) / 2 + 9) & ~(size_t) 7));
    }
    // Raw pointers are stored: the cell must stay alive and its item buffer must not move until
    // DrawDeferredItems has run.
    deferred.push_back ({item, cell});
}

// Replaces the whole state, so deferred items not yet drawn are dropped along with every flag.
void ScoreDrawingState::Reset()
{
    *this = ScoreDrawingState{};
}

// One state serves the whole program. Through it the cells' Draw calls hand their deferred items
// to DrawDeferredItems.
ScoreDrawingState& ScoreDrawing()
{
    static ScoreDrawingState state;
    return state;
}

// ---- cell geometry

juce::Rectangle<int> CTrkBar::GetBounds() const
{
    auto* bar = GetBar();
    auto* staff = GetStaff();
    // The empty rectangle returned here never passes Meets, so a cell without measure or staff
    // counts as outside any repaint.
    if (bar == nullptr || staff == nullptr)
        return {};
    const int left = GetBarLeftX (*bar), right = GetBarRightX (*bar);
    const TStaffFrame at = FrameOf (*bar);
    const int top = staff->GetTopY (at, -1), bottom = staff->GetBottomY (at, -1);
    // Inside a system the cell reaches one unit over its right edge, and at the system's end it
    // stops one short: edges 100 and 300 give a width of 201 or 199.
    const int w = IsLastOfSystem (*bar) ? right - left - 1 : right - left + 1;
    return {left, top, std::max (0, w), std::max (0, bottom - top + 1)};
}

juce::Rectangle<int> CTrkBar::GetStaffRect (int layer) const
{
    auto* bar = GetBar();
    auto* staff = GetStaff();
    if (bar == nullptr || staff == nullptr)
        return {};
    const TStaffFrame at = FrameOf (*bar);
    int top, bottom;
    // For all staves the area runs from the top of row 0 to the bottom of the row numbered by
    // trackType, when that is 0 to 2; other track types end at row 0.
    if (layer == -1 || layer == kAllStaves)
    {
        top = staff->GetTopY (at, 0);
        bottom = staff->GetBottomY (at, staff->trackType >= 0 && staff->trackType < 3 ? staff->trackType : 0);
    }
    else
    {
        top = staff->GetTopY (at, layer);
        bottom = staff->GetBottomY (at, layer);
    }
    const int left = GetBarLeftX (*bar), right = GetBarRightX (*bar);
    const int w = IsLastOfSystem (*bar) ? right - left : right - left + 1;
    return {left, top, std::max (0, w), std::max (0, bottom - top + 1)};
}

juce::Rectangle<int> CTrkBar::GetRowRect (int row) const
{
    // The row's lines with two spaces of room above and below.
    auto* bar = GetBar();
    auto* staff = GetStaff();
    if (bar == nullptr || staff == nullptr)
        return {};
    // A negative row is measured as row 0. For kAllStaves the top also comes from row 0, but the
    // bottom below is asked for the whole staff.
    const int layer = row == kAllStaves || row < 0 ? 0 : row;
    const TStaffFrame at = FrameOf (*bar);
    const int f = staff->GetSpaceSize (at, layer);
    const int top = staff->GetTopY (at, layer) - 2 * f;
    const int bottom = staff->GetBottomY (at, row == kAllStaves ? -1 : layer) + 2 * f;
    const int left = GetBarLeftX (*bar);
    return {left, top, std::max (0, GetBarRightX (*bar) - left), std::max (0, bottom - top)};
}

// ---- drawing

void CTrkBar::Draw (CArtist& artist, const TDrawContext& dc)
{
    // Draws in layers: ossia staves, items, filling rests, then screen marks. Later steps depend
    // on what the item passes record, such as needsRest, so the order matters.
    auto& pass = ScoreDrawing();
    auto& render = Render();
    auto* bar = GetBar();
    // The staff comes from the measure's system, so a measure not yet placed in one draws nothing.
    auto* staff = bar != nullptr && bar->GetLine() != nullptr ? bar->GetLine()->GetStaff (track) : nullptr;
    auto* trk = GetTrack();
    if (score == nullptr || bar == nullptr || staff == nullptr || trk == nullptr || !items.HasBuffer())
        return;

    const bool printing = dc.printing || render.printing;
    // Hidden items show on the screen only: never on paper or in an exported picture.
    const bool showHidden = score->GetShowInvisibles() && !printing && !DrawingForOutput();
    const bool multiStart = bar->multiBarAmount > 0;
    const bool plain = !bar->GetFlag (CBar::kHidden) && !multiStart;
    const bool midiMode = pass.midiDataEditing;
    const auto& pos = score->GetCurrentPos();

    // The area being repainted: the renderer's clip, everything when it has none.
    Rect repaint;
    artist.GetClipBounds (repaint);
    // With no clip, an area around the origin stands for everything. Its start and size are chosen
    // so that the right and bottom edges, 0x40000000, still fit in an int.
    if (repaint.isEmpty())
        repaint = {-0x3fffffff, -0x3fffffff, 0x7fffffff, 0x7fffffff};
    const bool outside = !Meets (GetBounds(), repaint);
    const bool staffDrawn = staff->GetFlagA (CStaff::kDrawnBit);
    const Rect page = PageRect (*score);

    const CCellItemContext itemContext (*this, dc);
    const TStaffFrame view = itemContext.GetDrawing();
    const bool fill =
        score->GetFilledRests() && plain && (trk->drawFlags & kDrawFillRests) != 0 && staff->IsVisible() && staffDrawn;
    // One entry per staff row; the item passes clear a row once something in it takes the rest's
    // place.
    bool needsRest[4] = {fill, fill, fill, fill};

    // Voice use is rebuilt at each drawing, and just the notes and rests that get past the
    // visibility tests below mark their voice.
    std::fill (std::begin (usedVoices), std::end (usedVoices), (uint8_t) 0);
    workByte = 0;
    artist.SetColour (juce::Colours::black);

    // Ossia staves of the cell.
    if (ossiaAbove != 0)
    {
        int x0 = GetBarLeftX (*bar);
        // The ossia line starts at the previous measure's right edge, which closes any gap between
        // the two; the first measure of a system has no such neighbour and uses its own left edge.
        if (!IsFirstOfSystem (*bar))
            if (auto* previous = score->GetBar (bar->GetIndex() - 1))
                x0 = GetBarRightX (*previous);
        staff->DrawOssiaStaff (artist, view, x0, GetBarRightX (*bar), ossiaAbove, true);
    }
    if (ossiaBelow != 0)
        staff->DrawOssiaStaff (artist, view, GetBarLeftX (*bar), GetBarRightX (*bar), ossiaBelow, false);

    // Item passes: with one voice current, that voice is drawn last, on top.
    const int passes = pos.allVoices ? 1 : 2;
    for (int p = 0; p < passes; ++p)
    {
        for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        {
            const int type = item->type;
            // The first pass skips the current voice and the second skips all others, so each item
            // is handled once. With voice 2 current, its items wait for the second pass.
            if (!pos.allVoices && ((p == 0) == (item->GetVoice() == pos.voice)))
                continue;
            if (IsMidiData (type))
                continue;
            if (midiMode && type != 112 && type != 144)
                continue;
            const auto& ops = item->Ops();

            // The clamp keeps the index inside the four entries of needsRest even for an item with
            // an odd staff number.
            const int row = std::clamp (item->GetStaff(), 0, 3);
            // This stands before the visibility test, so a hidden note or rest also keeps the
            // whole-measure rest out of its row.
            if (fill && needsRest[row] &&
                (IsNoteOrRest (type) || IsRepeatSymbol (*item, kRepeatOneBar) ||
                 IsRepeatSymbol (*item, kRepeatTwoBars)))
                needsRest[row] = false;
            if (type == CMultiRest::kCode && static_cast<const CMultiRest&> (*item).HasFlag (CMultiRest::kShowRange))
                pass.multiRestDrawn = true;

            const bool hidden = item->IsHidden();
            if (hidden && !midiMode && !showHidden && !item->IsSelected())
                continue;
            if (!plain && multiStart && !DrawsInMultiRest (type))
                continue;

            if (IsNoteOrRest (type))
                usedVoices[item->GetVoice() & 7] = 1;

            const auto bounds = ItemBounds (*item, itemContext);
            if (!staffDrawn && ops.IsMeasureBound (*item) && !(outside && Meets (bounds, repaint)))
                continue;

            // Dimming marks items of other voices and hidden items that are being shown. A
            // selected hidden item is not dimmed for being hidden, and print never dims.
            const bool dim =
                !printing && ((!pos.allVoices && item->GetVoice() != pos.voice) || (hidden && !item->IsSelected()));
            // An item of these kinds that does not meet the repainted area, or has empty bounds,
            // is not put off but drawn at once below.
            if (IsDeferredKind (type) && Meets (bounds, repaint))
            {
                pass.Defer (item, this);
                continue;
            }
            DrawItem (artist, *item, bounds, page, dim, printing, itemContext);
        }
    }
    artist.SetColour (juce::Colours::black);

    // Whole-measure rests in the rows that nothing filled.
    if (fill && !midiMode)
    {
        // The font has to be set before the glyph is measured, since the width depends on its
        // size.
        artist.SetMusicFont ((int32_t) staff->ScaleToView (view, (float) FontTable().musicFont.size), -1);
        const int left = GetBarLeftX (*bar), right = GetBarRightX (*bar);
        const float half = (float) artist.GetGlyphWidth (kWholeRestGlyph) / 2.0f;
        auto* before = Neighbour (-1);
        const int rows = std::min (4, staff->GetSubStaffCount());
        for (int r = 0; r < rows; ++r)
        {
            // A two-bar repeat in the measure before covers this one as well, so no rest is drawn
            // under it.
            if (!needsRest[r] || HasRepeatOnRow (before, r, kRepeatTwoBars))
                continue;
            const int space = staff->GetSpaceSize (view, r);
            // The rest sits one space above the row's base line, lowered by half a converted unit:
            // base 200 and space 10 give 190 plus that half.
            int y = (int) ((float) (staff->GetBaseY (view, r) - space) + staff->ScaleToView (view, 1.0f) / 2.0f);
            if (trk->trackType == 3 && trk->lineMap == 256)
                y += space;
            // Half the glyph's width is taken off to centre it: edges 100 and 300 with a glyph 20
            // wide start it at 190.
            artist.DrawGlyph ((float) (left + right) / 2.0f - half, (float) y, kWholeRestGlyph);
        }
    }

    // Screen-only marks: selection tint, current-cell tint and the insertion cursor.
    if (printing || pass.exporting || pass.preview)
        return;
    const int rows = std::min (4, staff->GetSubStaffCount());
    if (IsAnyStaffSelected())
    {
        artist.SaveGraphicsState();
        artist.SetColour (dc.selectionColour.withAlpha (0.25f));
        for (int r = 0; r < rows; ++r)
            if (staffSelected[r] != 0)
                artist.FillRectI (GetStaffRect (r));
        artist.RestoreGraphicsState();
    }
    if (track != pos.track)
        return;
    const int row = pos.staff;
    const int index = GetIndex();
    if (pass.transportState == 2)
    {
        // The tint covers measures from recordStartBar to the current one that also lie within the
        // tape range. With a start of 4, a current measure of 7 and a range of 5 to 10, measures
        // 5, 6 and 7 are tinted.
        if (index >= pass.recordStartBar && index <= pos.bar && index >= pass.tapeStartBar && index <= pass.tapeEndBar)
        {
            artist.SaveGraphicsState();
            artist.SetColour (dc.selectionColour.withAlpha (0.25f));
            artist.FillRectI (GetStaffRect (row));
            artist.RestoreGraphicsState();
        }
        // In this transport state neither the insertion line nor the current-cell tint is drawn.
        return;
    }
    if (index != pos.bar || render.dragging)
        return;
    artist.SaveGraphicsState();
    // A running clock hides the insertion line but leaves the tint of the current cell below.
    if (!pass.clockRunning)
    {
        const int layer = row == kAllStaves || row < 0 ? 0 : std::min (row, 3);
        const int space = staff->GetSpaceSize (view, layer);
        const int x = BarSlotToX (*bar, pos.slot, staff);
        // The line thickens with the zoom: at 100 it is 125 * 16 / 1600 = 1.25 wide.
        const float width = (float) (score->GetZoomInUse() + 25) * 16.0f / 1600.0f;
        artist.SetPaletteColourAlpha (1, 0.5f);
        artist.DrawVLine ((float) x, (float) (staff->GetTopY (view, layer) - 2 * space),
                          (float) (staff->GetBottomY (view, row == kAllStaves ? -1 : layer) + 2 * space), width, 1);
    }
    // A selected row already carries the selection tint, so the fainter track colour is not laid
    // over it. A row outside 0 to 3 counts as not selected.
    const bool rowSelected = row == kAllStaves ? IsAnyStaffSelected() : row >= 0 && row < 4 && staffSelected[row] != 0;
    if (!rowSelected)
    {
        artist.SetColour (GetPaletteColour (trk->GetColor()).withAlpha (0.1f));
        artist.FillRectI (GetStaffRect (row));
    }
    artist.RestoreGraphicsState();
}

// Draws the items that the cells put off, in the order they were deferred. It must run after the
// Draw calls of those cells and before anything moves their records.
void DrawDeferredItems (CArtist& artist, const TDrawContext& view)
{
    auto& pass = ScoreDrawing();
    const bool printing = view.printing || Render().printing;
    for (const auto& entry : pass.deferred)
    {
        // A record marked deleted since it was deferred is passed over.
        if (entry.item == nullptr || entry.cell == nullptr || entry.item->IsDeleted())
            continue;
        const CCellItemContext itemContext (*entry.cell, view);
        // The conditional yields a temporary position, which the const reference keeps alive for
        // the rest of the loop step.
        const auto& pos = entry.cell->score != nullptr ? entry.cell->score->GetCurrentPos() : TScorePos{};
        const bool hidden = entry.item->IsHidden() && !entry.item->IsSelected();
        const bool dim = !printing && ((!pos.allVoices && entry.item->GetVoice() != pos.voice) || hidden);
        // Bounds are worked out again from this call's view instead of being kept with the entry.
        if (entry.cell->score != nullptr)
            DrawItem (artist, *entry.item, ItemBounds (*entry.item, itemContext), PageRect (*entry.cell->score), dim, printing,
                      itemContext);
    }
    // Emptying the list keeps the next drawing from repeating these items through pointers that
    // may by then be stale.
    pass.deferred.clear();
    artist.SetColour (juce::Colours::black);
}
} // namespace kantorel
