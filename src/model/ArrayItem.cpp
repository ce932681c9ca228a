#include "model/ArrayItem.h"

#include "util/Xml.h"

namespace kantorel
{
void CArrayItem::WriteXml (XmlOut& e) const
{
    e.setAttribute ("number", index);
    e.setAttribute ("length", head.size - 8);
    e.setAttribute ("status", head.type);
    if (head.scalePct != 0)
        e.setAttribute ("scalePct", head.scalePct);
}

void CArrayItem::ReadXml (const XmlNode& e)
{
    int64_t number = 0;
    if (e.hasAttribute ("number") && ParseInteger (e.getStringAttribute ("number"), number) && number >= 0 &&
        number <= INT16_MAX)
        index = (int16_t) number;
    if (e.hasAttribute ("scalePct"))
        head.scalePct = (uint8_t) XmlGetInt (e, "scalePct", head.scalePct, 0, 255);
}
} // namespace kantorel
