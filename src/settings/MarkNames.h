#pragma once
// The display names of the articulation marks and of the jazz marks, and the name of a
// mark code (articulation, jazz mark or playback keyword). Constant data; codes outside
// every table have no name.

#include <juce_core/juce_core.h>

namespace kantorel
{
constexpr int kArticulationNameCount = 36;
constexpr int kJazzMarkNameCount = 12;

// The articulation name of index 0 to 35 ("Accent" ... "Arrow Down"); empty outside.
juce::String GetArticulationName (int index);
// The jazz mark name of index 0 to 11 ("Lift" ... ); empty outside.
juce::String GetJazzMarkName (int index);
// The name of a mark code: 1000 to 1005 the playback keywords ("Marcato" ... "slur"),
// 63 "pizz", 62 "arco", 61 "legato", 0 to 23 the articulation names, 24 to 35 the jazz
// mark names of index code - 24. False, and name left as it is, for any other code.
bool GetMarkName (int code, juce::String& name);
} // namespace kantorel
