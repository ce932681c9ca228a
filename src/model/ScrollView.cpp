// The scroll view: one embedded page holding one endless system in place of the page and
// system arrays; the heights of endings and jump marks after an import, and the numbers
// of the rehearsal marks.

#include "items/Ending.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/Text.h"
#include "model/Score.h"
#include "model/ScoreViewer.h"

#include <cstring>
#include <limits>

namespace kantorel
{
namespace
{
// The size test comes before the cast, because a record shorter than CEnding::kSize may not hold
// the jumpType read next. Both kinds of ending pass, so a caller that wants only first endings
// tests jumpType itself, as AlignJumpHeights does.
CEnding* AsEnding (CBarItem* item)
{
    if (item == nullptr || item->IsDeleted() || item->type != CEnding::kCode || item->size < CEnding::kSize)
        return nullptr;
    auto* e = static_cast<CEnding*> (item);
    return e->jumpType == CEnding::kFirstEnding || e->jumpType == CEnding::kFinalEnding ? e : nullptr;
}

CTextJumper* AsTextJump (CBarItem* item)
{
    if (item == nullptr || item->IsDeleted() || item->type != CTextJumper::kCode ||
        item->size < CTextJumper::kFixedSize)
        return nullptr;
    return static_cast<CTextJumper*> (item);
}

CText* AsRehearsalMark (CBarItem* item)
{
    if (item == nullptr || item->IsDeleted() || item->type != CText::kCode || item->size < (int) sizeof (CText))
        return nullptr;
    auto* t = static_cast<CText*> (item);
    return t->IsRehearsalMark() ? t : nullptr;
}

// The first ending (kind 9 or 10) of a measure.
CEnding* FirstEnding (CBar& bar)
{
    for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
        if (auto* e = AsEnding (i))
            return e;
    return nullptr;
}

// At least 1, so an ending with targetBar 0 still has its follow-up looked for in the next measure
// rather than in its own.
int SpanOf (const CJumper& j)
{
    return std::max<int> (j.targetBar, 1);
}
} // namespace

void CScore::InitScrollSystem (int tracks)
{
    scrollLine.InitAt (this, 0, 0, tracks);
    scrollPage.Init (this, 0, 0, 1);
}

// Adds the measure widths at the system's spacing to a fixed 4800 and the gap between the system's
// left edge and the first measure. bars[0].xPos must be current, so LayOutScrollSystem sets it
// before the call. The sum runs in 64 bits and is clamped to the 32-bit range, so a very long
// score cannot wrap to a negative width.
int CScore::CalcScrollWidth() const
{
    if (bars.IsEmpty())
        return 4800;
    const CLine* first = scrollView ? &scrollLine : lines.GetAt (0);
    const int s = first != nullptr && first->maxSpacing > 0 ? first->maxSpacing : 100;
    const int lineX = first != nullptr ? first->xPos : 0;
    int64_t total = 4800 + (bars[0].xPos - lineX);
    for (const auto& bar : bars)
    {
        int64_t w = 0;
        // Takes 300 per measure counted, up to ten: an amount of 4 gives 1200, one of 25 gives
        // 3000. This test comes before the hidden one, so such a measure adds its width even when
        // it is flagged hidden.
        if (bar.multiBarAmount > 0)
            w = std::min<int> (bar.multiBarAmount, 10) * 300;
        else if (bar.GetFlag (CBar::kHidden))
            continue;
        else
            w = (int64_t) bar.bcWidth + bar.headerWidth + bar.rightSpace;
        // Scales by 100 / s and rounds close to the nearest unit: a width of 1000 at spacing 150
        // gives (100000 + 74) / 150 = 667. A spacing of zero or less was replaced by 100 above, so
        // there is no division by zero.
        total += (w * 100 + s / 2 - 1) / s;
    }
    return (int) std::clamp<int64_t> (total, 0, std::numeric_limits<int32_t>::max());
}

// The order matters: the header width places the first measure, that place enters CalcScrollWidth,
// and the system has its width before Justify runs. On entering the scroll view this must follow
// MakeScrollCopy, which overwrites scrollLine.
void CScore::LayOutScrollSystem()
{
    scrollLine.score = this;
    scrollLine.firstBar = 0;
    scrollLine.numBars = bars.Count();
    // Every measure stands on it.
    Renumber();
    scrollLine.CalcHeaderSpace();
    // The width counts from where the first measure starts after the system's header,
    // as the justification below puts it.
    if (! bars.IsEmpty())
        bars[0].xPos = scrollLine.xPos + scrollLine.headerWidth;
    scrollLineWidth = CalcScrollWidth();
    scrollLine.width = GetPrintableWidth() + scrollLine.endHOffset - scrollLine.xPos;
    scrollLine.CalcStaffPositions();
    scrollLine.Justify();
}

void CScore::MakeScrollCopy()
{
    if (auto* page = pages.GetAt (0))
        page->AssignTo (scrollPage);
    if (auto* line = lines.GetAt (0))
        line->AssignTo (scrollLine);
    // Set again after the copy, so that both point at this score whatever AssignTo left in them.
    scrollPage.score = this;
    scrollLine.score = this;
}

// Does nothing when the state already matches. Entering needs a page, a system and at least one
// measure or track; without them the flag stays off, so a caller cannot take the switch for
// granted.
void CScore::SetScrollView (bool on, bool refresh)
{
    if (on == scrollView)
        return;
    const bool hasContent = !bars.IsEmpty() || !tracks.IsEmpty();
    if (!on)
    {
        // The page layout's first system takes over what the user changed in the scroll
        // view's staves.
        if (auto* line = lines.GetAt (0))
            for (int t = 0; t < tracks.Count(); ++t)
            {
                auto* staff = line->GetStaff (t);
                const auto* from = scrollLine.GetStaff (t);
                // A staff whose own index is not t does not belong to this track and is left
                // alone. The source staff gets the same test further down, but the clefs come from
                // the track and are set even when the scroll view has no matching staff.
                if (staff == nullptr || staff->GetIndex() != t)
                    continue;
                staff->SetClefAt (0, tracks[t].clef);
                if (tracks[t].trackType == 1 || tracks[t].trackType == 2)
                {
                    staff->SetClefAt (1, 1);
                    staff->SetClefAt (2, 1);
                }
                if (from != nullptr && from->GetIndex() == t)
                {
                    staff->slashSPos = from->slashSPos;
                    std::memcpy (staff->lyricOffsets, from->lyricOffsets, sizeof staff->lyricOffsets);
                    std::memcpy (staff->dynamicOffsets, from->dynamicOffsets, sizeof staff->dynamicOffsets);
                    std::memcpy (staff->chordVOffsets, from->chordVOffsets, sizeof staff->chordVOffsets);
                    staff->timeCodeVOffset = from->timeCodeVOffset;
                }
            }
        scrollView = false;
        current.scrollView = false;
        current.zoom = zoomPct;
        Renumber();
        UpdateBarStates();
    }
    else
    {
        if (!hasContent || pages.IsEmpty() || lines.IsEmpty())
            return;
        // The flag goes up before the layout because CalcScrollWidth picks its system by it: with
        // the flag still off it would read spacing and left edge from lines[0] instead of
        // scrollLine.
        scrollView = true;
        current.scrollView = true;
        current.zoom = scrollZoom;
        MakeScrollCopy();
        scrollPage.isBlank = 0;
        scrollPage.topLine = 0;
        scrollPage.numLines = 1;
        scrollLine.ShowAllStaves();
        scrollLine.firstBar = 0;
        scrollLine.numBars = bars.Count();
        Renumber();
        UpdateBarStates();
        // The staves and measures keep the places of the first page system until the one
        // system spans its staves across its width and spaces the measures one after another.
        LayOutScrollSystem();
    }
    // The page arrays keep the page layout while the scroll view is shown: relinking and
    // breaking them then would rebuild that layout from the scroll view's page metrics and
    // link the measures back to the page systems. They are relinked on the way back.
    if (hasContent && !scrollView)
    {
        RelinkLayout();
        // Breaking pages must not move a page item.
        CItemArray keep;
        const bool kept = pageItems.CopyTo (keep);
        BreakPages (refresh);
        if (kept)
        {
            keep.CopyTo (pageItems);
            pageItems.SetCount (keep.Count());
        }
    }
    if (refresh)
    {
        SetCurrent (current.track, current.bar, -1);
        if (auto* viewer = ScoreViewer())
            viewer->ShowPosition (current.track, current.bar, current.clock, current.slot);
    }
}

// Works in two passes whose order matters: the first settles the heights of the endings, the
// second lifts jump texts against them. The other way round, texts would be matched to heights
// that are about to change.
void CScore::AlignJumpHeights()
{
    const int barCount = bars.Count();
    for (int b = 0; b < barCount; ++b)
    {
        auto& items = bars[b].Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            auto* first = AsEnding (i);
            if (first == nullptr || first->jumpType != CEnding::kFirstEnding)
                continue;
            // The measure right after the first ending: one that starts at measure 4 and covers 2
            // has its follow-up in measure 6. Past the end of the score there is nothing to align
            // with.
            const int next = b + SpanOf (*first);
            if (next >= barCount)
                continue;
            auto* second = FirstEnding (bars[next]);
            if (second == nullptr || second == first)
                continue;
            const auto* lineA = bars[b].GetLine();
            const auto* lineB = bars[next].GetLine();
            if (lineA != nullptr && lineA == lineB)
            {
                const auto h = std::max (first->vOffset, second->vOffset);
                first->vOffset = second->vOffset = h;
            }
            else if (lineA != nullptr && lineB != nullptr && lineB->firstBar != next)
            {
                // The first ending runs on into the follow-up's system, so its piece there gets
                // its own height. From system 2 to system 3, k is 1, and a follow-up at 1000 sets
                // entry 1 to 600. When the follow-up opens its system, the first ending has no
                // piece on it and nothing is set.
                const int k = lineB->GetIndex() - lineA->GetIndex();
                if (k >= 0 && k < (int) std::size (first->lineVOffsets))
                    first->lineVOffsets[k] = (int16_t) (second->vOffset - 400);
            }
        }
    }
    for (int b = 0; b + 1 < barCount; ++b)
    {
        // The last measure of a system is skipped, since its neighbour stands on another system:
        // with firstBar 8 and numBars 4 that is measure 11.
        const auto* line = bars[b].GetLine();
        if (line != nullptr && b == line->firstBar + line->numBars - 1)
            continue;
        auto& items = bars[b].Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            auto* mark = AsTextJump (i);
            if (mark == nullptr || mark->jumpType < CJumper::kToCoda || mark->jumpType > CJumper::kDCalFine)
                continue;
            auto& nextItems = bars[b + 1].Items();
            for (auto* j = nextItems.FirstLive(); j != nullptr; j = nextItems.NextLive (j))
            {
                int height = std::numeric_limits<int>::min();
                if (auto* e = AsEnding (j); e != nullptr && e->jumpType == CEnding::kFirstEnding)
                    height = e->vOffset - 200;
                else if (auto* coda = AsTextJump (j); coda != nullptr && coda->jumpType == CJumper::kCoda)
                    height = coda->textVOffset;
                // Marks are only raised, so among several candidates the highest wins. An ending
                // at 1100 asks for 900: a mark at 700 goes up to 900, one at 950 stays.
                if (height != std::numeric_limits<int>::min() && mark->textVOffset < height)
                    mark->textVOffset = (int16_t) std::min (height, 32767);
            }
        }
    }
}

