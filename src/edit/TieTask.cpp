#include "edit/TieTask.h"

#include "edit/EditState.h"
#include "items/ItemBuffer.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Tie.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <cstring>

namespace kantorel
{
namespace
{
// The head of the note with this pitch that no tie reaches yet; -1 when none.
int FreeHeadOfPitch (CRawNote& note, int pitch)
{
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if (note.Head (h).pitch == pitch && ! note.Head (h).TieIn() && ! note.Head (h).IsHidden())
            return h;
    return -1;
}
} // namespace

void CAddTieTask::OnItem()
{
    if (item == nullptr || cell == nullptr || item->type != ItemType::kNote || score == nullptr)
        return;
    auto& note = static_cast<CRawNote&> (*item);
    // The next note of the staff and voice, here or in the next measure; Tie Forward takes it
    // whether or not it is selected.
    int nextBar = curBar;
    auto* found = NextNoteOfGroup (note, commandId == cmd::TieForward, nextBar);
    if (found == nullptr)
        return;
    auto* nextCell = score->GetTrkBar (curTrack, nextBar);
    auto& next = *found;
    CItemArray ties;
    if (! CreateTies (note, nextBar == curBar, next.slot, cell->CountUsedVoices(), ties, false))
        return;
    bool any = false;
    for (int k = 0; k < ties.CountItems(); ++k)
    {
        auto* t = static_cast<CBarItem*> (ties.ItemAt (k));
        if (t == nullptr)
            break;
        auto& tie = static_cast<CTie&> (*t);
        // The head the tie leaves and the head of the same pitch it reaches.
        int from = -1;
        for (int h = 0; h < note.GetHeadCount() && from < 0; ++h)
            if (note.Head (h).pitch == tie.GetPitch() && note.Head (h).sPos == tie.startSPos && ! note.Head (h).TieOut())
                from = h;
        const int to = FreeHeadOfPitch (next, tie.GetPitch());
        if (from < 0 || to < 0)
            continue;
        note.Head (from).SetTieOut (true);
        next.Head (to).SetTieIn (true);
        next.Head (to).SetShowAcc (false);
        tie.SetEndPos (nextBar - curBar, next.slot);
        tie.SetTransient (false);
        TPending p;
        p.clock = note.clock;
        p.voice = note.GetVoice();
        p.record.assign (tie.Bytes(), tie.Bytes() + tie.size);
        pending.push_back (std::move (p));
        any = true;
    }
    if (! any)
        return;
    if (nextCell != cell)
        AddCellUpdate (*nextCell);
    SetChanged();
}

void CAddTieTask::OnVoiceDone()
{
    if (pending.empty() || cell == nullptr)
        return;
    std::vector<std::pair<int, int>> tied; // clock and voice of the notes that now tie
    for (auto& p : pending)
    {
        alignas (8) uint8_t bytes[CTie::kSize] {};
        std::memcpy (bytes, p.record.data(), std::min (p.record.size(), sizeof (bytes)));
        if (cell->AddItem (*reinterpret_cast<CBarItem*> (bytes)) == nullptr)
            ThrowTaskMemoryError();
        tied.emplace_back (p.clock, p.voice);
    }
    pending.clear();
    // The new ties take their shape from their notes.
    CBarItem* c = nullptr;
    while (cell->NextItemOfTypeAnyVoice (c, ItemType::kNote))
        for (const auto& [clock, voice] : tied)
            if (c->clock == clock && c->GetVoice() == voice)
            {
                cell->LayoutTies (static_cast<CRawNote&> (*c), true);
                break;
            }
    Relayout();
}
} // namespace kantorel
