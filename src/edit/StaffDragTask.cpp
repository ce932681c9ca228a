#include "edit/StaffDragTask.h"

#include "edit/PagePane.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The least distance a dragged staff keeps from the staff above it (a staff's distance of
// 0 or less reads as the default spacing).
constexpr int kLeastDistance = 1;
} // namespace

bool CDragStaffTask::BeginStaffDrag (CScore* document, const juce::String& taskName, int t, int l)
{
    if (document == nullptr || document->IsEmpty() || document->IsScrollView())
        return false;
    auto* system = document->GetLine (l);
    if (system == nullptr || ! system->HasStaffArray() || t < 0 || t >= system->GetStaffArray()->Count())
        return false;
    if (! BeginGesture (document, taskName, nullptr, false) || ! SaveLine (l))
        return false;
    track = t;
    line = l;
    moved = 0;
    auto& staves = *score->GetLine (l)->GetStaffArray();
    first = true;
    for (int i = 0; i < t; ++i)
        first = first && ! staves[i].IsVisible();
    next = -1;
    for (int i = t + 1; i < staves.Count() && next < 0; ++i)
        if (staves[i].IsVisible())
            next = i;
    startAbove = first ? score->GetLine (l)->vOffset : staves[t].GetDistance();
    startBelow = next >= 0 ? staves[next].GetDistance() : 0;
    repaintWholeView = true;
    return true;
}

void CDragStaffTask::MouseDown (juce::Point<int> point, CBarItem*)
{
    CDragTask::MouseDown (point, nullptr);
}

void CDragStaffTask::MoveBy (int dy)
{
    auto* system = score != nullptr ? score->GetLine (line) : nullptr;
    if (system == nullptr || ! system->HasStaffArray())
        return;
    auto& staves = *system->GetStaffArray();
    if (track >= staves.Count())
        return;
    // The staff may come up to the one above it and go down to the one below it.
    const int least = first ? -startAbove : kLeastDistance - startAbove;
    const int most = next >= 0 ? startBelow - kLeastDistance : 1 << 20;
    dy = std::clamp (dy, std::min (least, 0), std::max (most, 0));
    if (first)
        system->vOffset = startAbove + dy;
    else
        staves[track].SetDistance (startAbove + dy);
    if (next >= 0)
        staves[next].SetDistance (startBelow - dy);
    moved = dy;
    score->LayoutPageLines (system->GetPageIndex());
    SetChanged();
}

void CDragStaffTask::OnDrag (TGesture& g)
{
    MoveBy (ToDrawing (g.current).y - ToDrawing (g.start).y);
    if (g.pane != nullptr)
        g.pane->repaint();
}

void CDragStaffTask::OnRelease (TGesture& g)
{
    if (g.moved)
        MoveBy (ToDrawing (g.current).y - ToDrawing (g.start).y);
    // A press that moved nothing is no step.
    if (moved == 0)
        SetChanged (false);
    else
        SetChanged();
}
} // namespace kantorel
