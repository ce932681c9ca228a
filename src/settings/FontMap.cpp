/*
 * Moves a document's symbol substitutions to and from XML and library files, and maps the fonts of
 * older binary files to families of the current font table. The binary readers fill local objects
 * first, so the caller's table or map changes only after a complete read. The stored-font table
 * should be read before descriptors are resolved, since ResolveStoredFont looks up stored numbers
 * in it and may rename or add entries. Once a chunk reader here has found its chunk it returns
 * with that chunk still open, so ending it is up to the caller.
 */
#include "settings/FontMap.h"

#include "platform/AppFolders.h"
#include "settings/ChunkReader.h"
#include "settings/Library.h"
#include "settings/SettingsFiles.h"
#include "util/Xml.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
void WriteFontMapXml (const CFontMap& map, XmlOut& element)
{
    for (const auto& e : map.entries)
    {
        auto* c = element.createNewChildElement ("character");
        // The name is written rather than the index, because an index only has meaning for the
        // font table of the moment.
        c->setAttribute ("fontName", GetFontFamilyName (e.family));
        c->setAttribute ("symbol", (int) e.symbol);
        c->setAttribute ("fontSize", (int) e.fontSize);
        c->setAttribute ("fontChar", (int) e.fontChar);
        c->setAttribute ("xOffset", (int) e.xOffset);
        c->setAttribute ("yOffset", (int) e.yOffset);
    }
}

int ReadFontMapXml (CFontMap& map, const XmlNode& element)
{
    map.Clear();
    int i = 0;
    for (auto* c : element.getChildIterator())
    {
        TFontMapEntry e;
        const int family = FindFontFamily (c->getStringAttribute ("fontName"), false);
        e.family = (int16_t) (family >= 0 ? family : FontTable().musicFont.family);
        // Defaults are set before each read so that a missing attribute leaves them in place: the
        // third child without a symbol gets 34. Duplicate symbols are not merged; each child adds
        // an entry.
        e.symbol = (uint16_t) (32 + i);
        XmlReadNumber (*c, "symbol", e.symbol, 0, UINT16_MAX);
        e.fontSize = 24;
        XmlReadNumber (*c, "fontSize", e.fontSize, INT16_MIN, INT16_MAX);
        XmlReadNumber (*c, "fontChar", e.fontChar, INT16_MIN, INT16_MAX);
        XmlReadNumber (*c, "xOffset", e.xOffset, INT16_MIN, INT16_MAX);
        XmlReadNumber (*c, "yOffset", e.yOffset, INT16_MIN, INT16_MAX);
        map.Add (e);
        ++i;
    }
    return map.GetCount();
}

bool SaveFontMapFile (const CFontMap& map, const juce::File& file)
{
    XmlTree elementTree ("FontMap");
    auto& element = *elementTree.Root();
    XmlTreeOut out (element);
    WriteFontMapXml (map, out);
    return WriteSettingsXmlFile (element, file);
}

bool LoadFontMapFile (CFontMap& map, const juce::File& file)
{
    auto xml = ReadSettingsXmlFile (file, "FontMap");
    if (xml == nullptr)
        return false;
    ReadFontMapXml (map, *xml);
    return true;
}

void SaveFontMapAs (const CFontMap& map)
{
    auto file = ChooseSettingsFileToSave ("Save Font Map As", GetLibrarySaveFolder ("Font Map"));
    if (file != juce::File())
        SaveFontMapFile (map, file);
}

void LoadFontMapFile (CFontMap& map)
{
    auto file = ChooseSettingsFileToOpen ("Load Font Map", GetLibrariesFolder ("Font Map"));
    if (file != juce::File())
        LoadFontMapFile (map, file);
}

juce::String TFontStorage::GetName() const
{
    // A name that fills all 32 bytes has no terminator, so the search for its end must be bounded.
    const size_t length = strnlen (name, sizeof name);
    if (juce::CharPointer_UTF8::isValidString (name, (int) length))
        return juce::String::fromUTF8 (name, (int) length);
    // Older files hold 8-bit names: take each byte as a Latin-1 character.
    juce::String s;
    // The cast to uint8_t keeps bytes above 127 from turning negative: a lone 0xE9, which is not
    // valid UTF-8, becomes U+00E9.
    for (size_t i = 0; i < length; ++i)
        s += juce::String::charToString ((juce::juce_wchar) (uint8_t) name[i]);
    return s;
}

void TFontStorage::SetName (const juce::String& family)
{
    std::memset (name, 0, sizeof name);
    family.copyToUTF8 (name, sizeof name); // zero-terminated, at most 31 bytes
}

