/*
 * Puts a new tuplet over the selected notes and rests of a voice, or edits an existing one. When
 * adding, RunDialog fixes the ratio, OnItem gathers the notes, and OnVoiceDone turns them into a
 * span, inserts the tuplet item and recalculates the clocks. When editing, RunDialog changes a
 * byte copy of the record, and Execute either writes that copy back or gives its display bits to
 * the live tuplets of the whole score. Item pointers are not relied on across an insert or a cell
 * save; the items are found again afterwards.
 */
#include "edit/TupletTasks.h"

#include "edit/EditState.h"
#include "edit/ItemDialogs.h"
#include "items/ItemBuffer.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// Longest first: AverageIndex takes the first entry that is not above the average, so the order
// matters.
constexpr int kDurations[] = { 3840, 1920, 960, 480, 240, 120, 60, 30 };

// The size test makes sure the record is long enough to be read as a CTuplet and copied over kSize
// bytes. Null is allowed and gives false.
bool IsLiveTuplet (const CBarItem* i)
{
    return i != nullptr && i->type == ItemType::kTuplet && ! i->IsDeleted() && i->size >= CTuplet::kSize;
}
} // namespace

// Gives the index of the longest listed duration that fits the average, or one step longer when
// the division leaves a remainder. One note of 240 and six of 120 make 960; over 7 notes the
// average is 137, which picks 120 at index 5, and the remainder of 1 moves it to index 4, 240. An
// average below 30 starts from index 7, and a count of 0 gives 0.
int CAddTupletTask::AverageIndex (int64_t total, int count)
{
    if (count <= 0)
        return 0;
    const int64_t average = total / count;
    int index = 7;
    for (int k = 0; k < 8; ++k)
        if (kDurations[k] <= average)
        {
            index = k;
            break;
        }
    if (total % count != 0)
        index = std::max (index - 1, 0);
    return index;
}

// The fixed commands set their ratio directly, with 3 in 2 for a command that is none of the
// others. Only a confirmed dialog updates lastTupletChoice, so using a fixed ratio in between does
// not change what the dialog opens with.
bool CAddTupletTask::RunDialog()
{
    firstClock = -1;
    notes.clear();
    keptBeam = nullptr;
    auto& edit = EditState();
    if (commandId == cmd::Quintuplet)
        edit.tupletChoice.top = 5, edit.tupletChoice.bottom = 4;
    else if (commandId == cmd::Septuplet)
        edit.tupletChoice.top = 7, edit.tupletChoice.bottom = 4;
    else if (commandId != cmd::Tuplet)
        edit.tupletChoice.top = 3, edit.tupletChoice.bottom = 2;
    else
    {
        // The dialog edits the shared choice in place, so the previous one is kept to be put back
        // on cancel.
        const auto saved = edit.tupletChoice;
        edit.tupletChoice = edit.lastTupletChoice;
        if (! edit.runTupletDialog || ! edit.runTupletDialog (edit.tupletChoice))
        {
            edit.tupletChoice = saved;
            return false;
        }
        edit.lastTupletChoice = edit.tupletChoice;
    }
    // The ratio is stored in one byte per number, and neither number may be 0.
    top = std::clamp (edit.tupletChoice.top, 1, 255);
    bottom = std::clamp (edit.tupletChoice.bottom, 1, 255);
    return true;
}

// The first note taken decides whether the tuplet is for grace notes or ordinary ones; notes of
// the other kind are deselected and not gathered. Notes beyond kMaxNotes are also deselected
// without being taken.
void CAddTupletTask::OnItem()
{
    if (item == nullptr || cell == nullptr)
        return;
    const int type = item->type;
    if (type == ItemType::kNote || type == ItemType::kRest || type == ItemType::kRawNote)
    {
        auto& n = static_cast<CRawHead&> (*item);
        if (! notes.empty() && n.IsGrace() != notes.front()->IsGrace())
        {
            item->Ops().DeselectAll (*item);
            return;
        }
        if ((int) notes.size() < kMaxNotes)
        {
            notes.push_back (&n);
            if (firstClock < 0)
                firstClock = n.clock;
            // The old beam over the notes is fitted to them again afterwards.
            if (n.HasBeam())
                if (auto* beam = cell->FindBeam (n); beam != nullptr && beam != keptBeam)
                {
                    // Remembering the beam avoids marking it again for each further note under it.
                    keptBeam = beam;
                    beam->SetChanged (true);
                }
        }
    }
    else if (type == ItemType::kBeam)
        keptBeam = item;
    item->Ops().DeselectAll (*item);
}

