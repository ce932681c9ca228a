#pragma once
// Shared by the structure edits of measures, systems, pages and tracks.

#include "model/Score.h"

namespace kantorel
{
// Lets go of the pointers into the document's arrays kept outside them (the deferred
// drawing items and the current position's pointers) once an edit has moved or freed
// array elements; none of them is read after that, and the next lookup finds them again.
inline void ForgetStructurePlaces (CScore& s)
{
    ScoreDrawing().deferred.clear();
    auto& c = s.GetCurrentPos();
    c.barPtr = nullptr;
    c.linePtr = nullptr;
    c.pagePtr = nullptr;
    c.staffPtr = nullptr;
    c.trackPtr = nullptr;
    c.trkBarPtr = nullptr;
    c.item = nullptr;
}
} // namespace kantorel
