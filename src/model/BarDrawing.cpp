// Measure drawing: the time-code row, meters, barlines, the cells of every track, the
// measure-wide items, courtesy signatures, the loop band and the items carried over from
// earlier systems.

#include "model/Bar.h"
#include "model/HollywoodMeter.h"

#include "items/BarNumber.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/KeySig.h"
#include "items/Tempo.h"
#include "items/Tie.h"
#include "model/CellItemContext.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/Artist.h"
#include "render/DrawRecord.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kantorel
{
namespace
{
// Draws one measure of a system in a fixed order: loop band, time row, meter, barlines, cells, the
// measure's own items, then the signatures announced for the next measure. Positions come from the
// measure's system through a staff frame, and items receive a context naming their cell, staff and
// system. The first measure of a later system also draws what earlier measures carry into it, for
// which measures are moved to that system for a moment and put back. The page state counts the
// systems passed meanwhile, and a multi-rest flag cleared before the cells is read after them. The
// meter hit test at the end repeats the drawing's positions.
constexpr int kTimeCodeFontIndex = 10; // in a score's font set

// The bar-number kind that a pickup measure does not show.
bool IsPickupHiddenNumber (const CBarItem& item)
{
    return static_cast<const CBarNumber&> (item).showType == 2;
}

bool Printing() { return Render().printing; }

// Header widths are stored per 100 units of the system's staff space.
int Scaled (const CBar& bar, int v)
{
    // A measure not yet placed in a system uses a staff space of 96. Adding 49 before the integer
    // division rounds a positive product to the nearest unit, with an exact half going down: a
    // product of 150 gives 1, and 151 gives 2.
    const int s = bar.line != nullptr ? bar.line->maxSpacing : 96;
    return (int) PageToView (bar.score, (float) ((s * v + 49) / 100));
}

// The frame of the system holding a measure (the document's own when it has none yet).
TStaffFrame FrameOf (const CBar& bar)
{
    return bar.line != nullptr ? TStaffFrame (*bar.line) : TStaffFrame (bar.score, nullptr, 0);
}

// Restores a run of values when the scope ends, however it ends.
template <class F> struct ScopeExit
{
    F f;
    explicit ScopeExit (F fn) : f (std::move (fn)) {}
    ~ScopeExit() { f(); }
    // A copy would run the restoring function a second time when it is destroyed, so copying is
    // ruled out.
    ScopeExit (const ScopeExit&) = delete;
    ScopeExit& operator= (const ScopeExit&) = delete;
};

// The kind of piece a measure item draws, for a recording context.
EDrawKind MeasureItemDrawKind (int type)
{
    switch (type)
    {
        case ItemType::kText:
        case ItemType::kTextJumper:
            return EDrawKind::text;
        case ItemType::kTempo: return EDrawKind::tempo;
        case ItemType::kBarNumber: return EDrawKind::barNumber;
        default: return EDrawKind::other;
    }
}

void DrawItem (CArtist& artist, CBarItem& item, const CItemContext& ctx, EDrawKind kind)
{
    // The tag lives for the length of the draw, and the counter rises by one per item, so a
    // recording can tell two items of the same kind in the same measure apart.
    const TDrawTagScope tag (artist, {kind, EDrawKind::other, ++artist.drawnItems, ctx.GetBarIndex()});
    item.Ops().Draw (item, artist, ctx);
}

void DrawItem (CArtist& artist, CBarItem& item, const CItemContext& ctx)
{
    DrawItem (artist, item, ctx, MeasureItemDrawKind (item.type));
}

// Hidden items show only while the score displays invisibles and the target is the screen.
// Printing and exporting leave them out whatever the score's setting.
bool HiddenShown (const CScore& score) { return score.GetShowInvisibles() && !DrawingForOutput(); }

bool IsLastOfSystem (const CBar& bar)
{
    return bar.line != nullptr && bar.GetIndex() == bar.line->firstBar + bar.line->numBars - 1;
}

bool IsFirstOfSystem (const CBar& bar) { return bar.line != nullptr && bar.GetIndex() == bar.line->firstBar; }

// The places of a measure's items in a system: the cell of the system's staff for a track
// when it has one, else the measure, system and staff alone.
TCellPlaces MeasurePlaces (CBar& bar, CLine* line, CStaff* staff)
{
    auto* score = bar.score;
    // The staff's index serves as the track index here. A cell is used for the whole context only
    // when it belongs to the requested system; otherwise the places are put together one by one
    // with the system passed in.
    auto* cell = score != nullptr && staff != nullptr ? score->GetTrkBar (staff->GetIndex(), bar.GetIndex()) : nullptr;
    if (cell != nullptr && cell->GetLine() == line)
        return CCellItemContext::PlacesOf (*cell);
    auto* track = score != nullptr && staff != nullptr ? score->GetTracks().GetAt (staff->GetIndex()) : nullptr;
    return {cell, &bar, line, staff, track, score};
}

// The cell whose buffer holds an item of a measure; a measure's own item draws in the first
// track's cell.
CTrkBar* CellHolding (CBar& bar, const CBarItem& item)
{
    auto* score = bar.score;
    if (score == nullptr)
        return nullptr;
    // The owner is found by asking each track's cell whether its buffer contains this very record,
    // so the item must be the stored one and not a copy. The result can still be null when the
    // first track has no cell in this measure.
    for (int t = 0; t < score->GetTracks().Count(); ++t)
        if (auto* cell = score->GetTrkBar (t, bar.GetIndex()); cell != nullptr && cell->Items().Contains (&item))
            return cell;
    return score->GetTrkBar (0, bar.GetIndex());
}

} // namespace

TPageDrawState& PageDrawState()
{
    static TPageDrawState state; // the process-wide page drawing state; Reset() for tests
    return state;
}

bool DrawingForOutput() { return Printing() || ScoreDrawing().exporting; }

juce::Rectangle<int> RepaintArea (CArtist& artist)
{
    Rect r;
    artist.GetClipBounds (r);
    // An artist without a graphics target has no clip to report, and an empty area would make the
    // callers skip their drawing. It gets a square reaching 2^28 units to each side of the origin
    // instead, a size whose edges still fit an int.
    if (r.isEmpty() && artist.graphics == nullptr)
        return {-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};
    return r;
}

juce::String FormatTimeCode (int kind, double start, double time)
{
    // Both times are in milliseconds, and a negative sum counts as zero. The value is split into
    // hours, minutes, seconds and a rest c below 1000, which the chosen kind turns into frames.
    // With kind 2 and c = 500, (500 * 25 + 499) / 1000 gives frame 12.
    auto t = (int64_t) std::max (0.0, start + time);
    const int64_t hours = t / 3600000;
    t %= 3600000;
    const int64_t minutes = t / 60000;
    const int64_t seconds = (t % 60000) / 1000;
    const int64_t c = t % 1000;
    int64_t frames = 0;
    switch (kind)
    {
        case 0: frames = (c * 24 + 499) / 1001; break;
        case 1: frames = (c * 24 + 499) / 1000; break;
        case 2: frames = (c * 25 + 499) / 1000; break;
        case 3:
        {
            // The dropped frame numbers depend on the time without the start offset. At exactly
            // 60000 the minute is 1, not a multiple of ten, so with c = 0 the frame shown is 2; at
            // 600000 the minute is 10 and the frame is 0.
            const auto whole = (int64_t) std::max (0.0, time);
            const bool dropMinute = whole % 60000 == 0 && (whole / 60000) % 10 != 0;
            frames = dropMinute ? (c * 28 + 499) / 1000 + 2 : (c * 30 + 499) / 1000;
            break;
        }
        default: frames = (c * 30 + 499) / 1000; break;
    }
    auto two = [] (int64_t v) { return juce::String (v).paddedLeft ('0', 2); };
    return two (hours) + ":" + two (minutes) + ":" + two (seconds) + ":" + two (frames);
}

int CBar::GetSignatureGap() const { return Scaled (*this, signatureGap); }

int CBar::GetStartClefX() const
{
    // A clef room of zero means that no clef changes here, and -1 tells the caller so. Otherwise
    // the clef stands the engraver's barline-to-clef gap to the right of the measure's left edge.
    return clefRoom > 0 ? GetBarLeftX (*this) + Scaled (*this, EngraverOf (score).barToClef) : -1;
}

int CBar::GetScaledWidth() const { return (int) PageToView (score, (float) width); }

// Each part is scaled and rounded by itself. Draw places a left barline at the same sum plus the
// scaled meter width, so changing the rounding here alone would shift the meter against that
// barline.
int CBar::GetSignatureStartX() const { return GetBarLeftX (*this) + Scaled (*this, keySigWidth) + Scaled (*this, signatureGap); }

void CBar::DrawBarline (CArtist& artist, int x, int kind, int alignment)
{
    const TStaffFrame at = FrameOf (*this);
    if (line == nullptr || score == nullptr)
        return;
    auto* arr = line->GetStaffArray();
    if (arr == nullptr)
        return;
    const auto area = RepaintArea (artist);
    const float unit = (float) score->GetEngraver().barLineUnits / 16.0f;
    const int n = arr->Count();
    // The loop advances by whole groups of staves, not by single ones, so the index is moved
    // inside the body.
    for (int i = 0; i < n;)
    {
        auto* first = arr->GetAt (i);
        // Only the first staff decides whether a group gets a barline. When it is hidden or has
        // the flag off, just that staff is passed over, and the next one may begin a group of its
        // own.
        if (!first->IsVisible() || !first->GetFlagA (CStaff::kDrawBarlineBit))
        {
            ++i;
            continue;
        }
        int last = i;
        // A staff's connected flag joins it to the one below. If staff 0 is connected and staff 1
        // is not, the group is 0 to 1 and the next group starts at 2.
        while (last + 1 < n && arr->GetAt (last)->IsConnected())
            ++last;
        const int top = first->GetTopY (at, 0);
        // The last visible staff of the group ends the line.
        int end = last;
        while (end > i && !arr->GetAt (end)->IsVisible())
            --end;
        const int bottom = arr->GetAt (end)->GetBottomY (at, -1);
        const int groupStart = i;
        // The index moves on before the area test, because the continue below would otherwise meet
        // the same group again without end. That continue also comes before PushFont, which keeps
        // the font stack balanced.
        i = last + 1;
        if (bottom < area.getY() || top > area.getBottom())
            continue;
        // The thickness follows the staff's scale but never falls below half a unit, so the line
        // stays visible at small zoom.
        const float t = std::max (0.5f, first->ScaleToView (at, unit));
        artist.SetColour (juce::Colours::black);
        // The barline shapes and repeat dots measure their glyphs in the staff's music font.
        artist.PushFont();
        artist.SetMusicFont ((int32_t) first->ScaleToView (at, (float) FontTable().musicFont.size), -1);
        const float fx = (float) x;
        switch (kind)
        {
            case 5:
                artist.DrawStyledLine (fx, (float) top, fx, (float) bottom, 2, t);
                break;
            case 6:
                // This kind is an invisible barline: it appears as a styled line while invisibles
                // are shown on the screen, and leaves no mark in output.
                if (score->GetShowInvisibles() && !DrawingForOutput())
                    artist.DrawStyledLine (fx, (float) top, fx, (float) bottom, 1, t);
                break;
            case 255:
            {
                const float s = (float) first->GetSpaceSize (at, 0);
                artist.DrawVLine (fx, (float) top - s, (float) top + s, t, 0);
                artist.DrawGlyph (fx, (float) top - s, Glyph::bracketTop);
                artist.DrawGlyph (fx, (float) top + s, Glyph::bracketBottom);
                break;
            }
            default:
                artist.DrawBarline (fx, (float) top, (float) bottom, kind, alignment, t);
                break;
        }
        // These four kinds are the repeats. Kinds 2 and 9 open one and have their dots to the
        // right of the line; 3 and 10 close one and have them to the left.
        if (kind == 2 || kind == 3 || kind == 9 || kind == 10)
        {
            float dx;
            if (kind == 2 || kind == 9)
                dx = artist.GetGlyphWidthF (Glyph::barlineReverseFinal) +
                     (alignment == 0 ? artist.GetGlyphWidthF (Glyph::barlineHeavy)
                                     : artist.GetGlyphWidthF (Glyph::barlineHeavy) / 2.0f);
            else
                dx = -artist.GetGlyphWidthF (Glyph::barlineFinal) -
                     (alignment != 2 ? artist.GetGlyphWidthF (Glyph::barlineHeavy) / 2.0f
                                     : artist.GetGlyphWidthF (Glyph::barlineHeavy)) -
                     artist.GetGlyphWidthF (Glyph::repeatDots);
            // The barline runs through the group in one stroke, but dots belong to each visible
            // staff and each of its sub-staves, so they are placed one by one.
            for (int st = groupStart; st <= last; ++st)
            {
                auto* staff = arr->GetAt (st);
                if (!staff->IsVisible())
                    continue;
                for (int sub = 0; sub < staff->GetSubStaffCount(); ++sub)
                {
                    const int space = staff->GetSpaceSize (at, sub);
                    // Dots in the two spaces around the middle line: the glyph's dots lie
                    // one and two spaces above its origin.
                    const float y = (float) staff->GetBaseY (at, sub) + (float) space * 1.5f;
                    // With a space of 8 the origin lies 12 below the base line, which puts the
                    // dots 4 below and 4 above it.
                    artist.DrawGlyph (fx + dx, y, Glyph::repeatDots);
                }
            }
        }
        artist.PopFont();
    }
}

void CBar::DrawMeters (CArtist& artist, int x, const TMeter& shown)
{
    auto* arr = line != nullptr ? line->GetStaffArray() : nullptr;
    if (arr == nullptr)
        return;
    const TStaffFrame at = FrameOf (*this);
    for (auto& staff : *arr)
    {
        // A staff must be visible, marked as drawn, and not set to hide its meter.
        if (!staff.IsVisible() || !staff.GetFlagA (CStaff::kDrawnBit) || staff.GetFlagB (CStaff::kHideMeterBit))
            continue;
        int centre = 0;
        if (shown.isHollywood())
        {
            // The large meter, placed by the values of the measure that shows it (the next
            // one for a meter before a system break).
            const CBar* owner = &shown == &meter ? this : score->GetBar (GetIndex() + 1);
            if (auto* cell = score->GetTrkBar (staff.GetIndex(), GetIndex()); cell != nullptr && owner != nullptr)
                DrawHollywoodMeter (artist, CCellItemContext (*cell), *owner, shown, x);
        }
        else
            for (int sub = 0; sub < staff.GetSubStaffCount(); ++sub)
                staff.DrawMeter (artist, at, x, sub, shown, centre);
    }
}

void CBar::DrawTimeRow (CArtist& artist)
{
    const TStaffFrame at = FrameOf (*this);
    if (score == nullptr || line == nullptr)
        return;
    const int pos = score->GetTimeCode().pos;
    // The total time at the end is independent of the row's position setting: it appears at the
    // last measure even when the row itself is off.
    const bool atEnd = score->GetTimeCode().atEnd != 0 && GetIndex() == score->GetBars().Count() - 1;
    if (pos == 0 && !atEnd && score->GetTimeCode().drawGrid == 0)
        return;
    auto* ref = line->GetStaff (CLine::kFirstVisible);
    if (ref == nullptr)
        return;
    // The row's offset counts from the base line, as the row's drag indicator does.
    const int y = ref->OffsetToY (at, ref->timeCodeVOffset, 0);
    artist.PushFont();
    const auto& font = score->GetScoreFont (kTimeCodeFontIndex);
    artist.SetFontDesc (font);
    // The size is raised to at least 1 before and after scaling, so a tiny font or zoom cannot
    // give a size of zero.
    artist.SetFontSize ((float) std::max (1, (int) ref->ScaleToView (at, (float) std::max<int> (font.size, 1))));
    const int e = (int) artist.fontSize;
    // With the grid on, the text moves up by one font size to leave the offset position to the
    // grid line. The grid's y, textY + e, is then the row's y again.
    const int textY = score->GetTimeCode().drawGrid != 0 ? y - e : y;
    const bool first = IsFirstOfSystem (*this);
    // Position 1 labels each measure and position 2 only the first of a system. The hide setting
    // concerns the score's first measure alone and does not affect the grid.
    if (!(score->GetTimeCode().hideFirst != 0 && GetIndex() == 0) && (pos == 1 || (pos == 2 && first)))
    {
        const auto text = FormatTimeCode (score->GetTimeCode().type, (double) score->GetTimeCode().frames, smpteTime);
        if (score->GetTimeCode().centerText != 0)
            artist.DrawTextCentred ((float) GetBarLeftX (*this) + 1, (float) textY, text);
        else
            artist.DrawText ((float) GetBarLeftX (*this) + 2, (float) textY, text);
    }
    if (atEnd)
        if (auto* lastStaff = line->GetStaff (CLine::kLastVisible))
            artist.DrawTextRight ((float) GetBarRightX (*this), (float) (lastStaff->GetBottomY (at, -1) + 5 * lastStaff->GetSpaceSize (at, 0)),
                                  FormatTimeCode (score->GetTimeCode().type, (double) score->GetTimeCode().frames, score->GetTotalTime()));
    if (score->GetTimeCode().drawGrid != 0)
    {
        const float gridY = (float) (textY + e);
        const float pen = ref->ScaleToView (at, score->GetFontType() == 1 ? 0.9f : 0.75f);
        artist.DrawHLine ((float) GetBarLeftX (*this), gridY, (float) GetBarRightX (*this), pen, 0);
        artist.SetFontSize ((float) e * 0.9f);
        artist.DrawNumber ((float) GetBarLeftX (*this) + 2, gridY + artist.fontSize + 2, GetIndex() + 1);
        artist.DrawVLine ((float) GetBarLeftX (*this), gridY - 5, gridY + 5, pen, 0);
        const auto area = GetBarSlotArea (*this, ref);
        if (auto* chart = GetBeatChart())
        {
            int16_t count = 0;
            // The chart's data follows the item header: a 16-bit pulse count, then records of 8
            // bytes each. The values are copied out because the bytes need not be aligned for
            // int16_t. A record too short for the count leaves it at 0, and no ticks are drawn.
            const auto* p = reinterpret_cast<const uint8_t*> (chart) + kBarItemHeaderSize;
            const int room = chart->size - kBarItemHeaderSize;
            if (room >= 2)
                std::memcpy (&count, p, 2);
            // At least 1, because the value is a divisor in the pulse loop.
            const int beat = std::max<int> (1, meter.beatClocks);
            // Pulse 0 is left out, as the tick at the left edge has been drawn already. The second
            // condition keeps a count that is too large from reading past the record: with 26
            // bytes of data, pulses 1 and 2 fit (18 and 26), and pulse 3 would need 34.
            for (int i = 1; i < count && 2 + (i + 1) * 8 <= room; ++i)
            {
                int16_t pulse[4];
                std::memcpy (pulse, p + 2 + i * 8, 8);
                // Only pulses on a beat get a tick. With 480 clocks to the beat, a pulse at 240 is
                // passed over and one at 960 is marked.
                if (pulse[3] % beat == 0)
                {
                    const float px = (float) SlotToX (pulse[0], area);
                    artist.DrawVLine (px, gridY - 5, gridY + 5, pen, 0);
                }
            }
        }
        // Tempo values on the tempo line, alternating below and above where they crowd.
        const float gap = (float) e * 0.75f;
        // A value far to the left, so that the first tempo never counts as crowded.
        float prevEnd = -1.0e9f;
        int alternate = 0;
        for (auto* i = Items().FirstLive(); i != nullptr; i = Items().NextLive (i))
        {
            if (i->type != CTempo::kType)
                continue;
            const auto& tempoItem = *static_cast<const CTempo*> (i);
            const float tx = (float) SlotToX (ClockToSlot (tempoItem.clock, false), area);
            // The displayed value is kept in hundredths: 12000 stands for a tempo of 120.
            const auto text = juce::String ((double) tempoItem.displayedValue / 100.0, 0);
            float ty = (float) (textY - e);
            // A text is crowded when it starts less than a gap after the end of the one before.
            // Crowded texts go down first, then up, in turn, and the first one with enough room
            // returns to the normal height and restarts the turn. Only the previous text is
            // compared, so this relies on the items coming in clock order.
            if (tx < prevEnd + gap)
            {
                ty += (alternate % 2 == 0) ? gap : -gap;
                ++alternate;
            }
            else
                alternate = 0;
            artist.DrawText (tx, ty, text);
            prevEnd = tx + (float) artist.GetTextWidth (text);
        }
    }
    artist.PopFont();
}

void CBar::DrawRightBarline (CArtist& artist)
{
    const TStaffFrame at = FrameOf (*this);
    const int last = score->GetBars().Count() - 1;
    // A multi-measure group shows the barline of its last measure. A group of 4 starting at index
    // 10 takes it from index 13; an amount of 0 or 1 stays on this measure, and the clamp holds
    // the index inside the score.
    const int gIndex = std::clamp (GetIndex() + std::max<int> (0, multiBarAmount - 1), 0, last);
    auto& g = score->GetBars()[gIndex];
    // The closing barline replaces only a plain one; a type set on the last measure itself is
    // kept.
    if (gIndex == last && g.rightType == 0 && score->GetDoubleBarAtEnd())
    {
        DrawBarline (artist, GetBarRightX (*this), 4, 2);
        return;
    }
    auto* next = score->GetBar (gIndex + 1);
    // Inside a system a plain right barline gives way to the next measure's left barline, as both
    // would fall on the same x. The exception is a start repeat behind a meter or key: Draw puts
    // that one after the signatures, so the boundary itself still needs this line.
    if (!IsLastOfSystem (g) && lineBreak == 0 && next != nullptr)
        if ((rightType == 0 || rightType == 1) && next->leftType != 0)
        {
            const bool nextHeader = next->meterWidth != 0 || next->keySigWidth != 0;
            if (!(nextHeader && next->HasStartRepeat()))
                return;
        }
    // Score-wide winged repeats change the shape at drawing time only; the stored type stays 3.
    // Draw does the same for start repeats, turning 2 into 9.
    int kind = g.rightType;
    if (kind == 3 && score->GetWingedRepeats())
        kind = 10;
    int x = GetBarRightX (*this);
    // Before a start repeat in the same system the barline moves two scaled units to the right.
    if (!IsLastOfSystem (*this) && next != nullptr && next->HasStartRepeat())
        if (auto* st = line->GetStaff (CLine::kFirstVisible))
            x += (int) (2.0f * st->ScaleToView (at, 1.0f));
    DrawBarline (artist, x, kind, 2);
    if (DrawingForOutput())
        return;
    // Layout marks above the first visible staff (screen only), through the renderer
    // being drawn into.
    auto* top = line->GetStaff (CLine::kFirstVisible);
    if (top == nullptr)
        return;
    const float u = top->ScaleToView (at, 1.0f);
    const int my = (int) ((float) top->GetTopY (at, 0) - 20.0f * u);
    const float t = std::max (0.5f, top->ScaleToView (at, 0.75f));
    // DrawBarMarker takes no artist, so the current renderer is swapped for the length of the
    // marks. The scope object puts the old one back on each way out.
    auto* previous = Render().current;
    Render().current = &artist;
    ScopeExit back ([previous] { Render().current = previous; });
    // The flag is read from the system's first measure and applies to the whole system. It takes
    // precedence over this measure's own line break, whose mark shows only in systems without it.
    if (auto* firstBar = line->GetFirstBar(); firstBar != nullptr && firstBar->makeSystem != 0)
    {
        if (IsFirstOfSystem (*this))
            DrawBarMarker (GetBarLeftX (*this), my, u, 1, t);
        DrawBarMarker (x, my, u, IsLastOfSystem (*this) ? 4 : 2, t);
    }
    else if (lineBreak != 0)
        DrawBarMarker (x, my, u, lineBreak == 1 ? 7 : 4, t);
    if (GetFlag (kLocked))
    {
        // The lock mark is set further left of the wider barlines: 6 units for a plain one, 12 for
        // the other types and for type 1 at the end of a system.
        const int off = rightType == 0 ? 6 : rightType == 1 ? (IsLastOfSystem (*this) ? 12 : 6) : 12;
        DrawBarMarker (x - (int) ((float) off * u), top->GetTopY (at, 0) + top->GetSpaceSize (at, 0) / 2, u, 8, t);
    }
}

void CBar::DrawCells (CArtist& artist, const TDrawContext& view)
{
    artist.SetColour (juce::Colours::black);
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        auto* staff = line->GetStaff (t);
        auto* cell = score->GetTrkBar (t, GetIndex());
        if (staff == nullptr || cell == nullptr || !staff->IsVisible())
            continue;
        cell->Draw (artist, view);
    }
    // Items carried over are drawn once per system, by its first measure and after that measure's
    // own cells. Measure 0 has nothing before it, and DrawCarriedItems relies on that when it
    // reads the measure before.
    if (IsFirstOfSystem (*this) && GetIndex() > 0)
        DrawCarriedItems (artist);
}

