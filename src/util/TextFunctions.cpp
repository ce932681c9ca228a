/*
 * Converts bytes, numbers, dates and times to text and reads decimal numbers back, working on
 * plain C buffers as well as juce::String. The buffer writers build on IntToCString:
 * AppendIntToCString and FormatHundredths let it write digits and terminator and go on from there,
 * so the caller's buffer must hold the whole result. The modifier keys are the one state kept
 * between calls; StoreModifierKeys overwrites it and ModifierKeys hands out a reference to it.
 */
#include "util/TextFunctions.h"
#include "util/Xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace kantorel
{
juce::String TextFromBytes (const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    if (IsValidUtf8 (data, size))
        return juce::String::fromUTF8 (data, (int) std::min<size_t> (size, (size_t) std::numeric_limits<int>::max()));
    juce::String text;
    text.preallocateBytes (size * 2);
    // Going through unsigned char keeps the byte 0xE9 at U+00E9; a signed char would widen to a
    // negative value.
    for (size_t i = 0; i < size; ++i)
        text += (juce::juce_wchar) (unsigned char) data[i];
    return text;
}

int Latin1ToUtf8 (char* text, int len)
{
    if (text == nullptr || len <= 0)
        return 0;
    // The result is built apart from text because it can grow: 0xE9 becomes 0xC3 0xA9, and writing
    // in place would overrun bytes not yet read.
    std::vector<unsigned char> out;
    out.reserve (kLatin1WorkSize);
    for (auto* p = reinterpret_cast<const unsigned char*> (text); *p != 0; ++p)
    {
        const unsigned char b = *p;
        if (out.size() + 3 > (size_t) kLatin1WorkSize)
            break; // the work buffer's bound: keep whole characters and room for the terminator
        if (b < 0x80)
            out.push_back (b);
        else if (b == 0xA0 || b == 0x96)
        {
            out.push_back (0xC2);
            out.push_back (0xA0);
        }
        else
        {
            out.push_back ((unsigned char) (0xC0 | (b >> 6)));
            out.push_back ((unsigned char) (0x80 | (b & 0x3F)));
        }
    }
    size_t keep = out.size();
    if (keep + 1 > (size_t) len)
    {
        // Cut to len - 1 bytes, not inside a two-byte character.
        keep = (size_t) len - 1;
        // With len 2, the converted "é" leaves no room for the terminator: keep starts at 1,
        // out[1] is the continuation byte 0xA9, so keep drops to 0 and the text becomes empty.
        while (keep > 0 && (out[keep] & 0xC0) == 0x80)
            --keep;
    }
    std::memcpy (text, out.data(), keep);
    text[keep] = 0;
    return (int) keep + 1;
}

juce::String FormatDateText (int format) { return FormatDateText (format, juce::Time::getCurrentTime()); }

juce::String FormatDateText (int format, const juce::Time& when)
{
    if (format == 0)
        return when.toString (true, false);
    // JUCE counts months from 0.
    const int year = when.getYear(), month = when.getMonth() + 1, day = when.getDayOfMonth();
    if (format == 1)
        return juce::String (year) + "-" + juce::String (month).paddedLeft ('0', 2) + "-"
               + juce::String (day).paddedLeft ('0', 2);
    return juce::String (month) + "/" + juce::String (day) + "/" + juce::String (year);
}

juce::String FormatTimeText() { return juce::Time::getCurrentTime().toString (false, true); }

void MillisecondsToSmpte (int32_t ms, int type, TSmpte& out)
{
    if (ms < 0)
        ms = 0;
    out.hours = ms / 3600000;
    int32_t rest = ms % 3600000;
    out.minutes = rest / 60000;
    rest %= 60000;
    out.seconds = rest / 1000;
    // The part below one second, 0 to 999. Adding 499 before the division rounds to the nearest
    // frame, halves going down: 500 ms at 25 frames gives 12999 / 1000 = 12.
    const int32_t r = rest % 1000;
    switch (type)
    {
        case 0: out.frames = (r * 24 + 499) / 1001; break;
        case 1: out.frames = (r * 24 + 499) / 1000; break;
        case 2: out.frames = (r * 25 + 499) / 1000; break;
        default: out.frames = (r * 30 + 499) / 1000; break; // 3 (29.97) is counted like 30
    }
}

char* IntToCString (int32_t value, char* buffer)
{
    char digits[12];
    int n = 0;
    // Work in 64 bits so that the most negative value has a magnitude.
    int64_t v = value;
    const bool negative = v < 0;
    if (negative)
        v = -v;
    // Digits come out lowest first and are copied backwards below; the loop runs at least once so
    // that 0 gives "0".
    do
    {
        digits[n++] = (char) ('0' + (int) (v % 10));
        v /= 10;
    } while (v != 0);
    int i = 0;
    if (negative)
        buffer[i++] = '-';
    while (n > 0)
        buffer[i++] = digits[--n];
    buffer[i] = 0;
    return buffer;
}

char* AppendIntToCString (char* buffer, int32_t value)
{
    IntToCString (value, buffer + std::strlen (buffer));
    return buffer;
}

char* FormatHundredths (int32_t value, char* buffer)
{
    if (value < 0)
        value = 0;
    IntToCString (value / 100, buffer);
    auto n = std::strlen (buffer);
    buffer[n] = '.';
    // For 1205, "12" and the point are there already; 5 / 10 = 0 and 1205 % 10 = 5 complete
    // "12.05".
    buffer[n + 1] = (char) ('0' + (value % 100) / 10);
    buffer[n + 2] = (char) ('0' + value % 10);
    buffer[n + 3] = 0;
    return buffer;
}

bool NameEquals (const char* a, const char* b)
{
    if (a == nullptr)
        return b == nullptr || *b == 0;
    if (b == nullptr)
        return *a == 0;
    for (;; ++a, ++b)
    {
        auto ca = (unsigned char) *a, cb = (unsigned char) *b;
        if (ca >= 'A' && ca <= 'Z')
            ca = (unsigned char) (ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = (unsigned char) (cb - 'A' + 'a');
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

ModifierKeyState& ModifierKeys()
{
    static ModifierKeyState state;
    return state;
}

bool StoreModifierKeys (int flags)
{
    auto& m = ModifierKeys();
    m.shift = (flags & 1) != 0;
    m.ctrl = (flags & 2) != 0;
    m.alt = (flags & 4) != 0;
    return m.ctrl;
}

void WaitMilliseconds (int ms)
{
    if (ms > 0)
        juce::Time::waitForMillisecondCounter (juce::Time::getMillisecondCounter() + (juce::uint32) ms);
}
double ReadDecimal (const juce::String& text, double fallback)
{
    const auto utf8 = text.trim().toStdString();
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    // std::from_chars accepts a minus sign but no plus sign.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars (begin, end, value);
    // from_chars also reads "inf" and "nan" without an error, hence the finite test.
    return result.ec == std::errc() && std::isfinite (value) ? value : fallback;
}

} // namespace kantorel
