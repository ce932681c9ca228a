#include "model/StaffSpacing.h"

#include "items/ItemTypes.h"
#include "model/Score.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Whether staff i of the system carries syllables in any of its measures.
bool HasSyllables (CScore& score, const CLine& line, int i)
{
    auto* track = score.tracks.GetAt (i);
    if (track == nullptr)
        return false;
    for (int b = std::max (line.firstBar, 0); b < line.firstBar + line.numBars && b < score.bars.Count(); ++b)
        if (auto* cell = track->GetTrkBar (b); cell != nullptr && cell->HasBuffer())
            for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                if (it->type == ItemType::kLyric)
                    return true;
    return false;
}
} // namespace

void SpaceStavesByItems (CScore& score)
{
    if (score.scrollView)
        return;
    for (auto& line : score.lines)
        if (auto* arr = line.GetStaffArray())
            for (int i = 0; i < arr->Count(); ++i)
                if (HasSyllables (score, line, i))
                    line.AutoSpaceStaff (i);
}
} // namespace kantorel
