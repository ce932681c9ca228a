/*
 * Applies one head type, or hiding, to the picked heads of each note the walk visits, and on drum
 * tracks takes pitches from the drum map. OnItem changes the heads and raises a per-cell flag;
 * OnVoiceDone sees the flag, updates the cell's items once and asks for a new layout.
 */
#include "edit/NoteHeadTask.h"

#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "widgets/ToolState.h"

namespace kantorel
{
bool CNoteHeadTask::Start (CScore* document, const juce::String& taskName, int cmd, int param)
{
    changedInCell = false;
    // Only a negative param falls back to the tool state's variant, so 0 still counts as an
    // explicit choice.
    return CCruise::Start (document, taskName, cmd, param < 0 ? ToolState().variant : param);
}

void CNoteHeadTask::OnItem()
{
    if (item == nullptr || cell == nullptr || item->type != ItemType::kNote)
        return;
    auto& note = static_cast<CRawNote&> (*item);
    if (note.HasBeam())
        if (auto* beam = cell->FindBeam (note))
            beam->SetChanged (true);
    bool picked = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        picked = picked || note.Head (h).IsSelected();
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        if (picked && ! note.Head (h).IsSelected())
            continue;
        if (parameter == kHiddenVariant)
        {
            note.Head (h).SetHidden (true);
            continue;
        }
        note.SetHeadType (parameter, h, CellItems());
        if (track != nullptr && track->IsDrums())
        {
            const int sPos = note.Head (h).sPos;
            // The first entry matching in head type and staff position wins. Entries with pitch 0
            // are passed over, and without a match the pitch is not touched here.
            for (int d = 0; d < CTrack::kNumDrumParts; ++d)
            {
                TDrumPart part;
                if (track->GetDrumPart (d, part) && part.head == parameter && part.staffPos == sPos && part.pitch > 0)
                {
                    note.Head (h).pitch = (uint8_t) std::clamp<int> (part.pitch, 0, 127);
                    break;
                }
            }
        }
    }
    note.SetChanged (true);
    changedInCell = true;
    SetChanged();
}

void CNoteHeadTask::OnVoiceDone()
{
    if (! changedInCell || cell == nullptr)
        return;
    changedInCell = false;
    cell->UpdateChangedItems();
    cell->RefreshLinkedItems();
    Relayout();
}
} // namespace kantorel