void CBar::DrawCarriedItems (CArtist& artist)
{
    const int f = GetIndex();
    const int systemIndex = line->GetIndex();
    const bool showHidden = HiddenShown (*score);
    for (int p = f - 1; p >= 0; --p)
    {
        auto& prev = score->GetBars()[p];
        // The stored reach spares a look at the items of measures that end too early. With a reach
        // of 2, measure 5 is passed over for a system starting at 8 but searched for one starting
        // at 7. A reach smaller than an item's real span would make its continuation disappear.
        if (p + prev.maxCrossBar < f)
            continue;
        for (int t = 0; t < score->GetTracks().Count(); ++t)
        {
            auto* cell = score->GetTrkBar (t, p);
            if (cell == nullptr)
                continue;
            // The measure's own items belong to no track, so they are handled along with the first
            // track only; otherwise they would be drawn once per track.
            if (t == 0)
                for (auto* i = prev.Items().FirstLive(); i != nullptr; i = prev.Items().NextLive (i))
                    if (i->type != ItemType::kBeatChart && i->type != ItemType::kBarNumber &&
                        (!i->IsHidden() || showHidden))
                        prev.DrawCarriedItem (artist, *i, systemIndex);
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type != ItemType::kTie && (!i->IsHidden() || showHidden))
                    prev.DrawCarriedItem (artist, *i, systemIndex);
        }
    }
    // Ties from the measure before reaching into this one continue at the system start:
    // each draws its piece of the following system in the context of this measure.
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        auto* cell = score->GetTrkBar (t, f - 1);
        auto* staff = line->GetStaff (t);
        if (cell == nullptr || staff == nullptr || !staff->IsVisible())
            continue;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        {
            if (i->type != ItemType::kTie || i->Ops().GetBarSpan (*i, kUnplacedContext) != 1)
                continue;
            // The count tells the tie that it is drawn one system after its start. It must return
            // to 0 after each tie, or later items would be drawn as continuations.
            PageDrawState().systemsPassed = 1;
            ScopeExit leave ([] { PageDrawState().systemsPassed = 0; });
            const CCellItemContext itemContext (MeasurePlaces (*this, line, staff));
            // Recorded as the tie of the measure that holds it, as its first piece is.
            const TDrawTagScope tag (artist, {EDrawKind::tie, EDrawKind::other, ++artist.drawnItems, f - 1});
            i->Ops().DrawSegment (*i, artist, false, itemContext);
        }
    }
}

