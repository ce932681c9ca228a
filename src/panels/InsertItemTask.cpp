/*
 * Turns a prepared item record into one undoable insertion. MakeExpressionRecord and
 * MakeFrameRecord build the record in the caller's scratch; InsertRecordAt passes it to a new
 * task, which PushInsertion begins, refreshes and puts on the undo list. BeginInsert saves the
 * cell before changing it and writes the position into a copy, so the caller's record stays as it
 * was.
 */
#include "panels/InsertItemTask.h"

#include "edit/EditState.h"
#include "edit/UndoList.h"
#include "items/ExpressionLibrary.h"
#include "items/ItemTypes.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
bool CInsertItemTask::BeginInsert (CScore* document, const juce::String& taskName, const TScorePos& at,
                                   const CBarItem& prepared)
{
    if (document == nullptr || document->IsEmpty() || at.track < 0 || at.bar < 0)
        return false;
    if (document->GetTrkBar (at.track, at.bar) == nullptr || ! BeginGesture (document, taskName, nullptr, false))
        return false;
    // From here on a false return or a throw relies on the Rollback in PushInsertion, because the
    // gesture has already begun.
    if (! SaveTrackBar (at.track, at.bar))
        return false;
    auto* cell = score->GetTrkBar (at.track, at.bar);
    alignas (8) uint8_t bytes[kMaxItemSize] {};
    // The record's own size says how far it reaches past the plain header. The clamp keeps the
    // copy inside the buffer, and bytes beyond the size stay zero.
    const int size = std::clamp<int> (prepared.size, kBarItemHeaderSize, kMaxItemSize);
    std::memcpy (bytes, &prepared, (size_t) size);
    auto* record = reinterpret_cast<CBarItem*> (bytes);
    // A press right of the measure's last slot gives its end clock, the next measure's
    // start: the item stays inside its own measure.
    const auto* bar = score->GetBar (at.bar);
    // With a length of 1920 the last clock is 1919, so a press at 1920 lands on 1919. A missing
    // bar or a zero length gives 0.
    const int lastClock = bar != nullptr ? std::max (0, bar->GetLength() - 1) : 0;
    // The voice comes from the score's current position, while track, bar, clock, slot and row
    // come from the given one.
    record->InitItem (std::clamp (score->GetCurrentPos().voice, 0, 7), std::clamp (at.clock, 0, lastClock), std::clamp (at.slot, 0, 1023));
    record->SetStaff (std::clamp (at.row, 0, 2));
    auto* added = cell->AddItem (*record);
    if (added == nullptr)
        ThrowTaskMemoryError();
    AddCellUpdate (*cell);
    ForgetItemPointers();
    SetChanged();
    undoable = true;
    return true;
}

void CInsertItemTask::MouseUp (juce::Point<int> point)
{
    CDragTask::MouseUp (point);
    // Set after the base call so that this value stands: true without a score or when the score is
    // its own full score, false in a part view.
    undoable = score == nullptr || score->GetFullScorePointer() == nullptr || score->GetFullScorePointer() == score;
}

CBarItem* MakeExpressionRecord (const TExprDefinition& def, TItemScratch& scratch)
{
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (ItemType::kExpression, r, (int) sizeof scratch.bytes) == nullptr)
        return nullptr;
    const int size = CExpression::DefinitionSize (def);
    if (size <= 0 || size > (int) sizeof scratch.bytes)
        return nullptr;
    // The size must be the definition's before it is applied; the check above has made sure that
    // it fits the scratch.
    r->size = (uint16_t) size;
    static_cast<CExpression&> (*r).ApplyDefinitionInPlace (def);
    return r;
}

CBarItem* MakeFrameRecord (const CGuitarFrame& frame, TItemScratch& scratch)
{
    scratch.Reset();
    auto* r = scratch.Item();
    std::memcpy (r, &frame, sizeof (CGuitarFrame));
    auto& f = static_cast<CGuitarFrame&> (*r);
    f.isDefault = 0;
    f.pageNumber = -1;
    // Runs after the copy, so type and size are those of a frame item whatever the source frame's
    // header held.
    f.Init (CGuitarFrame::kType, CGuitarFrame::kSize);
    return r;
}

bool LibraryExpressionAt (int index, TExprDefinition& out)
{
    // On false, out is left untouched.
    if (index < 0 || index >= GetExpressionCount())
        return false;
    out = GetExpressionDef (index);
    return true;
}

bool InsertRecordAt (CScore& score, const juce::String& name, const TScorePos& at, const CBarItem& record)
{
    // The lambda's references are good here because PushInsertion calls it before it returns and
    // does not keep it.
    return PushInsertion (score, std::make_unique<CInsertItemTask>(),
                          [&] (CInsertItemTask& task) { return task.BeginInsert (&score, name, at, record); });
}
} // namespace kantorel
