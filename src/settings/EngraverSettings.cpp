/*
 * Converts a score's engraving values between the packed struct, numbered 16-bit values and the
 * attributes of an XML element. One attribute table drives both the XML writer and the XML reader,
 * so the two cannot disagree on names. Saving builds a tree and hands it to the settings file
 * writer; loading parses first and applies the attributes only when the root was accepted.
 * Numbered access goes by byte offset into the struct, so the order of its members is part of the
 * format.
 */
#include "settings/EngraverSettings.h"

#include "platform/AppFolders.h"
#include "settings/Library.h"
#include "settings/SettingsFiles.h"
#include "util/Xml.h"

#include <cstring>

namespace kantorel
{
namespace
{
// A member pointer of this type cannot name a bool, so the flag is listed with a null pointer, and
// a loop over the table has to test for that before it uses the field.
struct EngraverAttribute
{
    const char* name;
    int16_t EngraverSettings::*field; // nullptr: tupletAvoidStaff
};

using E = EngraverSettings;
// The attributes in the order written: the value order, except that "hyphenSpaces" comes
// last and "tieThickness" before "tieXOffset".
const EngraverAttribute kAttributes[] = {
    { "barsPerLine", &E::barsPerLine },
    { "linesPerPage", &E::linesPerPage },
    { "staffSpace", &E::staffSpace },
    { "systemSpace", &E::systemSpace },
    { "groupSpace", &E::groupSpace },
    { "emptyBarMinSpace", &E::emptyBarMinSpace },
    { "barLineUnits", &E::barLineUnits },
    { "beamGapUnits", &E::beamGapUnits },
    { "beamLineUnits", &E::beamLineUnits },
    { "stemLineUnits", &E::stemLineUnits },
    { "staffLineUnits", &E::staffLineUnits },
    { "legerLineUnits", &E::legerLineUnits },
    { "staffIndent", &E::staffIndent },
    { "barToClef", &E::barToClef },
    { "barToOther", &E::barToOther },
    { "clefToNote", &E::clefToNote },
    { "clefToOther", &E::clefToOther },
    { "keyToNote", &E::keyToNote },
    { "keyToOther", &E::keyToOther },
    { "meterToOther", &E::meterToOther },
    { "endOfBarSpace", &E::endOfBarSpace },
    { "bracketToName", &E::bracketToName },
    { "accToNote", &E::accToNote },
    { "accGap", &E::accGap },
    { "gracePct", &E::gracePct },
    { "smallClefPct", &E::smallClefPct },
    { "minMultiBar", &E::minMultiBar },
    { "maxMultiBar", &E::maxMultiBar },
    { "hairpinThickness", &E::hairpinThickness },
    { "tieThickness", &E::tieThickness },
    { "tieXOffset", &E::tieXOffset },
    { "tieYOffset", &E::tieYOffset },
    { "tieHeight", &E::tieHeight },
    { "slurThickness", &E::slurThickness },
    { "slurXOffset", &E::slurXOffset },
    { "slurYOffset", &E::slurYOffset },
    { "slurStemXOffset", &E::slurStemXOffset },
    { "slurStemYOffset", &E::slurStemYOffset },
    { "tupletThickness", &E::tupletThickness },
    { "tupletSide", &E::tupletSide },
    { "tupletAvoidStaff", nullptr },
    { "dynamicAlign", &E::dynamicAlign },
    { "dynamicHOffset", &E::dynamicHOffset },
    { "hyphenSpaces", &E::hyphenSpaces },
};
// 53 values less the nine reserved ones; a new attribute has to change this number too.
static_assert (std::size (kAttributes) == 44);

// Value n starts at byte (n - 1) * 2, so value 51 starts at 100, where two one-byte members share
// the slot of one int16_t.
constexpr int kValueOffset51 = 50 * 2;
} // namespace

int16_t EngraverSettings::GetValue (int n) const
{
    if (n < 1 || n > kCount)
        return 0;
    // Built from the two members, so the result does not depend on byte order: a set flag and
    // unused51 = 2 give 0x0201, which is 513.
    if ((n - 1) * 2 == kValueOffset51)
        return (int16_t) ((tupletAvoidStaff ? 1 : 0) | (unused51 << 8));
    int16_t v;
    // The struct has no padding, so n = 53 copies bytes 104 and 105, the last two of the 106.
    std::memcpy (&v, reinterpret_cast<const uint8_t*> (this) + (n - 1) * 2, 2);
    return v;
}

void EngraverSettings::SetValue (int n, int16_t v)
{
    if (n < 1 || n > kCount)
        return;
    if ((n - 1) * 2 == kValueOffset51)
    {
        // The flag byte must hold 0 or 1 to be a valid bool.
        tupletAvoidStaff = (v & 0xff) != 0;
        // The unsigned cast keeps sign bits out of the shift: -1 stores 255. A value of 0x0200
        // clears the flag and stores 2 here, while plain 2 sets the flag and reads back as 1.
        unused51 = (uint8_t) (((uint16_t) v) >> 8);
        return;
    }
    std::memcpy (reinterpret_cast<uint8_t*> (this) + (n - 1) * 2, &v, 2);
}

bool EngraverSettings::operator== (const EngraverSettings& o) const
{
    // Reserved values and unused51 count as well, so two settings that write the same XML can
    // still compare unequal.
    for (int n = 1; n <= kCount; ++n)
        if (GetValue (n) != o.GetValue (n))
            return false;
    return true;
}

void SetEngraverDefaults (EngraverSettings& s)
{
    s.barsPerLine = 4;
    s.linesPerPage = 5;
    s.staffSpace = 700;
    s.systemSpace = 1200;
    s.groupSpace = 800;
    s.emptyBarMinSpace = 1400;
    s.barLineUnits = 12;
    s.beamGapUnits = 25;
    s.beamLineUnits = 50;
    s.stemLineUnits = 12;
    s.staffLineUnits = 12;
    s.legerLineUnits = 12;
    s.staffIndent = 1800;
    s.barToClef = 100;
    s.barToOther = 100;
    s.clefToNote = 200;
    s.clefToOther = 100;
    s.keyToNote = 250;
    s.keyToOther = 150;
    s.meterToOther = 250;
    s.endOfBarSpace = 100;
    s.hyphenSpaces = 8;
    s.bracketToName = 100;
    s.accToNote = 0;
    s.accGap = 0;
    s.gracePct = 60;
    s.smallClefPct = 65;
    s.minMultiBar = 2;
    s.maxMultiBar = 16;
    s.hairpinThickness = 16;
    s.tieXOffset = 25;
    s.tieYOffset = 25;
    s.tieHeight = 50;
    s.tieThickness = 16;
    s.slurThickness = 16;
    s.slurXOffset = 12;
    s.slurYOffset = 40;
    s.slurStemXOffset = 30;
    s.slurStemYOffset = -50;
    s.tupletThickness = 12;
    s.tupletSide = 0;
    s.tupletAvoidStaff = true;
    s.dynamicAlign = 1;
    s.dynamicHOffset = 0;
}

const EngraverSettings& DefaultEngraverSettings()
{
    // Built once, on the first call. The reserved values are 0 through the member initializers,
    // since SetEngraverDefaults does not touch them.
    static const EngraverSettings defaults = []
    {
        EngraverSettings e;
        SetEngraverDefaults (e);
        return e;
    }();
    return defaults;
}

void WriteEngraverXml (const EngraverSettings& s, XmlOut& element)
{
    // Reserved values and unused51 have no attribute, so XML does not carry them.
    for (const auto& a : kAttributes)
    {
        if (a.field == nullptr)
            element.setAttribute (a.name, s.tupletAvoidStaff ? 1 : 0);
        else
            element.setAttribute (a.name, (int) (s.*a.field));
    }
}

void ReadEngraverXml (EngraverSettings& s, const XmlNode& element)
{
    for (const auto& a : kAttributes)
    {
        if (a.field == nullptr)
            XmlReadFlag (element, a.name, s.tupletAvoidStaff);
        else
            // A number beyond 16 bits cannot be a setting: the value stays.
            XmlReadNumber (element, a.name, s.*a.field, INT16_MIN, INT16_MAX);
    }
}

bool SaveEngraverSettingsFile (const EngraverSettings& settings, const juce::File& file)
{
    XmlTree elementTree ("Engraver");
    auto& element = *elementTree.Root();
    XmlTreeOut out (element);
    WriteEngraverXml (settings, out);
    return WriteSettingsXmlFile (element, file);
}

void SaveEngraverSettingsAs (const EngraverSettings& settings)
{
    auto file = ChooseSettingsFileToSave ("Save Settings As", GetLibrarySaveFolder ("Engraving"));
    // An empty File means that none was chosen, and then nothing is written.
    if (file != juce::File())
        SaveEngraverSettingsFile (settings, file);
}

bool LoadEngraverSettingsFile (EngraverSettings& settings, const juce::File& file)
{
    auto xml = ReadSettingsXmlFile (file, "Engraver");
    if (xml == nullptr)
        return false;
    // Attributes the file lacks keep what the caller passed in, so a caller that wants a complete
    // set independent of earlier content has to fill in the defaults first.
    ReadEngraverXml (settings, *xml);
    return true;
}
} // namespace kantorel