bool CBar::InCarriedSystem (CBarItem& item, int systemIndex, int track, const std::function<bool()>& inSystem)
{
    if (score == nullptr || line == nullptr)
        return false;
    const int first = GetIndex();
    const int lastBar = score->GetBars().Count() - 1;
    // The span is held inside the score and to at most 1023 measures, so that first + n is a valid
    // index. A span of 0 has nothing to carry on.
    const int n = std::clamp (item.Ops().GetBarSpan (item, kUnplacedContext), 0, std::min (1023, lastBar - first));
    if (n <= 0)
        return false;
    auto& endBar = score->GetBars()[first + n];
    // An item that ends in its own system, or in a measure that has no system yet, does not carry
    // on.
    if (endBar.line == line || endBar.line == nullptr)
        return false;

    // The measures from the start are moved system by system for the walk; every one of
    // these changes is put back when the walk ends, however it ends, so that drawing
    // leaves the document as it found it.
    struct TSaved
    {
        int32_t x, w;
        CLine* l;
    };
    std::vector<TSaved> saved ((size_t) n + 1);
    for (int k = 0; k <= n; ++k)
    {
        auto& b = score->GetBars()[first + k];
        saved[(size_t) k] = {b.xPos, b.width, b.line};
    }
    // Declared after the saved values, so it runs before they are destroyed. It also resets the
    // count of systems passed, on the early ways out as well.
    ScopeExit restore ([&]
                       {
                           for (int k = 0; k <= n; ++k)
                           {
                               auto& b = score->GetBars()[first + k];
                               b.xPos = saved[(size_t) k].x;
                               b.width = saved[(size_t) k].w;
                               b.line = saved[(size_t) k].l;
                           }
                           PageDrawState().systemsPassed = 0;
                       });
    CLine* current = line;
    int h = 0;
    while (current != nullptr && current != endBar.line)
    {
        // The walk needs each system in turn, since the shift is built up from one to the next. A
        // missing system or one without measures ends it with false.
        auto* next = score->GetLine (current->GetIndex() + 1);
        if (next == nullptr || next->GetFirstBar() == nullptr)
            break;
        // The shift keeps a measure's distance from the system's end. With a system from 100 to
        // 1100 and the next starting at 100, h becomes 1000: a measure at 900, which was 200
        // before the end, moves to -100, again 200 before the next system's start.
        h += current->xPos + current->width - next->GetFirstBar()->xPos;
        for (int k = 0; k <= n; ++k)
        {
            auto& b = score->GetBars()[first + k];
            if (b.line == current)
            {
                b.xPos = saved[(size_t) k].x - h;
                // Linking the measure to the next system also makes the following step pick it up
                // again, so the start of a long item travels along through several systems.
                b.line = next;
            }
        }
        ++PageDrawState().systemsPassed;
        current = next;
        // This test comes before the loop condition is checked again, so the system in which the
        // item ends can be the one asked for.
        if (current->GetIndex() != systemIndex)
            continue;
        const auto* staff = current->GetStaff (track);
        if (staff == nullptr || !staff->IsVisible())
            break;
        // The callback runs while the measures are still moved; they are put back only after its
        // answer is known. It must therefore not keep positions for later use.
        return inSystem();
    }
    return false;
}

