// The application font table and the text form of font descriptors.

#include "support/CheckedXmlOut.h"
#include "ModelTestSupport.h"
#include "util/Xml.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Fonts : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        auto& t = FontTable();
        // The expected family numbers in the tests are positions in this list: 0 is "Times New
        // Roman", 1 "Arial", 2 "VardeloU". Reordering it breaks them. The reference matters too,
        // as a copy would leave the shared table unchanged.
        t.families = {"Times New Roman", "Arial", "VardeloU", "opus", "Maestro", "Liberation Sans"};
        // Runs after the list is filled, because the tests count on a default text font at 0 and a
        // music font at 2 from it.
        ApplyFontSettings();
    }
};
} // namespace

TEST_F (Fonts, TextFormIsFamilySizeAndStyle)
{
    const TFontDesc d{1, 12, 1, 0};
    XmlTree eTree ("X");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { d.WriteXml (out, "font"); });
    EXPECT_EQ (e.getStringAttribute ("font"), "Arial,12,1");

    // Family 40 is outside the table, so the name is written empty, while the size -3 and style 6
    // go out unchanged.
    const TFontDesc outside{40, -3, 6, 0};
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetFontAttribute (out, "other", outside); });
    EXPECT_EQ (e.getStringAttribute ("other"), ",-3,6");
}

TEST_F (Fonts, ReadingTheTextForm)
{
    struct Case
    {
        const char* text; // nullptr: attribute absent
        TFontDesc expected;
    };
    const TFontDesc start{4, 30, 2, 0};
    // An absent or empty attribute keeps the whole start value. As soon as there is a name,
    // missing parts become 0 instead: "VardeloU" gives size 0, not the 30 from start. A fourth
    // part is ignored.
    const Case cases[] = {
        {"Arial,12", {1, 12, 0, 0}},
        {"Arial,12,3", {1, 12, 3, 0}},
        {"", start},
        {nullptr, start},
        {"Not Installed,9,1", {0, 9, 1, 0}}, // the default text font's family
        {"arial,9,1", {0, 9, 1, 0}},         // names compare with case
        {"VardeloU", {2, 0, 0, 0}},
        {"Arial,,", {1, 0, 0, 0}},
        {"Arial,12,1,7", {1, 12, 1, 0}},
    };
    for (const auto& c : cases)
    {
        XmlTree eTree ("X");
    auto& e = *eTree.Root();
        if (c.text != nullptr)
            e.setAttribute ("font", c.text);
        // Starts from the same non-zero values each time, so a field that reading leaves alone can
        // be told from one set to 0.
        TFontDesc d = start;
        d.ReadXml (e, "font");
        EXPECT_TRUE (d == c.expected) << (c.text ? c.text : "(absent)") << " -> " << d.family << "," << d.size << ","
                                      << (int) d.style;
    }
}

TEST_F (Fonts, LookupsAndMusicFonts)
{
    EXPECT_EQ (FindFontFamily ("arial", false), -1);
    // The flag does not mean ignoring case: "arial" is still not found, and the default family 0
    // is returned instead of -1. A match with "Arial" would give 1.
    EXPECT_EQ (FindFontFamily ("arial", true), 0);
    EXPECT_EQ (FindFontFamily ("Arial", false), 1);
    EXPECT_TRUE (IsMusicFontIndex (2));  // the current music font
    EXPECT_TRUE (IsMusicFontIndex (3));  // "opus" matches "Opus"
    EXPECT_FALSE (IsMusicFontIndex (4)); // "Maestro" is not among the first nine
    FontTable().musicFont.family = 4;
    EXPECT_TRUE (IsMusicFontIndex (4));
    EXPECT_FALSE (IsMusicFontIndex (-1));
    EXPECT_FALSE (IsMusicFontIndex (99));
    EXPECT_EQ (GetFontFamilyName (6), "");
    EXPECT_EQ (GetFontFamilyName (-1), "");

    char buffer[256];
    std::strcpy (buffer, "kept");
    // An index equal to the count leaves the buffer as it was, whereas -1 below empties it.
    // Callers should not expect an empty string for every bad index.
    GetFontNameA (GetFontFamilyCount(), buffer);
    EXPECT_STREQ (buffer, "kept");
    GetFontNameA (-1, buffer);
    EXPECT_STREQ (buffer, "");
    GetFontNameA (1, buffer);
    EXPECT_STREQ (buffer, "Arial");
    // The new family gets index 6. Each character takes two bytes, so of the 255 bytes that fit
    // before the terminator only 254 are used, 127 whole characters.
    FontTable().families.add (juce::String::repeatedString ("\xc3\xa9", 200)); // 400 bytes
    GetFontNameA (6, buffer);
    EXPECT_EQ (std::strlen (buffer), 254u); // cut at a whole character
}

TEST_F (Fonts, MakeFontUsesTheDefaultFamilyOutsideTheTable)
{
    const auto font = MakeFont ({-1, 10, 0, 0});
    EXPECT_EQ (font.getTypefaceName(), "Times New Roman");
    // The expected height is derived from a JUCE font of the same family at 10 points, since the
    // height for a point size depends on the typeface.
    const auto plain = juce::Font ("Times New Roman", 1.0f, 0).withPointHeight (10.0f);
    EXPECT_NEAR (font.getHeight(), plain.getHeight() * 1.3f, 0.01f);
    const auto bold = MakeFont ({1, 12, TFontDesc::kBold | TFontDesc::kItalic, 0});
    EXPECT_TRUE (bold.isBold());
    EXPECT_TRUE (bold.isItalic());
    EXPECT_EQ (bold.getTypefaceName(), "Arial");
    // The way back has to undo the height factor, so the size is 12 again; bold and italic
    // together give style 3.
    const auto back = FontDescFromFont (bold);
    EXPECT_EQ (back.family, 1);
    EXPECT_EQ (back.size, 12);
    EXPECT_EQ (back.style, 3);
    EXPECT_EQ (ScaleOldFontSize (10), 7);
    EXPECT_EQ (ScaleOldFontSize (15), 11);
}

TEST_F (Fonts, RebuiltTableHoldsTheNamesTheSystemUses)
{
    // Replaces the fixture's list with the installed families, so from here on families are found
    // by name and not by fixed index.
    RebuildFontTable();
    EXPECT_GT (GetFontFamilyCount(), 0);
    EXPECT_GE (FindFontFamily ("Times New Roman", false), 0);
    EXPECT_EQ (FontTable().defaultTextFont.family, FindFontFamily ("Times New Roman", false));
    EXPECT_GE (FindFontFamily ("VardeloU", false), 0);
    EXPECT_EQ (FontTable().musicFont.family, FindFontFamily ("VardeloU", false));
    EXPECT_TRUE (IsAlternateMusicFont (FindFontFamily ("Bravura", false)));
}

TEST_F (Fonts, Combos)
{
    juce::ComboBox families, styles;
    FillFontCombo (families);
    FillFontStyleCombo (styles);
    EXPECT_EQ (families.getNumItems(), GetFontFamilyCount());
    EXPECT_EQ (families.getItemText (1), "Arial");
    // Item ids are the index plus one, because JUCE uses 0 for no selection. Style 3, bold and
    // italic, therefore has id 4.
    EXPECT_EQ (families.getItemId (1), 2);
    EXPECT_EQ (styles.getItemText (3), "Bold Italic");
    EXPECT_EQ (styles.getItemId (3), 4);
}
