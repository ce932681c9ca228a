#pragma once
// The verse record of older score files (type code 13): a verse's syllables in one block,
// read from its big-endian stored form while such a file is converted. Every count and
// length of the stored form is checked against the bytes present.

#include "items/ItemTypes.h"
#include "settings/FontDesc.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
class CLyricLine
{
public:
    // One syllable entry (stored in 7 bytes, held in 6).
    struct TSyllable
    {
        int16_t first = 0;
        int16_t second = 0;
        uint8_t byte = 0;
        uint8_t lowBits = 0; // the two low bits of the shared byte
        uint8_t sixBits = 0; // the six low bits of the shared byte
    };
    struct TFontEntry
    {
        int16_t id = 0;
        TFontDesc font{};
    };

    static constexpr int kCode = ItemType::kLyricLine;
    static constexpr int kFixedStoredBytes = 52; // header fields and the 32-byte name

    int16_t storedSize = 0;
    uint8_t scalePct = 0;
    uint8_t flags[2] = {};
    uint8_t value = 0;
    bool flag = false;
    int16_t number = 0;
    juce::String name;
    std::vector<uint8_t> pool;
    std::vector<TFontEntry> fonts;
    std::vector<TSyllable> syllables;

    // Reads the stored form; a count or length that reaches past the bytes present fails
    // with the system's message and leaves the record empty.
    juce::Result Read (const uint8_t* data, int length);
    // The size the record takes in memory: 54 + pool + 2 + 8 per font + 6 per syllable
    // (54 + the pool when there are no syllables).
    int MemorySize() const;
    // The text of the pool from a byte offset up to its next zero (empty outside it).
    juce::String PoolText (int offset) const;
};
} // namespace kantorel
