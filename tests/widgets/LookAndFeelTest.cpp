// The look-and-feel: popup item sizes, scroll bars, combo-box and slider colours, the font
// mapping when it is the default, and theme changes reaching registered controls.

#include "WidgetTestSupport.h"

#include "widgets/AppShell.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/LookAndFeel.h"
#include "widgets/Pane.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Paints at scale 1, so pixel coordinates in the image equal the component's own coordinates.
juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
}
} // namespace

TEST (LookAndFeel, PopupItemHeightsIgnoreTheStandardHeight)
{
    CLookAndFeel laf;
    // The standard height passed in must have no influence, whether it is zero, just below the
    // item height or far above it: items are 18 high and separators 12.
    for (int standard : { 0, 17, 40 })
    {
        int w = 0, h = 0;
        laf.getIdealPopupMenuItemSize ("Quantize", false, standard, w, h);
        EXPECT_EQ (h, 18);
        EXPECT_GT (w, 0);
        // The second argument marks a separator, which has no text.
        laf.getIdealPopupMenuItemSize ({}, true, standard, w, h);
        EXPECT_EQ (h, 12);
    }
}

TEST (LookAndFeel, PopupMenuReallyUsesTheItemHeights)
{
    // The framework's menu asks the look-and-feel for each item's size.
    CLookAndFeel laf;
    int w = 0, h = 0;
    // This variant with options is the one the menu calls. It has to arrive at the same 18 and not
    // at the 25 offered.
    laf.getIdealPopupMenuItemSizeWithOptions ("Item", false, 25, w, h, juce::PopupMenu::Options());
    EXPECT_EQ (h, 18);
}

TEST (LookAndFeel, ScrollBarLookHasNoButtonsAndIsTwelveWide)
{
    CScroLLBarLF look;
    EXPECT_FALSE (look.areScrollbarButtonsVisible());
    EXPECT_EQ (look.getDefaultScrollbarWidth(), 12);
    CLookAndFeel plain;
    // The general look does show the buttons, so their absence belongs to the scroll-bar look
    // alone.
    EXPECT_TRUE (plain.areScrollbarButtonsVisible());

    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&look);
    bar.setBounds (0, 0, 12, 200);
    bar.setRangeLimits (0, 100);
    // The thumb takes the upper half of the 200 pixels, which leaves bare track at y = 190 for the
    // check below.
    bar.setCurrentRange (0, 50);
    bar.setAutoHide (false);
    EXPECT_EQ (bar.getNumChildComponents(), 0); // no arrow buttons
    const auto image = render (bar);
    // A dark grey track with end lines at the top and bottom.
    EXPECT_EQ (image.getPixelAt (6, 190), juce::Colour (0xff555555));
    EXPECT_EQ (image.getPixelAt (6, 199), juce::Colour (0xff404040));
    EXPECT_EQ (image.getPixelAt (6, 0), juce::Colour (0xff404040));
    bar.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, ComboTextColourByStyle)
{
    CLookAndFeel laf;
    CComboBox panel, dialog;
    // The component ID is the only difference between the two boxes; it selects the dialog style
    // with its fixed light text, while the other box takes its text colour from the theme.
    dialog.setComponentID ("dlg");
    for (auto* box : { &panel, &dialog })
    {
        box->setLookAndFeel (&laf);
        box->setBounds (0, 0, 100, 20);
        render (*box);
    }
    EXPECT_EQ (dialog.findColour (juce::ComboBox::textColourId), juce::Colour (0xffeeeeee));
    EXPECT_EQ (panel.findColour (juce::ComboBox::textColourId), ThemeColour (ThemeRole::ComboText));
    // Pins the role to its slot, since moving it would make the role read another colour of the
    // theme.
    EXPECT_EQ (ThemeSlot (ThemeRole::ComboText), 48);
    EXPECT_EQ (laf.getComboBoxFont (panel).getHeight(), 13.0f);
    EXPECT_TRUE (laf.getComboBoxFont (panel).isBold());
    for (auto* box : { &panel, &dialog })
        box->setLookAndFeel (nullptr);
}

TEST (LookAndFeel, TransparentFillColourTurnsOffTheSliderValueFill)
{
    CLookAndFeel laf;
    // Each call builds a new slider, so the transparent colour of one cannot affect the other. At
    // the maximum the fill would cover the pixel at x = 40, well away from the thumb on the right.
    auto fillPixel = [&] (bool transparent) {
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&laf);
        slider.setBounds (0, 0, 200, 24);
        slider.setRange (0, 100);
        slider.setValue (100);
        // The rotary fill colour serves as a switch for this linear slider: with an alpha of zero
        // the value fill is left out.
        if (transparent)
            slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x00000000));
        const auto pixel = render (slider).getPixelAt (40, 12);
        slider.setLookAndFeel (nullptr);
        return pixel;
    };
    EXPECT_EQ (fillPixel (false), ThemeColour (ThemeRole::SliderFill));
    EXPECT_NE (fillPixel (true), ThemeColour (ThemeRole::SliderFill));
}

