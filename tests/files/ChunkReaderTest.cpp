// The chunk stream reader of older binary files.

#include "settings/ChunkReader.h"
#include "ChunkBytes.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The stream takes its own copy of the bytes, and reader is declared after it because members are
// built in that order and reader works on stream.
struct Reader
{
    explicit Reader (const TBytes& bytes) : stream (bytes.block, true), reader (stream) {}
    juce::MemoryInputStream stream;
    CChunkReader reader;
};
} // namespace

TEST (ChunkReader, FieldsPastTheEndOfAChunkReadAsZeroAndTheNextChunkIsFound)
{
    TBytes body;
    // Three bytes of body: the first short takes two, so the second finds one byte where it needs
    // two and gives 0.
    body.Short (0x1234).Byte (7);
    TBytes file;
    file.Chunk ("ABCD", body).Chunk ("NEXT", TBytes{}.Short (5));
    Reader r (file);
    ASSERT_EQ (r.reader.ExpectChunk ("ABCD"), 3);
    EXPECT_EQ (r.reader.ReadShort(), 0x1234);
    EXPECT_EQ (r.reader.ReadShort(), 0); // straddles the end
    // The overload that takes a reference reports the failure and leaves its argument alone, so a
    // caller can preset a default.
    int16_t kept = 99;
    EXPECT_FALSE (r.reader.ReadShort (kept));
    EXPECT_EQ (kept, 99);
    EXPECT_EQ (r.reader.ReadLong(), 0);
    EXPECT_FALSE (r.reader.ReadBool());
    r.reader.EndChunk();
    ASSERT_EQ (r.reader.ExpectChunk ("NEXT"), 2);
    EXPECT_EQ (r.reader.ReadShort(), 5);
}

TEST (ChunkReader, EmptyBodyAndWrongTag)
{
    TBytes file;
    file.Chunk ("ZERO", TBytes{}).Short (0x4142);
    Reader r (file);
    EXPECT_EQ (r.reader.ExpectChunk ("ZERO"), 0);
    EXPECT_FALSE (r.reader.IsInChunk());
    // Four bytes of tag and four of length; an empty chunk is not entered, so no EndChunk is
    // needed before reading on.
    EXPECT_EQ (r.reader.GetPosition(), 8);
    EXPECT_EQ (r.reader.ReadShort(), 0x4142); // stream mode right behind the header

    TBytes other;
    other.Chunk ("page", TBytes{}.Short (1));
    Reader w (other);
    // Tags compare by case. A mismatch also returns 0, so the result alone cannot tell a wrong tag
    // from an empty chunk.
    EXPECT_EQ (w.reader.ExpectChunk ("PAGE"), 0);
    EXPECT_EQ (w.reader.GetPosition(), 4); // exactly the tag consumed
}

TEST (ChunkReader, OpenChunkKeepsAnEmptyBodyEmpty)
{
    TBytes file;
    file.Chunk ("ZERO", TBytes{}).Short (0x4142);
    Reader r (file);
    // Unlike ExpectChunk, this enters a chunk of length 0: reads give 0 until EndChunk returns the
    // reader to the stream.
    ASSERT_TRUE (r.reader.OpenChunk ("ZERO"));
    EXPECT_EQ (r.reader.ReadShort(), 0); // not the bytes behind the chunk
    r.reader.EndChunk();
    EXPECT_EQ (r.reader.ReadShort(), 0x4142);
}

TEST (ChunkReader, DamagedLengthsAreTheReadersError)
{
    const int64_t lengths[] = {-1, -2147483647LL - 1, 5, 0x7fffffff};
    for (auto length : lengths)
    {
        TBytes file;
        file.Tag ("MEAS").Long (length).Short (1).Short (2); // 4 body bytes present
        Reader r (file);
        // The error lives outside the reader, so it is cleared for each length; otherwise the code
        // left by the previous pass would satisfy the check.
        LegacyRead().Reset();
        EXPECT_THROW (r.reader.ExpectChunk ("MEAS"), TError) << length;
        EXPECT_EQ (LegacyRead().openError, kErrorFormat);

        Reader h (file);
        EXPECT_THROW (h.reader.ReadChunkHeader(), TError) << length;
        Reader f (file);
        EXPECT_EQ (f.reader.FindChunk ("MEAS"), 0) << length; // the settings form declines
        EXPECT_EQ (f.reader.GetPosition(), 0);
    }
    TBytes truncated;
    truncated.Tag ("MEAS").Short (0);
    Reader t (truncated);
    EXPECT_THROW (t.reader.ExpectChunk ("MEAS"), TError);
}

