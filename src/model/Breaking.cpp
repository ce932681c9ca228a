// Breaking of measures into systems and of systems into pages, relinking of the layout,
// and the one entry to layout (Update), which runs the steps a change asks in one fixed
// order.

#include "model/HollywoodMeter.h"
#include "model/Score.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/LineBreak.h"
#include "items/PageText.h"
#include "settings/AppearancePrefs.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
bool CellHasMoreThanRests (CScore& s, int bar)
{
    for (auto& t : s.GetTracks())
        if (auto* cell = t.Cells().GetAt (bar))
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type != 128)
                    return true;
    return false;
}

bool CellHasLyrics (const CScore& s, int bar)
{
    for (const auto& t : s.GetTracks())
        if (const auto* cell = t.Cells().GetAt (bar))
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type == ItemType::kLyric)
                    return true;
    return false;
}

// A measure's least width (hundredths of a staff space) in page units, at the staff size
// the system justifies with.
int64_t ScaledWidth (int64_t w, const CLine& line)
{
    return (w * std::max<int> (line.maxSpacing, 1) + 49) / 100;
}

// The room the system that starts at the measure and stands at the index leaves its
// measures, in page units, as its justification shares it out: its width less its header
// and right edge gap. A system laid out with another first measure, or not laid out yet
// (breaking makes it as a copy of the last one), is taken with that one's header less its
// meter, plus the meter its first measure shows.
int64_t MeasureRoom (const CScore& s, int index, int firstBar)
{
    const auto* line = s.GetLines().GetAt (index);
    const bool own = line != nullptr && (index == 0 || line->firstBar == firstBar);
    if (line == nullptr)
        line = s.GetLines().GetAt (s.GetLines().Count() - 1);
    int64_t header = line->headerWidth;
    if (!own)
    {
        header -= line->meterWidth;
        // A measure that shows its meter inside a system has it in its own width already.
        const auto* bar = s.GetBars().GetAt (firstBar);
        const auto* prev = s.GetBars().GetAt (firstBar - 1);
        if (bar != nullptr && !bar->GetFlag (CBar::kShowMeter)
            && (bar->GetFlag (CBar::kAlwaysShowMeter)
                || (prev != nullptr && std::memcmp (&bar->meter, &prev->meter, sizeof (bar->meter)) != 0)))
            header += ScaledWidth (MeterRoom (*bar) + s.GetEngraver().meterToOther, *line);
    }
    return (int64_t) line->width - header - ScaledWidth (line->rightEdgeGap, *line);
}
} // namespace

bool CScore::IsBarsEvenly() const
{
    if (fullScore != nullptr && fullScore != this)
        return false; // a part view reads its part record, which holds none here
    return barsPerSystem && barsEvenly;
}

void CScore::ClearPageLines()
{
    for (auto& p : pages)
        p.numLines = 0;
}

