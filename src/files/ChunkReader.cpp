/*
 * Loads one chunk at a time into memory and serves big-endian reads from that copy. FindChunk must
 * succeed before the reads have bytes to give: it drops the chunk held before, even when the tag
 * does not match, and puts the stream back on failure so that another tag can be tried.
 */
#include "files/ChunkReader.h"

#include <cstring>

namespace kantorel
{
namespace
{
// Largest chunk loaded from a stream that cannot say how much it holds.
constexpr uint32_t kMaxUnknownChunk = 64u << 20;
} // namespace

int CChunkReader::FindChunk (const char tag[4])
{
    chunk.reset();
    position = 0;
    const auto start = in.getPosition();
    char head[8];
    if (in.read (head, 8) != 8 || std::memcmp (head, tag, 4) != 0)
    {
        in.setPosition (start);
        return 0;
    }
    const auto length = (uint32_t) juce::ByteOrder::bigEndianInt (head + 4);
    const auto remaining = in.getNumBytesRemaining();
    // A zero length is refused because 0 is also the result for no chunk. The other bounds come
    // before setSize, so a damaged length asks for no more memory than the stream can fill or the
    // limit allows.
    if (length == 0 || length > (uint32_t) INT32_MAX || (remaining >= 0 && (int64_t) length > remaining)
        || (remaining < 0 && length > kMaxUnknownChunk))
    {
        in.setPosition (start);
        return 0;
    }
    chunk.setSize (length);
    if (in.read (chunk.getData(), (int) length) != (int) length)
    {
        chunk.reset();
        in.setPosition (start);
        return 0;
    }
    return (int) length;
}

bool CChunkReader::ReadBytes (void* dest, int count)
{
    if (count < 0 || count > BytesLeft())
        return false;
    std::memcpy (dest, static_cast<const char*> (chunk.getData()) + position, (size_t) count);
    position += count;
    return true;
}

bool CChunkReader::ReadShort (int16_t& value)
{
    uint8_t b[2];
    if (!ReadBytes (b, 2))
        return false;
    value = (int16_t) (uint16_t) ((b[0] << 8) | b[1]);
    return true;
}

bool CChunkReader::ReadShorts (int16_t* values, int count)
{
    // Halving BytesLeft avoids the overflow that doubling count could cause.
    if (count < 0 || count > BytesLeft() / 2)
        return false;
    for (int i = 0; i < count; ++i)
        ReadShort (values[i]);
    return true;
}

bool CChunkReader::Skip (int count)
{
    if (count < 0 || count > BytesLeft())
        return false;
    position += count;
    return true;
}
} // namespace kantorel
