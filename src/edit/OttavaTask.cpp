/*
 * Puts octave signs over the selected notes and changes the kind of an existing sign. A new sign's
 * kind comes from the command parameter in Setup or from the chooseKind hook in RunDialog; Execute
 * then saves the range and has AddOverStaff find each staff's passage, refuse one already shifted,
 * and add and fit the sign. An edit works on a copy of the record: RunKindDialog changes the copy,
 * the base Execute applies it, and a sign that changes sides is placed anew. In both tasks the
 * lowest bit of the kind gives the side, 0 above and 1 below.
 */
#include "edit/OttavaTask.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Ottava.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/Units.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace kantorel
{
namespace
{
TOttavaHooks ottavaHooks;

// The sign shows its number with the suffix, a dashed line and the end hook.
constexpr int kSignFlags = COttava::kDashed | COttava::kShowVA | COttava::kShowBrackets;

// A live ottava of the staff covers the first measure of the range or starts inside it.
bool StaffShifted (CScore& score, int track, int staff, int firstBar, int lastBar)
{
    // A missing first cell counts as shifted, so a false result also tells AddOverStaff that this
    // cell exists; it uses the cell without a test of its own.
    auto* first = score.GetTrkBar (track, firstBar);
    if (first == nullptr)
        return true;
    // GetOttavaAt takes an item, so a bare record with the asked staff and voice 0 is built in a
    // zeroed local buffer. It belongs to no cell and ends with this call.
    alignas (8) std::array<uint8_t, kBarItemHeaderSize + 8> bytes {};
    auto& probe = *reinterpret_cast<CBarItem*> (bytes.data());
    probe.Init (kEndMarkerType, kBarItemHeaderSize);
    probe.SetStaff (staff);
    probe.SetVoice (0);
    if (first->GetOttavaAt (probe) != 0)
        return true;
    for (int b = firstBar + 1; b <= lastBar; ++b)
        if (auto* c = score.GetTrkBar (track, b); c != nullptr && c->HasBuffer())
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                if (i->type == ItemType::kOttava && i->GetStaff() == staff)
                    return true;
    return false;
}
} // namespace

int OttavaStartOffset (int kind)
{
    // Kinds 1 and 3 give 700, kinds 0 and 2 give 0.
    return (kind & 1) != 0 ? 700 : 0;
}

TOttavaHooks& OttavaHooks()
{
    return ottavaHooks;
}

// ---- COttavaTask

void COttavaTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    // A parameter outside 0 to 3 becomes -1, which makes RunDialog ask; Execute does nothing while
    // the kind is negative.
    kind = param >= 0 && param <= 3 ? param : -1;
}

bool COttavaTask::RunDialog()
{
    if (kind >= 0)
        return true;
    auto& choose = OttavaHooks().chooseKind;
    int chosen = 0;
    if (! choose || ! choose (chosen) || chosen < 0 || chosen > 3)
        return false;
    kind = chosen;
    return true;
}

void COttavaTask::Execute()
{
    made = 0;
    if (score == nullptr || score->IsEmpty() || kind < 0 || score->GetSelection().itemCount <= 0)
        return;
    CopyRange();
    // The cells must be saved before the first sign goes in; a failed save leaves by the throw
    // with nothing added.
    if (! SaveRange (range.firstTrack, range.firstBar, range.lastTrack, range.lastBar))
    {
        saveFailed = true;
        ThrowTaskMemoryError();
    }
    for (int t = range.firstTrack; t <= range.lastTrack; ++t)
        if (auto* row = score->GetTrack (t))
            for (int s = 0; s < std::max (row->GetNumStaves(), 1); ++s)
                AddOverStaff (t, s);
    ForgetItemPointers();
}

