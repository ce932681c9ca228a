#include "platform/ImageDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace kantorel::platform
{
namespace
{
// What a decoding fills in. It lives on the heap so that its values are defined after a
// library's error jumps back to the decoding function.
struct Pixels
{
    std::vector<uint8_t> bytes; // rows of `channels` bytes a pixel
    std::vector<uint8_t*> rows;
    uint32_t width = 0, height = 0;
    bool created = false, complete = false;

    void Allocate (uint32_t w, uint32_t h, int channels)
    {
        width = w, height = h;
        bytes.assign ((size_t) w * h * (size_t) channels, 0);
        rows.resize (h);
        for (uint32_t y = 0; y < h; ++y)
            rows[y] = bytes.data() + (size_t) y * w * (size_t) channels;
    }
};

struct PngSource
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

void pngRead (png_structp png, png_bytep out, png_size_t n)
{
    auto& src = *static_cast<PngSource*> (png_get_io_ptr (png));
    if (n > src.size - src.at)
        png_error (png, "the data ends early");
    std::memcpy (out, src.data + src.at, n);
    src.at += n;
}

[[noreturn]] void pngFail (png_structp png, png_const_charp) { png_longjmp (png, 1); }
void pngWarn (png_structp, png_const_charp) {}

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail (j_common_ptr info) { std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1); }
void jpegMessage (j_common_ptr, int) {}
void jpegOutput (j_common_ptr) {}
} // namespace

juce::Image decodePng (const void* data, size_t size)
{
    if (data == nullptr || size < 8 || png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) != 0)
        return {};
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    if (png == nullptr)
        return {};
    png_infop info = png_create_info_struct (png);
    PngSource source { static_cast<const uint8_t*> (data), size };
    auto pixels = std::make_unique<Pixels>();
    if (info != nullptr && setjmp (png_jmpbuf (png)) == 0)
    {
        png_set_read_fn (png, &source, pngRead);
        png_read_info (png, info);
        const int colourType = png_get_color_type (png, info);
        const int depth = png_get_bit_depth (png, info);
        const bool transparency = png_get_valid (png, info, PNG_INFO_tRNS) != 0;
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb (png);
        if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8 (png);
        if (transparency)
            png_set_tRNS_to_alpha (png);
        if (depth == 16)
            png_set_strip_16 (png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb (png);
        if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && ! transparency)
            png_set_filler (png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling (png);
        png_read_update_info (png, info);
        const auto width = png_get_image_width (png, info), height = png_get_image_height (png, info);
        if (png_get_rowbytes (png, info) != (size_t) width * 4)
            png_error (png, "an unexpected row layout");
        pixels->Allocate (width, height, 4);
        png_read_image (png, pixels->rows.data());
        pixels->complete = true;
    }
    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
    if (! pixels->complete || pixels->width == 0 || pixels->height == 0)
        return {};

    juce::Image image (juce::Image::ARGB, (int) pixels->width, (int) pixels->height, false);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    for (uint32_t y = 0; y < pixels->height; ++y)
        for (uint32_t x = 0; x < pixels->width; ++x)
        {
            const uint8_t* p = pixels->rows[y] + 4 * x;
            auto* out = reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer ((int) x, (int) y));
            out->setARGB (p[3], p[0], p[1], p[2]);
            out->premultiply();
        }
    return image;
}

juce::Image decodeJpeg (const void* data, size_t size)
{
    if (data == nullptr || size < 4)
        return {};
    jpeg_decompress_struct info;
    std::memset (&info, 0, sizeof info);
    JpegErrors errors;
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegMessage;
    errors.manager.output_message = jpegOutput;
    auto pixels = std::make_unique<Pixels>();
    if (setjmp (errors.jump) == 0)
    {
        jpeg_create_decompress (&info);
        pixels->created = true;
        jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) size);
        jpeg_read_header (&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress (&info);
        if (info.output_components != 3)
            jpegFail (reinterpret_cast<j_common_ptr> (&info));
        pixels->Allocate (info.output_width, info.output_height, 3);
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = pixels->rows[info.output_scanline];
            if (jpeg_read_scanlines (&info, &row, 1) != 1)
                break;
        }
        pixels->complete = info.output_scanline == info.output_height;
    }
    if (pixels->created)
        jpeg_destroy_decompress (&info);
    if (! pixels->complete || pixels->width == 0 || pixels->height == 0)
        return {};

    juce::Image image (juce::Image::RGB, (int) pixels->width, (int) pixels->height, false);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    for (uint32_t y = 0; y < pixels->height; ++y)
        for (uint32_t x = 0; x < pixels->width; ++x)
        {
            const uint8_t* p = pixels->rows[y] + 3 * x;
            reinterpret_cast<juce::PixelRGB*> (bitmap.getPixelPointer ((int) x, (int) y))->setARGB (0xff, p[0], p[1], p[2]);
        }
    return image;
}
} // namespace kantorel::platform
