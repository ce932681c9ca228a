/*
 * Moves staff-group name records to and from XML, one at a time or as a whole list, with the list
 * functions calling the single-record ones for each entry.
 */
#include "items/GroupName.h"

#include "util/Xml.h"

namespace kantorel
{
void WriteGroupNameXml (const TGroupName& r, XmlOut& e)
{
    e.setAttribute ("topTrack", r.topTrack);
    e.setAttribute ("bottomTrack", r.bottomTrack);
    const std::pair<const char*, int32_t> offsets[] = {{"nameHOffset", r.nameHOffset},
                                                       {"nameVOffset", r.nameVOffset},
                                                       {"abbrHOffset", r.abbrHOffset},
                                                       {"abbrVOffset", r.abbrVOffset}};
    // A zero offset leaves no attribute behind, so it reads back as 0 only when the receiving
    // record starts out with zero offsets.
    for (const auto& [name, value] : offsets)
        if (value != 0)
            e.setAttribute (name, value);
    e.setAttribute ("name", r.name);
    e.setAttribute ("abbr", r.abbr);
}

void ReadGroupNameXml (TGroupName& r, const XmlNode& e)
{
    // The full int32_t range is passed, so track numbers and offsets get no narrower limit here;
    // the order of topTrack and bottomTrack is not checked either.
    XmlReadNumber (e, "topTrack", r.topTrack, INT32_MIN, INT32_MAX);
    XmlReadNumber (e, "bottomTrack", r.bottomTrack, INT32_MIN, INT32_MAX);
    XmlReadNumber (e, "nameHOffset", r.nameHOffset, INT32_MIN, INT32_MAX);
    XmlReadNumber (e, "nameVOffset", r.nameVOffset, INT32_MIN, INT32_MAX);
    XmlReadNumber (e, "abbrHOffset", r.abbrHOffset, INT32_MIN, INT32_MAX);
    XmlReadNumber (e, "abbrVOffset", r.abbrVOffset, INT32_MIN, INT32_MAX);
    if (e.hasAttribute ("name"))
        r.name = e.getStringAttribute ("name");
    if (e.hasAttribute ("abbr"))
        r.abbr = e.getStringAttribute ("abbr");
}

XmlTreePtr WriteGroupNamesXml (const std::vector<TGroupName>& list)
{
    // Callers have to expect a null result, which stands for an empty list.
    if (list.empty())
        return nullptr;
    auto e = XmlTree::Make ("GroupNames");
    e->setAttribute ("numItems", (int) list.size());
    XmlTreeOut out (*e);
    for (const auto& r : list)
        WriteGroupNameXml (r, *out.createNewChildElement ("GroupName"));
    return e;
}

std::vector<TGroupName> ReadGroupNamesXml (const XmlNode& e)
{
    std::vector<TGroupName> list;
    for (const auto* child : e.getChildIterator())
    {
        // Declared inside the loop so that attributes absent from one child get the defaults and
        // not the values of the child before.
        TGroupName r;
        ReadGroupNameXml (r, *child);
        list.push_back (std::move (r));
    }
    return list;
}
} // namespace kantorel
