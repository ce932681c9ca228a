/*
 * Drags the parts of a measure's large meter and stores the result in that measure. BeginHollywood
 * checks the hit and saves the measure; each drag step converts pixels to quarter points, passes
 * the current values through Moved and writes them back. Releasing with Ctrl held also spreads the
 * dragged part's values to the score's settings and to every measure. Those settings are not among
 * the saved bars, so the task keeps and swaps them itself.
 */
#include "edit/HollywoodDrag.h"

#include "edit/EditState.h"
#include "edit/PagePane.h"
#include "items/Meter.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <utility>

namespace kantorel
{
CDragHollywood::TValues CDragHollywood::Moved (TValues v, int part, int dx, int dy, bool shift)
{
    if (part == 0 || part == 1)
    {
        // With Shift only the horizontal movement counts, and the offsets stay as they are.
        if (shift)
            v.width = std::clamp (v.width + dx, kHollywoodMinWidth, kHollywoodMaxWidth);
        else
        {
            v.xOffset = std::clamp (v.xOffset + dx, -kHollywoodMaxXOffset, kHollywoodMaxXOffset);
            // The numerator parts the numbers going up, the denominator going down.
            v.yOffset = std::clamp (v.yOffset + (part == 0 ? -dy : dy), 0, kHollywoodMaxYOffset);
        }
    }
    else if (part == 2 || part == 3)
    {
        int& gap = part == 2 ? v.topGap : v.bottomGap;
        gap = std::clamp (gap + (part == 2 ? -dy : dy), -kHollywoodMaxGap, kHollywoodMaxGap);
        // The other gap takes the same value, not the same movement: with gaps of 4 and 0,
        // dragging the top handle up by 2 makes both 6, if the limit allows it.
        if (shift)
            (part == 2 ? v.bottomGap : v.topGap) = gap;
    }
    return v;
}

CDragHollywood::TValues CDragHollywood::Read() const
{
    const auto* bar = score != nullptr ? score->GetBar (at.bar) : nullptr;
    // Without a measure the result is the struct's defaults, such as a width of 12.
    if (bar == nullptr)
        return {};
    const auto& h = bar->hollywood;
    return { h.width, h.xOffset, h.yOffset, h.topGapOffset, h.bottomGapOffset };
}

void CDragHollywood::Write (const TValues& v)
{
    if (auto* bar = score != nullptr ? score->GetBar (at.bar) : nullptr)
    {
        auto& h = bar->hollywood;
        h.width = (int16_t) v.width;
        h.xOffset = (int16_t) v.xOffset;
        h.yOffset = (int16_t) v.yOffset;
        h.topGapOffset = (int16_t) v.topGap;
        h.bottomGapOffset = (int16_t) v.bottomGap;
    }
}

bool CDragHollywood::BeginHollywood (CScore* s, const THollywoodHit& hit)
{
    if (s == nullptr || s->IsEmpty() || hit.part < 0 || hit.part > 3)
        return false;
    const auto* bar = s->GetBar (hit.bar);
    if (bar == nullptr || ! bar->meter.isHollywood() || s->GetLine (hit.line) == nullptr
        || s->GetTrkBar (hit.track, hit.bar) == nullptr)
        return false;
    // Only the pressed measure changes during the drag, so only it is saved here. The hit is
    // checked first, so a refused one opens no gesture.
    if (! BeginGesture (s, "Drag Hollywood Lines", nullptr, false) || ! SaveBars (hit.bar, hit.bar))
        return false;
    at = hit;
    pending = {};
    copied = false;
    repaintWholeView = true;
    return true;
}

void CDragHollywood::OnDrag (TGesture& g)
{
    auto* cell = score != nullptr ? score->GetTrkBar (at.track, at.bar) : nullptr;
    if (cell == nullptr)
        return;
    // Pixels to quarter points of the page; the remainder waits for the next step.
    const CCellItemContext ctx (*cell);
    // Pixels per quarter point: a page scale of 0.48 gives 2. The lower limit keeps the division
    // below from meeting zero.
    const float q = std::max (0.01f, ctx.GetPageScale() * 1200.0f / 72.0f / 4.0f);
    pending += g.step.toFloat() / q;
    // With q at 2, a step of 3 pixels makes 1.5: 1 is applied and 0.5 waits, so slow drags are not
    // lost to rounding. The cast truncates towards zero, so leftward and upward steps behave
    // alike.
    const int dx = (int) pending.x, dy = (int) pending.y;
    pending -= juce::Point<float> ((float) dx, (float) dy);
    if (dx == 0 && dy == 0)
        return;
    const auto before = Read();
    const auto after = Moved (before, at.part, dx, dy, EditState().shift);
    // At a limit nothing is written and the task is not marked as changed by this step.
    if (after == before)
        return;
    Write (after);
    SetChanged();
    if (g.pane != nullptr)
        g.pane->repaint();
}

void CDragHollywood::OnRelease (TGesture& g)
{
    if (! g.moved)
    {
        // A press without movement leaves the task marked as unchanged.
        SetChanged (false);
        return;
    }
    // The other measures are saved only now, before they are overwritten; if that fails, the
    // change stays with the dragged measure.
    if (EditState().ctrl && SaveBars (0, score->GetBars().Count() - 1))
    {
        // The values become the score's and every measure's: the numbers' three for the
        // numbers, the gap of a handle for that handle.
        const auto v = Read();
        // The old settings must be taken before SetHollywoodLines replaces them; the flag tells
        // Exchange that there is something to swap.
        savedLines = score->GetHollywoodLines();
        copied = true;
        auto lines = score->GetHollywoodLines();
        if (at.part == 0 || at.part == 1)
            lines.lineWidth = (int16_t) v.width, lines.lineXOffset = (int16_t) v.xOffset,
            lines.lineYOffset = (int16_t) v.yOffset;
        else if (at.part == 2)
            lines.topGap = (int16_t) v.topGap;
        else
            lines.bottomGap = (int16_t) v.bottomGap;
        score->SetHollywoodLines (lines);
        // Measures whose meter is not of the large kind receive the values too.
        for (auto& bar : score->GetBars())
        {
            auto& h = bar.hollywood;
            if (at.part == 0 || at.part == 1)
                h.width = lines.lineWidth, h.xOffset = lines.lineXOffset, h.yOffset = lines.lineYOffset;
            else if (at.part == 2)
                h.topGapOffset = lines.topGap;
            else
                h.bottomGapOffset = lines.bottomGap;
        }
    }
    SetChanged();
    SetRepaintAll();
}

void CDragHollywood::Exchange()
{
    if (copied && score != nullptr)
    {
        // The swap leaves the replaced settings in savedLines, so the next call reverses this one.
        // Without the Ctrl copy, only the base exchange runs.
        const auto shownLines = score->GetHollywoodLines();
        score->SetHollywoodLines (savedLines);
        savedLines = shownLines;
    }
    CDragTask::Exchange();
}
} // namespace kantorel