void COttavaTask::AddOverStaff (int t, int s)
{
    // Notes are compared by measure, then by slot, so their order in the buffer does not matter.
    // Selected notes at measure 4 slot 6, measure 4 slot 2 and measure 5 slot 1 give (4, 2) as
    // first and (5, 1) as last. A firstBar still at -1 means the staff has no selected note.
    int firstBar = -1, firstSlot = 0, lastBar = -1, lastSlot = 0;
    for (int b = range.firstBar; b <= range.lastBar; ++b)
    {
        auto* c = score->GetTrkBar (t, b);
        if (c == nullptr || ! c->HasBuffer())
            continue;
        for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
        {
            if (! IsNote (i->type) || i->GetStaff() != s || ! i->Ops().IsSelected (*i))
                continue;
            const int slot = std::clamp<int> (i->slot, 0, kSlotsPerMeasure - 1);
            if (firstBar < 0 || b < firstBar || (b == firstBar && slot < firstSlot))
                firstBar = b, firstSlot = slot;
            if (lastBar < 0 || b > lastBar || (b == lastBar && slot > lastSlot))
                lastBar = b, lastSlot = slot;
        }
    }
    if (firstBar < 0)
        return;
    // Ottavas do not nest: a passage already shifted, or in part, takes no second sign.
    if (StaffShifted (*score, t, s, firstBar, lastBar))
        return;
    auto* first = score->GetTrkBar (t, firstBar);
    auto* sign = score->AddOttava (firstBar, firstSlot, lastBar, lastSlot, t, OttavaStartOffset (kind), kind,
                                   kSignFlags, s);
    if (sign == nullptr)
        ThrowTaskMemoryError();
    first->FitSpannerOffsets (*sign);
    ++made;
    for (int b = firstBar; b <= lastBar; ++b)
        AddCellUpdate (t, b);
    SetRepaintAll();
    SetChanged();
}

// ---- COttavaEditTask

COttavaEditTask::COttavaEditTask() : CItemEditTask (ItemType::kOttava) {}

bool COttavaEditTask::RunKindDialog (juce::Rectangle<int>)
{
    // The copy is read as a COttava below, so a shorter buffer is refused before the cast.
    if (copy.size() < (size_t) COttava::kSize)
        return false;
    auto& sign = reinterpret_cast<COttava&> (Copy());
    int chosen = sign.OttavaType();
    auto& choose = OttavaHooks().chooseKind;
    if (! choose || ! choose (chosen) || chosen < 0 || chosen > 3)
        return false;
    sign.SetOttavaType (chosen);
    return true;
}

int COttavaEditTask::KindOf (const CBarItem& record) const
{
    return record.GetSize() >= COttava::kSize ? static_cast<const COttava&> (record).OttavaType() : 0;
}

void COttavaEditTask::CopyFields (const CBarItem& from, CBarItem& into, bool) const
{
    // Just the type is carried over, and only when both records are long enough to be ottavas.
    if (from.GetSize() >= COttava::kSize && into.GetSize() >= COttava::kSize)
        static_cast<COttava&> (into).SetOttavaType (static_cast<const COttava&> (from).OttavaType());
}

void COttavaEditTask::Execute()
{
    // The base run comes first, so the score's sign already has its new kind below. From kind 0 to
    // 2 both low bits are 0 and the sign keeps its place; from 0 to 1 they differ and it restarts
    // at 700.
    CItemEditTask::Execute();
    // A sign turned from above the staff to below (or back) moves to its new side.
    if ((KindOf (Copy()) & 1) == (oldKind & 1))
        return;
    auto* cell = score->GetTrkBar (track, bar);
    // The sign is reached by its byte offset, so the whole record must lie inside the cell's
    // buffer.
    if (cell == nullptr || offset < 0 || offset + COttava::kSize > cell->Items().Length())
        return;
    auto& sign = *reinterpret_cast<COttava*> (cell->Items().Data() + offset);
    // The segments and the sign's own offset both restart on the new side before the fit.
    sign.SetAllSegmentVOffsets (OttavaStartOffset (sign.OttavaType()));
    sign.vOffset = (int16_t) OttavaStartOffset (sign.OttavaType());
    cell->FitSpannerOffsets (sign);
    SetRepaintAll();
}

void InstallOttavaTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("COttavaTask",
                  [] (CScore& score, const juce::String& name, int cmd, int param) -> std::unique_ptr<CScoreTask>
                  {
                      // One slot name serves both tasks; the command tells an edit of the current
                      // sign from a new one.
                      if (cmd == cmd::EditOttava)
                      {
                          if (CurrentLiveItemOf (score, ItemType::kOttava, COttava::kSize) == nullptr)
                              return nullptr;
                          return StartedTask<COttavaEditTask> (score, name, cmd, param);
                      }
                      if (score.GetSelection().itemCount <= 0)
                          return nullptr;
                      return StartedTask<COttavaTask> (score, name, cmd, param);
                  });
}
} // namespace kantorel
