/*
 * Keeps the process-wide list of font families with the program's default fonts, and converts
 * between family index, name, descriptor, attribute text and juce::Font. An index is a position in
 * that list, so it holds only until the list is rebuilt. RebuildFontTable gathers the names and
 * then has ApplyFontSettings look up the program's fonts among them; SetUpProgramFonts runs both
 * and reports whether the music font was found. Descriptors go to XML by family name, which lets
 * them be read back against a different list.
 */
#include "settings/FontTable.h"

#include "platform/Fonts.h"
#include "util/Xml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace kantorel
{
namespace
{
FontTableState fontTableState;

// Music font families; the first nine count as music fonts.
const char* const kMusicFontNames[] = {"Vardelo", "Vardelo New", "VardeloU", "Vardelo GrooveU", "Anastasia", "Inkpen",
                                       "Inkpen2", "Jazz",        "Opus",     "Maestro",         "Petrucci",  "Reprise",
                                       "Helsinki"};
// The order of the names above matters: "Opus" is the ninth and counts, "Maestro" is the tenth and
// does not.
constexpr int kMusicFontsConsulted = 9;
} // namespace

bool operator== (const TFontDesc& a, const TFontDesc& b)
{
    // The unused byte is left out, so descriptors that differ only there are equal.
    return a.family == b.family && a.size == b.size && a.style == b.style;
}

void FontTableState::Reset()
{
    // The numbers below are positions in this list (2 is "VardeloU", 5 is "Bravura"), so a change
    // to its order has to change them too.
    families =
        juce::StringArray{"Times New Roman", "Arial", "VardeloU", "Vardelo GrooveU", "Vardelo Groove Text", "Bravura"};
    defaultTextFont = {0, 10, 0, 0};
    musicFont = {2, 16, 0, 0};
    interfaceFont = {1, 7, 0, 0};
    defaultFontFamily = 0;
    bravuraFamily = 5;
    grooveFamily = 3;
    grooveTextFamily = 4;
    keepUnknown = false;
    storedFonts = nullptr;
}

FontTableState& FontTable()
{
    return fontTableState;
}

void ApplyFontSettings()
{
    auto& t = FontTable();
    const auto find = [&t] (const char* name) { return t.families.indexOf (name); };
    const int times = find ("Times New Roman");
    // Must be set first, because the lookups below fall back to this family when their own font is
    // missing.
    t.defaultTextFont = {(int16_t) (times >= 0 ? times : 0), 10, 0, 0};
    const int arial = find ("Arial");
    t.interfaceFont = {(int16_t) (arial >= 0 ? arial : t.defaultTextFont.family), 7, 0, 0};
    const int music = find ("VardeloU");
    t.musicFont = {(int16_t) (music >= 0 ? music : t.defaultTextFont.family), 16, 0, 0};
    // This and grooveFamily stay at -1 when the font is missing; IsAlternateMusicFont relies on
    // that and rejects negative indices before it compares.
    t.bravuraFamily = find ("Bravura");
    t.grooveFamily = find ("Vardelo GrooveU");
    const int grooveText = find ("Vardelo Groove Text");
    t.grooveTextFamily = grooveText >= 0 ? grooveText : t.defaultTextFont.family;
    t.defaultFontFamily = t.defaultTextFont.family;
}

void RebuildFontTable()
{
    auto& t = FontTable();
    juce::StringArray names = juce::Font::findAllTypefaceNames();
    for (const auto& entry : platform::Fonts().bundled)
        names.addIfNotAlreadyThere (entry.first);
    // A name that the platform maps to another family gets an entry of its own, so lookups by the
    // Windows name succeed even where no such typeface was listed.
    for (const char* windowsName : {"Times New Roman", "Arial"})
        if (platform::mapFamilyName (windowsName) != windowsName || names.contains (windowsName))
            names.addIfNotAlreadyThere (windowsName);
    // Indices taken from the earlier list are not remapped here and may now mean another family.
    t.families = names;
    ApplyFontSettings();
}

void ClearFontTable()
{
    FontTable().families.clear();
}

int GetFontFamilyCount()
{
    return FontTable().families.size();
}

bool SetUpProgramFonts()
{
    RebuildFontTable();
    auto& fonts = FontTable();
    // The substitute is the default text family that RebuildFontTable has just set, so the rebuild
    // has to come first.
    fonts.defaultTextFont = {(int16_t) FindFontFamily ("Times New Roman", true), 10, 0, 0};
    // Unlike ApplyFontSettings, this takes no fallback: a missing music font leaves -1, which is
    // what the return value tests.
    fonts.musicFont = {(int16_t) FindFontFamily ("VardeloU", false), 16, 0, 0};
    return fonts.musicFont.family != -1;
}

int FindFontFamily (const juce::String& name, bool substitute)
{
    const auto& t = FontTable();
    // The comparison is exact, including case, and the first match wins.
    for (int i = 0; i < t.families.size(); ++i)
        if (t.families[i] == name)
            return i;
    return substitute ? t.defaultTextFont.family : -1;
}

juce::String GetFontFamilyName (int family)
{
    const auto& t = FontTable();
    if (family < 0 || family >= t.families.size())
        return {};
    return t.families[family];
}

void GetFontNameA (int family, char (&buffer)[256])
{
    // An index past the end leaves the buffer as it was, while a negative one goes on and writes
    // an empty text.
    if (family >= GetFontFamilyCount())
        return;
    const auto name = GetFontFamilyName (family);
    const size_t bytes = name.getNumBytesAsUTF8();
    // Cut at a whole character so the copy stays valid UTF-8.
    size_t keep = std::min (bytes, sizeof buffer - 1);
    const char* utf8 = name.toRawUTF8();
    // A byte of the form 10xxxxxx continues a character. If a three-byte character starts at byte
    // 254, the limit of 255 falls inside it and keep drops to 254. A name that fits skips the
    // loop.
    while (keep > 0 && keep < bytes && (((uint8_t) utf8[keep]) & 0xc0) == 0x80)
        --keep;
    std::memcpy (buffer, utf8, keep);
    buffer[keep] = 0;
}

bool IsMusicFontIndex (int family)
{
    const auto& t = FontTable();
    if (family < 0 || family >= t.families.size())
        return false;
    if (family == t.musicFont.family)
        return true;
    // Case is ignored here, unlike in FindFontFamily.
    for (int i = 0; i < kMusicFontsConsulted; ++i)
        if (t.families[family].equalsIgnoreCase (kMusicFontNames[i]))
            return true;
    return false;
}

bool IsAlternateMusicFont (int family)
{
    const auto& t = FontTable();
    return family >= 0 && (family == t.bravuraFamily || family == t.grooveFamily);
}

juce::Font MakeFontWithHeight (int family, float pointHeight, int style)
{
    const auto& t = FontTable();
    // Covers the -1 of an unknown family, so a font always results.
    if (family < 0 || family >= t.families.size())
        family = t.defaultTextFont.family;
    juce::Font font (GetFontFamilyName (family), 1.0f,
                     style & (juce::Font::bold | juce::Font::italic | juce::Font::underlined));
    font = font.withPointHeight (pointHeight);
    // The height is enlarged by 1.3 after the point size is set; FontDescFromFont divides by the
    // same factor, and the two must change together.
    return font.withHeight (font.getHeight() * 1.3f);
}

juce::Font MakeFont (const TFontDesc& descriptor)
{
    return MakeFontWithHeight (descriptor.family, (float) descriptor.size, descriptor.style);
}

namespace
{
float HeightToPoints (const juce::Font& font)
{
    // The ratio turns font heights into points; a height of 0 gives 1 to avoid dividing by zero.
    return font.getHeight() > 0.0f ? font.getHeightInPoints() / font.getHeight() : 1.0f;
}
} // namespace

TFontDesc FontDescFromFont (const juce::Font& font)
{
    TFontDesc d{};
    d.family = (int16_t) FindFontFamily (font.getTypefaceName(), true);
    // A font made for size 10 is 13 points high, and 13 / 1.3 + 0.49 truncates back to 10. With
    // 0.49 an exact half goes down.
    d.size = (int16_t) (font.getHeight() * HeightToPoints (font) / 1.3f + 0.49f);
    d.style = (uint8_t) (font.getStyleFlags() & 7);
    return d;
}

TFontPointMetrics GetFontMetricsInPoints (const juce::Font& font)
{
    const float factor = HeightToPoints (font);
    TFontPointMetrics m;
    m.ascent = (int) (font.getAscent() * factor);
    m.descent = (int) (font.getDescent() * factor);
    // Taken from the already truncated descent: 3.9 becomes 3, and the leading is then 2.
    m.leading = (int) (0.8f * (float) m.descent);
    return m;
}

int ScaleOldFontSize (int size)
{
    // Size 12 gives 8.4 + 0.5, truncated to 8; size 24 gives 17.
    return (int) ((double) size * 0.7 + 0.5);
}

void TFontDesc::ScaleOldSize()
{
    size = (int16_t) ScaleOldFontSize (size);
}

juce::String FontDescToText (const TFontDesc& d)
{
    // With "Arial" at size 12 and style 3 (bold and italic) the text is "Arial,12,3".
    return GetFontFamilyName (d.family) + "," + juce::String ((int) d.size) + "," + juce::String ((unsigned) d.style);
}

void FontDescFromText (const juce::String& text, TFontDesc& d)
{
    if (text.isEmpty())
        return;
    juce::StringArray parts;
    parts.addTokens (text, ",", "");
    // A name not in the table becomes the default text family, so writing the descriptor again
    // stores that family's name instead.
    d.family = (int16_t) FindFontFamily (parts[0], true);
    d.size = (int16_t) XmlLeadingNumber (parts[1]);
    d.style = (uint8_t) XmlLeadingNumber (parts[2]);
}

void XmlSetFontAttribute (XmlOut& element, const juce::Identifier& name, const TFontDesc& descriptor)
{
    element.setAttribute (name, FontDescToText (descriptor));
}

void XmlGetFontAttribute (const XmlNode& element, const juce::Identifier& name, TFontDesc& descriptor)
{
    FontDescFromText (element.getStringAttribute (name), descriptor);
}

void TFontDesc::WriteXml (XmlOut& element, const juce::Identifier& name) const
{
    XmlSetFontAttribute (element, name, *this);
}

void TFontDesc::ReadXml (const XmlNode& element, const juce::Identifier& name)
{
    XmlGetFontAttribute (element, name, *this);
}

void FillFontCombo (juce::ComboBox& combo)
{
    combo.clear (juce::sendNotificationAsync);
    const auto& t = FontTable();
    // Item ids are the index plus 1, because a ComboBox keeps 0 for no selection; code that reads
    // the choice has to subtract 1.
    for (int i = 0; i < t.families.size(); ++i)
        combo.addItem (t.families[i], i + 1);
}

void FillFontStyleCombo (juce::ComboBox& combo)
{
    combo.clear (juce::sendNotificationAsync);
    // Each id is the style bits plus 1: bold (1) has id 2, bold with italic (3) has id 4.
    // Underlining has no item.
    combo.addItem ("Regular", 1);
    combo.addItem ("Bold", 2);
    combo.addItem ("Italic", 3);
    combo.addItem ("Bold Italic", 4);
}
} // namespace kantorel