TEST (LookAndFeel, KeepsTheFontMappingWhenDefault)
{
    // Kept so that it can be made the default again before laf, which lives only in the inner
    // block, is destroyed.
    auto& previous = juce::LookAndFeel::getDefaultLookAndFeel();
    {
        CLookAndFeel laf;
        juce::LookAndFeel::setDefaultLookAndFeel (&laf);
        // Typefaces are cached once resolved. Without this, a face found under the previous look
        // could come back and bypass the mapping; the second clearing keeps mapped faces from
        // outliving the look.
        juce::Typeface::clearTypefaceCache();
        const juce::Font arial ("Arial", 15.0f, juce::Font::plain);
        EXPECT_EQ (arial.getTypefacePtr()->getName(), "Liberation Sans");
        const juce::Font music ("VardeloU", 16.0f, juce::Font::plain);
        EXPECT_EQ (music.getTypefacePtr()->getName(), "Bravura");
        juce::LookAndFeel::setDefaultLookAndFeel (&previous);
        juce::Typeface::clearTypefaceCache();
    }
}

TEST (LookAndFeel, TableHeaderDrawsNoSortArrow)
{
    CLookAndFeel laf;
    juce::TableHeaderComponent header;
    header.setLookAndFeel (&laf);
    header.addColumn ("Name", 1, 120);
    header.setSize (120, 20);
    // The column is the sorted one, and the call below also passes sortedForwards, so an arrow
    // would be due if the look drew any.
    header.setSortColumnId (1, true);
    // The image starts fully transparent and the column name passed is empty, so any pixel with
    // some alpha must come from an arrow or a background.
    juce::Image image (juce::Image::ARGB, 120, 20, true);
    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics g (image);
        laf.drawTableHeaderColumn (g, header, "", 1, 120, 20, false, false, juce::TableHeaderComponent::sortedForwards);
    }
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
    header.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, ThemeChangeReachesRegisteredControls)
{
    SharedLookAndFeel(); // as at start-up: it follows the theme from then on
    CPane pane;
    CNumeric field;
    CLabel label;
    // Adding the controls to the pane is what registers them for theme changes; nothing below
    // touches them again directly.
    pane.AddNumeric (&field, nullptr, { 0, 0, 50, 20 }, false, false);
    pane.AddStaticText (&label, { 0, 30, 50, 20 }, false, "Text", juce::Justification::left);
    const auto darkBack = field.findColour (juce::Label::backgroundColourId);
    EXPECT_EQ (darkBack, juce::Colour (0x3fe0e0e0));

    // Setting the preference changes no colour by itself. ApplyThemeColours carries it to the
    // registered controls and to the shared look.
    Prefs().Theme = 2;
    ApplyThemeColours();
    EXPECT_EQ (field.findColour (juce::Label::backgroundColourId), juce::Colour (0x19808080));
    EXPECT_EQ (field.findColour (juce::Label::textColourId), juce::Colour (0xff555555));
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff0f0f0f));
    EXPECT_EQ (SharedLookAndFeel().findColour (juce::ComboBox::textColourId), juce::Colour (0xffffffff));

    Prefs().Theme = 3;
    ApplyThemeColours();
    EXPECT_EQ (SharedLookAndFeel().findColour (juce::ComboBox::textColourId), juce::Colour (0xff000000));

    // Back at theme 0 the field must have exactly its first colour again, so switching leaves no
    // trace. It also returns the shared preference to 0 for the tests that follow.
    Prefs().Theme = 0;
    ApplyThemeColours();
    EXPECT_EQ (field.findColour (juce::Label::backgroundColourId), darkBack);
}

TEST (LookAndFeel, OnlyASaveBrowserShowsItsFileNameEditor)
{
    CLookAndFeel laf;
    for (const bool save : { false, true })
    {
        const int flags = (save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
                          | juce::FileBrowserComponent::canSelectFiles;
        juce::FileBrowserComponent browser (flags, juce::File::getSpecialLocation (juce::File::tempDirectory), nullptr, nullptr);
        browser.setLookAndFeel (&laf);
        browser.setSize (500, 400);
        // Lays the browser out once more with this look in place, since the size alone may not
        // have changed anything.
        browser.resized();
        int editors = 0, shown = 0;
        for (auto* child : browser.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            {
                ++editors;
                shown += editor->isVisible() ? 1 : 0;
            }
        // The editor exists in both modes. An open browser only hides it, so counting the children
        // would not tell the modes apart; visibility does.
        EXPECT_EQ (editors, 1);
        EXPECT_EQ (shown, save ? 1 : 0) << (save ? "save" : "open");
        browser.setLookAndFeel (nullptr);
    }
}
