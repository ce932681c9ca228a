#include "edit/DragNoteTask.h"
#include "edit/EntrySpacing.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Rest.h"
#include "edit/PagePane.h"
#include "items/Pitch.h"
#include "model/Track.h"
#include "settings/AppearancePrefs.h"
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

bool CDragNoteTask::DragsLength (const CBarItem& n) const
{
    return n.type == ItemType::kRawNote || (n.type == ItemType::kNote && EditState().dragNoteLengths);
}

void CDragNoteTask::OnPress (TGesture& g)
{
    auto* n = g.item;
    if (n == nullptr || score == nullptr)
        return;
    startSlot = n->slot;
    restStart = n->type == ItemType::kRest ? static_cast<CRest&> (*n).GetSPos() : 0;
    pressedHead = 0;
    stepBase = std::clamp<int> (g.pressStaffPos, -kStaffReach, kStaffReach);
    startEdge = setHead = false;
    pressLength = chainLength = 0;
    if (HasHeads (*n) && NoteOf (*n).GetHeadCount() > 0)
    {
        auto& head = NoteOf (*n).Head (0);
        startPitch = head.pitch;
        pressLength = head.clocks;
        head.SetSelected (true);
        // A fret head is never copied: with Ctrl its drag sets the head.
        if (head.IsFret())
        {
            setHead = copy;
            copy = false;
            if (setHead)
                SetName ("Set Note Head");
        }
    }
    if (! n->Ops().IsSelected (*n))
        score->GetSelection().ExtendBounds (*n, -1, g.cell);
    // The previous measure holds ties and beams that reach into this one.
    if (! IsVelocityDrag())
    {
        SaveCells (startTrack, startBar - 1, startTrack, startBar + 1);
        if (g.cell != nullptr && HasHeads (*n) && DragsLength (*n))
        {
            // The left half of the note moves its start, the right half its end; a note of
            // at most 15 clocks only changes its length.
            const CCellItemContext context (*g.cell);
            // The head's rectangle; a raw note, which has none, spans its sounding time.
            TRect bounds;
            n->Ops().GetBounds (*n, bounds, context);
            int middle = bounds.getCentreX();
            if (bounds.isEmpty())
            {
                const auto& f = context;
                const int from = n->clock + NoteOf (*n).Head (0).offsetTime;
                middle = (f.ClockToX (from) + f.ClockToX (from + pressLength)) / 2;
            }
            startEdge = pressLength > kMinStartLength && ToDrawing (g.start).x < middle;
            if (n->type == ItemType::kNote && NoteOf (*n).Head (0).TieOut())
            {
                chainLength = g.cell->GetTiedLength (*n, 0, false);
                int first = startBar, last = startBar;
                if (! SaveTiedBars (*g.cell, *n, first, last))
                    ThrowTaskMemoryError();
            }
        }
    }
    if (HasHeads (*n))
        AuditionHead (*n, kAllHeads);
    staffSteps = 0;
    if (g.cell != nullptr)
        AddCellUpdate (*g.cell);
    // With the repel option on, the cell's symbols make way for the pressed note (a
    // layout change: it alone makes no undo step).
    if (Prefs().Collisions && g.cell != nullptr && ! IsVelocityDrag())
    {
        g.cell->RepelItems();
        SetRepaintAll();
    }
}

void CDragNoteTask::StepSelectedHeads (TGesture& g, bool up)
{
    auto* cell = g.cell;
    if (cell == nullptr || ! cell->HasBuffer())
        return;
    const CCellItemContext context (*cell);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
    {
        if (! HasHeads (*i) || ! i->Ops().IsSelected (*i))
            continue;
        auto& note = NoteOf (*i);
        int clef = 0, key = 0;
        cell->GetClefKeyAtClock (i->slot, i->GetStaff(), clef, key);
        for (int h = 0; h < note.GetHeadCount(); ++h)
            note.StepHead (h, clef, key, up, false, context);
        // The stem turns with the heads, as at entry.
        note.UpdateStemDirection (3, context);
        AuditionHead (*i, kAllHeads);
    }
}

