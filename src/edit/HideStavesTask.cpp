/*
 * Shows or hides staves, either in the current system by the table's marks or from that system to
 * the last. RunDialog fills the choice from the current visibility and lets the hook edit it;
 * Execute then saves the structure, sets the visibility, recomputes staff positions and breaks the
 * pages again. Both find their system through CurrentSystem, so the table and the change refer to
 * the same one while the position stays put.
 */
#include "edit/HideStavesTask.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"

#include <algorithm>
#include <new>

namespace kantorel
{
bool CanHideStaffRow (const std::vector<bool>& show, int row)
{
    // A row outside the table or already hidden is allowed, as clearing its mark takes no shown
    // staff away.
    if (row < 0 || row >= (int) show.size() || ! show[(size_t) row])
        return true;
    // With marks true, false, true either shown row may be cleared; with false, true row 1 may
    // not.
    return std::count (show.begin(), show.end(), true) > 1;
}

namespace
{
// The page view's current system; in the scroll view the system of the current measure.
int CurrentSystem (CScore& s)
{
    int line = s.GetCurrentPos().line;
    if (s.IsScrollView())
        if (auto* b = s.GetBar (std::max (s.GetCurrentPos().bar, 0)); b != nullptr && b->GetLine() != nullptr)
            line = b->GetLine()->GetIndex();
    // Without any systems this still gives 0, so callers test for an empty list before they index
    // with it.
    return std::clamp (line, 0, std::max (s.GetLines().Count() - 1, 0));
}
} // namespace

bool COptimizeTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    return Begin (document, taskName);
}

THideStavesChoice COptimizeTask::ChoiceOf (CScore& s)
{
    THideStavesChoice c;
    auto* system = s.GetLines().IsEmpty() ? nullptr : &s.GetLines()[CurrentSystem (s)];
    for (int t = 0; t < s.GetTracks().Count(); ++t)
    {
        const auto* st = system != nullptr ? system->GetStaffArray() : nullptr;
        // A track without a staff in the system's array is listed as shown.
        c.show.push_back (st != nullptr && t < st->Count() ? (*st)[t].IsVisible() : true);
        c.trackNames.add (s.GetTracks()[t].GetName());
    }
    return c;
}

bool COptimizeTask::RunDialog()
{
    if (score == nullptr || score->IsEmpty())
        return false;
    choice = ChoiceOf (*score);
    const auto& run = LayoutTasks().runStavesDialog;
    return run && run (choice);
}

void COptimizeTask::Execute()
{
    if (score == nullptr || score->IsEmpty() || score->GetLines().IsEmpty())
        return;
    // The saves must come before the first visibility change; if they fail, the exception leaves
    // the systems untouched.
    if (! SaveAll())
        throw std::bad_alloc();
    SetChanged();
    SetRepaintAll();
    const int first = CurrentSystem (*score);
    if (choice.mode == THideStavesChoice::kHideRemaining || choice.mode == THideStavesChoice::kShowRemaining)
    {
        // Systems before the current one keep their visibility.
        for (int l = first; l < score->GetLines().Count(); ++l)
        {
            auto& system = score->GetLines()[l];
            if (choice.mode == THideStavesChoice::kHideRemaining)
                system.HideEmptyStaves();
            else
                system.ShowAllStaves();
            system.CalcStaffPositions();
        }
    }
    else if (auto* arr = score->GetLines()[first].GetStaffArray(); arr != nullptr && arr->Count() > 0)
    {
        bool any = false;
        for (int k = 0; k < arr->Count(); ++k)
        {
            // A staff beyond the end of the table keeps its present state, and it still counts
            // towards the system having a shown staff.
            const bool on = k < (int) choice.show.size() ? (bool) choice.show[(size_t) k] : (*arr)[k].IsVisible();
            (*arr)[k].SetVisible (on);
            any = any || on;
        }
        // A system always shows a staff.
        if (! any)
            (*arr)[0].SetVisible (true);
        score->GetLines()[first].CalcStaffPositions();
    }
    // Needed after either branch, since hiding or showing staves can change how much room the
    // systems take on a page.
    score->BreakPages (true);
}
} // namespace kantorel
