#include "platform/GlyphCoverage.h"

#include "platform/Fonts.h"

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
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0)
    {
        if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) == 0)
        {
            FT_UInt index = 0;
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

bool coversCodePoint (const std::vector<uint32_t>& codePoints, uint32_t c)
{
    return std::binary_search (codePoints.begin(), codePoints.end(), c);
}
} // namespace kantorel::platform
