#pragma once
// The "Hollywood Lines" dialog: the drawing values of the large meters of film scores,
// in quarter points (line thickness, X and Y offsets, two meter character gaps).

#include "model/ScoreOptions.h"

namespace kantorel
{
// A typed value held to the field's range: gaps and offsets -400 to 400, the thickness
// 0 to 400.
int HollywoodFieldValue (int field, int typed);
// Runs the dialog on the values; true on Done (the values stored back).
bool RunHollywoodDialog (THollywoodLines& lines);
} // namespace kantorel
