#include "edit/EntrySpacing.h"

#include "edit/ScoreTask.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"

#include <algorithm>

namespace kantorel
{
bool RespaceEnteredMeasure (CScoreTask& task, int b)
{
    auto* score = task.GetScore();
    if (! Prefs().Space || score == nullptr || score->IsEmpty())
        return true;
    auto* bar = score->GetBar (b);
    if (bar == nullptr || bar->GetFlag (CBar::kLocked))
        return true;
    const auto* line = score->IsScrollView() ? nullptr : bar->GetLine();
    if (! score->IsScrollView() && line == nullptr)
        return true;
    // Justifying gives every measure of the system a new width; with wrapping an overfull
    // system is broken again, which can move and re-justify every system after it.
    int first = b, last = b;
    if (line != nullptr)
    {
        first = line->firstBar;
        last = std::min (line->firstBar + line->numBars, score->GetBars().Count()) - 1;
    }
    if (score->IsScrollView())
        first = 0, last = score->GetBars().Count() - 1;
    if (Prefs().Wrap && ! score->IsScrollView())
    {
        last = score->GetBars().Count() - 1;
        if (! task.SaveLines() || ! task.SavePages())
            return false;
    }
    if (! task.SaveBars (first, std::max (first, last)) || ! task.SaveBarColumns (b, b))
        return false;
    // The beat chart is built again from the measure's notes, which re-slots every
    // track's cell of the measure to the new columns.
    if (! bar->CalcSpacing (true))
        return false;
    if (bar->GetLine() == nullptr)
    {
        // The scroll view's one system: the measure takes its new width and the system
        // is laid out again.
        bar->userWidth = bar->bcWidth;
        score->LayOutScrollSystem();
    }
    else if (! score->RelayoutBarSystem (b))
        return false;
    task.SetRepaintAll();
    return true;
}
} // namespace kantorel
