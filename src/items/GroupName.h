#pragma once
// Staff-group names: a name for a range of tracks at the start of each system, a full
// name for the first system and an abbreviation for the others, each with its offsets.
// The document keeps a list of these ("GroupNames" with one "GroupName" child each).

#include "util/Xml.h"
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kantorel
{
struct TGroupName
{
    int32_t topTrack = 0;
    int32_t bottomTrack = 0;
    int32_t nameHOffset = 0;
    int32_t nameVOffset = 0;
    int32_t abbrHOffset = 0;
    int32_t abbrVOffset = 0;
    juce::String name;
    juce::String abbr;

    bool operator== (const TGroupName&) const = default;
};

// The record's attributes on the element: "topTrack", "bottomTrack" always; the four
// offsets only when not 0; "name" and "abbr" always.
void WriteGroupNameXml (const TGroupName& record, XmlOut& element);
// Reads every attribute present; absent ones keep the record's value.
void ReadGroupNameXml (TGroupName& record, const XmlNode& element);

// The document's list: "GroupNames" with "numItems" and one "GroupName" per record
// (nothing for an empty list), and back: every child, whatever its tag, into a fresh
// record; "numItems" is not trusted beyond the children present.
XmlTreePtr WriteGroupNamesXml (const std::vector<TGroupName>& list);
std::vector<TGroupName> ReadGroupNamesXml (const XmlNode& element);
} // namespace kantorel