void CDragNoteTask::StepFretHead (TGesture& g, bool up)
{
    auto& head = NoteOf (*g.item).Head (pressedHead);
    const int type = head.GetHeadType() + (up ? 1 : -1);
    if (type < 32 || type > 57)
        return;
    head.SetHeadType (type);
    head.pitch = (uint8_t) std::clamp (head.pitch + (up ? 1 : -1), 0, 127);
    AuditionHead (*g.item, pressedHead);
}

void CDragNoteTask::DragEdge (TGesture& g)
{
    if (g.slotDelta == 0 || g.cell == nullptr || score == nullptr)
        return;
    // The slots moved in clocks of the measure.
    const int length = std::max (g.cell->GetBarLength(), 1);
    const int clocks = (int) ((int64_t) g.slotDelta * length / 1024);
    if (clocks == 0)
        return;
    auto& note = NoteOf (*g.item);
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        auto& head = note.Head (h);
        if (h != pressedHead && ! head.IsSelected())
            continue;
        if (EditState().shift)
            head.offsetTime = (int16_t) std::clamp (head.offsetTime + clocks, -32768, 32767);
        else if (startEdge)
        {
            // The start moves, the end stays: never shorter than 15 clocks.
            const int moved = std::min (clocks, head.clocks - kMinStartLength);
            head.offsetTime = (int16_t) std::clamp (head.offsetTime + moved, -32768, 32767);
            head.clocks = (int16_t) std::max<int> (head.clocks - moved, kMinStartLength);
        }
        else
            head.clocks = (int16_t) std::clamp (head.clocks + clocks, kMinLength, 32767);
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
    // The pointer went over to another staff of the track: the pressed head follows it
    // there, and the steps count on from that staff.
    const int pointerPos = std::clamp (g.staffPos, -kStaffReach, kStaffReach);
    auto* tr = score != nullptr ? score->GetTrack (startTrack) : nullptr;
    if (! g.horizontalLock && n->type == ItemType::kNote && ! setHead && tr != nullptr && tr->GetNumStaves() > 1
        && lastHit.track == startTrack && pressedHead < NoteOf (*n).GetHeadCount())
    {
        const int headStaff = n->GetStaff() + NoteOf (*n).Head (pressedHead).GetStaff();
        const int row = std::clamp (g.row, 0, tr->GetNumStaves() - 1);
        if (row != headStaff)
        {
            const CCellItemContext context (*g.cell);
            if (NoteOf (*n).MoveHeadToStaff (pressedHead, row < headStaff ? -1 : 1, context))
            {
                stepBase = pointerPos - staffSteps;
                g.cell->LayoutTies (NoteOf (*n), false);
            }
        }
    }
    const int targetSteps = pointerPos - stepBase;
    if (! g.horizontalLock && targetSteps != staffSteps && HasHeads (*n))
    {
        const bool up = targetSteps > staffSteps;
        for (int k = std::abs (targetSteps - staffSteps); k > 0; --k)
            if (setHead)
                StepFretHead (g, up);
            else
                StepSelectedHeads (g, up);
        staffSteps = targetSteps;
    }
    if (! g.horizontalLock && ! setHead && n->type == ItemType::kRest)
    {
        // A rest follows the pointer a staff space at a time, so that it keeps to the
        // lines or the spaces its glyph sits on.
        auto& rest = static_cast<CRest&> (*n);
        const int moved = g.staffPos - stepBase;
        const int to = std::clamp (restStart + moved / 2 * 2, -kStaffReach, kStaffReach);
        if (to != rest.GetSPos())
            rest.SetSPos (to);
    }
    if (! g.verticalLock)
    {
        if (HasHeads (*n) && DragsLength (*n))
            DragEdge (g);
        else
            n->slot = (int16_t) std::clamp<int> (n->slot + g.slotDelta, 0, 1023);
    }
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
    if (chainLength > 0 && g.item != nullptr && g.item->type == ItemType::kNote && g.cell != nullptr
        && g.cell->Items().Contains (g.item))
        SpreadOverTieChain (g);
    // Beams to lay out again once the pressed item is no longer read (refitting moves records).
    int beamMode = -1;
    if (g.cell != nullptr && g.item != nullptr && g.item->type == ItemType::kRest && g.cell->Items().Contains (g.item)
        && static_cast<CRest&> (*g.item).GetSPos() != restStart && static_cast<CRest&> (*g.item).HasBeam())
    {
        // The beam over a moved rest is laid out again.
        if (auto* beam = g.cell->FindBeam (*g.item))
            beam->SetChanged (true);
        beamMode = 0;
    }
    if (g.cell != nullptr && g.item != nullptr && g.cell->Items().Contains (g.item) && g.item->slot != startSlot)
    {
        g.cell->SortItems();
        g.cell->RecalcClocks();
        g.cell->FillWithRests ({ -1, -1 }, 0, false, true);
    }
    if (g.cell != nullptr && g.cell->HasBuffer() && staffSteps != 0 && ! setHead)
    {
        // The beams over the notes that changed pitch are placed again over all their
        // notes, from the measure that holds each.
        for (auto* i = g.cell->Items().FirstLive(); i != nullptr; i = g.cell->Items().NextLive (i))
            if (i->type == ItemType::kNote && i->Ops().IsSelected (*i) && NoteOf (*i).HasBeam())
                if (auto* beam = g.cell->FindBeam (*i))
                    beam->SetChanged (true);
        beamMode = 1;
    }
    if (beamMode >= 0 && g.cell != nullptr)
        g.cell->UpdateChangedItems (beamMode);
    g.item = nullptr;
}

