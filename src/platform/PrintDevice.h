#pragma once
// The device a print job draws on: device pixels of 1/600 inch from the sheet's top-left
// corner, black ink (white only where a fill asks for paper), vector shapes, the score's
// own pictures and text in fonts named by family. The PDF device (PdfPrintDevice.h) writes such pages into a PDF
// file; tests use a device that records the calls.

#include <juce_graphics/juce_graphics.h>

namespace kantorel::platform
{
// Device pixels per inch of every print device.
constexpr double kPrintDeviceDpi = 600.0;

// A pen: its width in device pixels, the caps of its ends and, when dashes is not empty,
// the lengths of dash, gap, dash ... in device pixels.
struct TPrintPen
{
    enum class Cap
    {
        flat,
        round,
        square
    };
    double width = 1.0;
    Cap cap = Cap::flat;
    juce::Array<double> dashes;
};

// A font: the family name as the font table gives it (the device maps it to a bundled or
// installed font), its height in device pixels as the framework measures a font (ascent
// plus descent), its style, a horizontal stretch and the angle in degrees (positive turns
// clockwise) of the text drawn in it.
struct TPrintFont
{
    juce::String family;
    double height = 12.0;
    bool bold = false, italic = false;
    double horizontalScale = 1.0;
    double angle = 0.0;
    bool operator== (const TPrintFont& o) const
    {
        return family == o.family && height == o.height && bold == o.bold && italic == o.italic
               && horizontalScale == o.horizontalScale && angle == o.angle;
    }
};

enum class TTextAlign
{
    left,
    centre,
    right
};

class IPrintDevice
{
public:
    virtual ~IPrintDevice() = default;

    // The sheet size in device pixels.
    virtual double Width() const = 0;
    virtual double Height() const = 0;

    // A page begins and ends; false when the device could not.
    virtual bool BeginPage() = 0;
    virtual bool EndPage() = 0;

    // Clipping and the saved state (clip and font).
    virtual void SetClip (juce::Rectangle<double> area) = 0; // replaces the clip
    virtual void Save() = 0;
    virtual void Restore() = 0;

    // Shapes in device pixels; paper fills white instead of black.
    virtual void Fill (const juce::Path& path, bool paper) = 0;
    virtual void Stroke (const juce::Path& path, const TPrintPen& pen) = 0;

    // A picture (a picture item of the score) scaled into a rectangle.
    virtual void Picture (const juce::Image& image, juce::Rectangle<double> area) = 0;

    // Text at a baseline point, in the current font.
    virtual void SetFont (const TPrintFont& font) = 0;
    virtual void Text (double x, double y, const juce::String& text, TTextAlign align) = 0;
    // The advance width of a text in the current font, in device pixels, unturned.
    virtual double TextWidth (const juce::String& text) = 0;
};
} // namespace kantorel::platform