void CAddTupletTask::OnVoiceDone()
{
    if (notes.empty() || cell == nullptr)
        return;
    // Summed in 32 bits: 128 long values overflow 16.
    int64_t total = 0;
    for (auto* n : notes)
        total += (int64_t) n->GetDuration();
    durationIndex = AverageIndex (total, (int) notes.size());

    // The span runs from the first gathered note to the last, so it can also cover notes between
    // them that were not gathered. Voice and staff come from the first note.
    auto* first = notes.front();
    auto* last = notes.back();
    CTrkBar::TTupletParams params;
    params.top = top;
    params.bottom = bottom;
    params.voice = first->GetVoice();
    params.staff = first->GetStaff();
    params.clock = first->clock;
    params.startSlot = first->slot;
    params.endSlot = last->slot;
    // Raw notes carry the ratio themselves; notes and rests are linked to the new item.
    bool changed = false;
    for (auto* n : notes)
    {
        changed = changed || n->tupletTop != top || n->tupletBot != bottom;
        if (n->type == ItemType::kRawNote)
        {
            n->SetRhythm (CRawHead::kHasTuplet, true);
            n->tupletTop = (uint8_t) top;
            n->tupletBot = (uint8_t) bottom;
        }
        // A tuplet already over the note gives way to the new one.
        else if (auto* old = cell->FindTuplet (*n); IsLiveTuplet (old))
            old->MarkDeleted();
    }
    // The new item gives its ratio to every note and rest of its span: those left out (of
    // the other kind, grace or not) keep theirs. They are found again in buffer order.
    struct TKept
    {
        // True for a note that lies in the span but was not gathered; its ratio and flags are put
        // back after the insert.
        bool left;
        uint8_t top, bottom, rhythm;
    };
    std::vector<TKept> kept;
    const TStaffVoice pair { params.staff, params.voice };
    // Both slot ends are included. Raw notes and the tuplet item itself do not count, so inserting
    // the tuplet does not shift the numbering of the matches.
    const auto inSpan = [&] (const CBarItem& i)
    {
        return (i.type == ItemType::kNote || i.type == ItemType::kRest) && pair.Matches (i.GetStaffVoice())
               && i.slot >= params.startSlot && i.slot <= params.endSlot;
    };
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (inSpan (*i))
        {
            auto& n = static_cast<CRawHead&> (*i);
            const bool left = std::find (notes.begin(), notes.end(), &n) == notes.end();
            kept.push_back ({ left, n.tupletTop, n.tupletBot, n.rhythmFlags });
        }
    // Cleared before AddTuplet, as an insert can leave these pointers stale, and so that the next
    // voice starts empty whichever way the method ends.
    notes.clear();
    firstClock = -1;
    keptBeam = nullptr;
    if (! changed)
        return;
    if (cell->AddTuplet (params) == nullptr)
        ThrowTaskMemoryError();
    size_t k = 0;
    // The k-th match of this walk belongs to the k-th kept record, which holds as long as both
    // walks use the same test and order.
    for (auto* i = cell->Items().FirstLive(); i != nullptr && k < kept.size(); i = cell->Items().NextLive (i))
        if (inSpan (*i))
        {
            if (kept[k].left)
            {
                auto& n = static_cast<CRawHead&> (*i);
                n.tupletTop = kept[k].top;
                n.tupletBot = kept[k].bottom;
                n.rhythmFlags = kept[k].rhythm;
            }
            ++k;
        }
    // The clocks depend on the ratios, so they are recalculated after the left-out notes have
    // theirs back.
    cell->RecalcClocks();
    cell->UpdateChangedItems();
    Relayout();
    AddCellUpdate (*cell);
    SetChanged();
}

// The score stays untouched here: the changes go into the copied bytes, which Execute applies
// later. False means there is no current tuplet, no dialog callback, or no confirmation.
bool CEditTupletTask::RunDialog()
{
    if (score == nullptr)
        return false;
    // Only a live tuplet record of the current cell is edited.
    auto* i = TakeCurrentLiveItem (*score, ItemType::kTuplet, CTuplet::kSize, track, bar, offset);
    if (i == nullptr)
        return false;
    std::memcpy (edited.data(), i->Bytes(), CTuplet::kSize);
    TTupletChoice choice;
    choice.top = Edited().tupletTop;
    choice.bottom = Edited().tupletBot;
    choice.display = (uint8_t) (Edited().tupletFlags & 0x0f);
    choice.editing = true;
    auto& run = EditState().runTupletDialog;
    if (! run || ! run (choice))
        return false;
    applyToAll = choice.applyToAll;
    Edited().tupletTop = (uint8_t) std::clamp (choice.top, 1, 255);
    Edited().tupletBot = (uint8_t) std::clamp (choice.bottom, 1, 255);
    // The dialog owns the low four bits only; the high four are carried over. Flags 0xA2 with
    // display 5 become 0xA5.
    Edited().tupletFlags = (uint8_t) ((Edited().tupletFlags & 0xf0) | (choice.display & 0x0f));
    return true;
}

