#pragma once
// The font descriptor that items and model objects store: a family index into the
// application font table, a size in points and style bits (1 bold, 2 italic, 4
// underlined). Its text form in XML attributes is "family,size,style".

#include "util/Xml.h"
#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
#pragma pack(push, 2)
struct TFontDesc
{
    int16_t family;
    int16_t size;
    uint8_t style;
    uint8_t unused;

    static constexpr uint8_t kBold = 1;
    static constexpr uint8_t kItalic = 2;
    static constexpr uint8_t kUnderlined = 4;

    // The attribute text: family name, size and style separated by commas.
    void WriteXml (XmlOut& element, const juce::Identifier& name) const;
    // An absent or empty attribute leaves the descriptor unchanged; a family that is not
    // in the font table reads as the default text font's family.
    void ReadXml (const XmlNode& element, const juce::Identifier& name);
    // Sizes of files older than version 5.0: size * 0.7 + 0.5, truncated.
    void ScaleOldSize();
};
#pragma pack(pop)
static_assert (sizeof (TFontDesc) == 6);

// The font table of a file, through which stored family indices are mapped.
struct TFontStorage;
} // namespace kantorel
