/*
 * Carries out drags on three handles of a measure: a pulse boundary, an ending and the loop band.
 * Each task takes its starting state in OnPress and leans on CDragTask for what it does not handle
 * itself. The pulse and ending tasks save measures before altering them, while the loop task keeps
 * its four numbers and swaps them in Exchange. An ending can also be inserted by the task itself,
 * and MouseDown then hands the new record to the press.
 */
#include "edit/MeasureDragTasks.h"

#include "edit/EditState.h"

#include "items/BeatChart.h"
#include "items/Ending.h"
#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "model/Bar.h"
#include "model/BarHit.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "render/Units.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kantorel
{
void CDragBeatChartTask::OnPress (TGesture&)
{
    pulse = Hit().part;
    // The cells of the measure take new slots from the chart.
    if (measure != nullptr && ! SaveBarColumns (measure->GetIndex(), measure->GetIndex()))
        ThrowTaskMemoryError();
}

void CDragBeatChartTask::OnDrag (TGesture& g)
{
    if (measure == nullptr || score == nullptr || g.slotDelta == 0)
        return;
    auto* chart = static_cast<CBeatChart*> (measure->GetBeatChart());
    if (chart == nullptr || pulse < 0 || pulse >= chart->PulseCount())
        return;
    auto* p = chart->Pulses();
    const int n = chart->PulseCount();
    // The boundary stays between its neighbours with kMinPulse slots on either side; the last
    // pulse ends at kSlotsPerMeasure. With neighbours at 0 and 64 it can travel from slot 8 to
    // slot 56.
    const int next = pulse + 1 < n ? p[pulse + 1].slot : kSlotsPerMeasure;
    const int lowest = pulse == 0 ? 0 : p[pulse - 1].slot + kMinPulse;
    const int highest = std::min (next - kMinPulse, kSlotsPerMeasure - 1);
    // Neighbours closer than twice kMinPulse leave no room, and std::clamp needs a low bound that
    // is not above the high one.
    if (highest < lowest)
        return;
    const int to = std::clamp (p[pulse].slot + g.slotDelta, lowest, highest);
    if (to == p[pulse].slot)
        return;
    p[pulse].slot = (int16_t) to;
    // Both lengths that meet at the boundary are rewritten so that the pulses still adjoin:
    // between 0 and 64, a move to 40 leaves this pulse 24 slots and the one before it 40.
    p[pulse].numSlots = (int16_t) (next - to);
    if (pulse > 0)
        p[pulse - 1].numSlots = (int16_t) (to - p[pulse - 1].slot);
    // Every track's cell of the measure is laid out on the new chart.
    for (int t = 0; t < score->GetTracks().Count(); ++t)
        if (auto* cell = score->GetTrkBar (t, measure->GetIndex()); cell != nullptr && cell->HasBuffer())
            cell->AssignSlots (0, 0x7fff);
    SetChanged();
    SetRepaintAll();
    Refresh();
}

void CDragBeatChartTask::OnRelease (TGesture&) {}

bool CDragEndingTask::BeginInsert (CScore* document, const juce::String& name, int barIndex, bool final)
{
    if (document == nullptr || document->GetBar (barIndex) == nullptr || ! BeginGesture (document, name, nullptr, false))
        return false;
    if (! SaveBar (barIndex))
        return false;
    // The record is built in an aligned local buffer that ends with this call, so from AddItem on
    // only the pointer it returns may be kept.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* record = reinterpret_cast<CBarItem*> (bytes.data());
    record->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kEnding, record, kMaxItemSize);
    record->InitItem (0, 0, 0);
    auto& ending = static_cast<CEnding&> (*record);
    ending.targetBar = 1;
    if (final)
    {
        ending.jumpType = CJumper::kFinalEnding;
        ending.SetText ("2.");
    }
    auto* bar = score->GetBar (barIndex);
    inserted = bar->AddItem (*record);
    if (inserted == nullptr)
        return false;
    bar->UpdateItemCache();
    // Pointers into the measure's buffer from before the insertion are no longer good.
    ForgetItemPointers();
    // The hit is filled in as though the end line of the new ending had been pressed.
    auto& h = BarHit();
    h.Reset();
    h.kind = BarHitKind::kEnding;
    h.index = CEnding::kLineEnd;
    h.item = inserted;
    h.bar = bar;
    insertedOne = true;
    hit = THit::Part (CEnding::kLineEnd);
    measure = bar;
    item = inserted;
    SetChanged();
    SetRepaintAll();
    return true;
}

void CDragEndingTask::MouseDown (juce::Point<int> point, CBarItem* pressed)
{
    // A new ending is what this press drags, whatever lay under the pointer.
    CDragTask::MouseDown (point, inserted != nullptr ? inserted : pressed);
    // Cleared after one use, so that a later press takes the item it is given.
    inserted = nullptr;
}