void CBar::DrawCarriedItem (CArtist& artist, CBarItem& item, int systemIndex)
{
    auto* cell = CellHolding (*this, item);
    if (cell == nullptr)
        return;
    // The walk has moved the cell's measure into the later system: the cell's own objects
    // are those of the system it is drawn in.
    InCarriedSystem (item, systemIndex, cell->track,
                     [&]
                     {
                         // Built inside the callback, so that the context is made while the cell's
                         // measure belongs to the later system.
                         const CCellItemContext itemContext (*cell);
                         // A cell's item is recorded as the kind its cell draws it as.
                         DrawItem (artist, item, itemContext,
                                   cell->Items().Contains (&item) ? CellItemDrawKind (item.type)
                                                                  : MeasureItemDrawKind (item.type));
                         return true;
                     });
}

void CBar::DrawMeasureItems (CArtist& artist)
{
    auto* staff = line->GetStaff (CLine::kFirstVisible);
    const CCellItemContext itemContext (MeasurePlaces (*this, line, staff));
    // A hidden measure still shows its items of types 48 and 49, which are among the jump and
    // ending items, and nothing else of its own.
    if (GetFlag (kHidden))
    {
        for (auto* i = Items().FirstLive(); i != nullptr; i = Items().NextLive (i))
            if (i->type == 48 || i->type == 49)
                DrawItem (artist, *i, itemContext);
        return;
    }
    const bool showHidden = HiddenShown (*score);
    // A pickup measure drops a bar number of show type 2, except when it closes a repeat.
    const bool pickupRule = GetFlag (kPickup) && rightType != 3 && rightType != 10;
    bool ownNumber = false;
    for (auto* i = Items().FirstLive(); i != nullptr; i = Items().NextLive (i))
    {
        if (i->type == ItemType::kBeatChart)
            continue;
        if (i->type == ItemType::kBarNumber)
        {
            // Noted before the pickup test, so that a number suppressed here still counts as the
            // measure's own and is not replaced by another measure's at the end.
            ownNumber = true;
            if (pickupRule && IsPickupHiddenNumber (*i))
                continue;
        }
        if (i->IsHidden() && !showHidden)
            continue;
        // Hidden items that are shown are grey. Black has to be set again afterwards, because the
        // items that follow do not get a colour from this loop.
        if (i->IsHidden())
            artist.SetColour (juce::Colour (0xffa0a0a0));
        DrawItem (artist, *i, itemContext);
        if (i->IsHidden())
            artist.SetColour (juce::Colours::black);
    }
    // The chart was left out of the loop because it depends on the measure's flag. It is drawn
    // over the other items, on the screen only, and not in a measure that starts a multi-measure
    // group.
    if (GetFlag (kShowBeatChart) && !DrawingForOutput() && multiBarAmount == 0)
        if (auto* chart = GetBeatChart())
            DrawItem (artist, *chart, itemContext);
    // A measure without a number item may borrow the one of the measure its bar field refers to,
    // drawn at this measure's place. This is left out when a multi-measure rest was drawn among
    // this measure's cells, as Draw clears that flag just before them.
    if (!ownNumber && !ScoreDrawing().multiRestDrawn && bar >= 0 && bar != GetIndex())
        if (auto* other = score->GetBar (bar))
            if (auto* number = other->GetBarNumber())
                if (!(pickupRule && IsPickupHiddenNumber (*number)))
                    DrawItem (artist, *number, itemContext);
}

