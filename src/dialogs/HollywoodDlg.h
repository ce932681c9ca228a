#pragma once
// The "Hollywood Lines" dialog: the drawing values of the large meters of film scores,
// in quarter points (line thickness, X and Y offsets, two meter character gaps).

#include "model/ScoreOptions.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
// A typed value held to the field's range: gaps and offsets -400 to 400, the thickness
// 0 to 400.
int HollywoodFieldValue (int field, int typed);
// A click in the "Show Meter" column: flips the track's flag, unless that leaves no track
// showing the meter (then nothing changes and false is returned). Rows outside give false.
bool ToggleHollywoodTrack (std::vector<uint8_t>& showMeter, int row);
// Runs the dialog on the values and, when given, the tracks' names and shows-meter flags
// (a table; the flags change as they are clicked, also on Cancel, as the meter task keeps
// them for its undo step). True on Done (the values stored back).
bool RunHollywoodDialog (THollywoodLines& lines, std::vector<uint8_t>* showMeter = nullptr,
                         const std::vector<juce::String>* trackNames = nullptr);
} // namespace kantorel
