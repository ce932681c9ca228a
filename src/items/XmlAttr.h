#pragma once
// Reading numbers from XML attributes of outside files: the value is parsed without
// overflow and clamped to the range of the field it is stored in.

#include <juce_core/juce_core.h>

namespace kantorel
{
// The attribute as an integer clamped to [lo, hi]; `fallback` when absent or not a number.
int XmlGetInt (const juce::XmlElement& e, juce::StringRef name, int fallback, int lo, int hi);

// A flag attribute: "1"/"true" (any non-zero number) is on; `fallback` when absent.
bool XmlGetBool (const juce::XmlElement& e, juce::StringRef name, bool fallback);

// A count read from a file that drives writes into a record: at most what its field can
// hold and what fits in the room left in the record at `entryBytes` per entry; never
// below 0.
int CapCount (int64_t count, int fieldMax, int64_t roomBytes, int entryBytes);

// Parses a decimal integer (optional sign) saturating at the int64 range; false when
// the text holds no digits.
bool ParseInteger (juce::StringRef text, int64_t& out);
} // namespace kantorel
