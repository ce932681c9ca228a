#pragma once
// Notation of a track of a score: the notation engine (items/Notation.h) run over the
// cells of a range of measures, with the cells brought up to date afterwards.

#include "items/Notation.h"

namespace kantorel
{
class CScore;

// Notates the raw notes of a track over the measures firstBar..lastBar (lastBar held to
// the last measure, -1 for it), staff by staff from firstStaff to lastStaff, from
// firstVoice with the settings last made; then each cell is compacted and its clocks and
// accidentals recomputed. 2 for a track or measure that is not there.
int NotateRange (CScore& score, int track, int firstBar, int lastBar, int firstStaff, int lastStaff, int firstVoice);
} // namespace kantorel