bool CScore::BreakSystems (bool refresh)
{
    if (scrollView || bars.IsEmpty())
        return true;
    if (lines.IsEmpty())
        Renumber (true);
    if (lines.IsEmpty())
        return true;
    // Measures fill a system up to its width (the first 200 more). A system holding
    // syllables, which stand at their least distance already, is measured as its
    // justification shares it out instead (staff size, header, right edge), so that it is
    // not squeezed. The systems breaking makes have their own headers and widths only once
    // made: the measures are counted again against those, and where that moves a break
    // the systems are made again.
    bool anyLyrics = false;
    const auto countBars = [this, &anyLyrics]
    {
        std::vector<int> counts { 0 };
        std::vector<int> counted { 0 };
        counts.reserve ((size_t) bars.Count() + 1);
        const auto& eng = engraver;
        int system = 0;
        const CLine* like = &lines[0];
        int64_t available = MeasureRoom (*this, 0, 0), plainAvailable = lines[0].width + 200;
        int64_t accumulated = 0, plainAccumulated = 0;
        bool lyrics = false;
        int spanEnd = -1;
        const int maxPer = std::max<int> (1, maxBarsPerSystem);
        for (int e = std::max (0, (int) lines[0].firstBar); e < bars.Count(); ++e)
        {
            auto& bar = bars[e];
            int f = bar.GetMinWidth();
            if (bar.GetFlag (CBar::kLocked) || bar.GetFlag (CBar::kHidden) || bar.multiBarAmount > 1 || tracks.IsEmpty()
                || !CellHasMoreThanRests (*this, e))
                f = std::max<int> (f, eng.emptyBarMinSpace);
            bool forced = false, suppress = false;
            // The score's first measure starts a system anyway: measures made into a
            // system there open their span without a break.
            if (e == 0 && bar.makeSystem > 0)
                spanEnd = e + bar.makeSystem;
            if (e > 0)
            {
                if (bar.makeSystem > 0)
                {
                    forced = true;
                    spanEnd = e + bar.makeSystem;
                }
                else if (spanEnd > e)
                    suppress = true;
                else if (spanEnd == e)
                {
                    forced = true;
                    spanEnd = -1;
                }
                else if (bars[e - 1].lineBreak == 1 || bars[e - 1].lineBreak == 2
                         || bars[e - 1].GetFlag (CBar::kSplitSystem))
                    forced = true;
                if (barsPerSystem)
                {
                    if (counted.back() >= maxPer)
                        forced = true;
                    else
                        suppress = true;
                }
            }
            accumulated += ScaledWidth (f, *like);
            const bool hasLyrics = CellHasLyrics (*this, e);
            lyrics = lyrics || hasLyrics;
            anyLyrics = anyLyrics || hasLyrics;
            plainAccumulated += f;
            const bool full = lyrics ? accumulated > available : plainAccumulated > plainAvailable;
            if (forced || (full && counts.back() > 0 && !suppress))
            {
                counts.push_back (0);
                counted.push_back (0);
                ++system;
                if (const auto* next = lines.GetAt (system))
                {
                    like = next;
                    plainAvailable = next->width;
                }
                available = MeasureRoom (*this, system, e);
                accumulated = ScaledWidth (f, *like);
                plainAccumulated = f;
                lyrics = hasLyrics;
            }
            counts.back() += 1;
            counted.back() += 1;
            if (bar.multiBarAmount > 1)
            {
                const int extra = std::min<int> (bar.multiBarAmount - 1, bars.Count() - 1 - e);
                counts.back() += extra;
                e += extra;
            }
        }
        return counts;
    };
    auto counts = countBars();
    ClearPageLines();
    SetSystemBreaks (refresh, counts);
    if (!anyLyrics)
        return true;
    // The headers as the systems' own clefs, keys and meters now give them.
    for (auto& line : lines)
        line.CalcHeaderSpace();
    if (const auto again = countBars(); again != counts)
    {
        ClearPageLines();
        SetSystemBreaks (refresh, again);
    }
    return true;
}

void CScore::SetSystemBreaks (bool refresh, const std::vector<int>& counts)
{
    std::vector<int> list;
    for (int c : counts)
        if (c > 0)
            list.push_back (c);
    if (list.empty())
        list.push_back (bars.Count());
    const int n = (int) list.size();
    while (lines.Count() > n)
    {
        lines[lines.Count() - 1].FreeOwned();
        lines.Remove (lines.Count() - 1);
    }
    while (lines.Count() < n)
    {
        CLine line;
        const auto* like = lines.GetAt (lines.Count() - 1);
        if (like != nullptr)
            line.CopyFrom (*like);
        else
            line.InitAt (this, 0, 0, tracks.Count());
        line.firstOnPage = line.lastOnPage = 0;
        lines.Add (std::move (line));
    }
    int m = 0;
    for (int i = 0; i < n; ++i)
    {
        auto& line = lines[i];
        line.score = this;
        line.firstBar = m;
        line.numBars = std::min (list[(size_t) i], std::max (0, bars.Count() - m));
        int physical = 0;
        for (int b = m; b < m + line.numBars; ++b)
        {
            bars[b].line = &line;
            if (!bars[b].GetFlag (CBar::kHidden))
                ++physical;
        }
        line.numPhysicalBars = physical;
        m += line.numBars;
    }
    lines.Renumber();
    for (auto& line : lines)
        line.Justify();
    BreakPages (refresh);
    UpdateBarStates();
}

