#pragma once
// Texts kept in fixed byte fields of item records: at most N - 1 bytes of UTF-8 and a
// terminator, cut at a character boundary so that a long text never leaves half a
// character or an unterminated field.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstring>

namespace kantorel
{
// Stores the text's UTF-8 in field[0 .. capacity - 1], terminated; the unused rest is zeroed.
inline void StoreBoundedText (char* field, size_t capacity, const juce::String& text)
{
    if (capacity == 0)
        return;
    std::memset (field, 0, capacity);
    const char* utf8 = text.toRawUTF8();
    size_t length = std::strlen (utf8);
    if (length > capacity - 1)
    {
        length = capacity - 1;
        // Step back over continuation bytes to the start of the cut character.
        while (length > 0 && (((unsigned char) utf8[length]) & 0xc0) == 0x80)
            --length;
    }
    std::memcpy (field, utf8, length);
}

// The text of a field that may lack its terminator (a damaged record).
inline juce::String ReadBoundedText (const char* field, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && field[length] != 0)
        ++length;
    return juce::String::fromUTF8 (field, (int) length);
}
} // namespace kantorel
