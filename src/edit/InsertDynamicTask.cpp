/*
 * Builds a dynamic or hairpin record in a local buffer and adds it to the cell at a given
 * position. BeginInsert makes the whole change in a fixed order: check the position, begin the
 * gesture, save the cell, build, add and report. The mouse handlers that follow pass the gesture
 * to the drag base without an item and settle whether the step can be undone.
 */
#include "edit/InsertDynamicTask.h"

#include "edit/EditState.h"
#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/ItemTypes.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <array>

namespace kantorel
{
bool CInsertDynamicTask::BeginInsert (CScore* document, const juce::String& taskName, const TScorePos& at, int tool)
{
    if (document == nullptr || document->IsEmpty() || ! MakesItem (tool) || at.track < 0 || at.bar < 0)
        return false;
    auto* cell = document->GetTrkBar (at.track, at.bar);
    const auto* track = document->GetTrack (at.track);
    if (cell == nullptr || track == nullptr || ! BeginGesture (document, taskName, nullptr, false))
        return false;
    if (! SaveTrackBar (at.track, at.bar))
        return false;
    // The cell is looked up again after the gesture has begun and the cell was saved, so the
    // pointer used for the checks is not the one written through.
    cell = score->GetTrkBar (at.track, at.bar);
    // The zeroed buffer has room for the largest item, so one buffer serves both kinds; the record
    // is constructed in place and then handed to the cell.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* record = reinterpret_cast<CBarItem*> (bytes.data());
    record->Init (kEndMarkerType, kBarItemHeaderSize);
    const bool hairpin = tool >= kFirstHairpin;
    ConstructItemByType (hairpin ? ItemType::kHairpin : ItemType::kDynamic, record, kMaxItemSize);
    const int voice = std::clamp (score->GetCurrentPos().voice, 0, 7);
    const int clock = std::max (0, at.clock), slot = std::clamp (at.slot, 0, 1023);
    record->InitItem (voice, clock, slot);
    record->SetStaff (std::clamp (at.row, 0, 2));
    if (! hairpin)
    {
        auto& d = static_cast<CDynamic&> (*record);
        d.index = (int16_t) tool;
        // The level comes from the track's own table for this mark. The mask keeps the index
        // within 0 to 15, and the clamp keeps the level in the velocity range.
        d.value = (int16_t) std::clamp<int> (track->dynamics[tool & 15], 0, 127);
    }
    else
    {
        auto& h = static_cast<CHairpin&> (*record);
        const bool falling = tool == 17 || tool == 20;
        h.type = (int16_t) (falling ? 1 : 0);
        if (tool >= 19)
        {
            h.SetText (falling ? "decresc." : "cresc.");
            h.useText = 1;
        }
        h.endBar = 0;
        // Slots run from 0 to 1023, so 256 is a quarter of the measure. From slot 100 the hairpin
        // ends at 356; from slot 900 it is cut off at 1023.
        h.endSlot = (int16_t) std::min (slot + 256, 1023);
        // Starting levels in steps of ten: 50 up to 110 when rising, 110 down to 50 when falling.
        // FitHairpinLevels adjusts them once the item is in the cell.
        for (int i = 0; i < 7; ++i)
            h.values[i] = (int16_t) (falling ? 110 - 10 * i : 50 + 10 * i);
    }
    auto* added = cell->AddItem (*record);
    if (added == nullptr)
        ThrowTaskMemoryError();
    // The fit works on the record AddItem returned, since the local one is not part of the cell.
    if (hairpin)
        cell->FitHairpinLevels (static_cast<CHairpin&> (*added));
    if (hairpin)
        SetRepaintLinearViews();
    AddCellUpdate (*cell);
    ForgetItemPointers();
    SetChanged();
    undoable = true;
    return true;
}

void CInsertDynamicTask::MouseDown (juce::Point<int> point, CBarItem*)
{
    CDragTask::MouseDown (point, nullptr);
}

void CInsertDynamicTask::MouseUp (juce::Point<int> point)
{
    // The base handler runs first, so that the assignment below has the last word on undoable.
    CDragTask::MouseUp (point);
    // The item is the step whether or not the pointer moved; in a part view none is kept.
    undoable = score == nullptr || score->GetFullScorePointer() == nullptr || score->GetFullScorePointer() == score;
}
} // namespace kantorel
