/*
 * Turns PNG, JPEG and GIF data held in memory into JUCE images. PNG and JPEG go through libpng and
 * libjpeg into a Pixels buffer, and an error in either library jumps back to the decoder, which
 * frees the library's state and returns a null image. GIF is decoded here by hand: findGifFrame
 * locates the first frame, then decodeGif reads its palette, unpacks the codes and places the
 * rows. A GIF stream that breaks off still gives an image with the pixels reached so far, whereas
 * the other two need all their rows.
 */
#include "platform/ImageDecoding.h"

#include <algorithm>
#include <array>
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
    // `created` tells whether there is a JPEG decompressor to destroy. `complete` is set after the
    // last row, so an error on the way leaves it false and ToImage gives a null image.
    bool created = false, complete = false;

    void Allocate (uint32_t w, uint32_t h, int channels)
    {
        width = w, height = h;
        // The first cast makes the whole product size_t, since two 32-bit sides could overflow. An
        // image of 3 by 2 pixels with 4 channels takes 24 bytes, and row 1 starts at byte 12.
        bytes.assign ((size_t) w * h * (size_t) channels, 0);
        rows.resize (h);
        for (uint32_t y = 0; y < h; ++y)
            rows[y] = bytes.data() + (size_t) y * w * (size_t) channels;
    }

    // The decoded rows as an image: RGBA bytes give an ARGB image, RGB bytes an RGB one.
    juce::Image ToImage (int channels) const
    {
        if (! complete || width == 0 || height == 0)
            return {};
        juce::Image image (channels == 4 ? juce::Image::ARGB : juce::Image::RGB, (int) width, (int) height, false);
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                const uint8_t* p = rows[y] + (size_t) channels * x;
                // The bytes hold colour that is not multiplied by alpha, which is what
                // juce::Colour takes.
                bitmap.setPixelColour ((int) x, (int) y, juce::Colour (p[0], p[1], p[2], channels == 4 ? p[3] : (uint8_t) 255));
            }
        return image;
    }
};

// The read position over the caller's bytes; `at` never passes `size`, so the subtraction in
// pngRead cannot wrap.
struct PngSource
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

void pngRead (png_structp png, png_bytep out, png_size_t n)
{
    auto& src = *static_cast<PngSource*> (png_get_io_ptr (png));
    // libpng expects exactly n bytes or an error, so a short read cannot be passed on. png_error
    // does not return.
    if (n > src.size - src.at)
        png_error (png, "the data ends early");
    std::memcpy (out, src.data + src.at, n);
    src.at += n;
}

// An error handler must not return to libpng. The jump makes setjmp in decodePng return 1, which
// skips the decoding block and goes on to the clean-up.
[[noreturn]] void pngFail (png_structp png, png_const_charp) { png_longjmp (png, 1); }
void pngWarn (png_structp, png_const_charp) {}

// The manager must stay the first member: libjpeg hands back a pointer to it, and jpegFail casts
// that to the whole struct to reach the jump buffer.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail (j_common_ptr info) { std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1); }
// Warnings and trace messages are dropped, and decoding goes on after them.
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
        // The steps below bring each PNG colour type to 8-bit RGBA. A 2-bit grey image without
        // transparency is widened to 8 bits, spread to RGB and given an alpha of 255; a palette
        // image with a tRNS chunk becomes RGB and takes its alpha from that chunk.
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
        // With tRNS the fourth byte already comes from the chunk, so filler is for images with no
        // transparency at all.
        if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && ! transparency)
            png_set_filler (png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling (png);
        // Brings the info up to date with the steps asked for, so the row size read next is that
        // of the output.
        png_read_update_info (png, info);
        const auto width = png_get_image_width (png, info), height = png_get_image_height (png, info);
        // The buffer has four bytes a pixel; a longer row would write past its end.
        if (png_get_rowbytes (png, info) != (size_t) width * 4)
            png_error (png, "an unexpected row layout");
        pixels->Allocate (width, height, 4);
        png_read_image (png, pixels->rows.data());
        pixels->complete = true;
    }
    // Reached after success and after an error alike. `png` and `info` are not changed after
    // setjmp, so their values are still defined here.
    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
    return pixels->ToImage (4);
}

