#pragma once
// Decoding of PNG, JPEG and GIF pictures from outside. PNG and JPEG go through the
// system's libpng and libjpeg: the framework's own loaders, built against them, return
// from the libraries' error handlers, which neither library allows, so damaged data makes
// them crash; here an error of either library ends the decoding and gives an invalid
// image. GIF is decoded here: the framework's decoder writes past its tables on damaged
// data.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace kantorel::platform
{
// The picture of PNG bytes (any colour type, bit depth and interlacing) as an ARGB image;
// an invalid image for bytes that are not a complete, undamaged PNG image.
juce::Image decodePng (const void* data, size_t size);
// The picture of JPEG bytes (grey or colour) as an RGB image; an invalid image for bytes
// that libjpeg cannot decode. Damage inside the compressed data reads as libjpeg fills it.
juce::Image decodeJpeg (const void* data, size_t size);

// The first image of a GIF file: its size, its flags byte and where its minimum code
// size byte stands (after its own palette).
struct GifFrame
{
    int width = 0, height = 0;
    uint8_t flags = 0;
    size_t codeSizeAt = 0;
    int transparent = -1; // the transparent palette index of its graphic control, if any
};
// Finds the first image descriptor of GIF bytes, skipping the extensions before it;
// false when there is none, when it is cut short, or when its minimum code size is not 1
// to 8.
bool findGifFrame (const uint8_t* data, size_t size, GifFrame& frame);
// The first image of GIF bytes as an RGB image, ARGB when its graphic control names a
// transparent colour; rows that the data does not reach stay black (transparent). An
// invalid image when findGifFrame finds no frame or the frame has no pixels.
juce::Image decodeGif (const void* data, size_t size);
} // namespace kantorel::platform