void CBar::DrawCourtesySignatures (CArtist& artist)
{
    const TStaffFrame at = FrameOf (*this);
    const int last = score->GetBars().Count() - 1;
    if (GetIndex() >= last)
        return;
    const bool breakAfter = IsLastOfSystem (*this);
    // A hidden measure in the middle of a system announces nothing, but at a system break the
    // change must still be announced.
    if (GetFlag (kHidden) && !breakAfter)
        return;
    // The room that the right barline takes, in hundredths of a space. It matters only inside a
    // system, where the naturals end before the line: a repeat with 150 and a space of 8 moves
    // them 12 units to the left.
    int r = 0;
    switch (rightType)
    {
        case 1: r = 50; break;
        case 4:
        case 7: r = 100; break;
        case 2:
        case 3:
        case 9:
        case 10: r = 150; break;
        default: break;
    }
    int widest = 0;
    auto* next = score->GetBar (GetIndex() + 1);
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        auto* track = score->GetTrack (t);
        auto* staff = line->GetStaff (t);
        auto* cell = score->GetTrkBar (t, GetIndex() + 1);
        if (track == nullptr || staff == nullptr || cell == nullptr || !staff->IsVisible())
            continue;
        if ((track->drawFlags & (1 << 3)) == 0)
            continue;
        const int s = staff->GetSpaceSize (at, 0);
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        {
            if (i->type != CKeySig::kType)
                continue;
            const auto& k = *static_cast<const CKeySig*> (i);
            // Only key changes that ask for a warning are taken, and items that are courtesy keys
            // themselves are left out.
            if ((k.flags & CKeySig::kWarning) == 0 || (k.flags & CKeySig::kCourtesy) != 0)
                continue;
            const bool before = (k.flags & CKeySig::kBeforeBar) != 0 && (k.flags & CKeySig::kDontShow) == 0;
            // Inside a system the key is announced only when its item asks for the part before the
            // barline and is not set to stay unseen. At a break the warning flag is enough.
            if (!before && !breakAfter)
                continue;
            const int x = breakAfter ? GetBarRightX (*this) + s : GetBarRightX (*this) - r * s / 100;
            const int sub = std::clamp<int> (k.GetStaff(), 0, staff->GetSubStaffCount() - 1);
            if ((k.flags & CKeySig::kOpaque) != 0)
            {
                // An opaque key clears its background, which wipes out the staff lines too, so
                // they are drawn again over the same stretch. With 3 accidentals and a space of 8
                // the patch is 32 wide and starts 2 units left of x.
                const int w = (CKeySig::AccidentalCount (k.Key()) + 1) * s;
                artist.FillBackgroundRect (Rect (x - s / 4, staff->GetTopY (at, sub), w, staff->GetHeight (at, sub)));
                staff->DrawLinesBetween (artist, at, x - s / 4, x - s / 4 + w);
            }
            // In the staff's music font, whatever the drawing before left set.
            artist.SetMusicFont ((int32_t) staff->ScaleToView (at, (float) FontTable().musicFont.size), -1);
            const int cancel = k.CancelType();
            // At a system break the whole courtesy key stands after the system; inside a
            // system only the cancelling naturals stand before the barline, ending at x
            // (the key itself is drawn by its item after the barline).
            const int w = staff->DrawKeySignature (artist, at, x, k.Key(), k.PrevKey(), staff->GetClef (sub), cancel,
                                                   breakAfter ? 2 : 0, !breakAfter, sub, -1);
            // Widths are compared in whole spaces of their own staff, plus one, so that staves of
            // different size can be measured together. A width of 20 at a space of 8 counts as 3.
            widest = std::max (widest, s > 0 ? w / s + 1 : 0);
        }
    }
    if (next != nullptr && breakAfter && next->meter.showAtBreaks())
    {
        auto* ref = line->GetStaff (CLine::kFirstVisible);
        const int s = ref != nullptr ? ref->GetSpaceSize (at, 0) : 8;
        // The meter stands to the right of the widest key on the visible staves, so that it lines
        // up across them. With a widest of 3 and a space of 8 that is 24 units plus half a space,
        // then the measure's own offset.
        int x = GetBarRightX (*this) + widest * s + (widest > 1 ? s / 2 : 0) + Scaled (*this, warningMeterOffset);
        // The next measure's meter is passed by reference, not as a copy, because DrawMeters tells
        // the owner of a large meter by its address.
        DrawMeters (artist, x, next->meter);
    }
}

