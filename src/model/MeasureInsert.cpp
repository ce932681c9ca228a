// Structure edits of the layout skeleton: inserting and deleting measures, systems and
// pages. Each changes the arrays and the counts of pages and systems; the renumbering
// re-derives the indices, last flags and back references from those counts.

#include "model/Score.h"

#include "items/PageText.h"
#include "model/Line.h"
#include "model/StructureEdits.h"

#include <algorithm>
#include <limits>

namespace kantorel
{
namespace
{
struct TLineShape
{
    int hOffset = 0, vOffset = 0, nameOffset = 0, numBars = 1;
};

// Moves the page items from page `from` on by delta pages.
void ShiftPageItems (CScore& s, int from, int delta)
{
    for (auto* i = s.GetPageItems().FirstLive(); i != nullptr; i = s.GetPageItems().NextLive (i))
    {
        const int page = CScore::PageItemPage (*i);
        if (page >= from)
            CScore::SetPageItemPage (*i, std::max (0, page + delta));
    }
}

// After measures come or go, the systems from `first` on hold other measures, or the same
// spread otherwise, or another system above them: their staves move apart where the items
// now beside them meet those above or below, and keep the room they had where nothing
// meets. The pages are broken again for the heights that grew.
void SpaceStavesOfSystemsFrom (CScore& s, int first)
{
    auto& lines = s.GetLines();
    for (int l = std::max (first, 0); l < lines.Count(); ++l)
        if (auto* staves = lines[l].GetStaffArray())
            for (int i = 0; i < staves->Count(); ++i)
                lines[l].AutoSpaceStaff (i);
    s.BreakPages (true);
}

void ReindexBars (CBarArray& bars)
{
    const int n = bars.Count();
    for (int i = 0; i < n; ++i)
    {
        bars[i].SetIndex (i);
        bars[i].SetLast (i == n - 1);
    }
}
} // namespace

CBar* CScore::InsertBar (int at)
{
    at = std::clamp (at, 0, bars.Count());
    CBar fresh;
    fresh.Init (this);
    CBar* bar = nullptr;
    try
    {
        bar = bars.Insert (at, std::move (fresh));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    ForgetStructurePlaces (*this);
    bar->SetIndex (at);
    bar->meter.SetPreset (0, false);
    bar->SetFlag (CBar::kAlwaysShowMeter, true);
    bar->SetFlag (CBar::kShowMeter | CBar::kHidden | CBar::kPickup | CBar::kLocked, false);
    for (auto& t : tracks)
        if (!t.InsertTrkBar (at, this))
        {
            // Take the measure and the cells made so far out again.
            for (auto& u : tracks)
                if (u.Cells().Count() > bars.Count() - 1)
                    u.DeleteTrkBar (at);
            bars.Remove (at);
            ReindexBars (bars);
            counts[3] = bars.Count();
            return nullptr;
        }
    const CBar* neighbour = at > 0 ? bars.GetAt (at - 1) : bars.GetAt (at + 1);
    if (neighbour != nullptr)
    {
        bar->meter = neighbour->meter;
        bar->actualLength = neighbour->actualLength;
        bar->tempo = neighbour->tempo;
        bar->tempoNoteHead = neighbour->tempoNoteHead;
        bar->tempoNoteDot = neighbour->tempoNoteDot != 0 ? 1 : 0;
        bar->ResetBeatChart (bar->meter.numPulses, true);
        CBar& notFirst = at > 0 ? *bar : bars[at + 1];
        notFirst.SetFlag (CBar::kAlwaysShowMeter | CBar::kShowMeter, false);
    }
    ReindexBars (bars);
    counts[3] = bars.Count();
    return bar;
}

CBar* CScore::InsertBars (int at, int n)
{
    if (n < 1)
        return nullptr;
    if (!scrollView && lines.IsEmpty())
    {
        if (InsertLine (0, pages.GetAt (0)) == nullptr)
            return nullptr;
        at = 0;
    }
    at = std::clamp (at, 0, bars.Count());
    for (int i = 0; i < n; ++i)
        if (InsertBar (at) == nullptr)
            return nullptr;
    if (scrollView)
    {
        // The page systems keep their layout while the scroll view is shown: the one that
        // held the place takes the new measures for the way back to the pages, and the
        // scroll system is laid out with them.
        int first = 0;
        for (int l = 0; l < lines.Count(); ++l)
        {
            auto& line = lines[l];
            if (at <= first + line.numBars || l == lines.Count() - 1)
            {
                line.numBars += n;
                line.numPhysicalBars += n;
                break;
            }
            first += line.numBars;
        }
        Renumber();
        UpdateBarStates();
        LayOutScrollSystem();
        return bars.GetAt (at);
    }
    const int oldLast = std::max (0, lines.Count() - 1);
    if (!lines.IsEmpty())
    {
        const int perLine = std::max<int> (1, engraver.barsPerLine);
        int li = lines.Count() - 1;
        for (int i = 0; i < n; ++i)
        {
            auto& last = lines[li];
            if (last.numPhysicalBars < perLine)
            {
                ++last.numBars;
                ++last.numPhysicalBars;
                continue;
            }
            auto* added = InsertLine (li + 1, nullptr);
            if (added == nullptr)
                return nullptr;
            ++li;
            added->numBars = added->numPhysicalBars = 1;
        }
    }
    Renumber();
    for (int l = oldLast; l < lines.Count(); ++l)
    {
        auto& line = lines[l];
        bool spaced = true;
        for (int b = line.firstBar; b < line.firstBar + line.numBars && b < bars.Count(); ++b)
        {
            spaced = bars[b].CalcSpacing (false) && spaced;
            bars[b].userWidth = bars[b].bcWidth;
        }
        if (spaced)
            line.Justify();
        line.Relayout();
    }
    BreakPages (true);
    // Each system keeps its count, so every system from the one that holds the new
    // measures on holds other measures now.
    const auto* first = bars.GetAt (at);
    SpaceStavesOfSystemsFrom (*this, first != nullptr && first->GetLine() != nullptr ? std::min (first->GetLine()->GetIndex(), oldLast) : oldLast);
    UpdateBarStates();
    return bars.GetAt (at);
}

CBar* CScore::InsertBarInLine (int at, int lineIndex)
{
    if (!scrollView && lines.IsEmpty() && InsertLine (0, pages.GetAt (0)) == nullptr)
        return nullptr;
    auto* line = scrollView ? &scrollLine : lines.GetAt (lineIndex);
    if (line == nullptr)
        return nullptr;
    auto* bar = InsertBar (at);
    if (bar == nullptr)
        return nullptr;
    ++line->numBars;
    ++line->numPhysicalBars;
    Renumber();
    return bars.GetAt (bar->GetIndex());
}

void CScore::DeleteBars (int at, int n)
{
    bool deleted = false;
    int respace = std::numeric_limits<int>::max(), respaceLast = -1, changedFrom = std::numeric_limits<int>::max();
    for (int k = 0; k < n; ++k)
    {
        if (bars.Count() <= 1 || at < 0 || at >= bars.Count())
            break;
        ForgetStructurePlaces (*this);
        const bool hidden = bars[at].GetFlag (CBar::kHidden);
        bars.Remove (at);
        counts[3] = bars.Count();
        for (auto& t : tracks)
            t.DeleteTrkBar (at);
        deleted = true;
        if (!lines.IsEmpty())
        {
            // The system that held the measure gives it up; the other systems keep their
            // measures. On the pages that system is spaced again below; the scroll view
            // keeps the page systems' layout for the way back.
            int li = lines.Count() - 1;
            int first = 0;
            for (int l = 0; l < lines.Count(); ++l)
            {
                if (at < first + lines[l].numBars)
                {
                    li = l;
                    break;
                }
                first += lines[l].numBars;
            }
            if (!hidden && lines[li].numPhysicalBars > 0)
                --lines[li].numPhysicalBars;
            changedFrom = std::min (changedFrom, li);
            auto& last = lines[li];
            if (last.numBars <= 1)
            {
                const int pageIndex = last.GetPageIndex();
                DeleteLine (li, false);
                // The page's count drops first, so that deleting the emptied page
                // takes no other system with it.
                if (auto* page = pages.GetAt (pageIndex))
                {
                    const bool emptied = page->numLines <= 1;
                    page->numLines = (int16_t) std::max (0, page->numLines - 1);
                    if (emptied)
                        DeletePage (pageIndex);
                }
            }
            else
            {
                --last.numBars;
                respace = std::min (respace, li);
                respaceLast = std::max (respaceLast, li);
            }
        }
        Renumber();
    }
    if (deleted && !bars.IsEmpty())
    {
        if (!scrollView)
            for (int l = respace; l <= std::min (respaceLast, lines.Count() - 1); ++l)
            {
                // A system that lost measures spreads those left over its width.
                lines[l].Justify();
            }
        BreakPages (true);
        // The system that gave up measures holds its others spread wider, and the systems
        // after an emptied one take its place below another: from there on staves move
        // clear of what now meets them.
        if (!scrollView && changedFrom < lines.Count())
            SpaceStavesOfSystemsFrom (*this, changedFrom);
        if (scrollView)
        {
            UpdateBarStates();
            LayOutScrollSystem();
        }
        SetCurrent (current.track, std::min (current.bar, bars.Count() - 1), -1);
    }
}

CLine* CScore::InsertLine (int at, CPage* page)
{
    if (scrollView)
        return &scrollLine;
    if (at < 0 || at > lines.Count())
        return nullptr;
    const CLine* neighbour = at > 0 ? lines.GetAt (at - 1) : lines.GetAt (0);
    CLine fresh;
    if (neighbour != nullptr)
        fresh.CopyFrom (*neighbour);
    else
    {
        fresh.Init (this, tracks.Count());
        fresh.SetIndex (0);
        auto* p = page != nullptr ? page : GetPage (-1);
        fresh.SetPageIndex (p != nullptr ? p->GetIndex() : 0);
    }
    if (page != nullptr)
        fresh.SetPageIndex (page->GetIndex());
    CLine* line = nullptr;
    try
    {
        line = lines.Insert (at, std::move (fresh));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    ForgetStructurePlaces (*this);
    if (page != nullptr)
        ++page->numLines;
    else if (neighbour != nullptr)
        if (auto* p = pages.GetAt (line->GetPageIndex()))
            ++p->numLines;
    line->score = this;
    line->SetHOffset (0);
    line->numBars = line->numPhysicalBars = 0;
    line->SetIndex (at);
    counts[2] = lines.Count();
    return line;
}

CLine* CScore::InsertLineOnPage (int at, int pageIndex)
{
    if (scrollView)
        return &scrollLine;
    auto* page = GetPage (pageIndex);
    if (page == nullptr || at < 0 || at > lines.Count())
        return nullptr;
    CLine fresh;
    if (at > 0)
        fresh.CopyFrom (lines[at - 1]);
    else
        fresh.Init (this, tracks.Count());
    fresh.SetPageIndex (page->GetIndex());
    CLine* line = nullptr;
    try
    {
        line = lines.Insert (at, std::move (fresh));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    ForgetStructurePlaces (*this);
    ++page->numLines;
    line->score = this;
    line->SetHOffset (0);
    line->numBars = line->numPhysicalBars = 0;
    line->SetIndex (at);
    counts[2] = lines.Count();
    return line;
}

void CScore::DeleteLine (int at, bool withBars)
{
    auto* line = lines.GetAt (at);
    if (line == nullptr)
        return;
    ForgetStructurePlaces (*this);
    if (withBars)
    {
        const int first = std::clamp<int> (line->firstBar, 0, bars.Count());
        const int n = std::clamp<int> (line->numBars, 0, bars.Count() - first);
        for (int k = 0; k < n; ++k)
        {
            bars.Remove (first);
            for (auto& t : tracks)
                t.DeleteTrkBar (first);
        }
        counts[3] = bars.Count();
        for (int l = at + 1; l < lines.Count(); ++l)
            lines[l].firstBar = std::max (0, lines[l].firstBar - n);
    }
    lines.Remove (at);
    counts[2] = lines.Count();
}

CPage* CScore::NewPageAt (int at)
{
    at = std::clamp (at, 0, pages.Count());
    CPage fresh;
    fresh.Init (this, at, 0, 0);
    auto* page = pages.Insert (at, std::move (fresh));
    ForgetStructurePlaces (*this);
    page->score = this;
    page->isBlank = 0;
    page->SetIndex (at);
    page->topLine = page->numLines = 0;
    return page;
}

CPage* CScore::InsertPage (int at)
{
    if (at < 0 || at > pages.Count())
        return nullptr;
    ShiftPageItems (*this, at, 1);
    CPage* page = nullptr;
    try
    {
        page = NewPageAt (at);
    }
    catch (const std::bad_alloc&)
    {
        ShiftPageItems (*this, at + 1, -1);
        return nullptr;
    }
    counts[1] = pages.Count();
    if (at > 0)
        page->topLine = (int16_t) (pages[at - 1].topLine + pages[at - 1].numLines);
    return page;
}

bool CScore::InsertPageLike (int a, bool after)
{
    if (scrollView)
        return false;
    auto* like = pages.GetAt (a);
    if (like == nullptr)
        return false;
    std::vector<TLineShape> shapes;
    for (int l = like->topLine; l < like->topLine + like->numLines; ++l)
        if (auto* line = lines.GetAt (l))
            shapes.push_back ({line->hOffset, line->vOffset, line->nameOffset, std::max<int> (1, line->numBars)});
    if (shapes.empty())
        shapes.push_back ({});
    const int pageAt = after ? a + 1 : a;
    int lineAt = after ? like->topLine + like->numLines : like->topLine;
    lineAt = std::clamp (lineAt, 0, lines.Count());
    auto* page = InsertPage (pageAt);
    if (page == nullptr)
        return false;
    page->numLines = 0;
    int barAt = 0;
    for (int l = 0; l < lineAt; ++l)
        barAt += std::max (0, lines[l].numBars);
    barAt = std::min (barAt, bars.Count());
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        auto* line = InsertLine (lineAt + (int) i, pages.GetAt (pageAt));
        if (line == nullptr)
            return false;
        for (int k = 0; k < shapes[i].numBars; ++k)
            if (InsertBar (barAt) == nullptr)
                return false;
        line = lines.GetAt (lineAt + (int) i);
        line->numBars = line->numPhysicalBars = shapes[i].numBars;
        barAt += shapes[i].numBars;
    }
    Renumber();
    for (size_t i = 0; i < shapes.size(); ++i)
        if (auto* line = lines.GetAt (lineAt + (int) i))
        {
            line->SetHOffset (shapes[i].hOffset);
            line->SetDistance (shapes[i].vOffset);
            line->nameOffset = shapes[i].nameOffset;
            line->CalcNameAreaWidth();
        }
    if (a == 0)
        if (auto* next = lines.GetAt (lineAt + (int) shapes.size()))
        {
            const auto* after2 = lines.GetAt (next->GetIndex() + 1);
            next->SetHOffset (after2 != nullptr ? after2->hOffset : 0);
            next->SetDistance (1200);
            next->CalcNameAreaWidth();
        }
    if (auto* p = pages.GetAt (pageAt))
        p->Relayout();
    if (auto* p = pages.GetAt (pageAt + 1))
        p->Relayout();
    return true;
}

void CScore::DeletePage (int a)
{
    if (scrollView || pages.Count() <= 1 || a < 0 || a >= pages.Count())
        return;
    TLineShape first;
    if (auto* line = lines.GetAt (pages[0].topLine); line != nullptr && pages[0].numLines > 0)
        first = {line->hOffset, line->vOffset, line->nameOffset, 0};
    // Page items: those on the page go (a text shown on every page stays), later ones
    // move one page down.
    std::vector<CBarItem*> gone;
    for (auto* i = pageItems.First(); i != nullptr && i->type != kEndMarkerType; i = pageItems.After (i))
    {
        const int page = PageItemPage (*i);
        const bool everyPage = i->type == CPageText::kCode && static_cast<const CPageText*> (i)->location == 1;
        if (i->IsDeleted() || (page == a && !everyPage))
            gone.push_back (i);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        pageItems.RemoveItem (*it);
    ShiftPageItems (*this, a + 1, -1);
    auto& page = pages[a];
    if (!bars.IsEmpty() && page.isBlank == 0)
    {
        const int top = page.topLine;
        for (int k = page.numLines; k > 0; --k)
            DeleteLine (top, true);
    }
    ForgetStructurePlaces (*this);
    pages.Remove (a);
    counts[1] = pages.Count();
    Renumber();
    if (!bars.IsEmpty() && a == 0 && pages[0].isBlank == 0)
        if (auto* line = lines.GetAt (pages[0].topLine))
        {
            line->SetHOffset (first.hOffset);
            line->SetDistance (first.vOffset);
            line->nameOffset = first.nameOffset;
            line->CalcNameAreaWidth();
            pages[0].Relayout();
        }
}
} // namespace kantorel
