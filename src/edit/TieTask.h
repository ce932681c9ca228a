#pragma once
// Tie and Tie Forward: each selected notated note is tied to the next note of its staff
// and voice (in the same measure or the next one), head by head where the pitches match.
// Tie joins the selected notes among themselves (a single selected note is tied forward);
// Tie Forward ties every selected note to the note after it, selected or not.

#include "edit/Cruise.h"

#include <vector>

namespace kantorel
{
class CAddTieTask : public CCruise
{
public:
    void OnItem() override;
    void OnVoiceDone() override;

private:
    // A tie waiting to go into the current cell (inserting during the walk would move the
    // records under the walk's cursor).
    struct TPending
    {
        int clock = 0, voice = 0;
        std::vector<uint8_t> record;
    };
    std::vector<TPending> pending;
};
} // namespace kantorel
