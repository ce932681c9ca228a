#include "widgets/Theme.h"

#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

namespace kantorel
{
namespace
{
// Slot of the settings colour block behind each role, in the order of ThemeRole.
constexpr int roleSlots[] = {
    0,  5,  2,  57, 60, 61, 50, 51, 15, 19, 20, 22, 23, 21, // Dialog .. TreeArrow
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,         // field sets
    38, 39, 40, 41, 42, 43, 39, 48, 67,                     // faces .. SliderFill
    68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,         // tabs
};

} // namespace

juce::Colour ThemeColour (ThemeRole role)
{
    return Prefs().colour (roleSlots[static_cast<int> (role)]);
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
