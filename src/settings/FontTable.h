#pragma once
// The application font table: the ordered list of font family names that font
// descriptors index, built once at start-up from the installed families; the application
// font settings that its operations consult; and the conversions between descriptors,
// their text form and framework fonts. Files store family names, never indices.

#include "settings/FontDesc.h"
#include "util/Xml.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace juce
{
class ComboBox;
}

namespace kantorel
{
bool operator== (const TFontDesc& a, const TFontDesc& b);

// Process-wide font table state (message thread only).
struct FontTableState
{
    juce::StringArray families;    // family names, by index
    TFontDesc defaultTextFont{};   // {"Times New Roman", 10, plain}
    TFontDesc musicFont{};         // {"VardeloU", 16, plain}
    TFontDesc interfaceFont{};     // {"Arial", 7, plain}
    int16_t defaultFontFamily = 0; // fallback family of older files
    int bravuraFamily = -1;        // family of "Bravura", -1 when missing
    int grooveFamily = -1;         // family of "Vardelo GrooveU", -1 when missing
    int grooveTextFamily = 0;      // family of "Vardelo Groove Text" (default text font when missing)
    bool keepUnknown = false;      // unknown stored fonts keep their family number
    // The stored-font table of the document whose older-file fonts are being resolved;
    // not owned. A document clears it only when it names the document's own table.
    const std::vector<TFontStorage>* storedFonts = nullptr;

    // A fixed table of the standard families ("Times New Roman", "Arial", the music and
    // groove fonts, "Bravura") and the settings that follow from it.
    void Reset();
    FontTableState() { Reset(); }
};
FontTableState& FontTable();

// Replaces the table with the installed family names in the framework's order, then
// adds the bundled families and the Windows names the font layer maps to installed
// families, so that descriptors of either kind resolve; then sets the application font
// settings from the new table.
void RebuildFontTable();
// Rebuilds the table and sets the program's default text font ("Times New Roman" 10) and
// music font ("VardeloU" 16); false when the music font is not there.
bool SetUpProgramFonts();
// Sets the default text, interface and music fonts and the alternate music families
// from the families of the table.
void ApplyFontSettings();
void ClearFontTable();
int GetFontFamilyCount();

// Index of a family name (exact compare, table order); when missing, the default text
// font's family if substitute is set, else -1.
int FindFontFamily (const juce::String& name, bool substitute);

// The family name of an index; empty for a negative index or one past the table.
juce::String GetFontFamilyName (int family);
// Copies the family name (UTF-8, zero-terminated, cut to the buffer) into a 256-byte
// buffer; an index past the table leaves the buffer untouched, a negative one gives "".
void GetFontNameA (int family, char (&buffer)[256]);

// True for the current music font's family and for the families named like the first
// nine music fonts (without regard to case).
bool IsMusicFontIndex (int family);
// True for the families of "Bravura" and "Vardelo GrooveU".
bool IsAlternateMusicFont (int family);

// The framework font of a descriptor: its family (the default text font's when outside
// the table), style and point size, the height then multiplied by 1.3.
juce::Font MakeFont (const TFontDesc& descriptor);
juce::Font MakeFontWithHeight (int family, float pointHeight, int style);
// The descriptor of a framework font.
TFontDesc FontDescFromFont (const juce::Font& font);
// Ascent and descent in points, and 0.8 of that descent.
struct TFontPointMetrics
{
    int ascent = 0;
    int descent = 0;
    int leading = 0;
};
TFontPointMetrics GetFontMetricsInPoints (const juce::Font& font);
int ScaleOldFontSize (int size);

// The attribute text form ("family,size,style").
void XmlSetFontAttribute (XmlOut& element, const juce::Identifier& name, const TFontDesc& descriptor);
void XmlGetFontAttribute (const XmlNode& element, const juce::Identifier& name, TFontDesc& descriptor);
juce::String FontDescToText (const TFontDesc& descriptor);
// Applies a text form to the descriptor; an empty text changes nothing.
void FontDescFromText (const juce::String& text, TFontDesc& descriptor);

// Combo boxes of the font dialogs: every family (id = index + 1), and the four styles
// "Regular", "Bold", "Italic", "Bold Italic" (id - 1 = style bits).
void FillFontCombo (juce::ComboBox& combo);
void FillFontStyleCombo (juce::ComboBox& combo);
} // namespace kantorel
