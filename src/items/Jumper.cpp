#include "items/Jumper.h"

#include "items/XmlAttr.h"

namespace kantorel
{
void CJumper::WriteXml (juce::XmlElement& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("kind", kind);
    e.setAttribute ("passCount", passCount);
    e.setAttribute ("passMask", passMask);
    if (target != 0)
        e.setAttribute ("target", target);
    e.setAttribute ("barCount", barCount);
}

void CJumper::ReadXml (const juce::XmlElement& e)
{
    CBarItem::ReadXml (e);
    kind = (uint8_t) XmlGetInt (e, "kind", kind, 0, 255);
    passCount = (uint8_t) XmlGetInt (e, "passCount", passCount, 0, 255);
    passMask = (uint16_t) XmlGetInt (e, "passMask", passMask, 0, 65535);
    target = (int16_t) XmlGetInt (e, "target", 0, -32768, 32767);
    barCount = (int16_t) XmlGetInt (e, "barCount", barCount, 1, 1024);
}
} // namespace kantorel