juce::Image decodeJpeg (const void* data, size_t size)
{
    if (data == nullptr || size < 4)
        return {};
    jpeg_decompress_struct info;
    std::memset (&info, 0, sizeof info);
    JpegErrors errors;
    // The error handlers are in place before the decompressor is created, because creating it can
    // already fail.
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
        // Set between the header, which chooses default output settings, and the start, which puts
        // them to use.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress (&info);
        // Rows are allocated with three bytes a pixel, so another layout is treated as a decoding
        // error.
        if (info.output_components != 3)
            jpegFail (reinterpret_cast<j_common_ptr> (&info));
        pixels->Allocate (info.output_width, info.output_height, 3);
        while (info.output_scanline < info.output_height)
        {
            // libjpeg advances output_scanline itself, which picks the next row and ends the loop.
            JSAMPROW row = pixels->rows[info.output_scanline];
            if (jpeg_read_scanlines (&info, &row, 1) != 1)
                break;
        }
        pixels->complete = info.output_scanline == info.output_height;
    }
    if (pixels->created)
        jpeg_destroy_decompress (&info);
    return pixels->ToImage (3);
}

bool findGifFrame (const uint8_t* p, size_t n, GifFrame& frame)
{
    if (p == nullptr || n < 13 || std::memcmp (p, "GIF8", 4) != 0)
        return false;
    // The 6-byte signature and the 7-byte screen descriptor come first. If bit 0x80 of byte 10 is
    // set, a palette of 2 << (low three bits) entries follows: a value of 7 means 256 entries, or
    // 768 bytes, and the first block at 781.
    size_t i = 13;
    if ((p[10] & 0x80) != 0)
        i += 3 * (size_t) (2 << (p[10] & 7)); // the global palette
    frame.transparent = -1;
    while (i < n)
    {
        const uint8_t b = p[i++];
        if (b == ';')
            return false;
        if (b == '!')
        {
            if (i >= n)
                return false;
            const uint8_t label = p[i++];
            // Sub-blocks up to the empty one; a graphic control's first one may name the
            // transparent index.
            for (bool first = true;; first = false)
            {
                // Both the count byte and the bytes it announces must lie inside the data.
                if (i >= n || i + 1 + p[i] > n)
                    return false;
                const size_t count = p[i];
                if (count == 0)
                {
                    ++i;
                    break;
                }
                if (first && label == 0xf9 && count >= 4)
                    frame.transparent = (p[i + 1] & 1) != 0 ? p[i + 4] : -1;
                i += 1 + count;
            }
            continue;
        }
        // A byte that starts no known block is stepped over.
        if (b != ',')
            continue;
        if (i + 9 > n)
            return false;
        // Sizes are stored low byte first: 0x2C 0x01 is 44 + 256 = 300.
        frame.width = p[i + 4] | p[i + 5] << 8;
        frame.height = p[i + 6] | p[i + 7] << 8;
        frame.flags = p[i + 8];
        frame.codeSizeAt = i + 9;
        if ((frame.flags & 0x80) != 0)
            frame.codeSizeAt += 3 * (size_t) (2 << (frame.flags & 7));
        // Up to 8 bits, a colour index fits in a byte and the first codes are at most 9 bits wide.
        // A true result also means the code size byte can be read.
        return frame.codeSizeAt < n && p[frame.codeSizeAt] >= 1 && p[frame.codeSizeAt] <= 8;
    }
    return false;
}

