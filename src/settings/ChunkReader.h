#pragma once
// Reading the tagged chunks of older binary score files: a chunk is a four-byte tag, a
// big-endian 32-bit length and that many bytes. All numbers are big-endian.
//
// The reader works in two modes. In stream mode every element is taken from the stream
// as it is asked for. ExpectChunk (or OpenChunk) loads a whole chunk body into the buffer
// and switches to chunk mode: reads then come from the body only, and a read past its end
// reads nothing (value reads give 0, reads into a destination leave it unchanged).
// EndChunk switches back.
//
// A chunk length below 0 or beyond the bytes the stream still holds is a damaged file:
// the reader throws TError 3 (and records it as the pending open result) rather than
// allocate or read past the end.

#include "settings/FontDesc.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kantorel
{
// The failure of older-format reading, thrown by value.
enum TError : int
{
    kErrorMemory = 2,      // memory ran out
    kErrorFormat = 3,      // not a layout the reader knows: a wrong tag, a bad structure
    kErrorLaterVersion = 5 // written by a later version of the system
};

// Process-wide state of older-format reading: the pending open result that the open
// command reports after catching a TError.
struct LegacyReadState
{
    int openError = 0;
    // What the file being loaded tells the record readers: its version (1280 read as
    // 1056), the release byte, whether an old Mac file is read, and version below 4.0.
    int fileVersion = 0;
    int release = 0;
    bool oldMac = false;
    bool pre40 = false;
    uint32_t headerFonts = 0; // the score fonts (bit per font) the header stored
    void Reset() { *this = LegacyReadState{}; }
    // Ends a load; the pending open result stays for the dispatcher.
    void ClearLoad()
    {
        const int error = openError;
        Reset();
        openError = error;
    }
};
LegacyReadState& LegacyRead();

// Stores the code as the pending open result and throws it.
[[noreturn]] void ThrowLegacyError (TError code);

// A chunk tag: four bytes compared byte for byte (case counts).
struct TChunkTag
{
    std::array<char, 4> bytes{};
    bool operator== (const TChunkTag&) const = default;
    bool Is (const char tag[4]) const { return std::memcmp (bytes.data(), tag, 4) == 0; }
    juce::String ToString() const { return juce::String (bytes.data(), 4); }
};

struct TChunkHeader
{
    TChunkTag tag;
    int32_t length = 0;
};

class CChunkReader
{
public:
    explicit CChunkReader (juce::InputStream& stream) : in (&stream) {}
    // Reads the whole file into memory (a file that cannot be read reads as empty): a
    // file's own stream asks the disk for its length and bytes at every chunk.
    explicit CChunkReader (const juce::File& file);

    // The version of the file being read (major * 256 + minor), set by the file reader
    // from the file header; record readers choose their layout by it.
    int GetFileVersion() const { return fileVersion; }
    void SetFileVersion (int v) { fileVersion = v; }

    // Compares the next four bytes with tag. On a match reads the length, loads the chunk
    // body and returns its length (chunk mode when above 0); otherwise the stream goes
    // back to where it was and 0 is returned. A length the stream cannot hold gives 0
    // with the stream restored. (The settings readers use this form.)
    int FindChunk (const char tag[4]);

    // Drops what is buffered, reads a tag by the element rule and, when it equals tag,
    // reads the length and loads the body. Returns the body length, or 0 for a wrong tag
    // (the four bytes stay consumed), an empty body (stream mode right behind the
    // header) or an exhausted chunk. Throws TError 3 for a negative length or one past
    // the end of the stream.
    int ExpectChunk (const char tag[4]);
    // As ExpectChunk, but an empty body also opens chunk mode (reads give nothing), so
    // record readers never take their fields from the bytes behind an empty chunk.
    // Returns false for a wrong tag.
    bool OpenChunk (const char tag[4]);
    // Closes the current chunk; any unread rest of its body is skipped.
    void EndChunk();
    // Reads any chunk header straight from the stream (giving back what is buffered
    // first) and buffers its body without entering chunk mode. Throws TError 3 for a
    // length below 0 or past the end of the stream.
    int ReadChunkHeader (TChunkHeader* header = nullptr);
    // Loads the next n bytes of the stream into the buffer. Throws TError 3 for n below 0
    // or past the end of the stream.
    void Fill (int n);

    // Element reads (see the header comment for chunk and stream mode).
    TChunkTag ReadTag();
    int8_t ReadByte();
    uint8_t ReadUByte() { return (uint8_t) ReadByte(); }
    bool ReadBool();
    int16_t ReadShort();
    int32_t ReadLong();
    // A coordinate of the older 1/288-inch unit, converted to page units (v * 25 / 6).
    int32_t ReadScaledShort();
    void ReadScaledShort (int16_t& value);
    void ReadScaledShorts (int16_t* values, int count);
    // A font reference: family, size, style byte and a pad byte.
    void ReadFont (TFontDesc& font);
    // A counted text (count byte, text, a pad byte when the count is even) into a buffer
    // of size bytes, always zero-terminated (size must be at least 1).
    void ReadPString (char* text, int size);

    // Reads into a destination; false (destination unchanged) when the bytes are not
    // all there. In stream mode these read from the stream.
    bool ReadShort (int16_t& value);
    bool ReadShorts (int16_t* values, int count);
    bool ReadBytes (void* dest, int count);
    // In chunk mode: skips count bytes of the body (false when fewer are left). In stream
    // mode: gives back what is buffered and moves the stream count bytes on.
    bool Skip (int count);
    // Stream mode: drops what is buffered and moves the stream to a logical position
    // (GetPosition); false when the position lies outside the stream.
    bool MoveTo (int64_t position);

    int BytesLeft() const { return loaded - position; }
    // Bytes that reads can still take: the rest of the body in chunk mode, else what is
    // buffered and what the stream holds (-1 when the stream cannot say).
    int64_t Remaining() const;
    bool IsInChunk() const { return chunkMode; }
    int ChunkLength() const { return chunkLength; }
    // True when nothing is buffered and the stream is at its end.
    bool AtEnd() const;
    // The logical position in the stream: its position less the bytes still buffered.
    int64_t GetPosition() const;

private:
    // Takes w bytes by the element rule; false when they cannot be read.
    bool Take (void* dest, int w);
    int64_t StreamRemaining() const;
    void CheckLength (int64_t length) const;
    void GiveBack();

    juce::MemoryBlock fileBytes;
    std::unique_ptr<juce::InputStream> owned;
    juce::InputStream* in = nullptr;
    juce::MemoryBlock chunk;
    int loaded = 0;
    int position = 0;
    bool chunkMode = false;
    int chunkLength = 0;
    int fileVersion = 0;
};

// The older unit (1/288 inch) in page units (1/1200 inch), truncated toward zero; a
// 32-bit value from a file can exceed the range, which then holds it.
inline int32_t ConvertOldUnits (int v)
{
    return (int32_t) std::clamp<int64_t> ((int64_t) v * 25 / 6, INT32_MIN, INT32_MAX);
}
} // namespace kantorel
