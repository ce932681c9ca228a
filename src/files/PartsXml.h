#pragma once
// The "ActiveParts" element of a score file: the document's bar-number settings and the
// records of its extracted parts, written from the score and read into it.

#include "model/PartInfo.h"
#include "util/Xml.h"

#include <span>
#include <vector>

namespace kantorel
{
class CScore;

class CPartsXml
{
public:
    static void WriteActiveParts (const CScore& score, XmlOut& parent);
    static void ReadActiveParts (CScore& score, const XmlNode& parent);
    static void WritePartRecord (const TPartInfo& part, XmlOut& element);
    static void ReadPartRecord (TPartInfo& part, const XmlNode& element);
    static void WritePartList (std::span<const TPartInfo> list, XmlOut& element);
    static void ReadPartList (std::vector<TPartInfo>& list, const XmlNode& element);
};
} // namespace kantorel
