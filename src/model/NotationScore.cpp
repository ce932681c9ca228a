// Notation of the raw notes of a track in a score: the cells and meters of the measures
// go to the notation engine, then the cells are brought up to date.

#include "model/NotationScore.h"

#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/CellItemContext.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace kantorel
{
int NotateRange (CScore& score, int track, int firstBar, int lastBar, int firstStaff, int lastStaff, int firstVoice)
{
    CTrack* t = score.GetTrack (track);
    if (t == nullptr || track < 0)
        return kNotateFailed;
    const int count = std::min (t->GetTrkBarCount(), score.GetBars().Count());
    if (count == 0)
        return kNotateOk;
    if (lastBar < 0 || lastBar >= count)
        lastBar = count - 1;
    if (firstBar < 0 || firstBar > lastBar)
        return kNotateFailed;
    std::vector<TNotateBar> bars;
    std::vector<CTrkBar*> cells;
    std::deque<CCellItemContext> contexts;
    for (int b = firstBar; b <= lastBar; ++b)
    {
        CTrkBar* cell = t->GetTrkBar (b);
        CBar* bar = score.GetBar (b);
        if (cell == nullptr || bar == nullptr)
            return kNotateFailed;
        if (! cell->HasBuffer() && ! cell->Init (&score))
            return kNotateFailed;
        cells.push_back (cell);
        contexts.emplace_back (*cell);
        bars.push_back ({ &cell->Items(), bar->meter, 0, &contexts.back() });
    }
    // Only the staves the track has: notating one it lacks leaves rests on nothing.
    lastStaff = std::min (lastStaff, std::max (1, t->GetNumStaves()) - 1);
    int result = kNotateOk;
    for (int staff = std::clamp (firstStaff, 0, 7); staff <= std::clamp (lastStaff, 0, 7) && result == kNotateOk; ++staff)
        result = NotateRange (bars.data(), (int) bars.size(), staff, firstVoice);
    // Finished measures stay notated when a later one failed.
    for (CTrkBar* cell : cells)
    {
        cell->Compact();
        cell->RecalcClocks();
        cell->RecalcAccidentals();
    }
    return result;
}
} // namespace kantorel
