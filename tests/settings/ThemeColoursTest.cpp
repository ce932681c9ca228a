/*
 * Checks how a record's theme number and dialog opacity turn into its colour slots, and how
 * palette numbers turn into colours. ComputeThemeColours() fills the record it is given, while
 * ApplyThemeColours() works on the shared Prefs() record and then tells the settings listeners.
 * Slots that a theme does not set keep their earlier contents, so the state of the record before a
 * call matters.
 */
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace kantorel;

namespace
{
struct ThemeColoursTest : ::testing::Test
{
};

struct SlotCase
{
    int theme;
    int slot;
    // ARGB, with alpha in the top byte.
    uint32_t value;
};

// Counts theme changes and notes the first colour slot as the listener saw it.
struct ThemeWatcher : SettingsListener
{
    int calls = 0;
    uint32_t slot0 = 0;
    // Reads the slot during the call, so a notification sent before the colours are written would
    // show as an old value.
    void ThemeChanged() override
    {
        ++calls;
        slot0 = Prefs().Colours[0];
    }
};
} // namespace

TEST_F (ThemeColoursTest, SlotsFollowTheTheme)
{
    const SlotCase cases[] = {
        { 0, 0, 0x99505a6b }, { 2, 0, 0x995e5e66 }, { 5, 0, 0x99ff0000 }, { 0, 1, 0xff4f4f4f },
        { 3, 3, 0xff6b9bc3 }, { 2, 8, 0x19ffffff }, { 1, 19, 0xff525f6f }, { 0, 19, 0x00000000 },
        { 4, 25, 0x00ffffff }, { 0, 26, 0x3fe0e0e0 }, { 4, 60, 0x00000000 }, { 3, 50, 0x3f87ceeb },
        { 1, 85, 0x7fffffff }, { 0, 89, 0xff35648a }, { 1, 89, 0xff355c80 }, { 5, 92, 0xffff0000 },
        { 4, 48, 0xff000000 }, { 0, 48, 0xffffffff }, { 5, 72, 0xffb60000 },
    };
    for (const auto& c : cases)
    {
        // A fresh record starts with zeroed colours, so nothing left by another theme can make a
        // case pass.
        AppearancePrefs r;
        r.Theme = c.theme;
        r.DialogOpacity = 0.6f;
        ComputeThemeColours (r);
        EXPECT_EQ (r.Colours[(size_t) c.slot], c.value) << "theme " << c.theme << " slot " << c.slot;
    }
}

TEST_F (ThemeColoursTest, UnwrittenSlotsStayZeroAndSlot89KeepsItsValueAfterTheme2)
{
    AppearancePrefs r;
    for (int theme = 0; theme < kThemeCount; ++theme)
    {
        // Cleared in each round, so a nonzero value from any one theme would show.
        r.Colours.fill (0);
        r.Theme = theme;
        ComputeThemeColours (r);
        for (int slot : { 31, 37, 49, 55, 56 })
            EXPECT_EQ (r.Colours[(size_t) slot], 0u) << slot;
    }
    r.Theme = 0;
    ComputeThemeColours (r);
    r.Theme = 3;
    ComputeThemeColours (r);
    // Theme 3 does not write slot 89, so the value from theme 0 is still there; the result depends
    // on which theme was computed before.
    EXPECT_EQ (r.Colours[89], 0xff35648au);
    EXPECT_EQ (r.Colours[88], 0xff325c80u);
}

TEST_F (ThemeColoursTest, OpacityReplacesTheDialogAlpha)
{
    // The opacity is limited to 0..1, multiplied by 255 and cut down to a whole number: 0.1 gives
    // 25.5, hence 0x19 (25) and not 26. NaN counts as 0.
    const std::pair<float, uint8_t> cases[] = { { 0.6f, 0x99 }, { 1.0f, 0xff }, { 1.5f, 0xff }, { 0.1f, 0x19 },
                                                { 0.0f, 0x00 }, { -2.0f, 0x00 }, { std::nanf (""), 0x00 } };
    for (auto [opacity, alpha] : cases)
    {
        EXPECT_EQ (OpacityToAlpha (opacity), alpha) << opacity;
        AppearancePrefs r;
        r.DialogOpacity = opacity;
        ComputeThemeColours (r);
        EXPECT_EQ (r.Colours[0], 0x00505a6bu | ((uint32_t) alpha << 24));
    }
}

TEST_F (ThemeColoursTest, UnknownThemeKeepsThemeSlotsButAppliesOpacityAndNotifies)
{
    auto& r = Prefs();
    r.Theme = 2;
    r.DialogOpacity = 0.6f;
    ApplyThemeColours();
    const auto before = r.Colours;

    ThemeWatcher first, second;
    Settings().listeners.add (&first);
    Settings().listeners.add (&second);

    r.Theme = 7;
    r.DialogOpacity = 1.0f;
    ApplyThemeColours();
    for (int slot = 1; slot < kThemeColourCount; ++slot)
        EXPECT_EQ (r.Colours[(size_t) slot], before[(size_t) slot]) << slot;
    // There are no colours for theme 7, so slot 0 keeps the red, green and blue of theme 2 and
    // only its alpha changes, from 0x99 to 0xff.
    EXPECT_EQ (r.Colours[0], 0xff5e5e66u);
    // Every listener is told once, after the new colours are in place.
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);
    EXPECT_EQ (first.slot0, 0xff5e5e66u);
    EXPECT_EQ (second.slot0, 0xff5e5e66u);
    EXPECT_EQ (ThemeColour (48), juce::Colour (before[48]));
}

TEST_F (ThemeColoursTest, PaletteEntries)
{
    // Numbers outside the palette, such as -1, give opaque black instead of failing.
    const std::pair<int, uint32_t> cases[] = { { 0, 0xff000000 },  { 1, 0xffff0000 },  { 7, 0xffffffff },
                                               { 17, 0xffed1c24 }, { 57, 0xff448ccb }, { 121, 0xff603913 },
                                               { 122, 0xff000000 }, { 143, 0xff000000 }, { 255, 0xff000000 },
                                               { 256, 0xff000000 }, { -1, 0xff000000 } };
    for (auto [n, argb] : cases)
        EXPECT_EQ (GetPaletteColour (n).getARGB(), argb) << n;
    for (int n = 0; n < kPaletteSize; ++n)
        EXPECT_EQ (GetPaletteColour (n).getAlpha(), 0xff) << n;
}
