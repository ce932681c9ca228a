/*
 * Converts single XML attributes to and from numbers, flags, font descriptors and integer lists.
 * Every number read here passes through XmlLeadingNumber, so all readers ignore text after the
 * digits and saturate at 64 bits before narrowing to their own width. A missing attribute leaves a
 * flag or font descriptor untouched, whereas the list readers zero their array first. Nothing is
 * kept between calls.
 */
#include "settings/XmlCodecs.h"

#include <limits>

namespace kantorel
{
int64_t XmlLeadingNumber (juce::StringRef text)
{
    auto p = text.text;
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    uint64_t magnitude = 0;
    const uint64_t limit = (uint64_t) std::numeric_limits<int64_t>::max();
    while (p.isDigit())
    {
        const auto digit = (uint64_t) (*p - '0');
        // The test comes before the multiplication, so the product cannot wrap. After
        // 922337203685477580 a digit 7 still fits exactly, but with 8 the bound is
        // 922337203685477579 and the value becomes limit + 1. That marker exceeds the bound for
        // every further digit, so it sticks.
        magnitude = magnitude > (limit - digit) / 10 ? limit + 1 : magnitude * 10 + digit;
        ++p;
    }
    // A text of exactly -9223372036854775808 also ends here, and the minimum is its correct value.
    if (magnitude > limit)
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return negative ? -(int64_t) magnitude : (int64_t) magnitude;
}

int XmlLeadingInt (juce::StringRef text)
{
    constexpr int64_t limit = std::numeric_limits<int>::max();
    // The range is symmetric, so "-2147483648" gives -2147483647 and negating a result cannot
    // overflow.
    return (int) juce::jlimit<int64_t> (-limit, limit, XmlLeadingNumber (text));
}

bool XmlTextIsTrue (juce::StringRef text)
{
    // Only the first character counts and blanks are not skipped: "10" is true, while " 1" and an
    // empty text are false.
    const auto c = *text.text;
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

std::optional<int64_t> XmlNumberAttribute (const juce::XmlElement& element, const juce::Identifier& name)
{
    // Tells a missing attribute from one that is present without a number, which reads as 0.
    if (!element.hasAttribute (name.toString()))
        return std::nullopt;
    return XmlLeadingNumber (element.getStringAttribute (name));
}

bool XmlReadFlag (const juce::XmlElement& element, const juce::Identifier& name, bool& target)
{
    if (!element.hasAttribute (name.toString()))
        return false;
    // A present attribute always sets the target; an empty or unknown text makes it false.
    target = XmlTextIsTrue (element.getStringAttribute (name));
    return true;
}

juce::XmlElement* XmlFindChild (const juce::XmlElement& element, juce::StringRef tag)
{
    // Looks at direct children only, and the child returned still belongs to the element.
    for (auto* child : element.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

void XmlSetItemFontAttribute (juce::XmlElement& element, const juce::Identifier& name, const TFontDesc& d)
{
    element.setAttribute (name, GetFontFamilyName (d.family) + "," + juce::String ((int) d.size) + ","
                                    + juce::String ((unsigned) d.style));
}

void XmlGetItemFontAttribute (const juce::XmlElement& element, const juce::Identifier& name, TFontDesc& d)
{
    const auto text = element.getStringAttribute (name);
    if (text.isEmpty())
        return;
    const int first = text.indexOfChar (',');
    const auto family = first < 0 ? text : text.substring (0, first);
    d.family = (int16_t) FindFontFamily (family, true);
    // Cleared before the parts are parsed, so "Serif,12" gives style 0 and not the descriptor's
    // earlier style.
    d.size = 0;
    d.style = 0;
    if (first < 0)
        return;
    const auto rest = text.substring (first + 1);
    const int second = rest.indexOfChar (',');
    d.size = (int16_t) XmlLeadingNumber (second < 0 ? rest : rest.substring (0, second));
    if (second < 0)
        return;
    auto styleText = rest.substring (second + 1);
    if (const int third = styleText.indexOfChar (','); third >= 0)
        styleText = styleText.substring (0, third);
    // Narrowing keeps the low bits: a style of 300 is stored as 44.
    d.style = (uint8_t) XmlLeadingNumber (styleText);
}

namespace
{
template <typename T>
void setList (juce::XmlElement& element, const juce::Identifier& name, const T* values, int count)
{
    // Returns without touching the element, so an attribute already there keeps its value.
    if (count <= 0 || values == nullptr)
        return;
    juce::String text;
    // Four bytes per value is only a starting capacity; longer numbers make the string grow.
    text.preallocateBytes ((size_t) count * 4);
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text << ',';
        text << juce::String ((int64_t) values[i]);
    }
    element.setAttribute (name, text);
}

template <typename T>
void getList (const juce::XmlElement& element, const juce::Identifier& name, T* values, int count)
{
    if (count <= 0 || values == nullptr)
        return;
    // Zeroing first covers a missing attribute and a list shorter than count. Read into four
    // bytes, "5,,300" gives 5, 0, 44, 0.
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    auto rest = element.getStringAttribute (name);
    for (int i = 0; i < count && rest.isNotEmpty(); ++i)
    {
        const int comma = rest.indexOfChar (',');
        // Stored in the element's width: the low bits, as a cast through uint64 gives.
        values[i] = (T) (uint64_t) XmlLeadingNumber (comma < 0 ? rest : rest.substring (0, comma));
        rest = comma < 0 ? juce::String() : rest.substring (comma + 1);
    }
}
} // namespace

// The templates are local to this source, so these fixed-width functions are how other sources
// reach them.
void XmlSetIntList (juce::XmlElement& e, const juce::Identifier& n, const int32_t* v, int c) { setList (e, n, v, c); }
void XmlSetByteList (juce::XmlElement& e, const juce::Identifier& n, const uint8_t* v, int c) { setList (e, n, v, c); }
void XmlSetShortList (juce::XmlElement& e, const juce::Identifier& n, const int16_t* v, int c) { setList (e, n, v, c); }
void XmlGetIntList (const juce::XmlElement& e, const juce::Identifier& n, int32_t* v, int c) { getList (e, n, v, c); }
void XmlGetByteList (const juce::XmlElement& e, const juce::Identifier& n, uint8_t* v, int c) { getList (e, n, v, c); }
void XmlGetShortList (const juce::XmlElement& e, const juce::Identifier& n, int16_t* v, int c) { getList (e, n, v, c); }
} // namespace kantorel
