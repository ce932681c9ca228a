/*
 * Checks the text helpers against tables of inputs and expected results. The byte-level helpers
 * work on plain character buffers that the caller provides, so the tests look at what is returned
 * and also at what is left in the buffer. Table rows mostly use EXPECT, so a failed row prints its
 * input and the later rows still run. The modifier key checks depend on their order, because one
 * function stores a state that another reads back.
 */
#include "util/TextFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace kantorel;

namespace
{
struct Latin1Case
{
    std::string input;
    // Room for the result in bytes, terminator included.
    int len;
    std::string expected; // bytes before the terminator
    // Expected return value, which counts the terminator: "caf\xC3\xA9" is 5 bytes, so 6.
    int written;
};
} // namespace

TEST (TextFunctions, Latin1ToUtf8Table)
{
    // "a\x96" "b" is split because the hex escape would otherwise take the b as a further digit.
    // Byte 0x96 is expected to become a no-break space, just as 0xA0 does. With len 4, "ab\xE9"
    // has 3 bytes for text: "ab" takes 2 and the last letter needs 2, so it is dropped and 3 is
    // returned. With len 5 it just fits.
    const Latin1Case cases[] = {
        { "abc", 16, "abc", 4 },
        { "caf\xE9", 16, "caf\xC3\xA9", 6 },
        { "a\x96" "b", 16, "a\xC2\xA0" "b", 5 },
        { "a\xA0", 16, "a\xC2\xA0", 4 },
        { "\xFF", 16, "\xC3\xBF", 3 },
        { "", 4, "", 1 },
        // Does not fit: len - 1 bytes and a terminator, never half a character.
        { "abcdef", 4, "abc", 4 },
        { "ab\xE9", 4, "ab", 3 },
        { "ab\xE9", 5, "ab\xC3\xA9", 5 },
        { "\xE9\xE9", 4, "\xC3\xA9", 3 },
    };
    for (const auto& c : cases)
    {
        char buffer[64] = {};
        // The fill makes a stray write visible; zeros could pass for a terminator.
        std::memset (buffer, 'Z', sizeof (buffer));
        // Source and result share the buffer, so a byte that grows to two must not overwrite
        // source bytes still to be read. The source may also be longer than len: "abcdef" fills 7
        // bytes with len 4, which is why the check for untouched bytes starts at the larger of the
        // two.
        std::memcpy (buffer, c.input.c_str(), c.input.size() + 1);
        const int n = Latin1ToUtf8 (buffer, c.len);
        EXPECT_EQ (n, c.written) << c.input;
        EXPECT_EQ (std::string (buffer), c.expected) << c.input;
        EXPECT_LE (n, c.len);
        EXPECT_EQ (buffer[n - 1], 0);
        // Nothing beyond len was touched.
        for (int i = std::max<int> (c.len, (int) c.input.size() + 1); i < 64; ++i)
            ASSERT_EQ (buffer[i], 'Z');
    }
}

TEST (TextFunctions, Latin1ToUtf8RejectsEmptyLimit)
{
    char buffer[4] = "ab";
    // Without room for even a terminator, nothing is written.
    EXPECT_EQ (Latin1ToUtf8 (buffer, 0), 0);
    EXPECT_STREQ (buffer, "ab");
}

