#pragma once
// Glissando and Glissando Wavy: each selected notated note is joined by a straight or a
// wavy glissando to the next note of its staff and voice (in the same measure or the
// next one). With several notes selected, only selected notes are joined; a single
// selected note is joined to the note after it. The line runs from the note's highest
// head that no glissando leaves to the next note's highest head that none reaches.

#include "edit/Cruise.h"

#include <vector>

namespace kantorel
{
class CAddGlissTask : public CCruise
{
public:
    void OnItem() override;
    void OnVoiceDone() override;

private:
    // Records waiting to go into the current cell (inserting during the walk would move
    // the records under the walk's cursor).
    std::vector<std::vector<uint8_t>> pending;
};
} // namespace kantorel
