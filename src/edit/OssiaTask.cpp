/*
 * Toggles the ossia above or below the current track, over the selected bars or the current bar
 * alone. Start picks the side from the command id; Execute saves first, flips each cell, then
 * recalculates the staff positions of the systems involved and breaks the pages again.
 */
#include "edit/OssiaTask.h"

#include "items/ItemOps.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <new>
#include <set>

namespace kantorel
{
bool CToggleOssiaTask::Start (CScore* document, const juce::String& taskName, int cmd, int)
{
    below = cmd == cmd::RemoveOssiaBelowStaff;
    return Begin (document, taskName);
}

void CToggleOssiaTask::Execute()
{
    if (score == nullptr || score->IsEmpty())
        return;
    const int track = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    int first = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1), last = first;
    if (int a = 0, b = 0; score->GetSelection().GetBarRange (a, b))
    {
        // A range reaching past the score is cut: with 8 bars, 6 to 12 becomes 6 to 7.
        first = std::clamp (a, 0, score->GetBars().Count() - 1);
        last = std::clamp (b, first, score->GetBars().Count() - 1);
    }
    if (! SaveAll())
        throw std::bad_alloc();
    const int lowStaff = below ? 5 : 3;
    // A set, so a system holding several of the bars is recalculated once.
    std::set<CLine*> systems;
    for (int b = first; b <= last; ++b)
    {
        auto* cell = score->GetTrkBar (track, b);
        if (cell == nullptr)
            continue;
        if (! SaveCell (*cell))
            throw std::bad_alloc();
        auto& ossia = below ? cell->ossiaBelow : cell->ossiaAbove;
        if (ossia == 0)
            ossia = 1;
        else
        {
            ossia = 0;
            if (cell->HasBuffer())
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (const int s = i->GetStaff(); s == lowStaff || s == lowStaff + 1)
                        i->MarkDeleted();
            // Compacting waits until the walk is over, because NextLive still steps on from the
            // item just marked deleted.
            cell->Compact();
        }
        if (auto* bar = score->GetBar (b); bar != nullptr && bar->GetLine() != nullptr)
            systems.insert (bar->GetLine());
        AddCellUpdate (track, b);
        SetChanged();
    }
    for (auto* system : systems)
        system->CalcStaffPositions();
    score->BreakPages (true);
    SetRepaintAll();
}
} // namespace kantorel