void CDragEndingTask::OnPress (TGesture& g)
{
    part = Hit().part;
    if (g.item == nullptr || g.item->type != ItemType::kEnding || measure == nullptr)
    {
        // With -1 MovesMeasures is false, so the drag and the release go to the base class as
        // well.
        part = -1;
        CDragTask::OnPress (g);
        return;
    }
    startBar = measure->GetIndex();
    endBar = startBar + static_cast<const CEnding&> (*g.item).GetBarSpan (kUnplacedContext);
    if (! MovesMeasures())
        CDragTask::OnPress (g);
}

void CDragEndingTask::MoveTo (TGesture& g, int newStart, int count)
{
    auto* from = score->GetBar (startBar);
    auto* to = score->GetBar (newStart);
    if (from == nullptr || to == nullptr || g.item == nullptr)
        return;
    // Old and new extent are both saved before anything changes: an ending on 4 to 6 whose start
    // moves to 2 has a count of 5 and saves 2 to 6.
    if (! SaveBars (std::min (startBar, newStart), std::max ({ startBar, newStart, endBar, newStart + count - 1 })))
        ThrowTaskMemoryError();
    auto& ending = static_cast<CEnding&> (*g.item);
    ending.targetBar = (int16_t) std::clamp (count, 1, 1024);
    if (newStart != startBar)
    {
        // The record moves into its new first measure's buffer.
        std::vector<uint8_t> bytes (g.item->Bytes(), g.item->Bytes() + g.item->size);
        // The bytes were copied first, with the new targetBar already in them, because the old
        // record is given up here. Afterwards g.item, item and the hit must all point at the new
        // record.
        g.item->MarkDeleted();
        from->UpdateItemCache();
        auto* moved = to->AddItem (*reinterpret_cast<const CBarItem*> (bytes.data()));
        if (moved == nullptr)
            ThrowTaskMemoryError();
        to->UpdateItemCache();
        g.item = item = moved;
        measure = to;
        auto& h = BarHit();
        h.item = moved;
        h.bar = to;
    }
    // The next OnDrag compares with these, so a pointer resting over the same measure causes no
    // second move.
    startBar = newStart;
    endBar = newStart + std::max (count, 1) - 1;
    SetChanged();
    SetRepaintAll();
}

void CDragEndingTask::OnDrag (TGesture& g)
{
    if (! MovesMeasures() || g.item == nullptr || score == nullptr)
    {
        CDragTask::OnDrag (g);
        return;
    }
    const int last = score->GetBars().Count() - 1;
    const int under = std::clamp (lastHit.bar, 0, last);
    if (part <= 1)
    {
        // The end stays put while the start moves. With the end at 6, a start at 2 gives 5
        // measures; a start at 8 lies past the end and leaves one.
        if (under != startBar)
            MoveTo (g, under, std::max (1, endBar - under + 1));
    }
    else
    {
        // The end cannot pass to the left of the start, so the shortest span is one measure.
        const int end = std::clamp (under, startBar, last);
        if (end != endBar)
            MoveTo (g, startBar, end - startBar + 1);
    }
    Refresh();
}

void CDragEndingTask::OnRelease (TGesture& g)
{
    if (insertedOne)
        undoable = true; // a click alone inserted the ending
    if (MovesMeasures())
    {
        if (g.moved && score != nullptr)
            score->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
        return;
    }
    CDragTask::OnRelease (g);
}

void CDragLoopTask::OnPress (TGesture& g)
{
    if (score != nullptr)
    {
        // SwapLoop reads the values back in this order: start bar, start clock, end bar, end
        // clock.
        savedLoop = { score->GetLoopStartBar(), score->GetLoopStartClock(), score->GetLoopEndBar(), score->GetLoopEndClock() };
        loopSaved = true;
    }
    SetRepaintAll();
    CDragTask::OnPress (g);
}

// Trades the saved range for the one in the score, so a second call restores the first state and
// undo and redo are the same step. Without loopSaved the initial zeros of savedLoop would be
// written as a range.
void CDragLoopTask::SwapLoop()
{
    if (score == nullptr || ! loopSaved)
        return;
    const auto loop = savedLoop;
    savedLoop = { score->GetLoopStartBar(), score->GetLoopStartClock(), score->GetLoopEndBar(), score->GetLoopEndClock() };
    score->SetLoopStartBar (loop[0]);
    score->SetLoopStartClock (loop[1]);
    score->SetLoopEndBar (loop[2]);
    score->SetLoopEndClock (loop[3]);
}

void CDragLoopTask::Exchange()
{
    SwapLoop();
    CDragTask::Exchange();
}
} // namespace kantorel
