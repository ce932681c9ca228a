#pragma once
// Texts stored inside item records: UTF-8, cut to a field at a whole character and
// always zero-terminated, and read back without running past the field.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace kantorel
{
// The number of leading bytes of the UTF-8 text (length bytes) that fit in maxBytes
// without splitting a character.
int Utf8CutLength (const char* text, int length, int maxBytes);

// Copies the text into a field of fieldSize bytes (at most fieldSize - 1 text bytes, cut
// at a whole character), zero-fills the rest of the field; returns the text bytes copied.
int CopyUtf8Field (const juce::String& text, char* field, int fieldSize);
int CopyUtf8Bytes (const char* text, int length, char* field, int fieldSize);

// The text of a field of fieldSize bytes: up to its first zero byte, or the whole field
// when a damaged record holds none.
juce::String ReadUtf8Field (const char* field, int fieldSize);
} // namespace kantorel
