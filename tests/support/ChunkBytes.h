#pragma once
// Builds the bytes of older binary files: numbers (big-endian, or little-endian for the
// files that store them so), tags and chunks.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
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
    bool little = false; // numbers low byte first
    TBytes& Short (int v)
    {
        return little ? Byte (v & 0xff).Byte ((v >> 8) & 0xff) : Byte ((v >> 8) & 0xff).Byte (v & 0xff);
    }
    TBytes& Long (int64_t v)
    {
        const int hi = (int) ((v >> 16) & 0xffff), lo = (int) (v & 0xffff);
        return little ? Short (lo).Short (hi) : Short (hi).Short (lo);
    }
    TBytes& Text (const char* t, int field) // a zero-padded text field
    {
        const int n = std::min ((int) std::strlen (t), field);
        block.append (t, (size_t) n);
        return Zeros (field - n);
    }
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
