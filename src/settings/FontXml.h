#pragma once
// A font descriptor as one XML attribute: "family,size,style".

#include "settings/FontTable.h"
#include "util/Xml.h"

namespace kantorel
{
// The family name is empty for an index outside the font table.
void XmlSetItemFontAttribute (XmlOut& element, XmlName name, const TFontDesc& descriptor);
// A missing or empty attribute leaves the descriptor unchanged; an unknown family gives
// the default text font's family; missing parts read as 0; size and style keep the low
// bits of their fields.
void XmlGetItemFontAttribute (const XmlNode& element, XmlName name, TFontDesc& descriptor);
} // namespace kantorel
