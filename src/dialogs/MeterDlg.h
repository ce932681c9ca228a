#pragma once
// The "Set Meter" dialog of the time signature command: the measure range, the pickup
// flag, the meter's numbers, pulses and show flags, the presets row, and its beaming.

#include "edit/MeterTask.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
// Runs the dialog on a choice; true on Done (the choice updated).
bool RunMeterDialog (TMeterChoice& choice);
} // namespace kantorel
