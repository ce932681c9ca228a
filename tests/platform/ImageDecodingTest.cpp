#include "platform/ImageDecoding.h"

#include "support/TestData.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace kantorel::platform;

namespace
{
juce::MemoryBlock Encode (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

juce::Image Sample (juce::Image::PixelFormat kind)
{
    juce::Image image (kind, 5, 3, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixelAt (x, y, juce::Colour ((uint8_t) (50 * x), (uint8_t) (100 * y), 200, (uint8_t) (kind == juce::Image::ARGB ? 60 * y + 100 : 255)));
    return image;
}

// A PNG of one IDAT chunk holding the given rows (each led by its filter byte), with an
// optional PLTE and tRNS chunk.
juce::MemoryBlock Png (int w, int h, int depth, int colourType, const std::vector<uint8_t>& rows,
                       const std::vector<uint8_t>& palette = {}, const std::vector<uint8_t>& transparency = {})
{
    juce::MemoryOutputStream out;
    out.write ("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&out] (const char* type, const std::vector<uint8_t>& body) {
        out.writeIntBigEndian ((int) body.size());
        std::vector<uint8_t> typed (type, type + 4);
        typed.insert (typed.end(), body.begin(), body.end());
        out.write (typed.data(), typed.size());
        out.writeIntBigEndian ((int) crc32 (0, typed.data(), (uInt) typed.size()));
    };
    chunk ("IHDR", { 0, 0, 0, (uint8_t) w, 0, 0, 0, (uint8_t) h, (uint8_t) depth, (uint8_t) colourType, 0, 0, 0 });
    if (! palette.empty())
        chunk ("PLTE", palette);
    if (! transparency.empty())
        chunk ("tRNS", transparency);
    std::vector<uint8_t> packed (compressBound ((uLong) rows.size()));
    uLongf packedSize = (uLongf) packed.size();
    compress (packed.data(), &packedSize, rows.data(), (uLong) rows.size());
    packed.resize (packedSize);
    chunk ("IDAT", packed);
    chunk ("IEND", {});
    return out.getMemoryBlock();
}
} // namespace

TEST (ImageDecoding, PngOfEveryKindDecodes)
{
    juce::PNGImageFormat png;
    for (const auto kind : { juce::Image::ARGB, juce::Image::RGB })
    {
        const auto original = Sample (kind);
        const auto bytes = Encode (png, original);
        const auto image = decodePng (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (image.getWidth(), 5);
        ASSERT_EQ (image.getHeight(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                // Alpha is stored premultiplied: unpremultiplied channels may differ by rounding.
                const auto a = image.getPixelAt (x, y), b = original.getPixelAt (x, y);
                EXPECT_EQ (a.getAlpha(), b.getAlpha()) << x << "," << y;
                EXPECT_NEAR (a.getRed(), b.getRed(), 3) << x << "," << y;
                EXPECT_NEAR (a.getGreen(), b.getGreen(), 3) << x << "," << y;
                EXPECT_NEAR (a.getBlue(), b.getBlue(), 3) << x << "," << y;
            }
    }

    // Grey of 8 and 2 bits, and a palette whose second entry is transparent.
    const auto grey = Png (2, 1, 8, 0, { 0, 0x20, 0xf0 });
    auto image = decodePng (grey.getData(), grey.getSize());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getPixelAt (1, 0), juce::Colour (0xf0, 0xf0, 0xf0));
    const auto twoBits = Png (4, 1, 2, 0, { 0, 0b00011011 });
    image = decodePng (twoBits.getData(), twoBits.getSize());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getPixelAt (3, 0), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::black);
    const auto indexed = Png (2, 1, 8, 3, { 0, 0, 1 }, { 255, 0, 0, 0, 0, 255 }, { 255, 0 });
    image = decodePng (indexed.getData(), indexed.getSize());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (1, 0).getAlpha(), 0);
}

TEST (ImageDecoding, DamagedPngGivesNoImage)
{
    juce::PNGImageFormat png;
    const auto bytes = Encode (png, Sample (juce::Image::ARGB));
    // Every cut of the file, and the picture the fuzzer found (an invalid chunk type),
    // over which the framework's loader crashes.
    for (size_t n = 0; n < bytes.getSize() - 12; ++n)
        EXPECT_FALSE (decodePng (bytes.getData(), n).isValid()) << n;
    juce::MemoryBlock found;
    ASSERT_TRUE (kantorel::test::sourceDir().getChildFile ("fuzz/findings/image/png-with-invalid-chunk-type").loadFileAsData (found));
    EXPECT_FALSE (decodePng (found.getData(), found.getSize()).isValid());
    // A wrong checksum of a critical chunk, and rows too short for the header's size.
    auto damaged = bytes;
    static_cast<uint8_t*> (damaged.getData())[29] ^= 1;
    EXPECT_FALSE (decodePng (damaged.getData(), damaged.getSize()).isValid());
    const auto shortRows = Png (3, 2, 8, 0, { 0, 1, 2 });
    EXPECT_FALSE (decodePng (shortRows.getData(), shortRows.getSize()).isValid());
}

TEST (ImageDecoding, JpegDecodesAndDamagedJpegDoesNotCrash)
{
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (1.0f);
    const auto original = Sample (juce::Image::RGB);
    const auto bytes = Encode (jpeg, original);
    const auto image = decodeJpeg (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getWidth(), 5);
    ASSERT_EQ (image.getHeight(), 3);
    // Valid data decodes as the framework's loader decodes it.
    const auto reference = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (reference.isValid());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (image.getPixelAt (x, y), reference.getPixelAt (x, y)) << x << "," << y;

    // Cut anywhere, or with bytes flipped, it decodes to something or to nothing.
    for (size_t n = 0; n < bytes.getSize(); n += 7)
        decodeJpeg (bytes.getData(), n);
    auto flipped = bytes;
    for (size_t i = 2; i < flipped.getSize(); i += 11)
        static_cast<uint8_t*> (flipped.getData())[i] ^= 0x5a;
    decodeJpeg (flipped.getData(), flipped.getSize());
    EXPECT_FALSE (decodeJpeg ("\xff\xd8\xff\xd9", 4).isValid());
}