void CBar::DrawLoopBand (CArtist& artist)
{
    const TStaffFrame at = FrameOf (*this);
    const int b = GetIndex();
    if (b < score->GetLoopStartBar() || b > score->GetLoopEndBar())
        return;
    // The start measure has the band only when the loop begins at its first clock, and the end
    // measure only when the loop goes past clock 0. A loop from measure 3, clock 480, to measure
    // 6, clock 0, covers measures 4 and 5. A loop within one measure passes both tests.
    if (b == score->GetLoopStartBar() && score->GetLoopStartClock() != 0 && b != score->GetLoopEndBar())
        return;
    if (b == score->GetLoopEndBar() && score->GetLoopEndClock() < 1 && b != score->GetLoopStartBar())
        return;
    auto* top = line->GetStaff (CLine::kFirstVisible);
    if (top == nullptr)
        return;
    const float u = top->ScaleToView (at, 6.0f / 4.0f);
    const float y = (float) top->GetTopY (at, 0) - 3.0f * u;
    const auto area = GetBarSlotArea (*this, top);
    artist.SetColour (juce::Colour (0xffe8c36a));
    // A loop within one measure is shown as a short mark at its start clock instead of a band.
    if (b == score->GetLoopStartBar() && b == score->GetLoopEndBar())
    {
        const float x = (float) SlotToX (ClockToSlot (score->GetLoopStartClock(), false), area);
        artist.FillRect (x - u / 2.0f, y, u, 2.0f * u);
    }
    else
    {
        float left = (float) GetBarLeftX (*this) - (IsLastOfSystem (*this) ? 0.0f : u / 2.0f);
        const float right = (float) GetBarRightX (*this);
        // Only the outer measures of the loop have rounded corners; those between are square, so
        // that neighbouring bands run together.
        artist.FillRoundRectF (left, y, right - left, 2.0f * u,
                               (b == score->GetLoopStartBar() || b == score->GetLoopEndBar()) ? u / 2.0f : 0.0f);
    }
    artist.SetColour (juce::Colours::black);
}

