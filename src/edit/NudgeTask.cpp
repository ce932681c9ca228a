#include "edit/NudgeTask.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "items/RawNote.h"
#include "items/Tie.h"
#include "model/CellItemContext.h"
#include "model/Selection.h"
#include "settings/AppearancePrefs.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <cstdint>

namespace kantorel
{
namespace
{
CTie* TieOf (CBarItem* item)
{
    return item != nullptr && item->type == ItemType::kTie && item->size >= CTie::kSize ? static_cast<CTie*> (item) : nullptr;
}

bool HoldsBeam (const CBarItem& i)
{
    return (i.type == ItemType::kNote || i.type == ItemType::kRest) && static_cast<const CRawHead&> (i).HasBeam();
}
} // namespace

bool CNudgeTask::Start (CScore* document, const juce::String& taskName, int cmd, int param)
{
    open = true;
    return CCruise::Start (document, taskName, cmd, param);
}

void CNudgeTask::OnItem()
{
    if (item == nullptr || cell == nullptr)
        return;
    int dx = 0, dy = 0;
    switch (commandId - cmd::FirstNudge)
    {
        case kEarlier:
        case kLater: break;
        case kUp: dy = 1; break;
        case kDown: dy = -1; break;
        case kLeft: dx = -1; break;
        case kRight: dx = 1; break;
        default: return;
    }
    auto& i = *item;
    if (commandId == cmd::NudgeEarlier || commandId == cmd::NudgeLater)
    {
        ShiftPlayback (i);
        return;
    }
    const int slotBefore = i.Ops().GetSlot (i);
    if (dy != 0 && i.type == ItemType::kNote)
    {
        // A notated note steps its selected heads (every head when none is picked) to the
        // next staff position in the key, as a drag does; the stem turns with them.
        auto& note = static_cast<CRawNote&> (i);
        bool picked = false;
        for (int h = 0; h < note.GetHeadCount(); ++h)
            picked = picked || note.Head (h).IsSelected();
        int clef = 0, key = 0;
        cell->GetClefKeyAtClock (i.slot, i.GetStaff(), clef, key);
        // A single note takes the notes tied to it along, so that its ties still join
        // heads of one pitch.
        const bool follow = Prefs().NudgeTiedNotes && score->selection.noteCount <= 1;
        for (int h = 0; h < note.GetHeadCount(); ++h)
            if (! picked || note.Head (h).IsSelected())
            {
                if (follow && (note.Head (h).TieIn() || note.Head (h).TieOut()))
                    StepTieChain (note, h, dy > 0);
                else
                    note.StepHead (h, clef, key, dy > 0, false, CellItems());
            }
        note.UpdateStemDirection (3, CellItems());
        AuditionHead (i, kAllHeads);
    }
    else
        i.Ops().Nudge (i, dx, dy, CellItems());
    // A moved note or rest under a beam changes the beam's shape.
    if (HoldsBeam (i))
        if (auto* beam = cell->FindBeam (i))
            beam->SetChanged (true);
    if (i.type == ItemType::kNote || i.type == ItemType::kRest || i.type == ItemType::kRawNote)
        SetRepaintLinearViews();
    movedAcross = movedAcross || i.Ops().GetSlot (i) != slotBefore;
    movedInCell = true;
    SetChanged();
}

void CNudgeTask::StepTieChain (CRawNote& note, int head, bool up)
{
    struct TLink
    {
        CTrkBar* cell;
        CRawNote* note;
        int head;
        CBarItem* tieOut = nullptr;
    };
    int first = range.firstBar, last = range.lastBar;
    if (! SaveTiedBars (*cell, note, first, last))
        ThrowTaskMemoryError();
    std::vector<TLink> chain {{cell, &note, head}};
    // Back to the chain's first note, then on to its last; a chain is at most a few
    // dozen notes, the bound only guards against a broken link looping.
    for (const bool forward : {false, true})
    {
        CTrkBar* c = cell;
        CBarItem* at = &note;
        int h = head;
        for (int n = 0; n < 256; ++n)
        {
            const auto& from = static_cast<const CRawNote&> (*at);
            if (h < 0 || h >= from.GetHeadCount() || ! (forward ? from.Head (h).TieOut() : from.Head (h).TieIn()))
                break;
            CTrkBar* found = nullptr;
            int fh = h;
            CBarItem* next = forward ? c->FindTiedNextNote (*at, fh, &found) : c->FindTiedPrevNote (*at, fh, &found);
            if (next == nullptr || found == nullptr || next == &note || ! IsNote (next->type))
                break;
            chain.push_back ({found, static_cast<CRawNote*> (next), fh});
            c = found;
            at = next;
            h = fh;
        }
    }
    // The ties are found by their first head's pitch: take them before the heads move.
    for (auto& link : chain)
        if (link.note->Head (link.head).TieOut())
            link.tieOut = link.cell->FindTieFrom (*link.note, link.head);
    for (auto& link : chain)
    {
        int clef = 0, key = 0;
        link.cell->GetClefKeyAtClock (link.note->slot, link.note->GetStaff(), clef, key);
        const CCellItemContext ctx (*link.cell);
        link.note->StepHead (link.head, clef, key, up, false, ctx);
        if (link.note != &note)
            link.note->UpdateStemDirection (3, ctx);
    }
    for (auto& link : chain)
    {
        if (auto* tie = TieOf (link.tieOut))
        {
            const auto& moved = link.note->Head (link.head);
            tie->SetPitch (moved.pitch);
            tie->SetSPos (moved.sPos);
            tie->SetEndSPos (moved.sPos);
            tie->SetChanged (true);
        }
        if (link.cell != cell)
        {
            link.cell->UpdateChangedItems();
            SetRepaintAll();
        }
    }
}

void CNudgeTask::ShiftPlayback (CBarItem& i)
{
    if (i.type != ItemType::kNote && i.type != ItemType::kRawNote)
        return;
    // A held key repeats the step: the offset stays inside its 16-bit field.
    const int step = commandId == cmd::NudgeEarlier ? -parameter : parameter;
    auto& note = static_cast<CRawNote&> (i);
    bool picked = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        picked = picked || note.Head (h).IsSelected();
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if (! picked || note.Head (h).IsSelected())
        {
            auto& head = note.Head (h);
            head.offsetTime = (int16_t) std::clamp (head.offsetTime + step, (int) INT16_MIN, (int) INT16_MAX);
        }
    SetRepaintLinearViews();
    SetChanged();
}

void CNudgeTask::OnVoiceDone()
{
    if (! movedInCell || cell == nullptr)
        return;
    movedInCell = false;
    // Items that crossed their neighbours take their place in clock order again.
    if (movedAcross)
    {
        cell->SortItems();
        cell->RecalcClocks();
        movedAcross = false;
    }
    cell->UpdateChangedItems();
    Relayout();
}

void CNudgeTask::Step (int cmd)
{
    if (score == nullptr || cmd < cmd::FirstNudge || cmd > cmd::NudgeLater)
        return;
    commandId = cmd;
    Run();
    Refresh();
}

bool IsOpenNudge (const CScoreTask& task)
{
    const auto* nudge = dynamic_cast<const CNudgeTask*> (&task);
    return nudge != nullptr && nudge->IsOpen();
}

void StepNudge (CScoreTask& task, int cmd)
{
    if (auto* nudge = dynamic_cast<CNudgeTask*> (&task))
        nudge->Step (cmd);
}
} // namespace kantorel
