#pragma once
// Small shared text, number and time functions: 8-bit text of older files to UTF-8, date
// and time texts, SMPTE time code, numbers into character buffers, name comparison, the
// modifier-key flags and a short wait. Message thread only.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace kantorel
{
// The decimal number at the start of a text (spaces around it and one leading "+"
// allowed, as in "12.5", "-3", "1e-2", "7 mm"), or the fallback when the text starts with
// none or it lies beyond a double. Unlike the framework's reader it never overflows on
// long exponents of outside input.
double ReadDecimal (const juce::String& text, double fallback = 0.0);

// Size of the work buffer Latin1ToUtf8 converts in.
constexpr int kLatin1WorkSize = 8196;

// Converts a zero-terminated Latin-1 text to UTF-8 in place (0xA0 and 0x96 become the
// no-break space). When the converted text with its terminator does not fit in len bytes,
// at most len - 1 bytes are kept, cut at a character boundary, and a terminator follows.
// Returns the number of bytes written back, the terminator included; 0 for len <= 0.
int Latin1ToUtf8 (char* text, int len);

// The text of bytes read from a file: UTF-8 when they are well-formed UTF-8, else each
// byte one Latin-1 character, so that no malformed sequence reaches a string.
juce::String TextFromBytes (const char* data, size_t size);

// 0: the framework's date text; 1: YYYY-MM-DD; other: M/D/YYYY (no leading zeros).
juce::String FormatDateText (int format);
juce::String FormatDateText (int format, const juce::Time& when);
// The current time of day as the framework's time text.
juce::String FormatTimeText();

struct TSmpte
{
    int32_t hours = 0, minutes = 0, seconds = 0, frames = 0;
};
// Frame-rate types: 0 23.976, 1 24, 2 25, 3 29.97 (counted like 30), other 30.
void MillisecondsToSmpte (int32_t milliseconds, int type, TSmpte& out);

// Decimal text of value with its terminator (11 bytes hold any value); returns buffer.
char* IntToCString (int32_t value, char* buffer);
// Appends the decimal text of value; returns buffer.
char* AppendIntToCString (char* buffer, int32_t value);
// v / 100, ".", two digits of v % 100 (1250 -> "12.50"); returns buffer.
char* FormatHundredths (int32_t value, char* buffer);

// Null a: true exactly when b is empty; else equal ignoring ASCII case.
bool NameEquals (const char* a, const char* b);

struct ModifierKeyState
{
    bool shift = false, alt = false, ctrl = false;
    void Reset() { *this = {}; }
};
ModifierKeyState& ModifierKeys();
// Stores bit 0 Shift, bit 1 Ctrl/Command, bit 2 Alt; returns Ctrl.
bool StoreModifierKeys (int flags);

// Returns when the millisecond counter has advanced by ms.
void WaitMilliseconds (int ms);
} // namespace kantorel
