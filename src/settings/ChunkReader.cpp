/*
 * Reads big-endian, tagged chunks from a legacy file through a buffer that sits between the
 * callers and the stream. In stream mode a read takes what the buffer still holds and goes on into
 * the stream; in chunk mode it stops at the end of the loaded body. FindChunk, ExpectChunk and
 * OpenChunk enter chunk mode and EndChunk leaves it. The stream stands after everything buffered,
 * so code that moves or reports the position has to allow for the unread bytes. Nearly all typed
 * reads go through Take, which decides what a short read means.
 */
#include "settings/ChunkReader.h"

#include <cstring>

namespace kantorel
{
namespace
{
// Largest chunk loaded from a stream that cannot say how much it holds.
constexpr int64_t kMaxUnknownChunk = 64 << 20;
constexpr int kInitialCapacity = 8196;

LegacyReadState legacyReadState;

// An empty stream for files that cannot be opened.
class EmptyStream final : public juce::MemoryInputStream
{
public:
    EmptyStream() : juce::MemoryInputStream (nullptr, 0, false) {}
};
} // namespace

LegacyReadState& LegacyRead()
{
    return legacyReadState;
}

// The code is stored in the shared state before the throw, so it can still be read there after the
// exception is gone. The thrown object is the TError itself, which a handler for std::exception
// does not catch.
void ThrowLegacyError (TError code)
{
    LegacyRead().openError = (int) code;
    throw code;
}

CChunkReader::CChunkReader (const juce::File& file)
{
    if (file.existsAsFile() && file.loadFileAsData (fileBytes))
        owned = std::make_unique<juce::MemoryInputStream> (fileBytes, false);
    else
        owned = std::make_unique<EmptyStream>();
    in = owned.get();
    chunk.ensureSize (kInitialCapacity);
}

int64_t CChunkReader::StreamRemaining() const
{
    return in->getNumBytesRemaining();
}

// Runs before the buffer is resized, so a corrupt length ends in an error and not in a huge
// allocation. A negative remaining count means that the stream cannot tell, and then the fixed cap
// applies.
void CChunkReader::CheckLength (int64_t length) const
{
    const auto remaining = StreamRemaining();
    if (length < 0 || length > INT32_MAX || (remaining >= 0 && length > remaining) ||
        (remaining < 0 && length > kMaxUnknownChunk))
        ThrowLegacyError (kErrorFormat);
}

void CChunkReader::GiveBack()
{
    // Steps the stream back over bytes that were loaded but not consumed: with 100 loaded and 40
    // read it moves back 60.
    if (BytesLeft() > 0)
        in->setPosition (in->getPosition() - BytesLeft());
    loaded = position = 0;
}

void CChunkReader::Fill (int n)
{
    CheckLength (n);
    // The buffer only grows, so later, smaller chunks reuse the memory.
    if ((size_t) n > chunk.getSize())
        chunk.setSize ((size_t) n);
    position = 0;
    const int got = n > 0 ? in->read (chunk.getData(), n) : 0;
    if (got < n) // the stream ended early: the missing bytes read as zeros
        std::memset (static_cast<char*> (chunk.getData()) + std::max (got, 0), 0, (size_t) (n - std::max (got, 0)));
    loaded = n;
}

// In chunk mode a field that does not fit returns false and leaves dest untouched. In stream mode
// the result is true even past the end, with zeros for the missing bytes, so callers there need
// AtEnd to tell a real zero from a missing one.
bool CChunkReader::Take (void* dest, int w)
{
    if (BytesLeft() >= w)
    {
        std::memcpy (dest, static_cast<const char*> (chunk.getData()) + position, (size_t) w);
        position += w;
        return true;
    }
    if (chunkMode)
    {
        // A field that straddles the end of the body is unreadable, as at its end.
        position = loaded;
        return false;
    }
    // Stream mode: what is left in the buffer, then the rest from the stream.
    auto* out = static_cast<char*> (dest);
    // For example, a four-byte field with one byte left in the buffer copies that byte and reads
    // three from the stream.
    const int have = BytesLeft();
    if (have > 0)
        std::memcpy (out, static_cast<const char*> (chunk.getData()) + position, (size_t) have);
    loaded = position = 0;
    const int got = in->read (out + have, w - have);
    if (got < w - have)
        std::memset (out + have + std::max (got, 0), 0, (size_t) (w - have - std::max (got, 0)));
    return true;
}

// A probe for an optional chunk: a wrong tag, a zero or impossible length or a short body puts the
// stream back at the header and returns 0, so another tag can be tried.
int CChunkReader::FindChunk (const char tag[4])
{
    loaded = position = 0;
    chunkMode = false;
    chunkLength = 0;
    const auto start = in->getPosition();
    char head[8];
    if (in->read (head, 8) != 8 || std::memcmp (head, tag, 4) != 0)
    {
        in->setPosition (start);
        return 0;
    }
    // Widened as unsigned, so a length with its top bit set is a large number that the limit below
    // rejects, not a negative one.
    const auto length = (int64_t) (uint32_t) juce::ByteOrder::bigEndianInt (head + 4);
    const auto remaining = StreamRemaining();
    if (length == 0 || length > INT32_MAX || (remaining >= 0 && length > remaining) ||
        (remaining < 0 && length > kMaxUnknownChunk))
    {
        in->setPosition (start);
        return 0;
    }
    if ((size_t) length > chunk.getSize())
        chunk.setSize ((size_t) length);
    if (in->read (chunk.getData(), (int) length) != (int) length)
    {
        in->setPosition (start);
        return 0;
    }
    loaded = (int) length;
    chunkMode = true;
    chunkLength = (int) length;
    return (int) length;
}

// Stricter than FindChunk: a wrong tag returns 0 with its four bytes already consumed, and a bad
// length throws. An empty body also returns 0 and leaves chunk mode off.
int CChunkReader::ExpectChunk (const char tag[4])
{
    loaded = position = 0;
    char read[4];
    if (!Take (read, 4) || std::memcmp (read, tag, 4) != 0)
        return 0;
    uint8_t lengthBytes[4] = {};
    const int got = in->read (lengthBytes, 4);
    if (got != 4)
        ThrowLegacyError (kErrorFormat);
    const auto length = (int32_t) juce::ByteOrder::bigEndianInt (lengthBytes);
    CheckLength (length);
    chunkLength = length;
    Fill (length);
    if (length > 0)
        chunkMode = true;
    return length;
}

bool CChunkReader::OpenChunk (const char tag[4])
{
    loaded = position = 0;
    if (chunkMode)
        return false;
    const auto before = in->getPosition();
    const int length = ExpectChunk (tag);
    if (length > 0)
        return true;
    // ExpectChunk returns 0 for both a wrong tag and an empty body, but only the latter has
    // consumed tag and length, four bytes each.
    if (in->getPosition() - before == 8) // the tag matched and the body is empty
    {
        chunkMode = true;
        chunkLength = 0;
        return true;
    }
    return false;
}

void CChunkReader::EndChunk()
{
    // Unread bytes are dropped, not given back, so the stream stays just after the body and fields
    // the caller did not read are passed over.
    loaded = position = 0;
    chunkMode = false;
    chunkLength = 0;
}

// Loads the body but does not turn on chunk mode, so reads may run on past it into the stream. The
// next call gives unread body bytes back and takes its header from there.
int CChunkReader::ReadChunkHeader (TChunkHeader* header)
{
    GiveBack();
    char head[8] = {};
    if (in->read (head, 8) != 8)
        ThrowLegacyError (kErrorFormat);
    const auto length = (int32_t) juce::ByteOrder::bigEndianInt (head + 4);
    CheckLength (length);
    if (length > 0)
        Fill (length);
    if (header != nullptr)
    {
        std::memcpy (header->tag.bytes.data(), head, 4);
        header->length = length;
    }
    return length;
}

TChunkTag CChunkReader::ReadTag()
{
    TChunkTag tag;
    if (!Take (tag.bytes.data(), 4))
        tag.bytes = {};
    return tag;
}

int8_t CChunkReader::ReadByte()
{
    int8_t v = 0;
    return Take (&v, 1) ? v : (int8_t) 0;
}

bool CChunkReader::ReadBool()
{
    return ReadByte() != 0;
}

int16_t CChunkReader::ReadShort()
{
    uint8_t b[2];
    if (!Take (b, 2))
        return 0;
    // The high byte comes first: 0x01 0x2C gives 300, and 0xFF 0xFE gives -2 through the cast.
    return (int16_t) (uint16_t) ((b[0] << 8) | b[1]);
}

int32_t CChunkReader::ReadLong()
{
    uint8_t b[4];
    if (!Take (b, 4))
        return 0;
    return (int32_t) juce::ByteOrder::bigEndianInt (b);
}

// On failure value keeps what the caller put there, so a default set beforehand survives a chunk
// that ends early.
bool CChunkReader::ReadShort (int16_t& value)
{
    uint8_t b[2];
    if (!Take (b, 2))
        return false;
    value = (int16_t) (uint16_t) ((b[0] << 8) | b[1]);
    return true;
}

bool CChunkReader::ReadShorts (int16_t* values, int count)
{
    // Checked up front so that in chunk mode the array is read whole or not at all; with seven
    // bytes left, three values pass and four are refused. Dividing the bytes avoids the overflow
    // that doubling count could cause.
    if (count < 0 || (chunkMode && count > BytesLeft() / 2))
        return false;
    for (int i = 0; i < count; ++i)
        ReadShort (values[i]);
    return true;
}

bool CChunkReader::ReadBytes (void* dest, int count)
{
    // A refused read consumes nothing here, while Take would have moved to the end of the body.
    if (count < 0 || (chunkMode && count > BytesLeft()))
        return false;
    return count == 0 || Take (dest, count);
}

int32_t CChunkReader::ReadScaledShort()
{
    int16_t v = 0;
    if (!ReadShort (v))
        return 0;
    return ConvertOldUnits (v);
}

void CChunkReader::ReadScaledShort (int16_t& value)
{
    ReadShort (value);
    value = (int16_t) ConvertOldUnits (value);
}

void CChunkReader::ReadScaledShorts (int16_t* values, int count)
{
    if (count <= 0 || (chunkMode && BytesLeft() <= 0))
        return;
    for (int i = 0; i < count; ++i)
    {
        ReadShort (values[i]);
        values[i] = (int16_t) ConvertOldUnits (values[i]);
    }
}

void CChunkReader::ReadFont (TFontDesc& font)
{
    // Without this exit a font missing at the end of a chunk would keep its family and size but
    // have its style set to 0.
    if (chunkMode && BytesLeft() <= 0)
        return;
    ReadShort (font.family);
    ReadShort (font.size);
    uint8_t style = 0;
    Take (&style, 1);
    font.style = style;
    uint8_t pad = 0;
    Take (&pad, 1);
}

// Reads a length byte and that many characters, keeping at most size - 1 and a terminator. The
// excess is still consumed, so the next field starts in the right place: with size 32 and length
// 40, 31 are kept and 40 read.
void CChunkReader::ReadPString (char* text, int size)
{
    if (size < 1)
        return;
    const int n = ReadUByte();
    const int keep = std::min (n, size - 1);
    for (int i = 0; i < n; ++i)
    {
        char c = 0;
        Take (&c, 1);
        if (i < keep)
            text[i] = c;
    }
    text[keep] = 0;
    // Length byte and text together fill an even number of bytes: four characters need a pad (1 +
    // 4 + 1), five do not (1 + 5).
    if ((n & 1) == 0)
    {
        char pad = 0;
        Take (&pad, 1);
    }
}

bool CChunkReader::Skip (int count)
{
    if (count < 0)
        return false;
    if (chunkMode)
    {
        if (count > BytesLeft())
        {
            position = loaded; // the rest of the body is gone, as a read past it would be
            return false;
        }
        position += count;
        return true;
    }
    // Makes the stream position match what the caller has consumed; otherwise the unread buffered
    // bytes would be skipped on top of count.
    GiveBack();
    const auto remaining = StreamRemaining();
    if (remaining >= 0 && count > remaining)
        return false;
    return in->setPosition (in->getPosition() + count);
}

bool CChunkReader::MoveTo (int64_t target)
{
    if (chunkMode || target < 0)
        return false;
    GiveBack();
    const auto size = in->getTotalLength();
    // A target equal to the size is allowed and stands at the end of the stream.
    if (size >= 0 && target > size)
        return false;
    return in->setPosition (target);
}

int64_t CChunkReader::Remaining() const
{
    if (chunkMode)
        return BytesLeft();
    const auto stream = StreamRemaining();
    return stream < 0 ? -1 : stream + BytesLeft();
}

bool CChunkReader::AtEnd() const
{
    // In chunk mode this means the end of the body, even when the stream holds more.
    return BytesLeft() <= 0 && (chunkMode || in->isExhausted());
}

int64_t CChunkReader::GetPosition() const
{
    // With a 200-byte body loaded from offset 1000 and 50 bytes read, the stream is at 1200 and
    // the result is 1050.
    return in->getPosition() - BytesLeft();
}
} // namespace kantorel
