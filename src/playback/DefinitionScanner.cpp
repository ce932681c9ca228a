/*
 * Reads tags from marked-up text in one forward pass, without building a tree. NextTag copies the
 * next tag into a fixed buffer and moves the cursor behind it; TagIs and the attribute getters
 * then work on that copy alone, until the next call overwrites it. The typed getters all go
 * through GetAttribute and give the caller's default when the attribute is missing.
 */
#include "playback/DefinitionScanner.h"

#include "items/Pitch.h"
#include "util/TextFunctions.h"

#include <cstring>
#include <limits>

namespace kantorel
{
namespace
{
char Lower (char c) { return (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c; }

bool EqualsIgnoringCase (const juce::String& a, const char* b) { return a.equalsIgnoreCase (b); }
} // namespace

// The text keeps the opening '<' but not the closing '>', so names given to TagIs start with '<'.
// A tag cut off by the end of the input still gives true, with what was read.
bool NextTag (TTagCursor& cursor, TTagText& tag)
{
    tag.length = 0;
    tag.text[0] = 0;
    tag.selfClosing = false;
    while (cursor.pos < cursor.end && *cursor.pos != '<')
        ++cursor.pos;
    if (cursor.pos >= cursor.end)
        return false;
    bool inQuotes = false;
    char last = 0;
    while (cursor.pos < cursor.end)
    {
        const char c = *cursor.pos++;
        // A '>' inside double quotes belongs to a value: <a b="x>y"/> is read as one tag.
        if (c == '>' && ! inQuotes)
        {
            // The '-' covers a comment that closes at this very '>', as in <!-- x -->; it needs no
            // SkipComment.
            tag.selfClosing = last == '/' || last == '-';
            break;
        }
        if (c == '"')
            inQuotes = ! inQuotes;
        // Characters beyond the buffer are dropped, but reading goes on to the '>', so the cursor
        // still ends behind the tag. One place stays free for the closing zero.
        if (tag.length < TTagText::kCapacity - 1)
            tag.text[tag.length++] = c;
        last = c;
    }
    tag.text[tag.length] = 0;
    return true;
}

// Goes on from where NextTag stopped inside a comment: for <!-- <b> --> that is behind the '>' of
// <b>, and this reads on past "->". Quotes have no meaning here.
void SkipComment (TTagCursor& cursor)
{
    char last = 0;
    while (cursor.pos < cursor.end)
    {
        const char c = *cursor.pos++;
        if (c == '>' && last == '-')
            return;
        last = c;
    }
}

// A prefix test that ignores ASCII case: "<menu" also matches "<menuitem", so the longer name has
// to be tested first.
bool TagIs (const TTagText& tag, const char* expected)
{
    const int n = (int) std::strlen (expected);
    if (n > tag.length)
        return false;
    for (int i = 0; i < n; ++i)
        if (Lower (tag.text[i]) != Lower (expected[i]))
            return false;
    return true;
}

// The name is matched with its case and must stand directly before '=' and a double quote. On
// false, value is unchanged.
bool GetAttribute (const TTagText& tag, const char* name, juce::String& value)
{
    const size_t n = std::strlen (name);
    if (n == 0)
        return false;
    const char* text = tag.text;
    const char* end = tag.text + tag.length;
    const char* at = nullptr;
    for (const char* p = text; p + n + 1 <= end; ++p)
        if (std::memcmp (p, name, n) == 0 && p[n] == '=')
        {
            at = p + n + 1;
            break;
        }
    if (at == nullptr || at >= end || *at != '"')
        return false;
    ++at;
    std::string out;
    while (at < end && *at != '"')
    {
        // Each entity is decoded once and its result is not read again, so "&amp;lt;" gives
        // "&lt;". Other entities stay as written.
        if (*at == '&')
        {
            const auto rest = (size_t) (end - at);
            if (rest >= 4 && std::memcmp (at, "&gt;", 4) == 0)
            {
                out += '>';
                at += 4;
                continue;
            }
            if (rest >= 4 && std::memcmp (at, "&lt;", 4) == 0)
            {
                out += '<';
                at += 4;
                continue;
            }
            if (rest >= 5 && std::memcmp (at, "&amp;", 5) == 0)
            {
                out += '&';
                at += 5;
                continue;
            }
        }
        out += *at++;
    }
    value = TextFromBytes (out.data(), out.size());
    return true;
}

// Reads a sign and digits up to the first other character: "12abc" gives 12, and text without a
// leading number gives 0.
int LeadingInt (const char* text)
{
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    int64_t v = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Capping at 2147483648 at each digit keeps the product within 64 bits and still lets
        // -2147483648 through; the positive side is clamped to 2147483647 at the end.
        v = std::min<int64_t> (v * 10 + (*p - '0'), (int64_t) std::numeric_limits<int32_t>::max() + 1);
        ++p;
    }
    if (negative)
        v = -v;
    return (int) std::clamp<int64_t> (v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

int GetIntAttribute (const TTagText& tag, const char* name, int defaultValue)
{
    juce::String value;
    if (! GetAttribute (tag, name, value))
        return defaultValue;
    return LeadingInt (value.toRawUTF8());
}

int16_t GetInt16Attribute (const TTagText& tag, const char* name, int16_t defaultValue)
{
    // Clamped before the cast, so 40000 gives 32767 instead of wrapping to a negative number.
    return (int16_t) std::clamp (GetIntAttribute (tag, name, defaultValue), -32768, 32767);
}

int8_t GetInt8Attribute (const TTagText& tag, const char* name, int8_t defaultValue)
{
    return (int8_t) std::clamp (GetIntAttribute (tag, name, defaultValue), -128, 127);
}

int GetPitchAttribute (const TTagText& tag, const char* name, int defaultValue, int middleC)
{
    juce::String value;
    if (! GetAttribute (tag, name, value))
        return defaultValue;
    // Only a parsed pitch is clamped. The default goes back as given, so a caller can pass -1 to
    // recognise a missing attribute.
    return std::clamp (ParsePitchName (value, middleC), 0, 127);
}

bool GetBoolAttribute (const TTagText& tag, const char* name, bool defaultValue)
{
    juce::String value;
    if (! GetAttribute (tag, name, value))
        return defaultValue;
    if (EqualsIgnoringCase (value, "on") || EqualsIgnoringCase (value, "yes") || value == "1")
        return true;
    if (EqualsIgnoringCase (value, "off") || EqualsIgnoringCase (value, "no") || value == "0")
        return false;
    return defaultValue;
}

// Unlike GetBoolAttribute, this takes only the words: "1" and "0" give the default. The int result
// leaves room for a default that is neither on nor off.
int GetPortamentoAttribute (const TTagText& tag, const char* name, int defaultValue)
{
    juce::String value;
    if (! GetAttribute (tag, name, value))
        return defaultValue;
    if (EqualsIgnoringCase (value, "on") || EqualsIgnoringCase (value, "yes"))
        return 1;
    if (EqualsIgnoringCase (value, "off") || EqualsIgnoringCase (value, "no"))
        return 0;
    return defaultValue;
}

int ClefFromName (const juce::String& text)
{
    if (text.equalsIgnoreCase ("treble"))
        return 0;
    if (text.equalsIgnoreCase ("bass"))
        return 1;
    if (text.equalsIgnoreCase ("alto"))
        return 2;
    if (text.equalsIgnoreCase ("tenor"))
        return 3;
    if (text.equalsIgnoreCase ("percussion"))
        return 11;
    return -1;
}
} // namespace kantorel
