#pragma once
// Set Voice: the selected items move to another voice. Rests and other items change
// voice (a rest drops its slurs and its place under a beam), beams are deleted (the voices are beamed again); a note moves only when the
// target voice is free over its duration: its selected heads leave it and join a note of
// the same grace kind at that clock, take the place of a rest there, or stand as a note
// of their own; their ties, glissandi and bends go along, and a whole note's slurs. Rests, stems and beams of both voices are redone.

#include "edit/Cruise.h"

#include <cstdint>
#include <vector>

namespace kantorel
{
class CVoiceTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    // Moves a spanner of a moving note (found in the cell where) to the target voice,
    // saving that cell first when it is not the walked one.
    void TakeAlong (CBarItem* spanner, CTrkBar* where);
    // Whether a selected rest stands at either end of the slur (it goes with the rest).
    bool DropsWithARest (CBarItem& slur);
    // Deletes a slur found in the cell where, clearing the slur marks of the notes and
    // rests at its ends; the cells touched outside the walked one are saved first.
    void DropSlur (CBarItem& slur, CTrkBar* where);
    int target = 0;
    // Whole note records (heads only); as many and as large as the selection asks.
    std::vector<std::vector<uint8_t>> pending;
    bool touched = false;
};
} // namespace kantorel