juce::Image decodeGif (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    GifFrame frame;
    if (! findGifFrame (p, size, frame) || frame.width <= 0 || frame.height <= 0)
        return {};

    // The palette: the frame's own, else the global one; missing entries are black.
    std::array<juce::PixelARGB, 256> palette;
    palette.fill (juce::PixelARGB (0xff, 0, 0, 0));
    const auto readPalette = [&] (size_t at, uint8_t flags) {
        const size_t entries = (size_t) 2 << (flags & 7);
        for (size_t k = 0; k < entries && at + 3 * k + 2 < size; ++k)
            palette[k].setARGB (0xff, p[at + 3 * k], p[at + 3 * k + 1], p[at + 3 * k + 2]);
    };
    // The frame's own palette ends right before the code size byte, so its start is counted back
    // from there.
    if ((frame.flags & 0x80) != 0)
        readPalette (frame.codeSizeAt - 3 * ((size_t) 2 << (frame.flags & 7)), frame.flags);
    else if ((p[10] & 0x80) != 0)
        readPalette (13, p[10]);
    // Done after the palette is read, which would otherwise overwrite the entry.
    if (frame.transparent >= 0)
        palette[(size_t) frame.transparent] = juce::PixelARGB (0, 0, 0, 0);

    // The code stream: the sub-blocks after the minimum code size, read low bit first; a
    // sub-block cut short by the end of the data gives the bytes it has.
    const int minimum = p[frame.codeSizeAt];
    size_t block = frame.codeSizeAt + 1, blockEnd = block;
    uint32_t bits = 0;
    int bitCount = 0;
    // Gives the next code, or -1 at the empty sub-block or the end of the data. Codes may cross
    // bytes and sub-blocks: at width 3 the byte 0x8C gives 4, then 1, and its top two bits wait
    // for the next byte. At most 11 bits are left over before 8 more arrive, so 32 are enough.
    const auto nextCode = [&] (int width) -> int {
        while (bitCount < width)
        {
            if (block >= blockEnd)
            {
                if (blockEnd + 1 >= size || p[blockEnd] == 0)
                    return -1;
                block = blockEnd + 1;
                blockEnd = std::min (block + p[blockEnd], size);
            }
            bits |= (uint32_t) p[block++] << bitCount;
            bitCount += 8;
        }
        const int code = (int) (bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        return code;
    };

    const size_t pixelCount = (size_t) frame.width * (size_t) frame.height;
    std::vector<uint8_t> indices (pixelCount, 0);
    size_t written = 0;
    constexpr int kMaxCodes = 4096;
    // A code above `end` stands for the string of its prefix code followed by its suffix byte.
    std::vector<uint16_t> prefix (kMaxCodes), stack;
    std::vector<uint8_t> suffix (kMaxCodes);
    stack.reserve (kMaxCodes + 1);
    // A minimum of 2 gives clear 4, end 5, first free code 6 and codes of 3 bits.
    const int clear = 1 << minimum, end = clear + 1;
    int width = minimum + 1, next = clear + 2, previous = -1;
    uint8_t first = 0;
    for (int k = 0; k < clear; ++k)
        suffix[(size_t) k] = (uint8_t) k;
    while (written < pixelCount)
    {
        int code = nextCode (width);
        if (code < 0 || code == end)
            break;
        if (code == clear)
        {
            width = minimum + 1, next = clear + 2, previous = -1;
            continue;
        }
        // The first code after a clear has no predecessor, so it adds nothing to the table.
        if (previous < 0)
        {
            if (code > clear)
                break; // a damaged stream: it must start with a colour
            first = (uint8_t) code;
            indices[written++] = first;
            previous = code;
            continue;
        }
        const int incoming = code;
        stack.clear();
        // The encoder may use the code being defined at this very step. Its string is the previous
        // one plus that string's own first byte: after colour 1, code 6 while next is 6 gives 1,
        // 1.
        if (code >= next)
        {
            if (code > next)
                break; // a code not yet defined
            stack.push_back (first);
            code = previous;
        }
        // Walks from the last byte to the first, so the stack is written out in reverse. A prefix
        // is always lower than its code, which ends the walk.
        while (code > clear)
        {
            stack.push_back (suffix[(size_t) code]);
            code = prefix[(size_t) code];
        }
        first = (uint8_t) code;
        stack.push_back (first);
        // A full table takes no more entries; codes stay 12 bits wide until a clear.
        if (next < kMaxCodes)
        {
            prefix[(size_t) next] = (uint16_t) previous;
            suffix[(size_t) next] = first;
            ++next;
            // At width 3, defining code 7 makes next 8, which no longer fits, so reading goes on
            // with 4 bits.
            if (next == 1 << width && width < 12)
                ++width;
        }
        for (auto it = stack.rbegin(); it != stack.rend() && written < pixelCount; ++it)
            indices[written++] = (uint8_t) *it;
        previous = incoming;
    }

    // Rows in the order they are stored: interlaced images in four passes.
    std::vector<int> rowOrder;
    rowOrder.reserve ((size_t) frame.height);
    if ((frame.flags & 0x40) != 0)
    {
        // A height of 10 gives rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        for (const auto [start, step] : { std::pair { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } })
            for (int y = start; y < frame.height; y += step)
                rowOrder.push_back (y);
    }
    else
        for (int y = 0; y < frame.height; ++y)
            rowOrder.push_back (y);

    // The image starts cleared: see-through with a transparent index, black without.
    juce::Image image (frame.transparent >= 0 ? juce::Image::ARGB : juce::Image::RGB, frame.width, frame.height, true);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    // Only the pixels the stream reached are painted: the others keep the cleared image.
    for (size_t k = 0; k < written; ++k)
    {
        const auto& c = palette[indices[k]];
        bitmap.setPixelColour ((int) (k % (size_t) frame.width), rowOrder[k / (size_t) frame.width],
                               juce::Colour (c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha()));
    }
    return image;
}
} // namespace kantorel::platform
