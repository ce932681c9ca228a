#pragma once
// Attribute helpers of the score file's element readers and writers: integers in
// decimal, flags as 0 and 1; a missing attribute leaves the field as it is.

#include "settings/XmlCodecs.h"

#include <juce_core/juce_core.h>

namespace kantorel::xmlvalues
{
template <typename T>
inline void Get (const juce::XmlElement& e, const char* name, T& field)
{
    if (auto v = XmlNumberAttribute (e, juce::Identifier (name)))
        field = (T) (uint64_t) *v; // a narrower field keeps the low bits
}
inline void GetBool (const juce::XmlElement& e, const char* name, bool& field)
{
    if (e.hasAttribute (name))
        field = XmlTextIsTrue (e.getStringAttribute (name).trimStart());
}
inline void GetFlagByte (const juce::XmlElement& e, const char* name, uint8_t& field)
{
    if (e.hasAttribute (name))
        field = XmlTextIsTrue (e.getStringAttribute (name).trimStart()) ? 1 : 0;
}
template <typename T>
inline void Set (juce::XmlElement& e, const char* name, T value)
{
    e.setAttribute (juce::Identifier (name), (int) value);
}
inline void SetBool (juce::XmlElement& e, const char* name, bool value)
{
    e.setAttribute (juce::Identifier (name), value ? 1 : 0);
}
// The version text "major.minor" as major x 256 + minor, computed without wrapping.
inline int64_t ParseVersion (const juce::String& text)
{
    const int dot = text.indexOfChar ('.');
    const int64_t major = XmlLeadingNumber (dot < 0 ? text : text.substring (0, dot));
    const int64_t minor = dot < 0 ? 0 : XmlLeadingNumber (text.substring (dot + 1));
    const auto clamp = [] (int64_t v) { return std::clamp<int64_t> (v, -(int64_t (1) << 40), int64_t (1) << 40); };
    return clamp (major) * 256 + clamp (minor);
}
inline juce::String VersionText (int version)
{
    return juce::String ((version >> 8) & 0xff) + "." + juce::String (version & 0xff);
}
} // namespace kantorel::xmlvalues