TEST (TextFunctions, SmpteTable)
{
    struct Case
    {
        // 3723500 ms is 3600000 + 120000 + 3000 + 500, so 1 h, 2 min, 3 s and a rest of 500 ms
        // that becomes frame 12. At 999 ms, types 3 and 4 give frame 30 while the seconds stay 0.
        int ms, type, h, m, s, f;
    } cases[] = {
        { 3723500, 2, 1, 2, 3, 12 }, { 3723500, 1, 1, 2, 3, 12 }, { 3723500, 0, 1, 2, 3, 12 },
        { 999, 4, 0, 0, 0, 30 },     { 999, 3, 0, 0, 0, 30 },     { 0, 2, 0, 0, 0, 0 },
        { 59999, 1, 0, 0, 59, 24 },  { 40, 2, 0, 0, 0, 1 },       { 7200000, 4, 2, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        TSmpte t;
        MillisecondsToSmpte (c.ms, c.type, t);
        EXPECT_EQ (t.hours, c.h) << c.ms;
        EXPECT_EQ (t.minutes, c.m) << c.ms;
        EXPECT_EQ (t.seconds, c.s) << c.ms;
        EXPECT_EQ (t.frames, c.f) << c.ms << " type " << c.type;
    }
}

TEST (TextFunctions, NumbersTable)
{
    char b[32];
    EXPECT_STREQ (IntToCString (0, b), "0");
    EXPECT_STREQ (IntToCString (-42, b), "-42");
    EXPECT_STREQ (IntToCString (2147483647, b), "2147483647");
    // The lowest int has no positive counterpart in an int, so its digits cannot come from simple
    // negation. It is spelled as a subtraction because 2147483648 is not an int literal.
    EXPECT_STREQ (IntToCString (-2147483647 - 1, b), "-2147483648");
    // Appending starts at the terminator, so the buffer must already hold a text.
    std::strcpy (b, "bar ");
    EXPECT_STREQ (AppendIntToCString (b, 17), "bar 17");
    // The last two digits follow the point and are padded with a zero: 5 gives "0.05".
    EXPECT_STREQ (FormatHundredths (1250, b), "12.50");
    EXPECT_STREQ (FormatHundredths (5, b), "0.05");
    EXPECT_STREQ (FormatHundredths (10000, b), "100.00");
    EXPECT_STREQ (FormatHundredths (99, b), "0.99");
}

TEST (TextFunctions, NameEqualsAndModifiers)
{
    // A null name counts as an empty one.
    EXPECT_TRUE (NameEquals (nullptr, ""));
    EXPECT_FALSE (NameEquals (nullptr, "a"));
    EXPECT_TRUE (NameEquals ("Violin", "vIOLIN"));
    EXPECT_FALSE (NameEquals ("Violin", "Violins"));
    EXPECT_FALSE (NameEquals ("a", "b"));

    // The argument is a bit mask. Storing 1 | 4 turns on shift and alt and leaves ctrl off,
    // whatever the call before it stored.
    EXPECT_TRUE (StoreModifierKeys (2));
    EXPECT_FALSE (ModifierKeys().shift);
    EXPECT_FALSE (StoreModifierKeys (1 | 4));
    EXPECT_TRUE (ModifierKeys().shift);
    EXPECT_TRUE (ModifierKeys().alt);
    EXPECT_FALSE (ModifierKeys().ctrl);
}

TEST (TextFunctions, DateTexts)
{
    const juce::Time when (2026, 2, 5, 10, 30); // month is zero-based: 5 March 2026
    EXPECT_EQ (FormatDateText (1, when), "2026-03-05");
    EXPECT_EQ (FormatDateText (2, when), "3/5/2026");
    // Choice 0 is JUCE's own date text without the time, so it is compared with JUCE rather than
    // with a fixed string.
    EXPECT_EQ (FormatDateText (0, when), when.toString (true, false));
}

// Bytes from a file become text only as well-formed UTF-8; anything else is read one
// Latin-1 character a byte, so no malformed sequence reaches a string.
TEST (TextFunctions, TextFromBytesTable)
{
    struct Case
    {
        std::string bytes;
        juce::String text;
    };
    const Case cases[] = {
        { "", {} },
        { "C4", "C4" },
        { "Dvo\xc5\x99\xc3\xa1k", juce::String::fromUTF8 ("Dvo\xc5\x99\xc3\xa1k") },
        { "C1\xff\xfe", juce::String ("C1") + juce::String::charToString (0xff) + juce::String::charToString (0xfe) },
        { "t\xe0\x9c\x97", juce::String ("t") + juce::String::charToString (0xe0) + juce::String::charToString (0x9c)
                               + juce::String::charToString (0x97) }, // overlong
        { "caf\xe9", juce::String ("caf") + juce::String::charToString (0xe9) }, // Latin-1
    };
    for (const auto& c : cases)
    {
        const auto text = TextFromBytes (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, c.text) << c.bytes;
        EXPECT_TRUE (text.toUTF8().isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8())) << c.bytes;
    }
}

TEST (TextFunctions, ReadDecimalTable)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Blanks around the number and text after it are ignored. The fallback of -1.0 is returned
    // when no number starts the text or its value is out of range; no row holds a real -1, so the
    // two cannot be confused.
    const Case cases[] = {
        { "12.5", 12.5 },   { " 7.05 ", 7.05 }, { "+3", 3.0 },      { "-0.25", -0.25 }, { "1e-2", 0.01 },
        { ".5", 0.5 },      { "7 mm", 7.0 },    { "", -1.0 },       { "mm", -1.0 },     { "++1", -1.0 },
        { "1e999", -1.0 },  // beyond a double
        { "1e31111111111111111111111111111111111111111", -1.0 }, // an exponent past every integer
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (ReadDecimal (c.text, -1.0), c.value) << c.text;
}
