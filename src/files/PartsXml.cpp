// "ActiveParts": the document's bar-number settings and the settings of its extracted
// parts, with the defaults of a new part and the fonts that parts take from the score.

#include "files/PartsXml.h"
#include "model/PartInfo.h"
#include "util/Xml.h"
#include "settings/FontTable.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"

namespace kantorel
{

namespace
{
constexpr int kInstrumentFont = 18; // position of "instrumentFont" in a score-font set

// A missing attribute counts as 0, so callers cannot tell it from a stored 0. A number wider than
// 32 bits keeps its low 32 bits: 4294967297 comes out as 1.
int32_t IntOr0 (const XmlNode& e, const char* name)
{
    return (int32_t) (uint64_t) XmlNumberAttribute (e, juce::Identifier (name)).value_or (0);
}
// The value of absent is used only when the attribute is not there at all; one that is present but
// empty is still judged by XmlTextIsTrue. Leading blanks are dropped before the test.
bool FlagOr (const XmlNode& e, const char* name, bool absent)
{
    return e.hasAttribute (name) ? XmlTextIsTrue (e.getStringAttribute (name).trimStart()) : absent;
}

// The entries carry no index, so their order is what ties them to the array. All n are written,
// even those at zero, because leaving one out would move the later ones up by a place when
// ReadOffsets counts them.
void WriteOffsets (XmlOut& parent, const char* tag, const TPartTextPos* items, int n)
{
    auto& list = *parent.createNewChildElement (tag);
    for (int i = 0; i < n; ++i)
    {
        auto& o = *list.createNewChildElement ("offset");
        XmlSetNumber (o, "x", items[i].x);
        XmlSetNumber (o, "y", items[i].y);
        XmlSetFontAttribute (o, "font", items[i].font);
    }
}
// Matches entries to items by position and does not look at their tag names. With n = 4 and two
// entries in the list, items 0 and 1 are set and items 2 and 3 keep what they held; entries past n
// are ignored. An entry without "x" or "y" sets that coordinate to 0, not to its former value.
void ReadOffsets (const XmlNode& parent, const char* tag, TPartTextPos* items, int n)
{
    const auto* list = XmlFindChild (parent, tag);
    if (list == nullptr)
        return;
    int i = 0;
    for (auto* o = list->getFirstChildElement(); o != nullptr && i < n; o = o->getNextElement(), ++i)
    {
        items[i].x = IntOr0 (*o, "x");
        items[i].y = IntOr0 (*o, "y");
        XmlGetFontAttribute (*o, "font", items[i].font);
    }
}
} // namespace

// The assignment has to come first: it replaces the whole record, so it would wipe the spacing
// preset, the engraver defaults and the first track's unisonType if it came after them.
void TPartInfo::SetDefaults()
{
    *this = TPartInfo {};
    SetNoteSpacingPreset (noteSpacing, 1.0f, 0);
    SetEngraverDefaults (engraver);
    tracks[0].unisonType[0] = 1;
}

// Limits a name to kNameBytes - 1 bytes of UTF-8, counted in bytes and not in characters, so a
// name with accented letters holds fewer of them. Shorter names come back unchanged.
juce::String TPartInfo::CutName (const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    size_t n = std::strlen (utf8);
    if (n >= (size_t) kNameBytes)
    {
        n = kNameBytes - 1;
        // utf8[n] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut
        // would split a character, so n steps back to that character's lead byte and the whole
        // character goes. For a two-byte letter at kNameBytes - 2 and kNameBytes - 1, n moves back
        // once and the name ends just before the letter.
        while (n > 0 && (((unsigned char) utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    return juce::String::fromUTF8 (utf8, (int) n);
}

void TPartInfo::SetName (const juce::String& text)
{
    name = CutName (text);
}

// The attribute and element names here are the ones ReadPartRecord looks up, so a name changed in
// one must change in the other. The reader finds the sections by tag, so their order does not
// matter to it, but the order inside the offset lists and the track list does.
void CPartsXml::WritePartRecord (const TPartInfo& p, XmlOut& e)
{
    e.setAttribute ("name", p.name);
    XmlSetNumber (e, "fontType", p.fontType);
    WriteOffsets (e, "titleItems", p.titleItems, 4);
    WriteOffsets (e, "headerItems", p.headerItems, 4);
    WriteOffsets (e, "instrumentItems", p.instrumentItems, 2);
    auto& staff = *e.createNewChildElement ("staff");
    XmlSetFlag (staff, "leftEdge", p.leftEdge);
    XmlSetNumber (staff, "showClefs", p.showClefs);
    XmlSetNumber (staff, "showKeySigs", p.showKeySigs);
    XmlSetFlag (staff, "trackChords", p.trackChords);
    XmlSetNumber (staff, "size", p.size);
    auto& layout = *e.createNewChildElement ("layout");
    XmlSetFlag (layout, "multiRests", p.multiRests);
    XmlSetNumber (layout, "minMulti", p.minMulti);
    XmlSetNumber (layout, "maxMulti", p.maxMulti);
    XmlSetFlag (layout, "barsPerSystem", p.barsPerSystem);
    XmlSetFlag (layout, "barsEvenly", p.barsEvenly);
    // The file keeps one bars-per-system count: the largest.
    XmlSetNumber (layout, "maxBarsPerSystem", p.maxBarsPerSystem);
    XmlSetFlag (layout, "systemsPerPage", p.systemsPerPage);
    XmlSetNumber (layout, "minSystemsPerPage", p.minSystemsPerPage);
    XmlSetNumber (layout, "maxSystemsPerPage", p.maxSystemsPerPage);
    auto& page = *e.createNewChildElement ("page");
    XmlSetNumber (page, "width", p.width);
    XmlSetNumber (page, "height", p.height);
    XmlSetNumber (page, "topMargin", p.topMargin);
    XmlSetNumber (page, "bottomMargin", p.bottomMargin);
    XmlSetNumber (page, "leftMargin", p.leftMargin);
    XmlSetNumber (page, "rightMargin", p.rightMargin);
    XmlSetNumber (page, "marginType", p.marginType);
    XmlSetNumber (page, "scoreSize", p.scoreSize);
    XmlSetNumber (page, "viewPct", p.viewPct);
    XmlSetNumber (page, "textureIndex", p.textureIndex);
    XmlSetFlag (page, "landScape", p.landScape);
    WriteNoteSpacingXml (p.noteSpacing, *e.createNewChildElement ("noteSpacing"));
    WriteEngraverXml (p.engraver, *e.createNewChildElement ("engraver"));
    // ReadPartRecord checks only that "values" is there and does not read the eight zeros.
    const int32_t zeros[8] {};
    XmlSetIntList (*e.createNewChildElement ("voiceTable"), "values", zeros, 8);
    auto& tracks = *e.createNewChildElement ("tracks");
    // The clamp keeps the loop inside the fixed tables even if trackCount is negative or above
    // kMaxTracks.
    for (int i = 0; i < std::clamp (p.trackCount, 0, TPartInfo::kMaxTracks); ++i)
    {
        const auto& t = p.tracks[i];
        auto& te = *tracks.createNewChildElement ("track");
        if (p.trackNames[i].isNotEmpty())
            te.setAttribute ("name", p.trackNames[i]);
        XmlSetNumber (te, "trackId", t.trackId);
        XmlSetNumber (te, "splitVoices", t.splitVoices);
        XmlSetNumber (te, "divisiType", t.divisiType);
        XmlSetIntList (te, "unisonType", t.unisonType, 10);
        XmlSetIntList (te, "diviSelection", t.diviSelection, 8);
    }
}

// Overwrites a record that the caller has already filled, normally with SetDefaults. A missing
// "staff", "layout", "page" or "tracks" element leaves its fields as they were, but inside one
// that is present, an attribute read through IntOr0 or FlagOr falls to 0 or to the given flag
// value. An empty <staff/> therefore sets size to 0 instead of keeping the default.
void CPartsXml::ReadPartRecord (TPartInfo& p, const XmlNode& e)
{
    p.SetName (e.getStringAttribute ("name"));
    p.fontType = IntOr0 (e, "fontType");
    ReadOffsets (e, "titleItems", p.titleItems, 4);
    ReadOffsets (e, "headerItems", p.headerItems, 4);
    ReadOffsets (e, "instrumentItems", p.instrumentItems, 2);
    if (const auto* staff = XmlFindChild (e, "staff"))
    {
        // The one flag in this record that counts as true when it is missing.
        p.leftEdge = FlagOr (*staff, "leftEdge", true);
        p.showClefs = IntOr0 (*staff, "showClefs");
        p.showKeySigs = IntOr0 (*staff, "showKeySigs");
        p.trackChords = FlagOr (*staff, "trackChords", false);
        p.size = IntOr0 (*staff, "size");
    }
    if (const auto* layout = XmlFindChild (e, "layout"))
    {
        p.multiRests = FlagOr (*layout, "multiRests", false);
        p.barsPerSystem = FlagOr (*layout, "barsPerSystem", false);
        p.barsEvenly = FlagOr (*layout, "barsEvenly", false);
        p.systemsPerPage = FlagOr (*layout, "systemsPerPage", false);
        p.minMulti = IntOr0 (*layout, "minMulti");
        p.maxMulti = IntOr0 (*layout, "maxMulti");
        p.minSystemsPerPage = IntOr0 (*layout, "minSystemsPerPage");
        p.maxSystemsPerPage = IntOr0 (*layout, "maxSystemsPerPage");
        // The file holds a single count, so both limits take it: a part written with 3 to 5 bars
        // per system reads back as 5 to 5.
        p.minBarsPerSystem = p.maxBarsPerSystem = IntOr0 (*layout, "maxBarsPerSystem");
    }
    if (const auto* page = XmlFindChild (e, "page"))
    {
        p.width = IntOr0 (*page, "width");
        p.height = IntOr0 (*page, "height");
        p.scoreSize = IntOr0 (*page, "scoreSize");
        p.viewPct = IntOr0 (*page, "viewPct");
        p.textureIndex = IntOr0 (*page, "textureIndex");
        XmlReadField (*page, "topMargin", p.topMargin);
        XmlReadField (*page, "bottomMargin", p.bottomMargin);
        XmlReadField (*page, "leftMargin", p.leftMargin);
        XmlReadField (*page, "rightMargin", p.rightMargin);
        XmlReadField (*page, "marginType", p.marginType);
        p.landScape = FlagOr (*page, "landScape", false);
    }
    if (const auto* ns = XmlFindChild (e, "noteSpacing"))
        ReadNoteSpacingXml (p.noteSpacing, *ns);
    if (const auto* eng = XmlFindChild (e, "engraver"))
        ReadEngraverXml (p.engraver, *eng);
    // Looked up before the tracks because it changes how each of them is read: if the attribute
    // exists, whatever its numbers, the first unisonType entry of every track read becomes 1.
    const auto* voiceTable = XmlFindChild (e, "voiceTable");
    const bool hasValues = voiceTable != nullptr && voiceTable->hasAttribute ("values");
    if (const auto* tracks = XmlFindChild (e, "tracks"))
    {
        // Counting starts again at 0, so the tracks read replace the earlier ones from the front.
        // Children past kMaxTracks are dropped, which keeps both arrays within bounds.
        p.trackCount = 0;
        for (auto* te = tracks->getFirstChildElement(); te != nullptr && p.trackCount < TPartInfo::kMaxTracks;
             te = te->getNextElement())
        {
            // The name must be stored before trackCount goes up on the next line, so that the name
            // and the track share one index. A track without a name gets an empty one, which
            // clears any name left in that slot.
            p.trackNames[p.trackCount] = TPartInfo::CutName (te->getStringAttribute ("name"));
            auto& t = p.tracks[p.trackCount++];
            t.trackId = IntOr0 (*te, "trackId");
            t.splitVoices = IntOr0 (*te, "splitVoices");
            t.divisiType = IntOr0 (*te, "divisiType");
            XmlGetIntList (*te, "unisonType", t.unisonType, 10);
            // Has to follow the reading of the list, or the stored first entry would replace the
            // 1.
            if (hasValues)
                t.unisonType[0] = 1;
            XmlGetIntList (*te, "diviSelection", t.diviSelection, 8);
        }
    }
}

void CPartsXml::WritePartList (std::span<const TPartInfo> list, XmlOut& element)
{
    for (const auto& p : list)
        WritePartRecord (p, *element.createNewChildElement ("part"));
}

// Appends to the list without clearing it. Children with another tag are passed over, which lets
// ReadActiveParts hand in the element that also holds "barNumber".
void CPartsXml::ReadPartList (std::vector<TPartInfo>& list, const XmlNode& element)
{
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (child->getTagName().equalsIgnoreCase ("part"))
        {
            TPartInfo p;
            // Gives the sections that are missing from the file the values of a new part.
            p.SetDefaults();
            ReadPartRecord (p, *child);
            list.push_back (std::move (p));
        }
}

void CPartsXml::WriteActiveParts (const CScore& score, XmlOut& parent)
{
    // Without a part list the element is left out altogether, and the bar-number settings with it.
    if (! score.HasPartList())
        return;
    auto& e = *parent.createNewChildElement ("ActiveParts");
    auto& bn = *e.createNewChildElement ("barNumber");
    const auto& b = score.GetBarNumberSettings();
    XmlSetFontAttribute (bn, "font", b.font);
    // Flags are written only when set; ReadActiveParts takes a missing one as false, so the value
    // survives.
    if (b.always)
        XmlSetFlag (bn, "always", true);
    if (b.showAtStart)
        XmlSetFlag (bn, "showAtStart", true);
    if (b.showEnclosure)
        XmlSetFlag (bn, "showEnclosure", true);
    const std::pair<const char*, int32_t> values[] = {
        { "type", b.type }, { "interval", b.interval }, { "hOffset", b.hOffset }, { "vOffset", b.vOffset }
    };
    for (const auto& [name, v] : values)
        if (v != 0)
            XmlSetNumber (bn, name, v);
    WritePartList (score.GetParts(), e);
}

void CPartsXml::ReadActiveParts (CScore& score, const XmlNode& parent)
{
    if (const auto* e = XmlFindChild (parent, "ActiveParts"))
    {
        if (const auto* bn = XmlFindChild (*e, "barNumber"))
        {
            // Works on a copy and hands it back in one call once every field has been read.
            auto b = score.GetBarNumberSettings();
            XmlGetFontAttribute (*bn, "font", b.font);
            b.always = FlagOr (*bn, "always", false);
            b.showAtStart = FlagOr (*bn, "showAtStart", false);
            b.showEnclosure = FlagOr (*bn, "showEnclosure", false);
            XmlReadField (*bn, "type", b.type);
            XmlReadField (*bn, "interval", b.interval);
            XmlReadField (*bn, "hOffset", b.hOffset);
            XmlReadField (*bn, "vOffset", b.vOffset);
            score.SetBarNumberSettings (b);
        }
        std::vector<TPartInfo> list;
        ReadPartList (list, *e);
        // Replaces the score's list even when no part was found in the element.
        score.SetPartList (std::move (list));
    }
    // Reached without an "ActiveParts" element too, so a part list the score already has also gets
    // its missing fonts filled in.
    if (! score.HasPartList())
        return;
    // Fonts the parts do not give come from the score.
    const auto& instrumentFont = score.GetScoreFont (kInstrumentFont);
    // A font size of 0 marks a font that was not given. Such an item takes the score's whole font,
    // not just its size; an item with a size of its own, say 12, is left alone. This must come
    // after SetPartList, since it changes the parts held by the score.
    for (auto& p : score.GetParts())
    {
        for (int j = 0; j < 4; ++j)
            if (p.titleItems[j].font.size == 0)
                p.titleItems[j].font = score.GetTitleBlock (j).fonts[j];
        for (int j = 0; j < 4; ++j)
            if (p.headerItems[j].font.size == 0)
                p.headerItems[j].font = score.GetHeaderItem (j).font;
        for (auto& item : p.instrumentItems)
            if (item.font.size == 0)
                item.font = instrumentFont;
    }
}
} // namespace kantorel
