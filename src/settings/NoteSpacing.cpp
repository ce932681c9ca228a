/*
 * Fills, queries and stores a table of spacing values by duration and variant. A table can come
 * from a scaled preset curve, from a "NoteSpacing" element or from the older binary chunk; the
 * file functions wrap the element code for library files. Presets and XML fill rows 0 to 7 and the
 * chunk rows 1 to 8, so the remaining row keeps what it had.
 */
#include "settings/NoteSpacing.h"

#include "platform/AppFolders.h"
#include "settings/ChunkReader.h"
#include "settings/NameTables.h"
#include "settings/Library.h"
#include "settings/SettingsFiles.h"
#include "util/Xml.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// Staff spaces after a note of durations breve to 64th.
constexpr float kCurves[3][8] = {
    { 10.56f, 8.19f, 5.94f, 3.5f, 2.53f, 1.94f, 1.41f, 1.3f },
    { 14.82f, 9.16f, 5.66f, 3.5f, 2.16f, 1.34f, 1.1f, 1.1f },
    { 32.0f, 16.0f, 8.0f, 4.0f, 2.0f, 1.1f, 1.1f, 1.1f },
};

int16_t spacingValue (float hundredths) { return (int16_t) std::max (hundredths, 120.0f); }

juce::String attributeName (int duration, int variant)
{
    return NoteDurationNames[duration] + NoteVariantNames[variant];
}
} // namespace

// Compares the full 72 bytes, so row 8 and the Reserved column count too; int16_t elements leave
// no padding to disturb it.
bool TNoteSpacing::operator== (const TNoteSpacing& o) const { return std::memcmp (entry, o.entry, sizeof entry) == 0; }

void SetNoteSpacingPreset (TNoteSpacing& table, float factor, int curve)
{
    const auto& values = kCurves[curve == 0 ? 0 : curve == 1 ? 1 : 2];
    for (int k = 0; k < 8; ++k)
    {
        // With factor 1 and curve 0 a quarter is 3.5, stored as 350 plain, 390 dotted and 340 in a
        // triplet. The 64th of curve 1, 1.1, would be 110 and is raised to 120.
        const float c = values[k] * factor;
        table.entry[k][TNoteSpacing::Normal] = spacingValue (c * 100.0f);
        table.entry[k][TNoteSpacing::Dotted] = spacingValue ((c + 0.4f) * 100.0f);
        table.entry[k][TNoteSpacing::Triplet] = spacingValue ((c - 0.1f) * 100.0f);
        table.entry[k][TNoteSpacing::Reserved] = 0;
    }
}

int16_t GetNoteSpacingValue (const TNoteSpacing& table, int durationIndex, bool dotted, bool triplet)
{
    // Index 8, a 128th, is read from the 64th row.
    const auto& e = table.entry[std::clamp (durationIndex, 0, 7)];
    return dotted ? e[TNoteSpacing::Dotted] : triplet ? e[TNoteSpacing::Triplet] : e[TNoteSpacing::Normal];
}

void WriteNoteSpacingXml (const TNoteSpacing& table, XmlOut& element)
{
    for (int d = 0; d < 8; ++d)
        for (int v = 0; v < 3; ++v)
            element.setAttribute (attributeName (d, v), (int) table.entry[d][v]);
}

void ReadNoteSpacingXml (TNoteSpacing& table, const XmlNode& element)
{
    for (int d = 0; d < 8; ++d)
        for (int v = 0; v < 3; ++v)
            XmlReadNumber (element, attributeName (d, v), table.entry[d][v], INT16_MIN, INT16_MAX);
}

bool SaveNoteSpacingFile (const TNoteSpacing& table, const juce::File& file)
{
    XmlTree elementTree ("NoteSpacing");
    auto& element = *elementTree.Root();
    XmlTreeOut out (element);
    WriteNoteSpacingXml (table, out);
    return WriteSettingsXmlFile (element, file);
}

void SaveNoteSpacingAs (const TNoteSpacing& table)
{
    auto file = ChooseSettingsFileToSave ("Save Settings As", GetLibrarySaveFolder ("Note Spacing"));
    if (file != juce::File())
        SaveNoteSpacingFile (table, file);
}

bool LoadNoteSpacingFile (TNoteSpacing& table, const juce::File& file)
{
    auto xml = ReadSettingsXmlFile (file, "NoteSpacing");
    if (xml == nullptr)
        return false;
    ReadNoteSpacingXml (table, *xml);
    return true;
}

bool ReadNoteSpacingChunk (TNoteSpacing& table, CChunkReader& reader)
{
    if (reader.FindChunk ("ALOT") == 0)
        return false;
    // Read into a local array first, so that a short chunk leaves the table untouched.
    int16_t values[32];
    if (!reader.ReadShorts (values, 32))
        return false;
    // Value 5 goes to row 2, column 1 (half, dotted); a stored 70 becomes 350. The unsigned
    // product wraps instead of overflowing, and small negative values survive: -2 gives -10.
    for (int i = 0; i < 32; ++i)
        table.entry[1 + i / 4][i % 4] = (int16_t) (uint16_t) ((uint16_t) values[i] * 5u);
    return true;
}
} // namespace kantorel
