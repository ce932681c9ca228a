// Notes reached through their links: along ties, at a slot one cell further at most, the
// item hanging on a note, and the notes under one level of a beam.

#include "items/Beam.h"
#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/Score.h"

namespace kantorel
{
namespace
{
constexpr int kNoteCode = 144;
constexpr int kRestCode = 128;
constexpr int kRawNoteCode = 112;
constexpr int kHairpinCode = 19;
constexpr int kSlurCode = 27;

bool IsNoteOrRest (const CBarItem& i)
{
    return i.type == kNoteCode || i.type == kRestCode;
}

bool ShownByScore (const CTrkBar& cell, const CBarItem& item)
{
    return cell.score == nullptr || cell.score->IsVoiceShown (item);
}

// The head of a note at a staff position and staff (0-7 as ties store it) whose flag
// passes; -1 when none does.
template <typename Flag>
int HeadAt (const CBarItem& item, int sPos, int staff, Flag flag)
{
    if ((item.type != kNoteCode && item.type != kRawNoteCode) || item.size < CRawNote::kFixedPart)
        return -1;
    const auto& n = static_cast<const CRawNote&> (item);
    for (int k = 0; k < n.GetHeadCount(); ++k)
    {
        const auto& h = n.Head (k);
        if (h.sPos == sPos && (h.GetStaff() & 7) == (staff & 7) && flag (h))
            return k;
    }
    return -1;
}
} // namespace

CBarItem* CTrkBar::FindNoteAtSlot (TStaffVoice filter, int slot, CTrkBar** out, bool forward)
{
    if (out != nullptr)
        *out = this;
    CBarItem* found = nullptr;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (! IsNoteOrRest (*i) || ! filter.Matches (i->GetStaffVoice()) || ! ShownByScore (*this, *i))
            continue;
        if (forward && i->slot > slot)
            return i;
        if (! forward && i->slot < slot)
            found = i;
    }
    if (found != nullptr)
        return found;
    CTrkBar* other = forward ? (IsLast() ? nullptr : Neighbour (1))
                             : (out != nullptr && index > 0 ? Neighbour (-1) : nullptr);
    if (other == nullptr)
        return nullptr;
    for (auto* i = other->items.FirstLive(); i != nullptr; i = other->items.NextLive (i))
        if (IsNoteOrRest (*i) && filter.Matches (i->GetStaffVoice()) && ShownByScore (*other, *i))
        {
            found = i;
            if (forward)
                break;
        }
    if (found != nullptr && out != nullptr)
        *out = other;
    return found;
}

CBarItem* CTrkBar::FindItemAtNote (const CBarItem& note, int type)
{
    const auto pair = note.GetStaffVoice();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (i == &note || i->GetStaffVoice() != pair || i->slot != note.slot)
            continue;
        const bool bound = i->Ops().HasEndPoint (*i) || i->type == kHairpinCode || i->type == kSlurCode;
        if (type == -1 ? bound : i->type == type)
            return i;
    }
    return nullptr;
}

CBarItem* CTrkBar::FindTiedNextNote (const CBarItem& note, int& head)
{
    auto* tieItem = FindTieFrom (note, head);
    if (tieItem == nullptr || tieItem->size < (int) sizeof (CTieType))
        return nullptr;
    auto& tie = static_cast<CTieType&> (*tieItem);
    // A tie that would end beyond the track's last cell ends in the last one.
    int offset = std::max<int> (tie.endBar, 0);
    CTrkBar* cell = this;
    int k = 0;
    for (; k < offset && cell != nullptr && ! cell->IsLast(); ++k)
        cell = cell->Neighbour (1);
    if (cell == nullptr)
        return nullptr;
    tie.endBar = (int16_t) k;
    const auto pair = tie.GetStaffVoice();
    for (auto* i = cell->items.FirstLive(); i != nullptr; i = cell->items.NextLive (i))
    {
        if (i->GetStaffVoice() != pair || i->slot != tie.endSlot)
            continue;
        const int h = HeadAt (*i, tie.endSPos, tie.GetEndStaff(), [] (const TNoteHead& x) { return x.TieIn(); });
        if (h >= 0)
        {
            head = h;
            CellSearch().foundCell = cell;
            return i;
        }
    }
    return nullptr;
}

CBarItem* CTrkBar::FindTiedPrevNote (const CBarItem& note, int& head)
{
    auto* tieItem = FindTieTo (note, head);
    if (tieItem == nullptr || tieItem->size < (int) sizeof (CTieType))
        return nullptr;
    auto* tieCell = CellSearch().foundCell != nullptr ? CellSearch().foundCell : this;
    const auto& tie = static_cast<const CTieType&> (*tieItem);
    const auto pair = tie.GetStaffVoice();
    const int slot = tie.slot, sPos = tie.startSPos, staff = tie.GetStartStaff();
    for (auto* cell : { tieCell, tieCell->index > 0 ? tieCell->Neighbour (-1) : nullptr })
        for (auto* i = cell != nullptr ? cell->items.FirstLive() : nullptr; i != nullptr; i = cell->items.NextLive (i))
        {
            if (i->GetStaffVoice() != pair || i->slot != slot)
                continue;
            const int h = HeadAt (*i, sPos, staff, [] (const TNoteHead& x) { return x.TieOut(); });
            if (h >= 0)
            {
                head = h;
                CellSearch().foundCell = cell;
                return i;
            }
        }
    return nullptr;
}

int CTrkBar::CollectBeamLevelNotes (const CBarItem& beamItem, int level, std::vector<CBarItem*>& out)
{
    if (beamItem.type != 16 || beamItem.size < CBeam::kFixedPart)
        return (int) out.size();
    const auto& beam = static_cast<const CBeam&> (beamItem);
    const int parts = std::min<int> (beam.GetPartCount(), (beam.size - CBeam::kFixedPart) / CBeam::kPartSize);
    if (level < 0 || level >= parts)
        return (int) out.size();
    const auto& part = beam.Part (level);
    const auto pair = beam.GetStaffVoice();
    const bool grace = beam.IsGrace();
    CTrkBar* cell = this;
    for (int k = 0; k < part.startBar && cell != nullptr && ! cell->IsLast(); ++k)
        cell = cell->Neighbour (1);
    for (int bar = part.startBar; cell != nullptr && bar <= part.endBar; ++bar)
    {
        for (auto* i = cell->items.FirstLive(); i != nullptr; i = cell->items.NextLive (i))
        {
            if (! IsNoteOrRest (*i) || i->GetStaffVoice() != pair || static_cast<const CRawHead&> (*i).IsGrace() != grace)
                continue;
            if ((bar == part.startBar && i->slot < part.startSlot) || (bar == part.endBar && i->slot > part.endSlot))
                continue;
            out.push_back (i);
        }
        if (cell->IsLast())
            break;
        cell = cell->Neighbour (1);
    }
    return (int) out.size();
}
} // namespace kantorel
