/*
 * Gives the selected chord frames a new capo and shape name place, and keeps the score's stored
 * choice in step. RunDialog settles the choice, Execute runs the walk and then stores the choice
 * in the score, and Exchange swaps the stored values on undo and redo.
 */
#include "edit/CapoTask.h"

#include "edit/CapoDlg.h"
#include "items/GuitarFrame.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <utility>

namespace kantorel
{
TCapoHooks& CapoHooks()
{
    static TCapoHooks hooks;
    return hooks;
}

bool CCapoTask::HasSelectedFrames()
{
    for (int t = range.firstTrack; t <= range.lastTrack; ++t)
        for (int b = range.firstBar; b <= range.lastBar; ++b)
            if (auto* c = score->GetTrkBar (t, b); c != nullptr && c->HasBuffer())
                for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                    if (i->type == ItemType::kGuitarFrame && i->Ops().IsSelected (*i))
                        return true;
    return false;
}

bool CCapoTask::RunDialog()
{
    // Without a chord symbol to change, no dialog opens.
    if (score == nullptr || score->IsEmpty() || ! HasSelectedFrames())
        return false;
    choice.capo = std::clamp<int> (score->GetCapoPos(), 0, TCapoChoice::kMaxCapo);
    choice.shapeName = score->GetCapoTextPos() >= TCapoChoice::kShapeAbove && score->GetCapoTextPos() <= TCapoChoice::kShapeHidden
                           ? score->GetCapoTextPos()
                           : TCapoChoice::kShapeAbove;
    auto& hooks = CapoHooks();
    if (! (hooks.runDialog ? hooks.runDialog (choice) : RunCapoDialog (choice)))
        return false;
    // A hook may write back any number, so the result is brought into range again: 15 becomes 11.
    // The later casts to uint8_t rely on this.
    choice.capo = std::clamp (choice.capo, 0, TCapoChoice::kMaxCapo);
    choice.shapeName = std::clamp<int> (choice.shapeName, TCapoChoice::kShapeAbove, TCapoChoice::kShapeHidden);
    return true;
}

void CCapoTask::Execute()
{
    Run();
    // When no frame changed, the score's stored choice stays as it was too.
    if (! IsChanged())
        return;
    otherCapoPos = score->GetCapoPos();
    otherCapoTextPos = score->GetCapoTextPos();
    score->SetCapoPos ((uint8_t) choice.capo);
    score->SetCapoTextPos ((uint8_t) choice.shapeName);
    storedChoice = true;
}

void CCapoTask::Exchange()
{
    CCruise::Exchange();
    // A task rolled back before it stored the choice leaves the score's choice alone.
    if (score == nullptr || ! ok || ! storedChoice)
        return;
    // The values are swapped, not just restored: going from 0 to 3, undo puts back 0 and keeps 3
    // for the redo.
    const uint8_t capoPos = score->GetCapoPos(), capoTextPos = score->GetCapoTextPos();
    score->SetCapoPos (otherCapoPos);
    score->SetCapoTextPos (otherCapoTextPos);
    otherCapoPos = capoPos;
    otherCapoTextPos = capoTextPos;
}

void CCapoTask::OnItem()
{
    if (item == nullptr || cell == nullptr || item->type != ItemType::kGuitarFrame)
        return;
    auto& frame = static_cast<CGuitarFrame&> (*item);
    // A frame that already has both values does not count as a change.
    if (frame.capo == choice.capo && frame.GetShowCapo() == choice.shapeName)
        return;
    frame.capo = (uint8_t) choice.capo;
    frame.SetShowCapo (choice.shapeName);
    AddCellUpdate (curTrack, curBar);
    SetChanged();
}
} // namespace kantorel
