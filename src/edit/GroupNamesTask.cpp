/*
 * Creates, edits and removes entries of the score's group-name list as undo steps. Each edit first
 * checks its input, then hands its change as a lambda to Step, which opens a task, makes the
 * saves, runs the change, recomputes the name areas and passes the task to the undo list. Since
 * the saves come before the change, they hold the old state, and a refused input or failed save
 * leaves the list as it was.
 */
#include "edit/GroupNamesTask.h"

#include "edit/UndoList.h"
#include "model/Score.h"

#include <algorithm>
#include <utility>

namespace kantorel
{
bool CGroupNameTask::BeginAndSave (CScore* document, const juce::String& taskName)
{
    if (! Begin (document, taskName))
        return false;
    // The two flags are kept in the task itself and must be read before any change, as Exchange
    // later puts these values back.
    savedShowNames = score->GetShowGroupNames();
    savedShowAbbr = score->GetShowGroupAbbr();
    // The saves run left to right and stop at the first that fails; Rollback then undoes the begun
    // task.
    if (! (SaveAll() && SaveGroupNames() && SaveTracks()))
    {
        Rollback();
        return false;
    }
    SetRepaintAll();
    return true;
}

void CGroupNameTask::Exchange()
{
    CScoreTask::Exchange();
    if (! ok || score == nullptr)
        return;
    // A swap, so one routine serves both undo and redo: with true in the score and false saved,
    // the first call shows false and keeps true, and the next call brings true back.
    const bool showNames = score->GetShowGroupNames(), showAbbr = score->GetShowGroupAbbr();
    score->StoreShowGroupNames (savedShowNames);
    score->SetShowGroupAbbr (savedShowAbbr);
    savedShowNames = showNames;
    savedShowAbbr = showAbbr;
}

int GroupNameOfTrack (const CScore& score, int track)
{
    // Both ends of a range count as inside, and where ranges overlap the entry earliest in the
    // list wins.
    for (int i = 0; i < (int) score.GetGroupNames().size(); ++i)
        if (track >= score.GetGroupNames()[(size_t) i].topTrack && track <= score.GetGroupNames()[(size_t) i].bottomTrack)
            return i;
    return -1;
}

namespace
{
bool Normalise (const CScore& score, TGroupName& g)
{
    if (g.name.trim().isEmpty() || score.GetTracks().IsEmpty())
        return false;
    // With five tracks, last is 4: a range of 9 to 2 is clamped to 4 and 2, then swapped to 2 to
    // 4. The empty-score test above keeps last from being -1.
    const int last = score.GetTracks().Count() - 1;
    g.topTrack = std::clamp (g.topTrack, 0, last);
    g.bottomTrack = std::clamp (g.bottomTrack, 0, last);
    if (g.bottomTrack < g.topTrack)
        std::swap (g.topTrack, g.bottomTrack);
    return true;
}

// Runs one change as the step `name`: pushed after its saves, then changed.
template <class F> bool Step (CScore& score, const juce::String& name, F&& change)
{
    auto task = std::make_unique<CGroupNameTask>();
    if (! task->BeginAndSave (&score, name))
        return false;
    // The lambda runs here, before Step returns, so its references to the caller's locals are
    // still valid.
    change();
    score.RecalcNameAreas();
    task->SetChanged();
    task->Refresh();
    CUndoList (score).AddTask (std::move (task));
    return true;
}
} // namespace

bool CreateGroupName (CScore& score, TGroupName group, bool showAbbr)
{
    if (! Normalise (score, group))
        return false;
    return Step (score, "Create Group Name", [&]
                 {
                     auto names = score.GetGroupNames();
                     names.push_back (group);
                     score.SetGroupNames (std::move (names));
                     score.SetShowGroupAbbr (showAbbr);
                     score.StoreShowGroupNames (true);
                 });
}

bool EditGroupName (CScore& score, int index, TGroupName group, bool showAbbr)
{
    if (index < 0 || index >= (int) score.GetGroupNames().size() || ! Normalise (score, group))
        return false;
    return Step (score, "Edit Group Name", [&]
                 {
                     score.SetGroupName (index, group);
                     score.SetShowGroupAbbr (showAbbr);
                     score.StoreShowGroupNames (true);
                 });
}

bool RemoveGroupName (CScore& score, int index)
{
    if (index < 0 || index >= (int) score.GetGroupNames().size())
        return false;
    return Step (score, "Remove Group Name", [&]
                 {
                     auto names = score.GetGroupNames();
                     names.erase (names.begin() + index);
                     score.SetGroupNames (std::move (names));
                     // The names stay displayed while entries remain; removing the last one also
                     // turns the display flag off, and undo restores it from the task's saved
                     // flag.
                     if (score.GetGroupNames().empty())
                         score.StoreShowGroupNames (false);
                 });
}
} // namespace kantorel
