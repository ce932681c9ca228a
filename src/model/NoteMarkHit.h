#pragma once
// The hit test of the marks of notes and rests (articulations, ornaments, fermatas ...):
// which mark of which note or rest of a cell lies under a point of the page. A double
// click on a mark edits it, a drag moves it and the erase tool removes only it.

#include <juce_graphics/juce_graphics.h>

namespace kantorel
{
struct CBarItem;
class CTrkBar;

struct TNoteMarkHit
{
    CBarItem* item = nullptr; // the note or rest carrying the mark, in the cell's buffer
    int mark = -1;            // its index in the item's marks
    explicit operator bool() const { return item != nullptr && mark >= 0; }
};

// The index of the first live mark of a note or rest of the cell whose box, grown by 2
// drawing units, holds the point; -1 when none does or the item is not a note or rest
// of the cell.
int HitNoteMark (CTrkBar& cell, CBarItem& item, juce::Point<int> p);

// The first note or rest of the cell, in buffer order, with a mark under the point. A
// rest's marks count whether or not the rest is selected; hidden items only when they
// are selected.
TNoteMarkHit FindNoteMarkAt (CTrkBar& cell, juce::Point<int> p);
} // namespace kantorel
