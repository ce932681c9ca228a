// Time and position queries of a cell.

#include "items/ItemOps.h"
#include "items/RawHead.h"
#include "model/Score.h"
#include "render/Units.h"

namespace kantorel
{
namespace
{
int EndClock (const CBarItem& i)
{
    return (int) (i.clock + static_cast<const CRawHead&> (i).GetDuration() + 0.9);
}
} // namespace

int CTrkBar::SlotToClock (TStaffVoice pair, int slot)
{
    const CBarItem* previous = nullptr;
    bool any = false;
    CBarItem* c = nullptr;
    while (NextNoteOrRest (c, pair))
    {
        if (static_cast<const CRawHead&> (*c).IsGrace())
            continue;
        any = true;
        if (c->slot >= slot)
            return previous != nullptr ? EndClock (*previous) : 0;
        previous = c;
    }
    if (previous != nullptr)
        return EndClock (*previous);
    auto* bar = GetBar();
    if (! any && bar != nullptr)
    {
        const int clock = bar->SlotToClock (slot);
        const int beat = std::max<int> (bar->meter.beatClocks, 1);
        return clock - clock % beat;
    }
    return 0;
}

void CTrkBar::GetSpanClocks (const CBarItem& spanner, int& start, int& end)
{
    auto* bar = GetBar();
    const int a = spanner.Ops().GetSlot (spanner), b = spanner.Ops().GetEndSlot (spanner);
    const int span = std::max (spanner.Ops().GetBarSpan (spanner), 0);
    start = bar != nullptr ? (a * bar->meter.barClocks + 511) / kSlotsPerMeasure : 0;
    end = 0;
    int sum = 0;
    const bool noteBound = spanner.Ops().HasEndPoint (spanner);
    CTrkBar* cell = this;
    bool endSet = false; // by an item of the last cell
    for (int k = 0; cell != nullptr; ++k)
    {
        const bool last = k == span || cell->IsLast();
        CBarItem* c = nullptr;
        while (cell->NextNoteOrRest (c, { -1, -1 }))
        {
            if (k == 0 && c->slot < a)
                start = EndClock (*c);
            else if (k == 0 && c->slot == a)
            {
                start = c->clock;
                if (noteBound && ! last)
                {
                    end = start + (int) static_cast<const CRawHead&> (*c).GetDuration();
                    return;
                }
            }
            if (last)
            {
                if (c->slot < b)
                {
                    end = sum + EndClock (*c);
                    endSet = true;
                }
                else
                {
                    if (c->slot == b)
                    {
                        end = sum + c->clock;
                        endSet = true;
                    }
                    break;
                }
            }
        }
        if (last)
        {
            if (! endSet)
                if (auto* lastBar = cell->GetBar())
                    end = sum + (b * lastBar->meter.barClocks + 511) / kSlotsPerMeasure;
            return;
        }
        sum += cell->GetActualLength();
        end = sum;
        cell = cell->Neighbour (1);
    }
}
} // namespace kantorel
