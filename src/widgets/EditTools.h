#pragma once
// What the page view's mouse editing reads beside the tool state (widgets/ToolState.h):
// the text palette's kind, a data lane chosen for freehand curves, the active note filter
// and the velocity of entered notes. Message thread only.

#include "widgets/ToolState.h"

#include <algorithm>

namespace kantorel
{
struct TEditToolState
{
    int textKind = 0;    // the text palette's kind (4 expression)
    int dataLane = -1;   // a data lane chosen for freehand curves; -1 none
    int noteFilter = -1; // the active note filter; -1 none
    int velocity = 0;    // of entered notes; 0 the default velocity

    void Reset() { *this = TEditToolState(); }
};
TEditToolState& EditTools();

// The velocity a note entered with the mouse takes when the tool names none.
constexpr int kDefaultEntryVelocity = 80;
// The velocity of a note entered with the mouse: the tool's, else the default.
inline int EntryVelocity()
{
    return EditTools().velocity > 0 ? std::min (EditTools().velocity, 127) : kDefaultEntryVelocity;
}

// The note tool of the notes palette is chosen (and no data lane).
inline bool IsNoteTool()
{
    const auto& tools = ToolState();
    return tools.panelTab == 0 && tools.palette == kPaletteNotes && EditTools().dataLane < 0;
}
} // namespace kantorel