void CDragNoteTask::SpreadOverTieChain (TGesture& g)
{
    auto& first = NoteOf (*g.item);
    if (pressedHead >= first.GetHeadCount())
        return;
    const int delta = first.Head (pressedHead).clocks - pressLength;
    // The chain: each continuation head with its note and cell.
    struct TLink
    {
        CRawNote* note;
        int head;
        CTrkBar* cell;
    };
    std::vector<TLink> chain { { &first, pressedHead, g.cell } };
    for (int guard = 0; guard < 256; ++guard)
    {
        auto& last = chain.back();
        if (! last.note->Head (last.head).TieOut())
            break;
        int head = last.head;
        CTrkBar* where = last.cell;
        auto* next = last.cell->FindTiedNextNote (*last.note, head, &where);
        if (next == nullptr || where == nullptr || head < 0 || head >= NoteOf (*next).GetHeadCount())
            break;
        chain.push_back ({ &NoteOf (*next), head, where });
    }
    for (auto& link : chain)
        link.note->Head (link.head).SetHidden (false);
    if (delta == 0 || chain.size() < 2)
        return;
    // The pressed head keeps its own value; the chain's end takes the change.
    first.Head (pressedHead).clocks = (int16_t) pressLength;
    if (delta > 0)
    {
        auto& end = chain.back();
        auto& head = end.note->Head (end.head);
        head.clocks = (int16_t) std::min (head.clocks + delta, 32767);
        if (const auto& renotate = EditState().renotateBars)
            renotate (*this, startTrack, g.cell->GetIndex(), end.cell->GetIndex());
        return;
    }
    int cut = -delta;
    while (cut > 0 && chain.size() > 1)
    {
        auto& end = chain.back();
        auto& head = end.note->Head (end.head);
        const int written = CRawHead::IndexClocks (end.note->GetIndex());
        if (head.clocks - cut >= written / 2)
        {
            head.clocks = (int16_t) (head.clocks - cut);
            return;
        }
        // Less than half of its value would be left: the continuation goes.
        cut -= head.clocks;
        const auto& previous = chain[chain.size() - 2];
        previous.cell->RemoveTieOut (*previous.note, previous.head);
        end.note->RemoveHead (end.head);
        end.cell->UpdateChangedItems();
        chain.pop_back();
    }
    if (cut > 0)
        first.Head (pressedHead).clocks = (int16_t) std::max (pressLength - cut, (int) kMinLength);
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
    pos.staffPos = std::clamp (pos.staffPos, -kStaffReach, kStaffReach);
    const bool rest = tools.noteValue >= 9;
    pos.durationIndex = rest ? tools.noteValue - 9 : std::clamp (tools.noteValue, 0, 7);
    pos.voice = std::clamp (document->GetCurrentPos().voice, 0, 7);
    pos.staffVoice = { std::clamp (at.row, 0, 2), pos.voice };
    pos.clock = cell->SlotToClock (pos.staffVoice, at.slot);
    NoteEntry().dots = tools.dots;
    document->GetSelection().DeselectAll();
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        i->SetTransient (false);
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
    if (HasHeads (*made))
        for (int h = 0; h < NoteOf (*made).GetHeadCount(); ++h)
            NoteOf (*made).Head (h).onVelocity = (uint8_t) EntryVelocity();
    gesture.item = item = made;
    cellItem = true;
    SetChanged();
    return true;
}

