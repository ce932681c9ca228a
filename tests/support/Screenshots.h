#pragma once
// Pictures for a person to look at: written to $KANTOREL_SCREENSHOT_DIR, else to
// "screenshots" beside the test program.

#include <juce_graphics/juce_graphics.h>

namespace kantorel::test
{
// Writes the image as a PNG of that name; an invalid image writes nothing.
void SaveScreenshot (const juce::Image& image, const juce::String& name);
} // namespace kantorel::test