bool CScore::BreakPages (bool)
{
    if (bars.IsEmpty() || tracks.IsEmpty() || lines.IsEmpty())
        return true;
    if (pages.IsEmpty())
    {
        CPage p;
        p.Init (this, 0, 0, 0);
        pages.Add (std::move (p));
    }
    const auto& eng = engraver;
    if (scrollView)
    {
        // The single scroll system stands alone on the scroll page.
        scrollPage.topLine = 0;
        scrollLine.lastOnPage = 1;
        scrollLine.SetPageIndex (0);
        scrollLine.vScale = 0.0f;
        scrollLine.CalcStaffPositions();
        Renumber();
        if (auto* arr = scrollLine.GetStaffArray())
            for (auto& staff : *arr)
                staff.collisionRects.clear();
        return true;
    }
    // Page items keep their place among the pages of their kind (blank or not).
    const auto pageOrdinal = [this] (int page, bool& blank)
    {
        blank = pages[page].isBlank != 0;
        int n = 0;
        for (int p = 0; p < page; ++p)
            if ((pages[p].isBlank != 0) == blank)
                ++n;
        return n;
    };
    struct TPlacedItem
    {
        CBarItem* item;
        bool blank;
        int ordinal;
    };
    std::vector<TPlacedItem> placed;
    for (auto* item = pageItems.FirstLive(); item != nullptr; item = pageItems.NextLive (item))
    {
        const int page = PageItemPage (*item);
        if (page < 0 || page >= pages.Count())
            continue;
        bool blank = false;
        const int ordinal = pageOrdinal (page, blank);
        placed.push_back ({item, blank, ordinal});
    }
    // Trailing blank pages stay at the end.
    int trailingBlank = 0;
    for (int p = pages.Count() - 1; p > 0 && pages[p].isBlank; --p)
        ++trailingBlank;
    std::vector<int> firstOffsets;
    for (auto& line : lines)
    {
        if (line.firstOnPage)
            firstOffsets.push_back (line.vOffset);
        line.vScale = 0.0f;
        line.score = this;
    }
    size_t offsetAt = 0;
    const int usable = GetUsableHeight();
    int pageIndex = 0;
    int j = 0;
    int previous = pages[0].numLines;
    const int maxPerPage = std::max<int> (maxSystemsPerPage, minSystemsPerPage + 1);
    const auto closePage = [&] (int lastSystem) {
        auto& page = pages[pageIndex];
        page.numLines = (int16_t) j;
        page.topLine = (int16_t) (lastSystem - j + 1);
        if (j > 0)
        {
            auto& first = lines[page.topLine];
            first.firstOnPage = 1;
            if (offsetAt < firstOffsets.size())
                first.vOffset = std::max (firstOffsets[offsetAt], 600);
            lines[lastSystem].lastOnPage = 1;
        }
        ++offsetAt;
    };
    const auto nextPage = [&] (bool blankAllowed) {
        ++pageIndex;
        if (pageIndex >= pages.Count())
        {
            CPage p;
            p.Init (this, pageIndex, 0, 0);
            pages.Add (std::move (p));
            // A page appended here has no count of its own: it is filled by height.
            previous = 0;
        }
        else
            previous = pages[pageIndex].numLines;
        if (!blankAllowed)
            pages[pageIndex].isBlank = 0;
        j = 0;
    };
    const int lastNonBlank = pages.Count() - 1 - trailingBlank;
    for (int s = 0; s < lines.Count(); ++s)
    {
        auto& line = lines[s];
        line.vOffset = std::max<int> (line.vOffset, eng.systemSpace);
        while (pageIndex <= lastNonBlank && pages[pageIndex].isBlank && j == 0)
        {
            pages[pageIndex].numLines = 0;
            pages[pageIndex].topLine = (int16_t) s;
            ++offsetAt;
            nextPage (true);
        }
        if (pageIndex > lastNonBlank)
            pages[pageIndex].isBlank = 0;
        bool join = j == 0;
        if (j >= 1)
        {
            join = (!systemsPerPage || j < maxPerPage) && (line.firstBar == 0 || bars[line.firstBar - 1].lineBreak != 1)
                   && (previous <= 0 || j < previous);
            if (join)
            {
                auto& page = pages[pageIndex];
                page.numLines = (int16_t) (j + 1);
                page.topLine = (int16_t) (s - j);
                line.firstOnPage = 0;
                page.Relayout();
                join = usable - page.GetReservedHeight() >= line.GetHeight (true) - 200;
            }
        }
        if (!join)
        {
            closePage (s - 1);
            nextPage (false);
            line.vOffset = std::max (offsetAt < firstOffsets.size() ? firstOffsets[offsetAt] : (int) eng.systemSpace, 600);
        }
        line.firstOnPage = j == 0 ? 1 : 0;
        line.lastOnPage = 0;
        line.SetPageIndex (pageIndex);
        ++j;
        pages[pageIndex].numLines = (int16_t) j;
        pages[pageIndex].topLine = (int16_t) (s - j + 1);
    }
    closePage (lines.Count() - 1);
    while (pages.Count() > pageIndex + 1)
        pages.Remove (pages.Count() - 1);
    for (int b = 0; b < trailingBlank; ++b)
    {
        CPage p;
        p.Init (this, pages.Count(), lines.Count(), 0);
        p.isBlank = 1;
        pages.Add (std::move (p));
    }
    Renumber();
    for (const auto& p : placed)
    {
        int n = 0;
        for (int k = 0; k < pages.Count(); ++k)
            if ((pages[k].isBlank != 0) == p.blank && n++ == p.ordinal)
            {
                SetPageItemPage (*p.item, k);
                break;
            }
    }
    for (int pass = 0; pass < 2; ++pass)
        for (auto& page : pages)
        {
            if (page.isBlank || page.numLines <= 0)
                continue;
            page.Relayout();
            auto* last = lines.GetAt (page.topLine + page.numLines - 1);
            if (last == nullptr)
                continue;
            const int overflow = last->GetHeight (true) + page.GetReservedHeight() - usable;
            if (pass == 0 || overflow > 0)
                page.SetVerticalScale (std::max (overflow, 0));
        }
    for (auto& st : lines)
        if (auto* arr = st.GetStaffArray())
            for (auto& staff : *arr)
                staff.collisionRects.clear();
    LayoutAllPageLines();
    return true;
}