bool ReadFontStorage (FontStorageTable& table, CChunkReader& reader, int index)
{
    if (index < 0 || index >= (int) table.size())
        return false;
    TFontStorage entry;
    if (!reader.ReadShort (entry.number) || !reader.ReadBytes (entry.name, (int) sizeof entry.name))
        return false;
    table[(size_t) index] = entry;
    return true;
}

namespace
{
constexpr int kStoredFontBytes = 2 + 32;

bool readFontStorage (FontStorageTable& table, CChunkReader& reader, bool skipTwo)
{
    if (reader.FindChunk ("FNTS") == 0)
        return false;
    int16_t count = 0;
    if ((skipTwo && !reader.Skip (2)) || !reader.ReadShort (count))
        return false;
    // The count must be one the chunk can hold.
    if (count < 0 || count > reader.BytesLeft() / kStoredFontBytes)
        return false;
    // The check above bounds this allocation and keeps the reads below from running short: with 68
    // bytes left, two entries of 34 bytes fit and a count of 3 is refused.
    FontStorageTable read ((size_t) count);
    for (int i = 0; i < count; ++i)
        ReadFontStorage (read, reader, i);
    table = std::move (read);
    return true;
}
} // namespace

bool ReadFontStorageChunk (FontStorageTable& table, CChunkReader& reader) { return readFontStorage (table, reader, true); }

bool ReadFontStorageChunkV2 (FontStorageTable& table, CChunkReader& reader)
{
    return readFontStorage (table, reader, false);
}

bool ReadLegacyFontMapChunk (TLegacyFontMap& legacyMap, CChunkReader& reader)
{
    if (reader.FindChunk ("FMAP") == 0)
        return false;
    // Three header values take 6 bytes and 256 entries of 10 bytes take 2560, so 2566 in all. This
    // one check covers the reads below, whose results are therefore not tested.
    constexpr int kBytes = 3 * 2 + 256 * 10;
    if (reader.BytesLeft() < kBytes)
        return false;
    TLegacyFontMap map;
    reader.ReadShorts (map.header, 3);
    // Converted offsets beyond the 16-bit range are held at its limits.
    const auto convert = [] (int16_t offset) {
        // A stored 120 becomes 500; 8000 would become about 33333 and is held at 32767. The limits
        // must apply before the cast, since converting an out-of-range float to int16_t is
        // undefined.
        return (int16_t) std::clamp ((float) offset * 5.0f * 100.0f / 120.0f, -32768.0f, 32767.0f);
    };
    for (auto& e : map.entries)
    {
        int16_t v[4];
        reader.ReadBytes (&e.byte1, 1);
        reader.ReadBytes (&e.byte2, 1);
        reader.ReadShorts (v, 4);
        e.value1 = v[0];
        e.value2 = v[1];
        e.xOffset = convert (v[2]);
        e.yOffset = convert (v[3]);
    }
    legacyMap = map;
    return true;
}

// Replaces the stored number in d.family by an index into the current table, so a descriptor must
// pass through only once: a second pass would take the index for a stored number.
bool ResolveStoredFont (FontStorageTable& table, TFontDesc& d)
{
    const auto& fonts = FontTable();
    if (d.size == 0)
        d.size = fonts.defaultTextFont.size;

    for (auto& entry : table)
    {
        if (entry.number != d.family)
            continue;
        auto name = entry.GetName();
        if (name == "Times")
            name = "Times New Roman";
        if (name == "Vardelo" || name == "Vardelo New")
        {
            d.family = fonts.musicFont.family;
            entry.SetName (GetFontFamilyName (d.family));
            return true;
        }
        const int family = FindFontFamily (name, false);
        // With keepUnknown set, -1 marks a family that is not installed instead of hiding it
        // behind the default one.
        d.family = (int16_t) (family >= 0 ? family : fonts.keepUnknown ? -1 : fonts.defaultFontFamily);
        return false;
    }

    // The original number is kept because d.family may change before the new entry is made. With
    // keepUnknown set, a number missing from the stored table but valid as a current index is used
    // as that index.
    const int stored = d.family;
    const bool inTable = stored >= 0 && stored < fonts.families.size();
    if (!(inTable && fonts.keepUnknown))
        d.family = fonts.defaultFontFamily;
    // Later descriptors with the same stored number resolve to the same family.
    TFontStorage added;
    // For example, an unlisted 7 that falls back to family 0 adds an entry with number 7 and the
    // name of family 0, which the loop above finds next time.
    added.number = (int16_t) stored;
    added.SetName (GetFontFamilyName (d.family));
    table.push_back (added);
    return false;
}
} // namespace kantorel
