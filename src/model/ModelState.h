#pragma once
// Process-wide state of the score model: the shown document and its full score (the same
// document unless a part view is shown), and the engraver record of the last constructed
// or activated document, which measure spacing, staff creation and drawing read.

#include "settings/EngraverSettings.h"

namespace kantorel
{
class CScore;

struct ModelState
{
    CScore* shownScore = nullptr;
    CScore* fullScore = nullptr;
    EngraverSettings engraver{}; // built-in defaults until a document loads its own
    int16_t engraverWords[2]{};  // the last two engraver values, kept beside it

    void Reset();
    ModelState() { Reset(); }
};
ModelState& Model();
} // namespace kantorel
