/*
 * Changes an ending of a measure through a dialog. OpenEndingEditor makes the ending the current
 * item and issues the command; the task's RunDialog copies the record and has the copy edited, and
 * Execute writes it back. Between these two steps the task keeps a measure index and a byte
 * offset, not a pointer, and Execute checks that a live ending is still there.
 */
#include "edit/EndingTask.h"
#include "edit/EditTasks.h"

#include "edit/EditState.h"
#include "items/ItemTypes.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "util/CommandIds.h"

#include <cstring>

namespace kantorel
{
namespace
{
bool IsLiveEnding (const CBarItem* i)
{
    return i != nullptr && i->type == ItemType::kEnding && ! i->IsDeleted() && i->GetSize() == CEnding::kSize;
}

bool StartsRecordOf (CBar& bar, const CBarItem* item)
{
    auto& items = bar.Items();
    if (! items.Contains (item))
        return false;
    // Lying inside the buffer is not enough: a pointer into the middle of a record matches no
    // start and is refused.
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i == item)
            return true;
    return false;
}

// The measure whose buffer has a live record starting at the pointer, -1 when none does.
// The pointer is compared, never read, until a measure holds it: a current item kept
// from before an undo may point anywhere.
int MeasureHolding (CScore& score, const CBarItem* item, int first)
{
    const int n = score.GetBars().Count();
    if (item == nullptr)
        return -1;
    // The suggested measure is tried first to spare the search; a wrong or negative one only costs
    // the full pass.
    if (first >= 0 && first < n && StartsRecordOf (score.GetBars()[first], item))
        return first;
    for (int b = 0; b < n; ++b)
        if (StartsRecordOf (score.GetBars()[b], item))
            return b;
    return -1;
}
} // namespace

TEndingHooks& EndingHooks()
{
    static TEndingHooks hooks;
    return hooks;
}

juce::String EndingTextOfMask (int mask)
{
    juce::String text;
    // Bit 0 stands for ending 1, so mask 5 gives "1,3." and mask 0 gives an empty text without the
    // full stop.
    for (int k = 0; k < 8; ++k)
        if ((mask >> k) & 1)
            text << (text.isEmpty() ? "" : ",") << juce::String (k + 1);
    return text.isEmpty() ? text : text + ".";
}

bool CEndingTask::RunDialog()
{
    if (score == nullptr || ! EndingHooks().runDialog)
        return false;
    // Only a live ending of a measure is edited: the record is copied at its fixed size.
    auto* live = score->GetCurrent().item;
    // The measure is looked up before IsLiveEnding, which reads through the pointer.
    editedBar = MeasureHolding (*score, live, score->GetCurrent().bar);
    if (editedBar < 0 || ! IsLiveEnding (live))
        return false;
    offset = reinterpret_cast<const uint8_t*> (live) - score->GetBars()[editedBar].Items().Data();
    std::memcpy (&copy, live, CEnding::kSize);
    return EndingHooks().runDialog (copy);
}

void CEndingTask::Execute()
{
    if (score == nullptr || editedBar < 0 || editedBar >= score->GetBars().Count())
        return;
    // Saved before the record is overwritten, across all tracks of this one measure.
    if (! SaveRange (0, editedBar, std::max (0, score->GetTracks().Count() - 1), editedBar))
        ThrowTaskMemoryError();
    auto& items = score->GetBars()[editedBar].Items();
    // The whole record must fit in the buffer before its type and size are read.
    if (offset < 0 || offset + CEnding::kSize > items.Length())
        throw std::runtime_error ("the edited ending is gone");
    auto* live = reinterpret_cast<CBarItem*> (items.Data() + offset);
    if (! IsLiveEnding (live))
        throw std::runtime_error ("the edited ending is gone");
    std::memcpy (static_cast<void*> (live), &copy, CEnding::kSize);
    score->GetBars()[editedBar].UpdateItemCache();
    SetRepaintAll();
    SetChanged();
    ForgetItemPointers();
}

bool OpenEndingEditor (CScore& score, CBarItem& item, const std::function<void (int, int)>& execute)
{
    if (! execute)
        return false;
    const int bar = MeasureHolding (score, &item, score.GetCurrent().bar);
    if (bar < 0 || ! IsLiveEnding (&item))
        return false;
    score.SetCurrent (std::max (0, score.GetCurrent().track), bar, -1);
    // RunDialog takes the ending from the current position, so the item must be set before the
    // command runs.
    score.GetCurrentPos().item = &item;
    execute (cmd::EditEnding, -1);
    return true;
}

void InstallEndingTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CEndingTask", StartedTask<CEndingTask>);
}
} // namespace kantorel
