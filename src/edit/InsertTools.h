#pragma once
// The spanner tools of the groups palette (slurs, tuplets, pedals, parentheses, braces and
// brackets): a band selects the notes under it, a click the note under the pointer, and
// the release runs the tool's command over them.

#include "edit/DragSelect.h"

namespace kantorel
{
// The command and its parameter of a groups-palette tool; id 0 for the tools that are no
// spanner over notes.
struct TSpannerToolCommand
{
    int id = 0, param = -1;
};
TSpannerToolCommand SpannerToolCommand (int tool);

class CSpannerTool : public CDragSelect
{
public:
    CSpannerTool (TSpannerToolCommand command, CBarItem* pressedNote);
    void OnRelease (TGesture& g) override;

private:
    CBarItem* note = nullptr; // the pressed note; into a buffer, read only at the release
};
} // namespace kantorel
