#include "edit/AddIntervalTask.h"

#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Pitch.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr int kPercussionStaff = 3, kTablatureStaff = 4;

// The sub-staff a head stands on.
int HeadPart (const CRawNote& note, const TNoteHead& head)
{
    return std::clamp (note.GetStaff() + head.GetStaff(), 0, 7);
}

// Higher on the page: an upper sub-staff, then a higher position.
bool IsAbove (const CRawNote& note, const TNoteHead& a, const TNoteHead& b)
{
    const int pa = HeadPart (note, a), pb = HeadPart (note, b);
    return pa != pb ? pa < pb : a.sPos > b.sPos;
}
} // namespace

int CAddIntervalTask::IntervalOf (int id)
{
    if (id >= cmd::NinthAbove && id <= cmd::SecondAbove)
        return 9 - (id - cmd::NinthAbove);
    if (id >= cmd::SecondBelow && id <= cmd::NinthBelow)
        return -(2 + (id - cmd::SecondBelow));
    return 0;
}

void CAddIntervalTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    interval = IntervalOf (cmd);
    SetDeselect (false);
    SetRepaintLinearViews();
}

void CAddIntervalTask::OnItem()
{
    if (item == nullptr || cell == nullptr || (item->type != ItemType::kNote && item->type != ItemType::kRawNote))
        return;
    OnNote (static_cast<CRawNote&> (*item));
}

void CAddIntervalTask::OnNote (CRawNote& note)
{
    if (interval == 0 || note.type != ItemType::kNote || note.IsTablature())
        return;
    const int staffType = CellItems().GetStaffType();
    if (staffType == kPercussionStaff || staffType == kTablatureStaff)
        return;
    const int count = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
    // The outer head on the interval's side; visible heads first.
    int from = -1;
    for (int i = 0; i < count; ++i)
    {
        if (from < 0)
        {
            from = i;
            continue;
        }
        const auto& h = note.Head (i);
        const auto& best = note.Head (from);
        if (h.IsHidden() != best.IsHidden())
        {
            if (best.IsHidden())
                from = i;
            continue;
        }
        if (interval > 0 ? IsAbove (note, h, best) : IsAbove (note, best, h))
            from = i;
    }
    if (from < 0)
        return;
    TNoteHead head = note.Head (from);
    const int part = HeadPart (note, head);
    const int sPos = head.sPos + (interval > 0 ? interval - 1 : interval + 1);
    if (sPos < -100 || sPos > 100)
        return;
    for (int i = 0; i < count; ++i)
        if (HeadPart (note, note.Head (i)) == part && note.Head (i).sPos == sPos)
            return; // the chord has that head already
    int clef = 0, key = 0;
    cell->GetClefKeyAtClock (note.slot, part, clef, key);
    const int pitch = StaffPosToPitch (sPos, clef, key);
    if (pitch < 0 || pitch > 127 || (interval > 0) != (pitch > head.pitch))
        return; // beyond the pitch range, where the positions fold back

    // The new head: the outer head's duration, velocities and shape at the new place,
    // spelt by the key; the accidentals of the measure are worked out after the voice.
    head.sPos = (int8_t) sPos;
    head.pitch = (uint8_t) pitch;
    head.SetAccidental (0);
    head.SetShowAcc (false);
    head.SetCourtesy (false);
    head.SetLockAcc (false);
    head.accOffset = 0;
    head.SetTieIn (false);
    head.SetTieOut (false);
    head.SetGlissIn (false);
    head.SetGlissOut (false);
    head.SetSlideIn (false);
    head.SetSlideOut (false);
    head.SetHOffset (0);
    head.SetOppositeSide (false);
    head.SetHasParen (false);

    const bool beamed = note.HasBeam();
    if (beamed)
        if (auto* beam = cell->FindBeam (note))
            beam->SetChanged (true);
    auto* grown = cell->AddHeadSlots (&note, &head, 1);
    if (grown == nullptr)
        return; // the chord's head limit or a full buffer: this note stays as it was
    item = grown;
    auto& chord = static_cast<CNote&> (*grown);
    chord.AfterPaste();
    // A beamed note keeps the beam's direction; the beam is fitted again after the voice.
    if (!beamed)
        chord.UpdateStemDirection (3, CellItems());
    chord.SetChanged (true);
    AuditionHead (chord, kAllHeads);
    changedInCell = true;
    SetChanged();
}

void CAddIntervalTask::OnVoiceDone()
{
    if (!changedInCell || cell == nullptr)
        return;
    changedInCell = false;
    cell->UpdateChangedItems (1);
    cell->RecalcAccidentals();
    Relayout();
    AddCellUpdate (curTrack, curBar);
}
} // namespace kantorel
