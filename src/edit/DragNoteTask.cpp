#include "edit/DragNoteTask.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/NoteEntry.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "widgets/EditTools.h"

#include <algorithm>

namespace kantorel
{
namespace
{
bool HasHeads (const CBarItem& i)
{
    return i.type == ItemType::kNote || i.type == ItemType::kRawNote;
}

CRawNote& NoteOf (CBarItem& i)
{
    return static_cast<CRawNote&> (i);
}
} // namespace

int CDragNoteTask::VelocityAt (int barBottom, int barHeight, int y)
{
    if (barHeight <= 0)
        return -1;
    const auto v = (int64_t) (barBottom - (int64_t) y) * 128 / barHeight;
    return (int) std::clamp<int64_t> (v, 1, 127);
}

void CDragNoteTask::OnPress (TGesture& g)
{
    auto* n = g.item;
    if (n == nullptr || score == nullptr)
        return;
    startSlot = n->slot;
    pressedHead = 0;
    if (HasHeads (*n) && NoteOf (*n).GetHeadCount() > 0)
    {
        startPitch = NoteOf (*n).Head (0).pitch;
        NoteOf (*n).Head (0).SetSelected (true);
    }
    if (! n->Ops().IsSelected (*n))
        score->selection.ExtendBounds (*n, -1, g.cell);
    // The previous measure holds ties and beams that reach into this one.
    if (! IsVelocityDrag())
        SaveCells (startTrack, startBar - 1, startTrack, startBar + 1);
    if (HasHeads (*n))
        AuditionHead (*n, kAllHeads);
    staffSteps = 0;
    if (g.cell != nullptr)
        AddCellUpdate (*g.cell);
}

void CDragNoteTask::StepSelectedHeads (TGesture& g, bool up)
{
    auto* cell = g.cell;
    if (cell == nullptr || ! cell->HasBuffer())
        return;
    cell->SetDrawContext();
    const TCellItemScope context (*cell);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
    {
        if (! HasHeads (*i) || ! i->Ops().IsSelected (*i))
            continue;
        auto& note = NoteOf (*i);
        int clef = 0, key = 0;
        cell->GetClefKeyAtClock (i->slot, i->GetStaff(), clef, key);
        for (int h = 0; h < note.GetHeadCount(); ++h)
            note.StepHead (h, clef, key, up, false);
        AuditionHead (*i, kAllHeads);
    }
}

void CDragNoteTask::OnDrag (TGesture& g)
{
    auto* n = g.item;
    if (n == nullptr || g.cell == nullptr || ! g.cell->Items().Contains (n))
        return;
    if (IsVelocityDrag())
    {
        // Upwards raises every selected head's velocity by the pixels moved.
        for (auto* i = g.cell->Items().FirstLive(); i != nullptr; i = g.cell->Items().NextLive (i))
            if (HasHeads (*i) && i->Ops().IsSelected (*i))
                for (int h = 0; h < NoteOf (*i).GetHeadCount(); ++h)
                {
                    auto& head = NoteOf (*i).Head (h);
                    head.onVelocity = (uint8_t) std::clamp (head.onVelocity - g.step.y, 1, 127);
                }
        SetChanged();
        Refresh();
        return;
    }
    if (copy)
    {
        if (g.verticalLock && HasHeads (*n))
        {
            // A vertical Ctrl-drag adds a chord tone copied from the pressed head.
            auto head = NoteOf (*n).Head (pressedHead);
            auto* grown = g.cell->AddHeadSlots (n, &head, 1);
            if (grown == nullptr)
                ThrowTaskMemoryError();
            g.item = item = n = grown;
            pressedHead = NoteOf (*n).GetHeadCount() - 1;
            copy = false;
        }
        else
            CDragTask::OnDrag (g); // duplicates the note; the copy is dragged from here on
        n = g.item;
        if (n == nullptr)
            return;
    }
    const int targetSteps = g.staffPos - gesture.pressStaffPos;
    if (! g.horizontalLock && targetSteps != staffSteps && HasHeads (*n))
    {
        const bool up = targetSteps > staffSteps;
        for (int k = std::abs (targetSteps - staffSteps); k > 0; --k)
            StepSelectedHeads (g, up);
        staffSteps = targetSteps;
    }
    if (! g.verticalLock)
        n->slot = (int16_t) std::clamp<int> (n->slot + g.slotDelta, 0, 1023);
    SetChanged();
    AddCellUpdate (*g.cell);
    Refresh();
}

void CDragNoteTask::OnRelease (TGesture& g)
{
    if (g.item != nullptr && IsVelocityDrag() && ! g.moved && HasHeads (*g.item) && velocityBar.getHeight() > 0)
    {
        const int v = VelocityAt (velocityBar.getBottom(), velocityBar.getHeight(), g.current.y);
        if (v > 0)
        {
            NoteOf (*g.item).Head (pressedHead).onVelocity = (uint8_t) v;
            SetChanged();
            undoable = true;
        }
    }
    if (g.cell != nullptr && g.item != nullptr && g.cell->Items().Contains (g.item) && g.item->slot != startSlot)
    {
        g.cell->SortItems();
        g.cell->RecalcClocks();
        g.cell->FillWithRests ({ -1, -1 }, 0, false, true);
    }
    g.item = nullptr;
}

bool CInsertNoteTask::BeginInsert (CScore* document, const juce::String& taskName, const TScorePos& at)
{
    if (document == nullptr || document->IsEmpty() || at.trkBarPtr == nullptr)
        return false;
    if (! BeginGesture (document, taskName, nullptr, true))
        return false;
    auto* cell = document->GetTrkBar (at.track, at.bar);
    if (cell == nullptr)
        return false;
    startTrack = at.track;
    startBar = at.bar;
    gesture.cell = cell;
    if (! SaveCells (at.track, at.bar, at.track, at.bar))
        return false;
    const auto& tools = ToolState();
    TScorePos pos = at;
    const bool rest = tools.noteValue >= 9;
    pos.durationIndex = rest ? tools.noteValue - 9 : std::clamp (tools.noteValue, 0, 7);
    pos.voice = std::clamp (document->current.voice, 0, 7);
    pos.staffVoice = { std::clamp (at.row, 0, 2), pos.voice };
    pos.clock = cell->SlotToClock (pos.staffVoice, at.slot);
    NoteEntry().dots = tools.dots;
    document->selection.DeselectAll();
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        i->SetTransient (false);
    cell->SetDrawContext();
    const bool entered = rest ? cell->EnterRest (pos, true) : cell->EnterNote (pos, true);
    if (! entered)
        return false;
    CBarItem* made = nullptr;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && i->IsTransient() && i->IsSelected())
        {
            made = i;
            break;
        }
    if (made == nullptr)
        return false;
    if (EditTools().velocity > 0 && HasHeads (*made))
        for (int h = 0; h < NoteOf (*made).GetHeadCount(); ++h)
            NoteOf (*made).Head (h).onVelocity = (uint8_t) std::clamp (EditTools().velocity, 1, 127);
    gesture.item = item = made;
    cellItem = true;
    SetChanged();
    return true;
}

void CInsertNoteTask::OnRelease (TGesture& g)
{
    CDragNoteTask::OnRelease (g);
}

void CInsertNoteTask::MouseUp (juce::Point<int> point)
{
    CDragTask::MouseUp (point);
    // The entry makes the step whether or not it was dragged.
    undoable = score == nullptr || score->fullScore == nullptr || score->fullScore == score;
    auto* cell = score != nullptr ? score->GetTrkBar (startTrack, startBar) : nullptr;
    if (cell != nullptr && cell->CheckRhythm() > 0)
    {
        auto& ask = EditState().askTooManyBeats;
        if (ask && ask() == 2)
        {
            // Declined: the entry goes again and no step is made.
            Rollback();
            FreeSnapshots();
            kept = false;
            undoable = false;
            SetChanged (false);
        }
    }
}
} // namespace kantorel
