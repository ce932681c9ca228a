#pragma once
// The shared painters of button faces, menu buttons and dialog buttons, in the colours of
// the current theme.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
// A button face: gradient fill, black outline (straight on joined sides), optional
// drop-down arrow. Leaves the graphics colour black.
void DrawButtonFace (juce::Graphics& g, int x, int y, int width, int height, bool enabled, bool on,
                     bool down, bool arrow, bool rounded, bool joinedLeft, bool joinedRight,
                     bool highlighted);

// A menu-style button: title-bar gradient face, optional arrow, the text with an ellipsis.
void DrawMenuButton (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r, bool filled,
                     bool enabled, bool down, bool arrow, juce::Justification justification);

// The face and text of a button inside a dialog.
void DrawDialogButton (juce::Graphics& g, int width, int height, const juce::String& text, int textJustify,
                       bool enabled, bool mouseOver, bool pressed, bool defaultButton);

// Music glyphs centred on a point by their outline: a music font's line is far taller
// than its glyphs, so text placed by the font's ascent and descent leaves its box. Draws
// nothing for text without ink.
void DrawGlyphsCentred (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Point<float> centre);
} // namespace kantorel
