#pragma once
// The theme colours the widget layer paints with, by role. Each role names a slot of the
// colour block of the settings record; the colours are read at paint time, so a theme
// change shows at the next repaint.

#include <juce_graphics/juce_graphics.h>

namespace kantorel
{
enum class ThemeRole
{
    Dialog,            // dialog frame background, its alpha is the dialog opacity
    CallOutBack,       // call-out box fill
    ScrollBar,         // scroll-bar track and thumb gradient end
    MenuBack,          // popup-menu background
    HiliteTop,
    HiliteBottom,
    TitleBarTop,
    TitleBarBottom,
    Text,              // panel label text
    GroupBack,
    GroupTitle,
    BoxBack,           // filled group box and list box background
    BoxTitle,
    TreeArrow,
    FieldBack,
    FieldText,
    FieldHilite,
    FieldHiliteText,
    FieldOutline,
    FieldFocusOutline,
    DlgFieldBack,
    DlgFieldText,
    DlgFieldHilite,
    DlgFieldHiliteText,
    DlgFieldOutline,
    DlgFieldFocusOutline,
    FaceTop,
    FaceBottom,
    ControlText,       // button text
    FaceDownTop,
    FaceDownBottom,
    LatchedText,
    Arrow,             // drop-down arrow of button faces
    ComboText,
    SliderFill,
    DlgTabTop,
    DlgTabBottom,
    DlgTabText,
    DlgTabFrontTop,
    DlgTabFrontBottom,
    DlgTabFrontText,
    TabTop,
    TabBottom,
    TabText,
    TabFrontTop,
    TabFrontBottom,
    TabFrontText,
};

// The colour of a role in the current theme, read from the settings record.
juce::Colour ThemeColour (ThemeRole role);

// The colour slot of the settings record behind a role.
int ThemeSlot (ThemeRole role);

// The index of the current theme (0 to 5).
int ThemeIndex();

// The user-interface font family ("Arial" unless the settings name another).
juce::String UIFontName();

// The user-interface font at a height, plain or in a style ("Bold").
juce::Font UIFont (float height, const juce::String& style = "Regular");
} // namespace kantorel
