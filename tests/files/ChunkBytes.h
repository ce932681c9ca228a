#pragma once
// Builds the bytes of older binary files: big-endian numbers, tags and chunks.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>

namespace kantorel::test
{
struct TBytes
{
    juce::MemoryBlock block;
    TBytes& Byte (int v)
    {
        const auto b = (uint8_t) v;
        block.append (&b, 1);
        return *this;
    }
    TBytes& Short (int v) { return Byte ((v >> 8) & 0xff).Byte (v & 0xff); }
    TBytes& Long (int64_t v) { return Short ((int) ((v >> 16) & 0xffff)).Short ((int) (v & 0xffff)); }
    TBytes& Tag (const char* t)
    {
        block.append (t, 4);
        return *this;
    }
    TBytes& Zeros (int n)
    {
        for (int i = 0; i < n; ++i)
            Byte (0);
        return *this;
    }
    TBytes& Bytes (const TBytes& other)
    {
        block.append (other.block.getData(), other.block.getSize());
        return *this;
    }
    // A chunk: tag, body length, body.
    TBytes& Chunk (const char* t, const TBytes& body)
    {
        return Tag (t).Long ((int64_t) body.block.getSize()).Bytes (body);
    }
    int Size() const { return (int) block.getSize(); }
};
} // namespace kantorel::test
