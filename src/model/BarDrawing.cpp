// Measure drawing: the cells of every track in the measure.

#include "model/Bar.h"

#include "model/Score.h"
#include "model/TrkBar.h"

namespace kantorel
{
void CBar::Draw (CArtist& artist)
{
    if (score == nullptr)
        return;
    for (int t = 0; t < score->tracks.Count(); ++t)
        if (auto* cell = score->GetTrkBar (t, GetIndex()))
            cell->Draw (artist);
}
} // namespace kantorel
