#pragma once
// A document's music-symbol font substitutions (which font, character, size and offsets to
// draw for a symbol code instead of the music font glyph), with the "FontMap" element and
// library files, and the font tables of older binary score files.

#include "settings/FontTable.h"
#include "util/Xml.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
class CChunkReader;

#pragma pack(push, 2)
struct TFontMapEntry
{
    uint16_t symbol = 0;  // music-symbol code mapped
    int16_t family = 0;   // index into the font table
    int16_t fontSize = 0; // points
    int16_t fontChar = 0; // character drawn
    int16_t xOffset = 0;
    int16_t yOffset = 0;
};
#pragma pack(pop)
static_assert (sizeof (TFontMapEntry) == 12);

// Entries in insertion order.
class CFontMap
{
public:
    std::vector<TFontMapEntry> entries;

    int GetCount() const { return (int) entries.size(); }
    void Add (const TFontMapEntry& e) { entries.push_back (e); }
    void Clear() { entries.clear(); }
};

// One "character" child per entry: "fontName", "symbol", "fontSize", "fontChar",
// "xOffset", "yOffset".
void WriteFontMapXml (const CFontMap& map, XmlOut& element);
// Replaces the map by the element's children (any tag); returns the entry count. A
// missing "symbol" gives 32 + the child's index, "fontSize" 24, the others 0; a family
// not in the font table gives the music font.
int ReadFontMapXml (CFontMap& map, const XmlNode& element);

// Writes a "FontMap" library file through a temporary file; failures are reported.
bool SaveFontMapFile (const CFontMap& map, const juce::File& file);
// Reads a library file; one that does not parse or whose root is not "FontMap" leaves the
// map unchanged, is reported and returns false.
bool LoadFontMapFile (CFontMap& map, const juce::File& file);
// The commands "Save Font Map As" and "Load Font Map" (file choosers in the "Font Map"
// library folder).
void SaveFontMapAs (const CFontMap& map);
void LoadFontMapFile (CFontMap& map);

// An entry of the stored-font table of older files: the stored family number and the
// family name (32 bytes, zero-terminated unless it fills them).
struct TFontStorage
{
    int16_t number = 0;
    char name[32] = {};

    juce::String GetName() const;
    void SetName (const juce::String& family);
};
using FontStorageTable = std::vector<TFontStorage>;

// Reads entry index (which must exist) from the chunk: a big-endian number and 32 bytes.
bool ReadFontStorage (FontStorageTable& table, CChunkReader& reader, int index);
// Reads the "FNTS" chunk (two skipped bytes, then a big-endian count and the entries;
// V2 without the skipped bytes). A negative count or one the chunk cannot hold leaves the
// table unchanged and returns false.
bool ReadFontStorageChunk (FontStorageTable& table, CChunkReader& reader);
bool ReadFontStorageChunkV2 (FontStorageTable& table, CChunkReader& reader);

// The fixed font map of older files: three header values, then one entry per symbol code.
struct TLegacyFontMap
{
    struct Entry
    {
        uint8_t byte1 = 0, byte2 = 0;
        int16_t value1 = 0, value2 = 0;
        int16_t xOffset = 0, yOffset = 0; // converted: stored x 5 x 100 / 120
    };
    int16_t header[3] = {};
    Entry entries[256];
};
// Reads the "FMAP" chunk; a chunk shorter than the map leaves it unchanged and returns
// false.
bool ReadLegacyFontMapChunk (TLegacyFontMap& legacyMap, CChunkReader& reader);

// Turns a descriptor read from an older file, whose family is a stored family number,
// into one of the current font table. True when the stored name was a music font.
bool ResolveStoredFont (FontStorageTable& table, TFontDesc& descriptor);
} // namespace kantorel
