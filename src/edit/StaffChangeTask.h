#pragma once
// Change Staff: the selected notes, rests and symbols of a track of two or three staves
// go to the neighbouring staff, for display only (the heads are drawn across; 0x25A0
// previous, 0x25A1 next) or for good (0x25A2 previous, 0x25A3 next). A chord of which
// only some heads move is split into one note per staff.
//
// The walk meets an item moved to the next staff again in that staff's pass, so the
// matched items are collected during the walk of a cell and moved once after it.

#include "edit/Cruise.h"

#include <utility>
#include <vector>

namespace kantorel
{
class CNewStaffTask : public CCruise
{
public:
    void WalkVoices() override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    int Direction() const;
    bool IsMove() const;
    void ApplyMoves();
    void AddPair (int staff, int voice);

    std::vector<int> collected;             // live-item ordinals in the cell
    std::vector<std::pair<int, int>> pairs; // (staff, voice) whose rests are rebuilt
    bool moved = false;
};
} // namespace kantorel