void CInsertNoteTask::OnRelease (TGesture& g)
{
    auto* entered = g.item;
    CTrack* drums = score != nullptr ? score->GetTrack (startTrack) : nullptr;
    if (entered != nullptr && entered->type == ItemType::kNote && EditState().shift && drums != nullptr && drums->IsDrums())
    {
        // Shift on a drum track: the drum map's entries to choose the entered head from.
        juce::PopupMenu menu;
        for (int i = 0; i < CTrack::kNumDrumParts; ++i)
        {
            TDrumPart part;
            if (drums->GetDrumPart (i, part) && part.pitch > 0)
                menu.addItem (i + 1, drums->GetDrumNoteName (part.pitch) + " - "
                                         + GetPitchName (part.pitch, 0, 0, Prefs().MiddleC));
        }
        const int chosen = menu.getNumItems() > 0 ? RunPopupMenu (menu, juce::Desktop::getMousePosition()) : 0;
        TDrumPart part;
        if (chosen > 0 && drums->GetDrumPart (chosen - 1, part))
        {
            auto& head = NoteOf (*entered).Head (pressedHead);
            head.sPos = (int8_t) std::clamp<int> (part.staffPos, -128, 127);
            head.pitch = (uint8_t) std::clamp<int> (part.pitch, 0, 127);
            head.SetHeadType (part.head);
            SetChanged();
        }
    }
    CDragNoteTask::OnRelease (g);
}

void CInsertNoteTask::MouseUp (juce::Point<int> point)
{
    CDragTask::MouseUp (point);
    // The entry makes the step whether or not it was dragged.
    undoable = score == nullptr || score->GetFullScorePointer() == nullptr || score->GetFullScorePointer() == score;
    auto* cell = score != nullptr ? score->GetTrkBar (startTrack, startBar) : nullptr;
    if (cell != nullptr && cell->CheckRhythm() > 0)
    {
        auto& ask = EditState().askTooManyBeats;
        if (ask)
            EditState().releaseAsked = true;
        // Only "Yes" keeps the note: "No", Escape or closing the question declines.
        if (ask && ask() != 1)
        {
            // Declined: the entry goes again and no step is made.
            Rollback();
            FreeSnapshots();
            kept = false;
            undoable = false;
            SetChanged (false);
            return;
        }
    }
    // The measure that took the note is spaced again and its system re-justified.
    if (cell != nullptr && kept)
    {
        if (! RespaceEnteredMeasure (*this, startBar))
            ThrowTaskMemoryError();
        Refresh();
    }
}
} // namespace kantorel