void CEditTupletTask::Execute()
{
    if (score == nullptr || offset < 0)
        return;
    if (! applyToAll)
    {
        if (! SaveTrackBar (track, bar))
            ThrowTaskMemoryError();
        auto* c = score->GetTrkBar (track, bar);
        // The offset was taken in RunDialog, so the cell is fetched again after the save, and the
        // offset is checked against the buffer's length before the record is read.
        if (c == nullptr || ! c->HasBuffer() || offset + CTuplet::kSize > c->Items().Length())
            return;
        auto* live = reinterpret_cast<CBarItem*> (c->Items().Data() + offset);
        if (! IsLiveTuplet (live))
            return;
        auto& tuplet = static_cast<CTuplet&> (*live);
        // Compared before the copy below overwrites the old ratio. A change of display alone
        // leaves the notes and clocks as they are.
        const bool ratioChanged = tuplet.tupletTop != Edited().tupletTop || tuplet.tupletBot != Edited().tupletBot;
        std::memcpy (live->Bytes(), edited.data(), CTuplet::kSize);
        if (ratioChanged)
        {
            // The notes under it play in the new ratio.
            const auto pair = tuplet.Ops().GetStaffVoice (tuplet);
            // The notes carry their own copy of the ratio, so those in the tuplet's staff, voice
            // and slot range are given the new one before the clocks are recalculated.
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && pair.Matches (i->GetStaffVoice())
                    && i->slot >= tuplet.slot && i->slot <= tuplet.endSlot)
                {
                    auto& n = static_cast<CRawHead&> (*i);
                    n.tupletTop = Edited().tupletTop;
                    n.tupletBot = Edited().tupletBot;
                }
            c->RecalcClocks();
        }
        live->SetChanged (true);
        c->UpdateChangedItems();
        AddCellUpdate (track, bar);
        SetChanged();
        return;
    }
    // Applying to all spreads the display bits alone; ratios are not written here, so no clocks
    // need recalculating.
    const uint8_t bits = (uint8_t) (Edited().tupletFlags & 0x0f);
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        auto* tr = score->GetTrack (t);
        for (int b = 0; tr != nullptr && b < tr->GetTrkBarCount(); ++b)
        {
            auto* c = tr->GetTrkBar (b);
            if (c == nullptr || ! c->HasBuffer())
                continue;
            bool saved = false;
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
            {
                if (! IsLiveTuplet (i))
                    continue;
                // A cell is saved once, just before its first tuplet is changed, so cells without
                // a live tuplet are neither saved nor updated.
                if (! saved)
                {
                    // The position is kept as an offset because the item is located afresh once
                    // SaveCell has run; the walk then goes on from the new pointer.
                    const int64_t at = reinterpret_cast<uint8_t*> (i) - c->Items().Data();
                    if (! SaveCell (*c))
                        ThrowTaskMemoryError();
                    saved = true;
                    i = reinterpret_cast<CBarItem*> (c->Items().Data() + at);
                }
                auto& tuplet = static_cast<CTuplet&> (*i);
                tuplet.tupletFlags = (uint8_t) ((tuplet.tupletFlags & 0xf0) | bits);
            }
            if (saved)
            {
                AddCellUpdate (t, b);
                SetChanged();
            }
        }
    }
}

// Each maker returns null when its task cannot begin. Adding needs a selection and goes through
// Start, while editing works on the current item, so it does not test the selection and calls
// Begin and then Setup.
void InstallTupletTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CAddTupletTask",
                  [] (CScore& score, const juce::String& name, int cmd, int param) -> std::unique_ptr<CScoreTask>
                  {
                      if (score.GetSelection().itemCount <= 0)
                          return nullptr;
                      auto task = std::make_unique<CAddTupletTask>();
                      if (! task->Start (&score, name, cmd, param))
                          return nullptr;
                      return task;
                  });
    setTaskMaker ("CEditTupletTask",
                  [] (CScore& score, const juce::String& name, int cmd, int param) -> std::unique_ptr<CScoreTask>
                  {
                      auto task = std::make_unique<CEditTupletTask>();
                      if (! task->Begin (&score, name))
                          return nullptr;
                      task->Setup (cmd, param);
                      return task;
                  });
}
} // namespace kantorel
