#include "widgets/Theme.h"

#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

namespace kantorel
{
namespace
{
// Slot of the settings colour block behind each role, in the order of ThemeRole, chosen by
// where each slot is read: 0 dialog frame, 5 call-out boxes, 2 the look-and-feel's base
// colour (scroll bars), 57 the look-and-feel's menus, 60/61 the highlight pair, 50/51 the
// title bars, 15 panel text, 19/20 plain group frames, 22/23 filled boxes and list boxes,
// 21 the library look's arrows, 26-37 the two edit-field sets, 38-43 button faces and
// texts, 48 combo-box text, 67 knob and slider fill, 68-79 the four tab colour triples.
constexpr int roleSlots[] = {
    0,  5,  2,  57, 60, 61, 50, 51, 15, 19, 20, 22, 23, 21, // Dialog .. TreeArrow
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,         // field sets
    38, 39, 40, 41, 42, 43, 39, 48, 67,                     // faces .. SliderFill
    68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,         // tabs
};

} // namespace

juce::Colour ThemeColour (ThemeRole role)
{
    const auto colour = Prefs().colour (roleSlots[static_cast<int> (role)]);
    // Themes without a highlight pair (their slots are left clear) highlight in the accent.
    if (colour.getARGB() == 0 && (role == ThemeRole::HiliteTop || role == ThemeRole::HiliteBottom))
        return role == ThemeRole::HiliteTop ? Prefs().colour (3) : Prefs().colour (3).darker (0.6f);
    // Themes that leave the group-title slot clear title their frames in the panel text
    // colour, so that a group box's title shows on every theme.
    if (colour.getAlpha() == 0 && role == ThemeRole::GroupTitle)
        return Prefs().colour (roleSlots[static_cast<int> (ThemeRole::Text)]);
    return colour;
}

int ThemeSlot (ThemeRole role) { return roleSlots[static_cast<int> (role)]; }

int ThemeIndex() { return Prefs().Theme; }

juce::String UIFontName()
{
    const auto& name = Settings().UIFontName;
    return name.isNotEmpty() ? name : juce::String ("Arial");
}

juce::Font UIFont (float height, const juce::String& style)
{
    return juce::Font (UIFontName(), style, height);
}
} // namespace kantorel
