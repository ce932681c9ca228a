/*
 * Turns attribute text into bounded numbers: digits are gathered in 64 bits, where a huge value
 * sticks at the maximum, and only then clamped to the caller's range and narrowed to int.
 */
#include "items/XmlAttr.h"

#include <limits>

namespace kantorel
{
bool ParseInteger (juce::StringRef textRef, int64_t& out)
{
    const juce::String text = juce::String (textRef).trim();
    auto p = text.getCharPointer();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 10;
    int64_t value = 0;
    bool digits = false;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        const int d = (int) (p.getAndAdvance() - '0');
        digits = true;
        // The int64 maximum ends in 7, so at limit a digit of 8 or 9 would overflow; once
        // saturated, value stays above limit.
        if (value > limit || (value == limit && d > 7))
            value = std::numeric_limits<int64_t>::max();
        else if (value != std::numeric_limits<int64_t>::max())
            value = value * 10 + d;
    }
    if (!digits)
        return false;
    // Text after the digits is ignored: 12.7 gives 12.
    out = negative ? -value : value;
    return true;
}

int CapCount (int64_t count, int fieldMax, int64_t roomBytes, int entryBytes)
{
    int64_t cap = fieldMax;
    // With 40 bytes left and 6 per entry, 6 entries fit; negative room counts as none.
    if (entryBytes > 0)
        cap = std::min<int64_t> (cap, std::max<int64_t> (0, roomBytes) / entryBytes);
    return (int) juce::jlimit<int64_t> (0, std::max<int64_t> (0, cap), count);
}

int XmlGetInt (const juce::XmlElement& e, juce::StringRef name, int fallback, int lo, int hi)
{
    if (!e.hasAttribute (name))
        return fallback;
    int64_t v = 0;
    if (!ParseInteger (e.getStringAttribute (name), v))
        return fallback;
    return (int) juce::jlimit<int64_t> (lo, hi, v);
}

bool XmlGetBool (const juce::XmlElement& e, juce::StringRef name, bool fallback)
{
    if (!e.hasAttribute (name))
        return fallback;
    const juce::String text = e.getStringAttribute (name).trim();
    if (text.equalsIgnoreCase ("true"))
        return true;
    int64_t v = 0;
    // Text that is present but not a number, such as yes, gives false, not fallback.
    return ParseInteger (text, v) && v != 0;
}
} // namespace kantorel