void CBar::Draw (CArtist& artist, const TDrawContext& view)
{
    if (score == nullptr || line == nullptr || line->GetStaffArray() == nullptr)
        return;
    auto& state = PageDrawState();
    // While MIDI data is edited the beat chart is drawn first, beneath the rest. Saving and
    // restoring the state keeps its settings from reaching the drawing that follows.
    if (ScoreDrawing().midiDataEditing)
        if (auto* chart = GetBeatChart())
        {
            artist.SaveState();
            // Drawn outside any cell: the least context.
            const CItemContext noCell;
            DrawItem (artist, *chart, noCell);
            artist.RestoreState();
        }
    if (state.showLoop && !Printing())
        DrawLoopBand (artist);
    DrawTimeRow (artist);
    if (GetFlag (kShowMeter))
        DrawMeters (artist, GetSignatureStartX(), meter);
    artist.SetColour (juce::Colours::black);
    if (leftType != 0)
    {
        int x = GetBarLeftX (*this);
        // With a meter or key at the start the left barline stands after them, so that a repeat
        // opens right before the music; otherwise it stands on the measure's edge.
        if (meterWidth != 0 || keySigWidth != 0)
            x += Scaled (*this, meterWidth) + Scaled (*this, keySigWidth) + Scaled (*this, signatureGap);
        const int kind = leftType == 2 && score->GetWingedRepeats() ? 9 : leftType;
        auto* prev = score->GetBar (GetIndex() - 1);
        // A left barline of type 1 is left out inside a system when the previous measure has a
        // special right barline, which already marks the boundary. Other types are drawn in any
        // case.
        if (IsFirstOfSystem (*this) || leftType != 1 || prev == nullptr || prev->rightType == 0
            || prev->rightType == 1)
            DrawBarline (artist, x, kind, 0);
    }
    // The measures inside a multi-measure group can be hidden, and then have no barline of their
    // own. The one that starts the group draws it even when hidden.
    if (multiBarAmount > 0 || !GetFlag (kHidden))
        DrawRightBarline (artist);
    // Cleared before the cells, since DrawMeasureItems reads the flag to decide about a borrowed
    // bar number. A value left from another measure would suppress that number.
    ScoreDrawing().multiRestDrawn = false;
    DrawCells (artist, view);
    DrawMeasureItems (artist);
    if (GetFlag (kHasWarning))
        DrawCourtesySignatures (artist);
}

