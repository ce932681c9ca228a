/*
 * Scales items or staves to a percentage, with undo through the saves of the base task. RunDialog
 * settles the percentage first, then Execute takes one of two routes. For the Edit menu command it
 * scales the clicked item, then the selected page items, and leaves the selected measure items to
 * Run; for the scale tool it saves the structure and walks the staves. OnItem serves both walks
 * and tells them apart by whether there is an item. Whatever is about to change is saved before
 * its scale is set.
 */
#include "edit/ScaleItemsTask.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>

namespace kantorel
{
CPctDlg::CPctDlg (int pct) : CDialog ("Set Scale Factor")
{
    SetDialogSize (290, 130);
    BuildControls();
    AddStaticText (&label, {20, 30, 150, 20}, true, "Scale to (25%-250%)", juce::Justification::centredLeft);
    AddNumeric (&value, this, {180, 30, 70, 20}, true, false);
    // The starting value is brought into 25 to 250 first, so an item stored with a size outside
    // the range still opens the dialog on a valid number.
    value.SetRangeAndValue (std::clamp (pct, CScaleItemTask::kMinScale, CScaleItemTask::kMaxScale),
                            CScaleItemTask::kMinScale, CScaleItemTask::kMaxScale);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

bool RunScaleDialog (int& pct)
{
    CPctDlg dialog (pct);
    if (dialog.RunWithTitle ("Set Scale Factor") != 1)
        return false;
    pct = dialog.GetPercent();
    return true;
}

// The clicked item wins when it has a size of its own; a stored 0 means the default and lets the
// search go on to the first selected item of the current cell. There a 0 is shown as 100.
int CScaleItemTask::StartPercent() const
{
    if (score == nullptr)
        return 100;
    CTrkBar* clickedCell = nullptr;
    CBar* clickedBar = nullptr;
    int barIndex = -1;
    bool pageItem = false;
    if (auto* i = ClickedItem (clickedCell, clickedBar, barIndex, pageItem); i != nullptr && i->GetScale() != 0)
        return i->GetScale();
    if (auto* c = score->GetTrkBar (score->GetCurrentPos().track, score->GetCurrentPos().bar); c != nullptr && c->HasBuffer())
        for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
            if (i->Ops().IsSelected (*i))
                return i->GetScale() != 0 ? i->GetScale() : 100;
    return 100;
}

bool CScaleItemTask::RunDialog()
{
    percent = StartPercent();
    // A runScaleDialog hook, when set, stands in for the dialog. It need not keep to the range,
    // hence the clamp after it.
    const auto& run = LayoutTasks().runScaleDialog;
    if (! (run ? run (percent) : RunScaleDialog (percent)))
        return false;
    percent = std::clamp (percent, kMinScale, kMaxScale);
    return true;
}

void CScaleItemTask::Execute()
{
    if (score == nullptr || score->IsEmpty())
        return;
    if (commandId != cmd::ScaleItems)
    {
        // The scale tool: the selected staves of the current page's systems.
        if (! SaveAll())
            throw std::bad_alloc();
        WalkSystemStaves();
        DeselectSaved();
        return;
    }
    // The current position may be outside the score, so it is clamped before it names the cell to
    // save; IsEmpty has already ruled out a score with nothing to clamp to.
    const int t = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    const int b = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
    if (! SaveRange (t, b, t, b))
        throw std::bad_alloc();
    // This comes before the page item loop because it deselects the item it scales, which keeps a
    // clicked and selected page item from being handled twice.
    ScaleClickedItem();
    bool pageItems = false;
    for (auto* i = score->GetPageItems().FirstLive(); i != nullptr; i = score->GetPageItems().NextLive (i))
        if (i->Ops().IsSelected (*i))
        {
            // The page items are saved once, before the first of them changes. The save fills a
            // separate array, so the loop's pointer into the live list stays good.
            if (! pageItems && ! SavePageItems())
                throw std::bad_alloc();
            pageItems = true;
            i->SetScale (Stored (percent));
            SetChanged();
        }
    if (pageItems)
        SetRepaintAll();
    Run();
}

namespace
{
// The buffer holds the record as one of its live items (not merely inside its bytes).
template <class Buffer> bool Holds (Buffer& items, const CBarItem* record)
{
    // The buffer is asked first, then the walk compares addresses without reading the candidate,
    // so a pointer left over from an earlier buffer is refused unless a live item now starts
    // there.
    if (! items.Contains (record))
        return false;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i == record)
            return true;
    return false;
}
} // namespace

// On success the result has one holder: cellOut, barOut or pageItem. barIndex is overwritten for
// each candidate tried, so it means something only when an item is returned.
CBarItem* CScaleItemTask::ClickedItem (CTrkBar*& cellOut, CBar*& barOut, int& barIndex, bool& pageItem) const
{
    // The item pressed last in the page view, else the document's current item; a pointer
    // is trusted only when a buffer at its position (or the page items) holds it.
    cellOut = nullptr;
    barOut = nullptr;
    pageItem = false;
    if (score == nullptr)
        return nullptr;
    const auto& edit = EditState();
    const struct
    {
        CBarItem* item;
        int track, bar;
    } candidates[] = {{edit.pressBarItem, edit.pressPos.track, edit.pressPos.bar},
                      {score->GetCurrentPos().item, score->GetCurrentPos().track, score->GetCurrentPos().bar}};
    for (const auto& c : candidates)
    {
        auto* i = c.item;
        if (i == nullptr)
            continue;
        barIndex = c.bar;
        if (Holds (score->GetPageItems(), i))
        {
            pageItem = true;
            return i;
        }
        if (auto* cell = score->GetTrkBar (c.track, c.bar); cell != nullptr && cell->HasBuffer() && Holds (cell->Items(), i))
        {
            cellOut = cell;
            return i;
        }
        if (auto* bar = score->GetBar (c.bar); bar != nullptr && Holds (bar->Items(), i))
        {
            barOut = bar;
            return i;
        }
    }
    return nullptr;
}

void CScaleItemTask::ScaleClickedItem()
{
    CTrkBar* c = nullptr;
    CBar* bar = nullptr;
    int barIndex = -1;
    bool pageItem = false;
    auto* i = ClickedItem (c, bar, barIndex, pageItem);
    if (i == nullptr || i->IsDeleted())
        return;
    // A staff item changes the system's layout: the structure is kept first.
    if (i->type == ItemType::kStaff && ! SaveAll())
        throw std::bad_alloc();
    // The save follows the holder found by ClickedItem, and it has to precede SetScale, or undo
    // would bring back the new size.
    const bool saved = c != nullptr ? SaveCell (*c) : bar != nullptr ? SaveBar (barIndex) : SavePageItems();
    if (! saved)
        throw std::bad_alloc();
    i->SetScale (Stored (percent));
    if (c != nullptr)
    {
        const CCellItemContext ctx (*c);
        i->Ops().LayOut (*i, ctx);
        i->Ops().Invalidate (*i, ctx);
        // A beam is marked changed so that UpdateChangedItems, called next, takes it up with its
        // new size.
        if (i->type == ItemType::kBeam)
            i->SetChanged (true);
        c->UpdateChangedItems();
        AddCellUpdate (*c);
    }
    else
        SetRepaintAll();
    // Scaled once: the walk passes it by.
    i->Ops().DeselectAll (*i);
    SetChanged();
}

void CScaleItemTask::OnItem()
{
    if (item == nullptr)
    {
        // A staff of the scale tool.
        if (staff != nullptr && line != nullptr)
        {
            staff->SetScalePct (Stored (percent));
            // The staff's size affects where the staves of the system lie, so their positions are
            // worked out again at once.
            line->CalcStaffPositions();
            SetRepaintAll();
            SetChanged();
        }
        return;
    }
    auto& i = *item;
    const auto& ctx = CellItems();
    i.Ops().LayOut (i, ctx);
    // The item is laid out and invalidated at its old size and again at its new one, so that both
    // the area it leaves and the area it takes are repainted. Shrinking from 200 to 50 would
    // otherwise leave the outer part of the old drawing.
    i.Ops().Invalidate (i, ctx);
    i.SetScale (Stored (percent));
    i.Ops().LayOut (i, ctx);
    i.Ops().Invalidate (i, ctx);
    if (i.type == ItemType::kBeam)
        i.SetChanged (true);
    if (cell != nullptr)
        AddCellUpdate (*cell);
    SetChanged();
}

// Changed items are updated after the voice is finished, once for all items scaled in it.
void CScaleItemTask::OnVoiceDone()
{
    if (cell != nullptr)
        cell->UpdateChangedItems();
}
} // namespace kantorel
