// The pictures of a score: the memory-block text form of their bytes and the image
// decoder behind it. The input's bytes are encoded and decoded again (they must come back
// as they were) and decoded as a picture; an input that is UTF-8 text is also decoded as
// the text form itself.

#include "FuzzSupport.h"

#include "files/ScoreFile.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock bytes (data, size);
    juce::MemoryBlock decoded;
    // (The framework's comparison of memory blocks hands empty ones' null data to memcmp.)
    if (! DecodeBase64Block (bytes.toBase64Encoding(), decoded) || decoded.getSize() != size
        || (size > 0 && std::memcmp (decoded.getData(), data, size) != 0))
        fuzz::Fail ("the text form of bytes does not decode back to them");
    if (const auto image = DecodeImageBytes (bytes); image.isValid())
        if (image.getWidth() <= 0 || image.getHeight() <= 0)
            fuzz::Fail ("a decoded picture has no size");

    const auto* text = reinterpret_cast<const char*> (data);
    if (size < (size_t) std::numeric_limits<int>::max() && juce::CharPointer_UTF8::isValidString (text, (int) size))
        if (DecodeBase64Block (juce::String::fromUTF8 (text, (int) size), decoded))
            DecodeImageBytes (decoded);
    return 0;
}