void CBar::DrawLight (CArtist& artist)
{
    if (score == nullptr || line == nullptr || line->GetStaffArray() == nullptr)
        return;
    // Each cell and the ending install their own context.
    DrawOverlappingItems (artist);
    DrawEndingInRect (artist);
}

void CBar::DrawEndingInRect (CArtist& artist)
{
    if (score == nullptr || line == nullptr)
        return;
    auto* ending = GetEnding();
    if (ending == nullptr)
        return;
    const int lastIndex =
        std::clamp (GetIndex() + ending->Ops().GetBarSpan (*ending, kUnplacedContext), 0, score->GetBars().Count() - 1);
    // When the ending leaves the system, the system's full width is added to this measure's left
    // edge. That can go beyond the real end but not fall short of it, so the ending is drawn once
    // too often rather than missed.
    const int right = score->GetBars()[lastIndex].line == line ? GetBarRightX (score->GetBars()[lastIndex])
                                                          : GetBarLeftX (*this) + (int) PageToView (score, (float) line->width);
    const auto area = RepaintArea (artist);
    if (right < area.getX() || GetBarLeftX (*this) > area.getRight())
        return;
    auto* staff = line->GetStaff (CLine::kFirstVisible);
    const CCellItemContext itemContext (MeasurePlaces (*this, line, staff));
    DrawItem (artist, *ending, itemContext);
}

void CBar::DrawOverlappingItems (CArtist& artist)
{
    const TStaffFrame at = FrameOf (*this);
    if (score == nullptr || line == nullptr || GetFlag (kHidden))
        return;
    const auto area = RepaintArea (artist);
    const bool multiStart = multiBarAmount > 0;
    const bool showHidden = HiddenShown (*score);
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        auto* cell = score->GetTrkBar (t, GetIndex());
        auto* staff = line->GetStaff (t);
        if (cell == nullptr || staff == nullptr || !staff->IsVisible())
            continue;
        const CCellItemContext itemContext (*cell);
        const int grow = (int) staff->ScaleToView (at, 6.0f);
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        {
            // Symbols, page texts, slurs, texts, barres and images can reach beyond their
            // measure; a multi-measure rest start keeps page texts, tempo marks and texts.
            const int ty = i->type;
            const bool reaches = multiStart
                                     ? (ty == ItemType::kPageText || ty == CTempo::kType || ty == ItemType::kText)
                                     : (ty == ItemType::kSymbol || ty == ItemType::kPageText || ty == ItemType::kSlur ||
                                        ty == ItemType::kText || ty == ItemType::kBarre || ty == ItemType::kPicture ||
                                        ty == ItemType::kGraphicImage);
            if (!reaches)
                continue;
            // A hidden item that is selected is drawn even when invisibles are off.
            if (i->IsHidden() && !showHidden && !i->IsSelected())
                continue;
            TRect b;
            i->Ops().GetBounds (*i, b, itemContext);
            // The bounds are widened by 6 scaled units on each side, so an item that just misses
            // the area is still drawn.
            if (!b.expanded (grow).intersects (area))
                continue;
            DrawItem (artist, *i, itemContext);
        }
    }
}

int CLine::HitTestMeter (juce::Point<int> p, int& barOut, int& partOut) const
{
    // The result is the index of the staff hit, or -1. The two output values are written only on a
    // hit, so callers must not read them after -1.
    if (!staves || score == nullptr)
        return -1;
    const TStaffFrame at (*this);
    for (int b = firstBar; b < firstBar + numBars; ++b)
    {
        const CBar* bar = score->GetBars().GetAt (b);
        if (bar == nullptr)
            break;
        if (bar->GetFlag (CBar::kHidden))
            continue;
        // The system's opening meter stands where the staves draw it, after the clef and
        // key (DrawStartSignatures); a change within the system after the measure's key.
        const bool start = b == firstBar && meterWidth > 0;
        const bool change = bar->GetFlag (CBar::kShowMeter) && bar->GetMeterWidth() != 0;
        if (!start && !change)
            continue;
        const int x = start ? StartMeterX (*this) : bar->GetSignatureStartX();
        // At least one unit wide, so a meter whose width rounds to zero can still be hit. The
        // range includes x but not x + w.
        const int w = std::max (1, start ? (int) PageToView (score, (float) meterWidth) : Scaled (*bar, bar->GetMeterWidth()));
        if (p.x < x || p.x >= x + w)
            continue;
        // Staves are tested from the top down and the first match wins. Where the strip above a
        // staff overlaps the staff before it, the upper staff is therefore the one hit.
        for (int i = 0; i < staves->Count(); ++i)
        {
            const auto& staff = *staves->GetAt (i);
            // Staves that do not show the meter cannot be hit. For the opening meter a staff must
            // also have the flag to show it, which a change within the system does not require.
            if (!staff.IsVisible() || staff.GetFlagB (CStaff::kHideMeterBit)
                || (start && !staff.GetFlagB (CStaff::kShowMeterBit)))
                continue;
            const int space = std::max (1, staff.GetSpaceSize (at, 0));
            const int top = staff.GetTopY (at, 0);
            // Part 2 is the strip of four spaces above the staff. With a space of 8 and the top at
            // 100 it covers y from 68 to 99.
            if (p.y >= top - 4 * space && p.y < top)
            {
                barOut = b;
                partOut = 2;
                return i;
            }
            for (int sub = 0; sub < staff.GetSubStaffCount(); ++sub)
            {
                const int t = staff.GetTopY (at, sub), bottom = staff.GetBottomY (at, sub);
                if (p.y < t || p.y > bottom)
                    continue;
                barOut = b;
                // Part 0 is the upper half and part 1 the lower, with the middle itself in the
                // lower. For a sub-staff from 100 to 132, y = 115 gives 0 and y = 116 gives 1.
                partOut = p.y < (t + bottom) / 2 ? 0 : 1;
                return i;
            }
        }
    }
    return -1;
}
} // namespace kantorel
