#include "edit/ClefTool.h"

#include "edit/EditState.h"
#include "items/Clef.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <array>

namespace kantorel
{
int CClefTool::ClefKindOfTool (int tool)
{
    // Treble, bass, the movable C clef (alto, moved to another line by a vertical drag),
    // treble 8va, the baritone (sounding as the F clef on the middle line), tenor, treble
    // 8vb, and the percussion clefs.
    static constexpr std::array<int, 10> kinds = {0, 1, 2, 7, 6, 3, 9, 12, 11, 11};
    return tool >= 0 && tool < (int) kinds.size() ? kinds[(size_t) tool] : -1;
}

bool CClefTool::BeginInsert (CScore* document, const juce::String& taskName, const TScorePos& where, int tool)
{
    if (document == nullptr || document->IsEmpty() || ClefKindOfTool (tool) < 0 || where.track < 0 || where.bar < 0
        || document->GetTrkBar (where.track, where.bar) == nullptr)
        return false;
    at = where;
    return StartTool (document, taskName, tool);
}

CBarItem* CClefTool::CreateItem()
{
    if (score == nullptr)
        return nullptr;
    // A clef re-spells the notes up to the next clef, which may lie at the end of the score.
    if (! SaveRange (at.track, at.bar, at.track, std::max (at.bar, score->GetBars().Count() - 1)))
        return nullptr;
    auto* cell = score->GetTrkBar (at.track, at.bar);
    if (cell == nullptr)
        return nullptr;
    const int kind = ClefKindOfTool (toolCode);
    const int slot = std::clamp (at.slot, 0, 1023), clock = std::max (0, at.clock);
    const int staff = std::clamp (at.row, 0, 2);
    int previous = 0, key = 0;
    cell->GetClefKeyAtClock (slot - 1, staff, previous, key);
    CBarItem* placed = nullptr;
    // A clef already at the slot of that staff takes the new kind.
    for (CBarItem* i = nullptr; cell->NextItemOfTypeAnyVoice (i, CClef::kType);)
        if (i->GetSlot() == slot && i->GetStaff() == staff)
        {
            auto& clef = static_cast<CClef&> (*i);
            previous = clef.Kind();
            clef.SetValue (kind);
            placed = i;
            break;
        }
    if (placed == nullptr)
    {
        alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
        auto* record = reinterpret_cast<CBarItem*> (bytes.data());
        record->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (ItemType::kClef, record, kMaxItemSize);
        record->InitItem (0, clock, slot);
        record->SetStaff (staff);
        static_cast<CClef&> (*record).SetValue (kind);
        placed = cell->AddItem (*record);
        if (placed == nullptr)
            ThrowTaskMemoryError();
    }
    if (kind != previous)
        cell->ApplyClefChange (slot, staff, previous);
    repaintWholeView = true;
    AddCellUpdate (*cell);
    SetChanged();
    undoable = true;
    return placed;
}

void CClefTool::MouseDown (juce::Point<int> point, CBarItem*)
{
    CDragTask::MouseDown (point, nullptr);
}
} // namespace kantorel