int CScore::PageItemPage (const CBarItem& item)
{
    if (item.type == CPageText::kCode)
        return static_cast<const CPageText&> (item).pageNumber;
    const auto& ops = item.Ops();
    return ops.HasReference (item) ? ops.GetReference (item) : -1;
}

void CScore::SetPageItemPage (CBarItem& item, int page)
{
    if (item.type == CPageText::kCode)
        static_cast<CPageText&> (item).pageNumber = (int16_t) page;
    else if (item.Ops().HasReference (item))
        item.Ops().SetReference (item, page);
}

void CScore::LayoutPageLines (int p)
{
    auto* page = pages.GetAt (p);
    if (page == nullptr)
        return;
    for (int i = 0; i < page->numLines; ++i)
        if (auto* line = lines.GetAt (page->topLine + i))
            line->Relayout();
    page->Relayout();
}

void CScore::LayoutAllPageLines()
{
    for (int p = 0; p < pages.Count(); ++p)
        LayoutPageLines (p);
}

void CScore::RelinkLayout()
{
    Renumber();
    int c = 0, m = 0;
    for (auto& page : pages)
    {
        page.score = this;
        page.topLine = (int16_t) c;
        for (int i = 0; i < page.numLines && c < lines.Count(); ++i, ++c)
        {
            auto& line = lines[c];
            line.score = this;
            line.firstBar = m;
            line.SetLast (c == lines.Count() - 1);
            for (int b = m; b < std::min (m + line.numBars, bars.Count()); ++b)
                bars[b].line = &line;
            line.Relayout();
            line.Justify();
            m += line.numBars;
        }
        page.Relayout();
    }
    for (auto& line : lines)
        line.CalcNameAreaWidth();
}

bool CScore::RelayoutBarSystem (int b)
{
    auto* bar = GetBar (b);
    if (bar == nullptr || bar->line == nullptr)
        return false;
    if (!bar->CalcSpacing (false))
        return false;
    auto* line = bar->line;
    for (int i = line->firstBar; i < std::min (line->firstBar + line->numBars, bars.Count()); ++i)
        bars[i].userWidth = bars[i].bcWidth;
    if (scrollView)
    {
        // The scroll system grows or shrinks with its measures.
        LayOutScrollSystem();
        return true;
    }
    line->Justify();
    if (Prefs().Wrap && line->overfull)
        return BreakSystems (true);
    return true;
}

bool CScore::HasOverfullPage() const
{
    const int usable = GetUsableHeight();
    for (const auto& page : pages)
    {
        const auto* last = page.numLines > 0 ? lines.GetAt (page.topLine + page.numLines - 1) : nullptr;
        if (last != nullptr && last->GetHeight (true) > usable)
            return true;
    }
    return false;
}

