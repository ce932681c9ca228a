#pragma once
// Turning one note's stem in its cell: the direction commands and a part's build.

namespace kantorel
{
class CTrkBar;
struct CNote;

// Turns the note's stem up or down: its seconds change sides, its ties are laid out again
// and its slur, tuplet and beam are marked to be placed again (CTrkBar::UpdateChangedItems).
// False when the stem already stood so.
bool TurnStem (CTrkBar& cell, CNote& note, bool up);
} // namespace kantorel
