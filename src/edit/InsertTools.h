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

// The command (and its parameter) a click with a tool runs over the note pressed: the
// groups palette's dotted tie and glissandi, the drum palette's grace, ghost and
// attachment tools and the guitar palette's barre and continuation. Command 0 for a tool
// that does not act this way. Groups and drums name their tool by the button (variant),
// the guitar palette by its tool id.
struct TPaletteClick
{
    int command = 0;
    int param = -1;
};
TPaletteClick PaletteClickCommand (int palette, int tool, int variant);
// Whether a tool inserts a free symbol chosen in the symbol chooser (graphics "Symbol
// Text", code 250 of GetInsertSymbol).
bool IsSymbolTextTool (int palette, int code);

class CSpannerTool : public CDragSelect
{
public:
    CSpannerTool (TSpannerToolCommand command, CBarItem* pressedNote);
    void OnRelease (TGesture& g) override;

private:
    CBarItem* note = nullptr; // the pressed note; into a buffer, read only at the release
};
} // namespace kantorel
