#pragma once
// Areas the selection operations repaint: a column of cells of one measure, from one
// track's staff to another's, in drawing units of the measure's page. One rectangle per
// measure instead of one per cell keeps whole-score passes cheap.

#include <juce_graphics/juce_graphics.h>

namespace kantorel
{
class CScore;

juce::Rectangle<int> CellColumnRect (CScore& score, int bar, int firstTrack, int lastTrack);
// The page a measure's cells are repainted on (0 in the scroll view).
int PageOfMeasure (const CScore& score, int bar);
} // namespace kantorel