void CScore::ShrinkToFitPage()
{
    const int start = printPct;
    while (HasOverfullPage())
    {
        printPct = (int16_t) std::max<int> (printPct - 5, kMinPrintPct);
        if (printPct <= 25 || printPct == kMinPrintPct)
            break;
        RelinkLayout();
    }
    Renumber();
    BreakPages (false);
    if (printPct != start)
    {
        for (auto& line : lines)
            line.ResetStaffDistances (-1);
        for (auto& page : pages)
            page.Relayout();
        // Staves move apart where their items meet at the new size.
        for (auto& line : lines)
            if (auto* arr = line.GetStaffArray())
                for (int i = 0; i < arr->Count(); ++i)
                    line.AutoSpaceStaff (i);
        for (auto& page : pages)
            page.JustifyVertically();
        BreakPages (false);
    }
}

void CScore::SetBreak (int kind, int track, int b, int count)
{
    auto* bar = GetBar (b);
    if (bar == nullptr)
        return;
    const int n = kind == 3 ? std::clamp (count, 0, 255) : 0;
    if (bar->multiBarAmount > 1)
    {
        b = std::min (b + bar->multiBarAmount - 1, bars.Count() - 1);
        bar = &bars[b];
    }
    if (kind == 3)
        for (int i = b + 1; i < std::min (b + n, bars.Count()); ++i)
            bars[i].lineBreak = bars[i].makeSystem = 0;
    bar->makeSystem = (uint8_t) n;
    bar->lineBreak = (uint8_t) std::clamp (kind, 0, 3);
    BreakSystems (true);
    RecordPartBreak (kind, track, b, n);
}

void CScore::RecordPartBreak (int kind, int track, int b, int n)
{
    // A part view's break is kept in the full score, in the cell of the part's track, so
    // that the part built again takes it (TakePartBreaks); the full score's own measure
    // gives way. What the part's other tracks kept there before goes, so that one record
    // holds the measure's break.
    if (fullScore == nullptr || fullScore == this)
        return;
    auto& full = *fullScore;
    const auto* main = GetMainScoreTrack (track);
    if (main == nullptr || main == GetTrack (track) || full.GetBar (b) == nullptr)
        return;
    // The full score's running step (the part view's twin) saves what changes here.
    auto* step = full.GetRunningEntry();
    if (step != nullptr)
        step->SaveBar (b);
    auto& bar = full.bars[b];
    bar.lineBreak = bar.makeSystem = 0;
    const int last = kind == 3 ? std::min (b + n, full.bars.Count()) - 1 : b;
    for (int t = 0; t < tracks.Count(); ++t)
        if (const auto* other = GetMainScoreTrack (t); other != nullptr && other != &tracks[t])
            for (int i = b; i <= last; ++i)
                if (auto* cell = full.GetTrkBar (other->GetIndex(), i); cell != nullptr && cell->HasBuffer())
                {
                    if (step != nullptr)
                        step->SaveTrackBar (other->GetIndex(), i);
                    if ((cell = full.GetTrkBar (other->GetIndex(), i)) != nullptr && cell->HasBuffer())
                        SetLineBreakRecord (cell->Items(), 0, 0);
                }
    if (auto* cell = full.GetTrkBar (main->GetIndex(), b); cell != nullptr && kind != 0)
    {
        if (step != nullptr)
            step->SaveTrackBar (main->GetIndex(), b);
        if ((cell = full.GetTrkBar (main->GetIndex(), b)) != nullptr)
            SetLineBreakRecord (cell->Items(), kind, n);
    }
}

void CScore::TakePartBreaks()
{
    if (fullScore == nullptr || fullScore == this)
        return;
    auto& full = *fullScore;
    const int count = std::min (bars.Count(), full.bars.Count());
    for (int t = 0; t < tracks.Count(); ++t)
    {
        const auto* main = GetMainScoreTrack (t);
        if (main == nullptr || main == &tracks[t])
            continue;
        for (int b = 0; b < count; ++b)
        {
            auto* cell = full.GetTrkBar (main->GetIndex(), b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type == CLineBreak::kType && i->size >= CLineBreak::kSize)
                {
                    const auto& record = static_cast<const CLineBreak&> (*i);
                    if (record.lineBreak < 1 || record.lineBreak > 3)
                        continue;
                    bars[b].lineBreak = (uint8_t) record.lineBreak;
                    bars[b].makeSystem = (uint8_t) (record.lineBreak == 3 ? std::clamp<int> (record.makeSystem, 1, 255) : 0);
                }
        }
    }
}

void CScore::Relayout()
{
    if (bars.IsEmpty() || tracks.IsEmpty())
        return;
    Update (TScoreUpdate::Measures());
}

