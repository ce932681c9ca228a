#pragma once
// MusicXML notehead names and the head types that draw them.

#include <juce_core/juce_core.h>

namespace kantorel
{
// The head type of a <notehead> value; 0 (the normal head) for values without one.
int HeadTypeOfNotehead (const juce::String& value);
// The <notehead> value of a head type; empty for the normal head and types without one.
const char* NoteheadOfHeadType (int headType);
} // namespace kantorel
