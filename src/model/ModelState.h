#pragma once
// Process-wide state of the score model: the shown document and its full score (the same
// document unless a part view is shown), the drawing context, the engraver record of the
// last constructed or activated document (measure spacing, staff creation and drawing
// read it) and the counter that hands new tracks their colours.

#include "model/DrawContext.h"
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
    TDrawContext drawContext;    // also reached through DrawContext()
    int nextTrackColour = 0;     // new tracks take the colours in turn

    void Reset();
    ModelState() { Reset(); }
};
ModelState& Model();
} // namespace kantorel