// One count runs through the score in measure order, with a measure's overlay taken before its
// items. With a null task the marks are renumbered without saving any measure.
void CScore::RenumberRehearsalMarks (CUndoEntry* task)
{
    int count = 0;
    const auto number = [&count] (CText& mark)
    {
        if (mark.sequenceStart == -1)
            return;
        // Numbers are zero-based and a positive start restarts the count: starts of 0, 0, 5, 0
        // give 0, 1, 4, 5. A mark with start -1 returned above, keeping its number and using none
        // up.
        mark.sequenceNumber = (int16_t) (mark.sequenceStart > 0 ? mark.sequenceStart - 1 : count);
        count = mark.sequenceNumber + 1;
    };
    for (int b = 0; b < bars.Count(); ++b)
    {
        auto& bar = bars[b];
        if (bar.overlay != nullptr)
            if (auto* mark = AsRehearsalMark (const_cast<CBarItem*> (static_cast<const CBarItem*> (bar.overlay))))
                number (*mark);
        bool saved = false;
        auto& items = bar.Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (auto* mark = AsRehearsalMark (i))
            {
                if (task != nullptr && !saved)
                {
                    // Saving copies the measure; the buffer itself stays where it is.
                    task->SaveBar (b);
                    saved = true;
                }
                number (*mark);
            }
    }
}
} // namespace kantorel