std::vector<int> CScore::SplitOverfullSystems (const std::vector<int>& counts) const
{
    std::vector<int> out;
    if (lines.IsEmpty())
        return counts;
    int e = 0;
    for (size_t i = 0; i < counts.size(); ++i)
    {
        const auto* line = lines.GetAt ((int) i);
        if (line == nullptr)
            line = &lines[lines.Count() - 1];
        const int64_t available = MeasureRoom (*this, (int) i, e), plainAvailable = (int64_t) line->width + 200;
        int64_t accumulated = 0, plainAccumulated = 0;
        bool lyrics = false;
        int n = 0;
        for (int k = 0; k < counts[i] && e < bars.Count(); ++k, ++e)
        {
            const int raw = bars[e].GetMinWidth();
            const int64_t f = ScaledWidth (raw, *line);
            const bool hasLyrics = CellHasLyrics (*this, e);
            lyrics = lyrics || hasLyrics;
            if (n > 0 && (lyrics ? accumulated + f > available : plainAccumulated + raw > plainAvailable))
            {
                out.push_back (n);
                n = 0;
                accumulated = plainAccumulated = 0;
                lyrics = hasLyrics;
            }
            plainAccumulated += raw;
            accumulated += f;
            ++n;
        }
        if (n > 0)
            out.push_back (n);
    }
    return out;
}

void CScore::RelinkSystems()
{
    // In the scroll view the measures stay on its one system, which is spaced again; the
    // page systems keep their layout (relinking them would lay them out with the scroll
    // view's page metrics) and are relinked on the way back.
    if (scrollView)
        LayOutScrollSystem();
    else
        RelinkLayout();
}

bool CScore::Update (const TScoreUpdate& what)
{
    bool ok = true;
    for (const auto step : TScoreUpdate::kOrder)
    {
        if (!what.Has (step))
            continue;
        if (what.before)
            what.before (step);
        switch (step)
        {
            case TScoreUpdate::kRenumber:
                Renumber (what.appendSystems);
                break;
            case TScoreUpdate::kBarStates:
                UpdateBarStates();
                break;
            case TScoreUpdate::kSpacing:
            {
                // A measure that cannot be spaced (memory) fails the update; the others
                // are still spaced and the later steps still run.
                const int to = what.to < 0 ? bars.Count() : std::min (what.to, bars.Count());
                for (int b = std::max (0, what.from); b < to; ++b)
                    if (!bars[b].CalcSpacing (true))
                        ok = false;
                break;
            }
            case TScoreUpdate::kSystems:
                // Breaking reads the widths of the systems as they stand.
                RelinkSystems();
                break;
            case TScoreUpdate::kBreaking:
                // The scroll view's one system is never broken; the page systems keep
                // their layout until the page view is shown again.
                if (scrollView)
                    break;
                if (what.gather)
                {
                    // Breaking fills each system up to the width of the one it replaces:
                    // the measures first stand on the first system.
                    SetSystemBreaks (false, {bars.Count()});
                    BreakSystems (false);
                }
                else if (!what.systemCounts.empty())
                {
                    SetSystemBreaks (false, what.systemCounts);
                    if (what.breakWhenOverfull)
                        if (const auto split = SplitOverfullSystems (what.systemCounts); split != what.systemCounts)
                            SetSystemBreaks (false, split);
                }
                else
                    BreakSystems (false);
                break;
            case TScoreUpdate::kBrokenSystems:
                // Breaking leaves every measure on a system and every system on a page,
                // so relinking renumbers with nothing left over to append.
                RelinkSystems();
                break;
            case TScoreUpdate::kPages:
                BreakPages (true);
                RelinkSystems();
                break;
            case TScoreUpdate::kPageLayout:
                for (auto& page : pages)
                    page.Relayout();
                break;
            case TScoreUpdate::kItems:
                LayOutItems();
                break;
            case TScoreUpdate::kSeparateItems:
            {
                // Separation reads the places the item step derived; the items it moved
                // derive theirs again, so the items step runs a second time then.
                int moved = 0;
                for (auto& line : lines)
                    if (auto* staves = line.GetStaffArray())
                        for (int i = 0; i < staves->Count(); ++i)
                            moved += line.AvoidItemCollisions (i);
                if (moved > 0)
                    LayOutItems();
                break;
            }
        }
    }
    // In the scroll view every measure stands on its one system: a change of their count
    // (an insert or a delete, or the undo of one) lays it out again.
    if (scrollView && (scrollLine.firstBar != 0 || scrollLine.numBars != bars.Count()))
        LayOutScrollSystem();
    return ok;
}
} // namespace kantorel
