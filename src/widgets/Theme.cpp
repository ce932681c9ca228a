#include "widgets/Theme.h"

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

// Theme 0 with dialog opacity 0.6, until the settings record provides the block.
constexpr juce::uint32 theme0[93] = {
    0x99505a6b, 0xff4f4f4f, 0xff657082, 0xff30abd3, 0xffffffff, 0xff28344b, 0xff141a26, 0xff404040,
    0x33ffffff, 0xffeeeeee, 0xffffffff, 0xff353535, 0xff575757, 0xff202020, 0xff87ceeb, 0xffeeeeee,
    0xff464646, 0xff6a6a6a, 0xffeeeeee, 0x00000000, 0x00000000, 0xffeeeeee, 0x4c000000, 0xffeeeeee,
    0xffeeeeee, 0x00ffffff, 0x3fe0e0e0, 0xffeeeeee, 0xff30abd3, 0xffeeeeee, 0xff5b5b5b, 0xff808080,
    0x3fe0e0e0, 0xffeeeeee, 0xff30abd3, 0xffeeeeee, 0xff808080, 0xffc0c0c0, 0xff707070, 0xff3f3f3f,
    0xffdddddd, 0xff6a6a6a, 0xff0a0a0a, 0xffffffff, 0xffc0c0c0, 0xffffffff, 0xff909090, 0xff454545,
    0xffffffff, 0x00000000, 0xff808080, 0xff555555, 0xffc0c0c0, 0xffffffff, 0xff555555, 0x00000000,
    0x00000000, 0xff282828, 0xff616a7a, 0xff1c1f25, 0xff00a6e6, 0xff00425f, 0xff555555, 0xff383838,
    0xff555555, 0xff464646, 0xff808080, 0xff3acfff, 0xff555555, 0xff000000, 0xffa4a4a4, 0xff808080,
    0xff5b5b5b, 0xffe0e0e0, 0xffcbcbcb, 0xff5b6576, 0xffe0e0e0, 0xffeeeeee, 0xff9198a5, 0xff555555,
    0xff606060, 0xff202020, 0xff30abd3, 0xff707070, 0xff383838, 0xffc5c5c5, 0xff707070, 0xff383838,
    0xff4682b4, 0xff35648a, 0xff33665b, 0xff33665b, 0xffff0000,
};
} // namespace

juce::Colour ThemeColour (ThemeRole role)
{
    return juce::Colour (theme0[roleSlots[static_cast<int> (role)]]);
}

int ThemeIndex() { return 0; }

juce::String UIFontName() { return "Arial"; }

juce::Font UIFont (float height, const juce::String& style)
{
    return juce::Font (UIFontName(), style, height);
}
} // namespace kantorel