TEST (ChunkReader, ShortTexts)
{
    struct Case
    {
        int count;
        int consumed;
    };
    // The count byte and the text together are padded to an even size: 1 + 3 stays 4, 1 + 4
    // becomes 6.
    for (const auto& c : {Case{0, 2}, Case{3, 4}, Case{4, 6}})
    {
        TBytes file;
        file.Byte (c.count);
        for (int i = 0; i < c.count; ++i)
            file.Byte ('a' + i);
        file.Zeros (4);
        Reader r (file);
        char text[32];
        r.reader.ReadPString (text, sizeof text);
        EXPECT_EQ (std::strlen (text), (size_t) c.count);
        EXPECT_EQ (r.reader.GetPosition(), c.consumed) << c.count;
    }
    TBytes longText;
    longText.Byte (40);
    for (int i = 0; i < 40; ++i)
        longText.Byte ('x');
    longText.Byte (0);
    Reader r (longText);
    char text[32];
    r.reader.ReadPString (text, sizeof text);
    // The buffer limits what is stored, not what is consumed: 31 characters and the terminator
    // fit, while 1 + 40 bytes and the pad move the position to 42.
    EXPECT_EQ (std::strlen (text), 31u);
    EXPECT_EQ (r.reader.GetPosition(), 42);
}

TEST (ChunkReader, OldCoordinates)
{
    // The factor is 25 / 6, cut toward zero: -7 gives -29.17 and so -29. 7864 is the highest input
    // whose result still fits 16 bits.
    const std::pair<int, int> cases[] = {{1, 4}, {6, 25}, {-1, -4}, {-7, -29}, {7864, 32766}};
    for (const auto& [v, expected] : cases)
    {
        TBytes file;
        file.Chunk ("COOR", TBytes{}.Short (v).Short (v));
        Reader r (file);
        r.reader.ExpectChunk ("COOR");
        EXPECT_EQ (r.reader.ReadScaledShort(), expected) << v;
        int16_t d = 0;
        r.reader.ReadScaledShort (d);
        EXPECT_EQ (d, expected) << v;
        int16_t kept = 12;
        r.reader.ReadScaledShort (kept); // exhausted: converts what it holds
        EXPECT_EQ (kept, 50);
    }
    // 32-bit values of records: the range holds what would not fit.
    const std::pair<int, int32_t> wide[] = {{85899345, 357913937}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, {-600000000, INT32_MIN}};
    // 85899345 * 25 is just within 32 bits; -600000000 would become -2500000000 and is held at the
    // lowest value.
    for (const auto& [v, expected] : wide)
        EXPECT_EQ (ConvertOldUnits (v), expected) << v;
}

TEST (ChunkReader, FontsTagsAndSkips)
{
    TBytes body;
    body.Short (3).Short (12).Byte (2).Byte (0).Tag ("TAGS").Short (9);
    TBytes file;
    file.Chunk ("FONT", body);
    Reader r (file);
    r.reader.ExpectChunk ("FONT");
    TFontDesc font{0, 0, 0, 0};
    r.reader.ReadFont (font);
    EXPECT_EQ (font.family, 3);
    EXPECT_EQ (font.size, 12);
    EXPECT_EQ (font.style, 2);
    EXPECT_TRUE (r.reader.ReadTag().Is ("TAGS"));
    // Six bytes of font and four of tag leave two, so skipping five fails but still uses up the
    // chunk.
    EXPECT_FALSE (r.reader.Skip (5));
    EXPECT_EQ (r.reader.BytesLeft(), 0);
    TFontDesc kept{1, 2, 3, 0};
    r.reader.ReadFont (kept);
    EXPECT_EQ (kept.size, 2);

    TBytes stream;
    stream.Short (1).Short (2).Short (3);
    Reader s (stream);
    EXPECT_TRUE (s.reader.Skip (4));
    EXPECT_EQ (s.reader.ReadShort(), 3);
    EXPECT_FALSE (s.reader.Skip (10));
    EXPECT_TRUE (s.reader.AtEnd());
}
