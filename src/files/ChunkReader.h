#pragma once
// Reading the tagged chunks of older binary score files: a chunk is a four-byte tag, a
// big-endian 32-bit length and that many bytes. This header holds only what the settings
// readers need today; the score file code completes it.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
class CChunkReader
{
public:
    explicit CChunkReader (juce::InputStream& stream) : in (stream) {}

    // Reads the next four bytes of the stream and compares them with tag. On a match
    // reads the length, loads the chunk and returns its length; otherwise (or when the
    // stream ends before the chunk does) the stream goes back to where it was and 0 is
    // returned, with no chunk loaded.
    int FindChunk (const char tag[4]);

    // Reads from the loaded chunk, each advancing the chunk position. A read past the
    // chunk's end reads nothing and returns false.
    bool ReadShort (int16_t& value); // big-endian
    bool ReadShorts (int16_t* values, int count);
    bool ReadBytes (void* dest, int count);
    bool Skip (int count);

    int BytesLeft() const { return (int) chunk.getSize() - position; }

private:
    juce::InputStream& in;
    juce::MemoryBlock chunk;
    int position = 0;
};
} // namespace kantorel
