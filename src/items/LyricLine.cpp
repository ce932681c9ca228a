/*
 * Decodes a stored verse block into a text pool, a font list and syllable entries. Read goes
 * through the bytes strictly in order with a small cursor class, checking that a section fits
 * before taking it, and empties the object when a check fails. PoolText and MemorySize then work
 * from the decoded vectors.
 */
#include "items/LyricLine.h"

#include "items/Utf8Field.h"

#include <cmath>

namespace kantorel
{
namespace
{
// A forward cursor whose reading methods do no bounds checks: has() must confirm the bytes first.
// It takes 64 bits so that a count times an entry size cannot overflow.
class Reader
{
public:
    Reader (const uint8_t* d, int n) : data (d), length (juce::jmax (0, n)) {}
    bool has (int64_t n) const { return n >= 0 && position + n <= length; }
    uint8_t u8() { return data[position++]; }
    int16_t i16()
    {
        // High byte first: 0x01 0x02 gives 258.
        const auto v = (int16_t) ((data[position] << 8) | data[position + 1]);
        position += 2;
        return v;
    }
    const uint8_t* here() const { return data + position; }
    void skip (int n) { position += n; }

private:
    const uint8_t* data;
    int length;
    int position = 0;
};
} // namespace

juce::Result CLyricLine::Read (const uint8_t* data, int length)
{
    *this = CLyricLine{};
    // Clears whatever was decoded so far, so a failed read leaves no half-filled record.
    const auto damaged = [this] (const char* what)
    {
        *this = CLyricLine{};
        return juce::Result::fail (juce::String ("The verse record is damaged: ") + what);
    };
    if (data == nullptr)
        return damaged ("no data");
    Reader r (data, length);
    if (!r.has (kFixedStoredBytes))
        return damaged ("it is shorter than its header");
    storedSize = r.i16();
    if (r.u8() != kCode)
        return damaged ("it is not a verse record");
    scalePct = r.u8();
    flags[0] = r.u8();
    flags[1] = r.u8();
    value = r.u8();
    flag = r.u8() != 0;
    number = r.i16();
    const int count = r.i16();
    const int poolLength = r.i16();
    // The 14 bytes of fields above, these 6 and the 32 of the name make up the 52 checked at the
    // start.
    r.skip (6);
    name = ReadUtf8Field (reinterpret_cast<const char*> (r.here()), 32);
    r.skip (32);
    if (count < 0 || poolLength < 0)
        return damaged ("a negative count");
    // A record without syllables or pool succeeds with its header fields alone; bytes after them
    // are not looked at.
    if (count == 0 || poolLength == 0)
        return juce::Result::ok();

    if (!r.has (poolLength))
        return damaged ("its text pool reaches past the end");
    pool.assign (r.here(), r.here() + poolLength);
    r.skip (poolLength);

    if (!r.has (2))
        return damaged ("its font list is missing");
    const int fontCount = r.i16();
    if (fontCount < 0 || !r.has ((int64_t) fontCount * 8))
        return damaged ("its font list reaches past the end");
    for (int i = 0; i < fontCount; ++i)
    {
        TFontEntry f;
        f.id = r.i16();
        f.font.family = r.i16();
        const int size = r.i16();
        // A stored size of 20 becomes 14.
        f.font.size = (int16_t) std::lround (size * 0.7);
        f.font.style = r.u8();
        f.font.unused = r.u8();
        fonts.push_back (f);
    }

    if (!r.has ((int64_t) count * 7))
        return damaged ("its syllables reach past the end");
    for (int i = 0; i < count; ++i)
    {
        TSyllable s;
        s.first = r.i16();
        s.second = r.i16();
        s.byte = r.u8();
        // The two values overlap: 0x47 gives lowBits 3 and sixBits 7.
        const uint8_t shared = r.u8();
        s.lowBits = shared & 0x03;
        s.sixBits = shared & 0x3f;
        r.skip (1);
        syllables.push_back (s);
    }
    return juce::Result::ok();
}

int CLyricLine::MemorySize() const
{
    if (syllables.empty())
        return 54 + (int) pool.size();
    // A pool of 10 bytes, one font and three syllables give 54 + 10 + 2 + 8 + 18 = 92.
    return 54 + (int) pool.size() + 2 + 8 * (int) fonts.size() + 6 * (int) syllables.size();
}

juce::String CLyricLine::PoolText (int offset) const
{
    if (offset < 0 || offset >= (int) pool.size())
        return {};
    return ReadUtf8Field (reinterpret_cast<const char*> (pool.data()) + offset, (int) pool.size() - offset);
}
} // namespace kantorel
