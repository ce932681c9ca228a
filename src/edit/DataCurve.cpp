/*
 * Turns drawn points into MIDI data events of one kind in one track. The points are first gathered
 * into a map ordered by measure and clock, while the score is still unchanged. Only then does a
 * task begin, save the cells of the span, clear the old events of that kind and add the new ones.
 * A failure during the edit rolls the task back.
 */
#include "edit/DataCurve.h"

#include "edit/ScoreTask.h"
#include "items/Data.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "edit/UndoList.h"

#include <algorithm>
#include <map>

namespace kantorel
{
// The controller type itself is refused as a lane because it names no controller number. A refused
// lane keeps valid false, which InsertDataCurve tests before anything else.
TDataLaneKind DataLaneKind (int lane)
{
    TDataLaneKind k;
    if (lane >= 0 && lane <= 127)
        k = { CData::kController, lane, true };
    else if (lane >= CData::kAfterTouch && lane <= ItemType::kOtherMidiData && lane != CData::kController)
        k = { lane, -1, true };
    return k;
}

namespace
{
bool SameKind (const CBarItem& i, const TDataLaneKind& k)
{
    if (i.type != k.type)
        return false;
    return k.type != CData::kController || static_cast<const CData&> (i).GetMidiController() == k.controller;
}
} // namespace

bool InsertDataCurve (CScore& s, const TDataCurve& curve, int lane, int gridClocks)
{
    const auto kind = DataLaneKind (lane);
    if (! kind.valid || curve.points.empty() || s.IsEmpty() || curve.track < 0 || curve.track >= s.GetTracks().Count())
        return false;
    // Both are divisors below, so a zero grid or a staff of no height must become 1.
    const int grid = std::max (gridClocks, 1);
    const int range = std::max (curve.bottom - curve.top, 1);
    // (measure, clock) -> value; a later point at the same grid step wins.
    std::map<std::pair<int, int>, int> events;
    for (const auto& p : curve.points)
    {
        TScorePos pos = s.GetCurrentPos();
        pos.page = curve.page;
        pos.item = nullptr;
        if (! s.FindPosition (p, pos) || pos.track != curve.track || pos.bar < 0 || pos.bar >= s.GetBars().Count())
            continue;
        const int length = std::max (s.GetBars()[pos.bar].GetLength(), 1);
        // Rounds down to the grid: with 120 clocks, 250 becomes 240. The clamp keeps the result
        // inside the measure.
        const int clock = std::clamp ((std::max ((int) pos.clock, 0) / grid) * grid, 0, length - 1);
        const int y = std::clamp (p.y, curve.top, curve.bottom);
        // Y grows downwards: with top 100 and bottom 140, y 110 gives 30 * 127 / 40 = 95.
        events[{ pos.bar, clock }] = std::clamp ((curve.bottom - y) * 127 / range, 0, 127);
    }
    if (events.empty())
        return false;
    // Key order bounds the span whichever way the curve was drawn.
    const auto first = events.begin()->first, last = events.rbegin()->first;
    auto task = std::make_unique<CScoreTask>();
    if (! task->Begin (&s, "Insert Data"))
        return false;
    try
    {
        if (! task->SaveCells (curve.track, first.first, curve.track, last.first))
            ThrowTaskMemoryError();
        // Events of the lane's kind inside the drawn span make way for the curve.
        for (int b = first.first; b <= last.first; ++b)
            if (auto* cell = s.GetTrkBar (curve.track, b); cell != nullptr && cell->HasBuffer())
            {
                // Only the end measures are cut short: a curve from measure 3, clock 240 to
                // measure 5, clock 120 clears all of measure 4.
                const int from = b == first.first ? first.second : 0;
                const int to = b == last.first ? last.second : 0x7fff;
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (SameKind (*i, kind) && i->clock >= from && i->clock <= to)
                        i->MarkDeleted();
                cell->Compact();
            }
        for (const auto& [at, value] : events)
        {
            auto* cell = s.GetTrkBar (curve.track, at.first);
            if (cell == nullptr)
                continue;
            CData record {};
            record.InitData (kind.type, at.second);
            // Pitch bend is signed: 0 becomes -8192, 64 becomes 0 and 127 becomes 8064.
            if (kind.type == CData::kController)
                record.SetDataBytes (kind.controller, value);
            else if (kind.type == CData::kPitchBend)
                record.SetValue (value * 128 - 8192);
            else
                record.SetValue (value);
            if (cell->AddItem (record) == nullptr)
                ThrowTaskMemoryError();
        }
    }
    catch (...)
    {
        task->Rollback();
        if (auto& report = EditState().reportMemoryError)
            report();
        return false;
    }
    // All calls on the task come before the move, which leaves the local pointer empty.
    task->SetRepaintLinearViews();
    task->SetChanged();
    task->Refresh();
    CUndoList (s).AddTask (std::move (task));
    ForgetItemPointers();
    return true;
}
} // namespace kantorel
