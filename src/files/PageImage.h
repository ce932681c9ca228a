#pragma once
// The current page of a score as a picture file: the page drawn for output (no
// screen-only marks) at the score's current zoom, cut to an area when one is given,
// written as PNG or JPEG by the file's extension, through a temporary file beside the
// target that replaces it only after a complete write.

#include <juce_graphics/juce_graphics.h>

namespace kantorel
{
class CScore;

enum class TPageImageFormat
{
    none, // an extension no writer takes
    png,
    jpeg,
};

// The writer for a file's extension, without regard to case: ".png", ".jpg" and ".jpeg".
TPageImageFormat PageImageFormatOf (const juce::File& file);
// The file with ".png" added when its name has no extension.
juce::File WithPageImageExtension (const juce::File& file);

// Page pageIndex (the scroll view's page in scroll view) drawn for output at the score's
// current zoom on white; when area has a width and a height, only that part of it, cut at
// the page's edges. An invalid image when the page does not exist or the area misses it.
juce::Image CapturePageImage (CScore& score, int pageIndex, juce::Rectangle<int> area);

// Captures the page and writes it to target in the form its extension names. A refused
// extension, a missing page or a failed write give a failed result with the reason, and
// the disk stays as it was.
juce::Result WritePageImage (CScore& score, int pageIndex, juce::Rectangle<int> area, const juce::File& target);
} // namespace kantorel
