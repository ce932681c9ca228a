/*
 * Converts a font descriptor to one XML attribute and back, going through the font table so that
 * the stored text holds a family name and does not depend on the table's order.
 */
#include "settings/FontXml.h"

namespace kantorel
{
void XmlSetItemFontAttribute (XmlOut& element, XmlName name, const TFontDesc& d)
{
    element.setAttribute (name, GetFontFamilyName (d.family) + "," + juce::String ((int) d.size) + ","
                                    + juce::String ((unsigned) d.style));
}

void XmlGetItemFontAttribute (const XmlNode& element, XmlName name, TFontDesc& d)
{
    const auto text = element.getStringAttribute (name);
    if (text.isEmpty())
        return;
    const int first = text.indexOfChar (',');
    const auto family = first < 0 ? text : text.substring (0, first);
    d.family = (int16_t) FindFontFamily (family, true);
    // Size and style are cleared before the early returns below, so "Arial" alone gives size 0 and
    // style 0, and "Arial,12" gives size 12 and style 0.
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
    d.style = (uint8_t) XmlLeadingNumber (styleText);
}
} // namespace kantorel
