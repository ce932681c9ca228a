#pragma once
// Text forms of single XML attributes: leading integers and booleans as every reader of
// the system takes them, a font descriptor as "family,size,style", and integer arrays as
// comma-separated lists ("3,-1,40").

#include "model/FontTable.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace kantorel
{
// The leading decimal number of a text (leading blanks and one sign allowed); 0 when the
// text has none. Values beyond 64 bits saturate.
int64_t XmlLeadingNumber (juce::StringRef text);
// The same, saturated to the range of int.
int XmlLeadingInt (juce::StringRef text);
// True when the text begins with "1", "t", "T", "y" or "Y".
bool XmlTextIsTrue (juce::StringRef text);

// The attribute's leading number, or nullopt when the attribute is missing.
std::optional<int64_t> XmlNumberAttribute (const juce::XmlElement& element, const juce::Identifier& name);
// Sets target from the attribute when it is present and its number lies in [lo, hi];
// otherwise target keeps its value. Returns whether target was set.
template <typename T>
bool XmlReadNumber (const juce::XmlElement& element, const juce::Identifier& name, T& target, int64_t lo,
                    int64_t hi)
{
    if (auto v = XmlNumberAttribute (element, name); v && *v >= lo && *v <= hi)
    {
        target = (T) *v;
        return true;
    }
    return false;
}
// Sets a flag from the attribute when it is present; otherwise it keeps its value.
bool XmlReadFlag (const juce::XmlElement& element, const juce::Identifier& name, bool& target);

// The first child with this tag, compared without regard to case; nullptr when none.
juce::XmlElement* XmlFindChild (const juce::XmlElement& element, juce::StringRef tag);

// Font descriptor as "family,size,style"; the family name is empty for an index outside
// the font table.
void XmlSetItemFontAttribute (juce::XmlElement& element, const juce::Identifier& name, const TFontDesc& descriptor);
// A missing or empty attribute leaves the descriptor unchanged; an unknown family gives
// the default text font's family; missing parts read as 0.
void XmlGetItemFontAttribute (const juce::XmlElement& element, const juce::Identifier& name, TFontDesc& descriptor);

// List writers: the first count values; nothing is set when count is 0 or less.
void XmlSetIntList (juce::XmlElement& element, const juce::Identifier& name, const int32_t* values, int count);
void XmlSetByteList (juce::XmlElement& element, const juce::Identifier& name, const uint8_t* values, int count);
void XmlSetShortList (juce::XmlElement& element, const juce::Identifier& name, const int16_t* values, int count);
// List readers: zero all count values, then fill them from the list; an empty entry
// reads 0, surplus entries are ignored, each value is stored in the element's width
// (low bits).
void XmlGetIntList (const juce::XmlElement& element, const juce::Identifier& name, int32_t* values, int count);
void XmlGetByteList (const juce::XmlElement& element, const juce::Identifier& name, uint8_t* values, int count);
void XmlGetShortList (const juce::XmlElement& element, const juce::Identifier& name, int16_t* values, int count);
} // namespace kantorel
