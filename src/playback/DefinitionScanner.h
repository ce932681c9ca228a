#pragma once
// The tag scanner of the instrument-definition documents. The documents are XML-like
// text read tag by tag with these rules, not with an XML parser: a tag runs from '<' to
// the first '>' outside double quotes and keeps at most 255 characters; names match as
// case-insensitive prefixes; an attribute is the first "name=" anywhere in the tag,
// followed by a double-quoted value.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace kantorel
{
struct TTagText
{
    static constexpr int kCapacity = 256; // 255 characters and the terminating zero
    char text[kCapacity] {};
    int length = 0;
    bool selfClosing = false;
};

// A read position in a document's bytes (which need not be zero-terminated).
struct TTagCursor
{
    const char* pos = nullptr;
    const char* end = nullptr;

    TTagCursor() = default;
    TTagCursor (const char* text, size_t size) : pos (text), end (text + size) {}
    bool AtEnd() const { return pos >= end; }
};

// Reads the next tag at the cursor; false at the end of the text (no tag then). A tag
// cut by the end of the text is still given. Comments ("<!" ...) are given as tags; the
// caller skips their body with SkipComment.
bool NextTag (TTagCursor& cursor, TTagText& tag);
// Skips the rest of a comment that was not closed by its own tag: to the first '>'
// that directly follows a '-'.
void SkipComment (TTagCursor& cursor);
// The tag begins with '<' followed by the expected text, compared case-insensitively
// over the expected text's length (a longer element name with that beginning matches).
// The expected text is given with its '<' or "</".
bool TagIs (const TTagText& tag, const char* expected);

// The value of the attribute, entities "&gt;", "&lt;" and "&amp;" decoded; false when
// absent (no "name=" in the tag, or no double quote right after the '=').
bool GetAttribute (const TTagText& tag, const char* name, juce::String& value);
// Leading decimal number of the value (optional sign; 0 when none), clamped to int32;
// the default when absent.
int GetIntAttribute (const TTagText& tag, const char* name, int defaultValue);
int16_t GetInt16Attribute (const TTagText& tag, const char* name, int16_t defaultValue);
int8_t GetInt8Attribute (const TTagText& tag, const char* name, int8_t defaultValue);
// A pitch by note name ("C#4", "Eb-1") in the middle-C mode, or a plain number; clamped
// to 0..127; the default when absent.
int GetPitchAttribute (const TTagText& tag, const char* name, int defaultValue, int middleC);
// "on", "yes", "1" true; "off", "no", "0" false (case-insensitive); anything else, and
// absence, the default.
bool GetBoolAttribute (const TTagText& tag, const char* name, bool defaultValue);
// "on"/"yes" 1, "off"/"no" 0; else the default.
int GetPortamentoAttribute (const TTagText& tag, const char* name, int defaultValue);

// The leading decimal number of a text (optional sign), clamped to int32; 0 when none.
int LeadingInt (const char* text);

// "treble" 0, "bass" 1, "alto" 2, "tenor" 3, "percussion" 11, else -1 (case-insensitive).
int ClefFromName (const juce::String& text);
} // namespace kantorel
