/*
 * Cuts text by bytes but only between characters; both copy functions share one cut, which leaves
 * the field's last byte for the terminator.
 */
#include "items/Utf8Field.h"

#include <cstring>

namespace kantorel
{
int Utf8CutLength (const char* text, int length, int maxBytes)
{
    if (length <= maxBytes)
        return juce::jmax (0, length);
    // text[cut] is the first byte left out: for bytes 61 C3 A9 and maxBytes 2 it is A9, so the cut
    // drops to 1.
    int cut = juce::jmax (0, maxBytes);
    // Back up over continuation bytes so that the cut falls before a lead byte.
    while (cut > 0 && (static_cast<unsigned char> (text[cut]) & 0xc0) == 0x80)
        --cut;
    return cut;
}

int CopyUtf8Bytes (const char* text, int length, char* field, int fieldSize)
{
    if (fieldSize <= 0)
        return 0;
    const int n = Utf8CutLength (text, length, fieldSize - 1);
    // Clearing first supplies the terminator, as n is at most fieldSize - 1; text must not overlap
    // field.
    std::memset (field, 0, (size_t) fieldSize);
    if (n > 0)
        std::memcpy (field, text, (size_t) n);
    return n;
}

int CopyUtf8Field (const juce::String& text, char* field, int fieldSize)
{
    const char* utf8 = text.toRawUTF8();
    return CopyUtf8Bytes (utf8, (int) std::strlen (utf8), field, fieldSize);
}

juce::String ReadUtf8Field (const char* field, int fieldSize)
{
    if (fieldSize <= 0)
        return {};
    const void* zero = std::memchr (field, 0, (size_t) fieldSize);
    const size_t n = zero != nullptr ? (size_t) (static_cast<const char*> (zero) - field) : (size_t) fieldSize;
    return juce::String::fromUTF8 (field, (int) n);
}
} // namespace kantorel
