/*
 * Lists the code points a font can draw, for bundled fonts through FreeType and for installed ones
 * through fontconfig's character sets. Both ways give a sorted list, which coversCodePoint depends
 * on for its binary search. Installed fonts are found by matchInstalledFont, whose result may
 * belong to another family than the one named: the code point list accepts that, while the metrics
 * reader refuses it.
 */
#include "platform/GlyphCoverage.h"

#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace kantorel::platform
{
std::vector<uint32_t> fontCodePoints (const void* data, size_t size)
{
    std::vector<uint32_t> points;
    if (data == nullptr || size == 0)
        return points;
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return points;
    FT_Face face = nullptr;
    // FreeType reads from the caller's bytes without copying them, so they must stay in place
    // until FT_Done_Face.
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0)
    {
        // A font without a Unicode character map leaves the list empty.
        if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) == 0)
        {
            FT_UInt index = 0;
            // FreeType reports the end of the map by a glyph index of 0, not by the character
            // code.
            for (FT_ULong c = FT_Get_First_Char (face, &index); index != 0; c = FT_Get_Next_Char (face, c, &index))
                if (c < 0xD800 || c > 0xDFFF)
                    points.push_back ((uint32_t) c);
        }
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    std::sort (points.begin(), points.end());
    return points;
}

std::vector<uint32_t> bundledFontCodePoints (const juce::String& family)
{
    const auto* font = findBundledFont (family);
    if (font == nullptr)
        return {};
    return fontCodePoints (font->data.getData(), font->data.getSize());
}

namespace
{
// fontconfig's best match for a family and style; nullptr when nothing matches. The caller
// destroys the pattern.
FcPattern* matchInstalledFont (const juce::String& family, bool bold, bool italic)
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return nullptr;
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
    FcPatternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger (pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig expects both substitutions before a match: first the configured aliases, then
    // defaults for whatever the pattern leaves open.
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch (nullptr, pattern, &result);
    FcPatternDestroy (pattern);
    return match;
}
} // namespace

std::vector<uint32_t> installedFontCodePoints (const juce::String& family, bool bold, bool italic)
{
    std::vector<uint32_t> points;
    FcPattern* match = matchInstalledFont (family, bold, italic);
    FcCharSet* set = nullptr;
    // The character set belongs to the match, so the match is destroyed only after the walk below.
    if (match != nullptr && FcPatternGetCharSet (match, FC_CHARSET, 0, &set) == FcResultMatch && set != nullptr)
    {
        FcChar32 map[FC_CHARSET_MAP_SIZE];
        FcChar32 next = 0;
        for (FcChar32 base = FcCharSetFirstPage (set, map, &next); base != FC_CHARSET_DONE;
             base = FcCharSetNextPage (set, map, &next))
            for (int word = 0; word < FC_CHARSET_MAP_SIZE; ++word)
                for (int bit = 0; bit < 32; ++bit)
                    if ((map[word] & (1u << bit)) != 0)
                    {
                        // A page covers 256 code points as 8 words of 32 bits. With base 0x100,
                        // word 2 and bit 5 the code point is 256 + 64 + 5 = 325, or 0x145.
                        const uint32_t c = base + (uint32_t) word * 32 + (uint32_t) bit;
                        if (c < 0xD800 || c > 0xDFFF)
                            points.push_back (c);
                    }
    }
    if (match != nullptr)
        FcPatternDestroy (match);
    std::sort (points.begin(), points.end());
    return points;
}

std::optional<OpenTypeMetrics> installedFontMetrics (const juce::String& family, bool bold, bool italic)
{
    // Asking for "Arial" where fontconfig answers with "Liberation Sans" gives nullopt, so a
    // caller never gets the measures of a substitute by mistake.
    FcPattern* match = matchInstalledFont (family, bold, italic);
    if (match == nullptr)
        return std::nullopt;
    FcChar8* path = nullptr;
    FcChar8* found = nullptr;
    std::optional<OpenTypeMetrics> metrics;
    // Only the family asked for: fontconfig substitutes another one for a family it lacks.
    if (FcPatternGetString (match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr
        && FcPatternGetString (match, FC_FAMILY, 0, &found) == FcResultMatch && found != nullptr
        && family.equalsIgnoreCase (juce::String::fromUTF8 (reinterpret_cast<const char*> (found))))
    {
        juce::MemoryBlock data;
        if (juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (path))).loadFileAsData (data))
            metrics = readOpenTypeMetrics (data.getData(), data.getSize());
    }
    // The path and family strings live inside the match, so it has to outlast both the comparison
    // and the file read.
    FcPatternDestroy (match);
    return metrics;
}

bool coversCodePoint (const std::vector<uint32_t>& codePoints, uint32_t c)
{
    // An unsorted list would give wrong answers here without any error.
    return std::binary_search (codePoints.begin(), codePoints.end(), c);
}
} // namespace kantorel::platform
