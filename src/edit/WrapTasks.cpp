#include "edit/WrapTasks.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <new>

namespace kantorel
{
namespace
{
// The break kinds a measure ends with.
constexpr int kPageBreak = 1, kSystemBreak = 2;
constexpr int kMaxBars = 32767;
// The system of the current measure.
int CurrentLine (CScore& s)
{
    if (auto* bar = s.GetBar (std::clamp (s.GetCurrentPos().bar, 0, s.GetBars().Count() - 1)); bar != nullptr && bar->GetLine() != nullptr
        && ! s.IsScrollView())
        return bar->GetLine()->GetIndex();
    return std::clamp (s.GetCurrentPos().line, 0, std::max (s.GetLines().Count() - 1, 0));
}
} // namespace

std::vector<int> CWrapBarTask::Wrapped (std::vector<int> counts, int line, bool increase, int maxPerSystem)
{
    const int n = (int) counts.size();
    if (line < 0 || line >= n)
        return {};
    if (increase)
    {
        // The first measure of the next system moves up; the last system has none to take.
        if (line + 1 >= n)
            return {};
        ++counts[(size_t) line];
        if (--counts[(size_t) line + 1] == 0)
            counts.erase (counts.begin() + line + 1);
        return counts;
    }
    if (counts[(size_t) line] <= 1)
        return {};
    --counts[(size_t) line];
    if (line + 1 < n)
        ++counts[(size_t) line + 1];
    else
        counts.push_back (1);
    // A following system past the most a system holds passes its last measure on.
    const int most = std::max (maxPerSystem, 1);
    for (size_t j = (size_t) line + 1; j < counts.size(); ++j)
        if (counts[j] > most)
        {
            const int over = counts[j] - most;
            counts[j] = most;
            if (j + 1 < counts.size())
                counts[j + 1] += over;
            else
                counts.push_back (over);
        }
    return counts;
}

bool CWrapBarTask::Start (CScore* document, const juce::String& taskName, int cmd, int)
{
    increase = cmd == cmd::IncreaseMeasuresOnSystem;
    return Begin (document, taskName);
}

void CWrapBarTask::Execute()
{
    if (score == nullptr || score->IsEmpty() || score->IsScrollView() || score->GetLines().IsEmpty())
        return;
    std::vector<int> counts;
    for (const auto& l : score->GetLines())
        counts.push_back (l.numBars);
    const auto wrapped = Wrapped (counts, CurrentLine (*score), increase, score->GetMaxBarsPerSystem());
    if (wrapped.empty())
        return;
    if (! SaveAll())
        throw std::bad_alloc();
    SetChanged();
    SetRepaintAll();
    score->SetSystemBreaks (true, wrapped);
}

bool CWrapLineTask::Start (CScore* document, const juce::String& taskName, int cmd, int)
{
    increase = cmd == cmd::IncreaseSystemsOnPage;
    return Begin (document, taskName);
}

bool CWrapLineTask::AddSystemBeforePageBreak (int p)
{
    // A page ending in a page break takes no system from the next page: a new system of
    // one measure is made at its end, and the page break moves to that measure (the old
    // last measure keeps a system break).
    auto& page = score->GetPages()[p];
    const int lastLine = page.topLine + page.numLines - 1;
    const auto* line = score->GetLines().GetAt (lastLine);
    if (page.numLines < 1 || line == nullptr || line->numBars < 1)
        return false;
    const int lastBar = line->firstBar + line->numBars - 1;
    auto* bar = score->GetBar (lastBar);
    if (bar == nullptr || bar->lineBreak != kPageBreak)
        return false;
    if (score->GetBars().Count() >= kMaxBars)
        return true;
    const int at = lastBar + 1;
    if (! SaveFrom (-1, std::min (at, score->GetBars().Count() - 1)))
        throw std::bad_alloc();
    if (score->InsertLine (lastLine + 1, &page) == nullptr || score->InsertBarInLine (at, lastLine + 1) == nullptr)
    {
        RollBack();
        return true;
    }
    score->GetBars()[lastBar].lineBreak = kSystemBreak;
    score->GetBars()[at].lineBreak = kPageBreak;
    auto& added = score->GetLines()[lastLine + 1];
    for (int b = added.firstBar; b < added.firstBar + added.numBars && b < score->GetBars().Count(); ++b)
    {
        score->GetBars()[b].CalcSpacing (false);
        score->GetBars()[b].userWidth = score->GetBars()[b].bcWidth;
    }
    added.Justify();
    added.Relayout();
    score->BreakPages (true);
    score->UpdateBarStates();
    score->SetCurrent (-1, at, 0);
    SetChanged();
    SetRepaintAll();
    return true;
}

void CWrapLineTask::Execute()
{
    if (score == nullptr || score->IsEmpty() || score->IsScrollView() || score->GetPages().IsEmpty())
        return;
    const int p = std::clamp (score->GetCurrentPos().page, 0, score->GetPages().Count() - 1);
    auto& page = score->GetPages()[p];
    const int count = page.numLines;
    if (increase && AddSystemBeforePageBreak (p))
        return;
    // A page holds at least one system, and gains one only when systems follow it.
    if ((! increase && count <= 1) || (increase && page.topLine + count >= score->GetLines().Count()))
        return;
    if (! SaveAll())
        throw std::bad_alloc();
    // The page's system count bounds what breaking the pages puts on it.
    page.numLines = (int16_t) (count + (increase ? 1 : -1));
    score->BreakPages (true);
    if (score->GetPages()[p].numLines == count)
    {
        // Nothing moved (the next system does not fit, or a page break holds it).
        Rollback();
        return;
    }
    SetChanged();
    SetRepaintAll();
}
} // namespace kantorel
