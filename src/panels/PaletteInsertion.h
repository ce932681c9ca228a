#pragma once
// A click on the page with a palette tool that acts on the note pressed (the tools of
// PaletteClickCommand) selects the note for its command; the graphics palette's symbol
// text asks the symbol chooser and puts the chosen symbol on the note as one "Insert
// Symbol" step.

#include "edit/InsertTools.h"
#include "settings/FontDesc.h"

#include <functional>

namespace kantorel
{
class CBarItem;
class CScore;
struct TScorePos;

// Makes the pressed note (a note of the pressed cell) the only selected item; false when
// the press was not on a note of that cell.
bool SelectPressedNote (CScore& score, const TScorePos& at, CBarItem* pressed);

// The symbol text tool's last choice, kept for the run: at first the music font at 24
// points and the fermata.
TFontDesc& SymbolTextFont();
int& SymbolTextCode();

// Asks the chooser (insert mode) for the symbol and puts it on the pressed note or rest,
// or the one nearest the press, as one undoable step. False when cancelled or when no
// note there takes it.
bool InsertSymbolText (CScore& score, const TScorePos& at, CBarItem* pressed,
                       const std::function<bool (TFontDesc&, int&)>& choose);
} // namespace kantorel
