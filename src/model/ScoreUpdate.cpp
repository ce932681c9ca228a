// The one entry to the layout of a score: the steps a change asks for, in one fixed
// order.

#include "model/ScoreUpdate.h"
#include "model/Score.h"

#include <algorithm>

namespace kantorel
{
bool CScore::Update (const TScoreUpdate& what)
{
    bool ok = true;
    for (const auto step : TScoreUpdate::kOrder)
    {
        if (!what.Has (step))
            continue;
        if (what.before)
            what.before (step);
        switch (step)
        {
            case TScoreUpdate::kRenumber:
                Renumber (what.appendSystems);
                break;
            case TScoreUpdate::kBarStates:
                UpdateBarStates();
                break;
            case TScoreUpdate::kSpacing:
            {
                // A measure that cannot be spaced (memory) fails the update; the others
                // are still spaced and the later steps still run.
                const int to = what.to < 0 ? bars.Count() : std::min (what.to, bars.Count());
                for (int b = std::max (0, what.from); b < to; ++b)
                    if (!bars[b].CalcSpacing (true))
                        ok = false;
                break;
            }
            case TScoreUpdate::kSystems:
                // Breaking reads the widths of the systems as they stand.
                RelinkLayout();
                break;
            case TScoreUpdate::kBreaking:
                if (what.gather)
                {
                    // Breaking fills each system up to the width of the one it replaces:
                    // the measures first stand on the first system.
                    SetSystemBreaks (false, {bars.Count()});
                    BreakSystems (false);
                }
                else if (!what.systemCounts.empty())
                    SetSystemBreaks (false, what.systemCounts);
                else
                    BreakSystems (false);
                break;
            case TScoreUpdate::kBrokenSystems:
                // Breaking leaves every measure on a system and every system on a page,
                // so relinking renumbers with nothing left over to append.
                RelinkLayout();
                break;
            case TScoreUpdate::kPages:
                BreakPages (true);
                RelinkLayout();
                break;
            case TScoreUpdate::kPageLayout:
                for (auto& page : pages)
                    page.Relayout();
                break;
            case TScoreUpdate::kItems:
                LayOutItems();
                break;
            case TScoreUpdate::kSeparateItems:
            {
                // Separation reads the places the item step derived; the items it moved
                // derive theirs again, so the items step runs a second time then.
                int moved = 0;
                for (auto& line : lines)
                    if (auto* staves = line.GetStaffArray())
                        for (int i = 0; i < staves->Count(); ++i)
                            moved += line.AvoidItemCollisions (i);
                if (moved > 0)
                    LayOutItems();
                break;
            }
        }
    }
    return ok;
}
} // namespace kantorel
