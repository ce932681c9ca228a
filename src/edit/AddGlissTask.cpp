/*
 * Builds a glissando record for each eligible note as the walk reaches it, then inserts the
 * collected records into the cell in OnVoiceDone. OnItem leaves a note alone when there is no
 * following note or either end lacks a free head.
 */
#include "edit/AddGlissTask.h"

#include "items/Glissando.h"
#include "items/ItemBuffer.h"
#include "items/ItemOps.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <cstring>

namespace kantorel
{
namespace
{
// The highest visible head of the note whose flag (glissOut or glissIn) is clear; -1 none.
int FreeTopHead (const CRawNote& note, bool out)
{
    int best = -1;
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        const auto& head = note.Head (h);
        if (head.IsHidden() || (out ? head.GlissOut() : head.GlissIn()))
            continue;
        // The strict comparison keeps the first of two heads with equal pitch.
        if (best < 0 || head.pitch > note.Head (best).pitch)
            best = h;
    }
    return best;
}
} // namespace

void CAddGlissTask::OnItem()
{
    if (item == nullptr || cell == nullptr || item->type != ItemType::kNote || score == nullptr)
        return;
    auto& note = static_cast<CRawNote&> (*item);
    // Starts at the current measure; its difference from curBar is what Join receives, 0 for a
    // target in the same measure and 1 for the next.
    int nextBar = curBar;
    auto* found = NextNoteOfGroup (note, false, nextBar);
    if (found == nullptr)
        return;
    auto& next = *found;
    const int from = FreeTopHead (note, true);
    const int to = FreeTopHead (next, false);
    if (from < 0 || to < 0)
        return;
    auto* nextCell = score->GetTrkBar (curTrack, nextBar);

    TItemScratch record;
    record.Reset();
    auto* r = record.Item();
    if (ConstructItemByType (ItemType::kGlissando, r, (int) sizeof record.bytes) == nullptr)
        return;
    auto& gliss = static_cast<CGlissando&> (*r);
    // A straight glissando is labelled "gliss."; the wavy line speaks for itself.
    gliss.Join (note, from, next, to, nextBar - curBar, commandId == cmd::GlissandoWavy, true);
    // The scratch record ends with this call, so its bytes are copied.
    pending.emplace_back (gliss.Bytes(), gliss.Bytes() + gliss.GetSize());
    // The target note lies in another cell, which needs its own update.
    if (nextCell != cell)
        AddCellUpdate (*nextCell);
    SetChanged();
}

void CAddGlissTask::OnVoiceDone()
{
    if (pending.empty() || cell == nullptr)
        return;
    for (const auto& record : pending)
    {
        // The item pointer needs aligned storage, which the byte vector's type does not promise.
        // The copy is capped at the buffer's size.
        alignas (8) uint8_t bytes[CGlissando::kSize] {};
        std::memcpy (bytes, record.data(), std::min (record.size(), sizeof (bytes)));
        if (cell->AddItem (*reinterpret_cast<CBarItem*> (bytes)) == nullptr)
            ThrowTaskMemoryError();
    }
    pending.clear();
    AddCellUpdate (curTrack, curBar);
    Relayout();
}
} // namespace kantorel
