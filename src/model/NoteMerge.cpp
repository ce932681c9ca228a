/*
 * Joins undotted notes with the rests right after them into single longer values. For each staff
 * the notes and rests of the voice are put in a row, neighbours are tested by clock and value, and
 * the sum is turned into an index and dots. Absorbed rests are only marked until all staves are
 * done.
 */
#include "model/NoteMerge.h"

#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/TrkBar.h"

#include <vector>

namespace kantorel
{
namespace
{
constexpr int kValues[8] = {3840, 1920, 960, 480, 240, 120, 60, 30};
} // namespace

// At clock 480, 480 + 240 passes as a dotted value. At clock 240, 480 + 480 fails: it ends at
// 1200, no multiple of 960, and does not start on a multiple of 480.
bool CanMergeValues (int clock, int first, int second)
{
    if (first <= 0 || second <= 0)
        return false;
    const int s = first + second;
    const int longer = first > second ? first : second;
    const bool dottedLike = (2 * s == 3 * longer && clock % 480 == 0) || s <= 480 || (clock + s) % 960 == 0;
    if (dottedLike)
        return true;
    for (const int v : {60, 120, 240, 480, 960, 1920})
        if (s == v)
        {
            const bool crossesBeat = s < 480 && clock / 480 != (clock + s - 1) / 480;
            return clock % (s / 2) == 0 && !crossesBeat;
        }
    return false;
}

// The sum may be rounded down: 720 gives index 3 with one dot, but 600 gives index 3 with none. A
// caller that needs the exact length must check it.
bool MergedValue (int sum, int& index, int& dots)
{
    for (int i = 0; i < 8; ++i)
        if (kValues[i] <= sum)
        {
            const int v = kValues[i];
            index = i;
            dots = 4 * sum > 7 * v ? 2 : (2 * sum >= 3 * v ? 1 : 0);
            return true;
        }
    return false;
}

int MergeNotesWithRests (CTrkBar& cell, int voice)
{
    if (!cell.HasBuffer())
        return 0;
    int merged = 0;
    for (int staff = 0; staff < 8; ++staff)
    {
        std::vector<CBarItem*> row;
        CBarItem* cursor = nullptr;
        // Grace notes are left out, so one standing between a note and its rest does not keep them
        // apart.
        while (cell.NextNoteOrRest (cursor, TStaffVoice{staff, voice}))
            if (!static_cast<CRawHead*> (cursor)->IsGrace())
                row.push_back (cursor);
        for (size_t k = 0; k + 1 < row.size(); ++k)
        {
            auto& a = static_cast<CRawHead&> (*row[k]);
            auto& b = static_cast<CRawHead&> (*row[k + 1]);
            if (a.type != ItemType::kNote || b.type != ItemType::kRest || a.IsDeleted() || b.IsDeleted())
                continue;
            if (a.GetNumDots() != 0 || b.GetNumDots() != 0 || a.tupletTop != 0 || b.tupletTop != 0)
                continue;
            const int va = (int) a.GetDuration(), vb = (int) b.GetDuration();
            // The rest must start exactly where the note ends; a gap or an overlap rules the pair
            // out.
            if (b.clock != a.clock + va || !CanMergeValues (a.clock, va, vb))
                continue;
            int index = 0, dots = 0;
            // Works the length back out of index and dots and drops the pair if it differs from
            // the sum, so that no clocks are lost to rounding.
            if (!MergedValue (va + vb, index, dots) || CRawHead::IndexClocks (index) *
                                                               (dots == 0   ? 2
                                                                : dots == 1 ? 3
                                                                            : 7) /
                                                               (dots == 0   ? 2
                                                                : dots == 1 ? 2
                                                                            : 4) !=
                                                           va + vb)
                continue;
            a.SetIndex (index);
            a.SetNumDots (dots);
            b.MarkDeleted();
            ++merged;
            // Steps over the absorbed rest; the lengthened note is not tried with a further rest
            // in this call.
            ++k;
        }
    }
    if (merged > 0)
    {
        // Compacting waits until here because the rows hold pointers into the cell's buffer.
        cell.Compact();
        cell.RecalcClocks();
    }
    return merged;
}
} // namespace kantorel
