#pragma once
// PNG and JPEG decoding through the system's libpng and libjpeg. The framework's own
// loaders, built against the system libraries, return from the libraries' error handlers,
// which neither library allows: damaged data makes them crash. Here an error of either
// library ends the decoding and gives an invalid image.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace kantorel::platform
{
// The picture of PNG bytes (any colour type, bit depth and interlacing) as an ARGB image;
// an invalid image for bytes that are not a complete, undamaged PNG image.
juce::Image decodePng (const void* data, size_t size);
// The picture of JPEG bytes (grey or colour) as an RGB image; an invalid image for bytes
// that libjpeg cannot decode. Damage inside the compressed data reads as libjpeg fills it.
juce::Image decodeJpeg (const void* data, size_t size);
} // namespace kantorel::platform
