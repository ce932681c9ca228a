#include "platform/ImageDecoding.h"

#include "support/TestData.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <map>
#include <vector>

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

namespace
{
// The LZW code stream of GIF pixels with the given minimum code size: codes grow from
// minimum + 1 bits to 12 as the table fills, a full table is cleared (or, when
// keepFullTable, kept without new entries), and runs of one colour give codes that name
// the entry being defined.
std::vector<uint8_t> GifCodes (const std::vector<uint8_t>& pixels, int minimum, bool keepFullTable)
{
    const int clear = 1 << minimum, end = clear + 1;
    std::map<std::pair<int, uint8_t>, int> table;
    int next = clear + 2;
    std::vector<uint8_t> stream;
    uint32_t bits = 0;
    int count = 0;
    // The reader widens its codes one entry later than the writer defines them.
    const auto put = [&] (int code, int entries) {
        int width = minimum + 1;
        while (width < 12 && entries >= 1 << width)
            ++width;
        bits |= (uint32_t) code << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8)
            stream.push_back ((uint8_t) bits);
    };
    put (clear, next - 1);
    int current = -1;
    for (const auto px : pixels)
    {
        if (current < 0)
        {
            current = px;
            continue;
        }
        if (const auto it = table.find ({ current, px }); it != table.end())
        {
            current = it->second;
            continue;
        }
        put (current, next - 1);
        if (next < 4096)
            table[{ current, px }] = next++;
        if (next == 4096 && ! keepFullTable)
        {
            put (clear, next - 1);
            table.clear();
            next = clear + 2;
        }
        current = px;
    }
    if (current >= 0)
        put (current, next - 1);
    put (end, next);
    if (count > 0)
        stream.push_back ((uint8_t) bits);
    return stream;
}

// A GIF of the pixels (indices in stored row order) with a global palette of the given
// colours (black after them), optionally interlaced or with a transparent index.
juce::MemoryBlock Gif (int w, int h, const std::vector<uint8_t>& pixels, const std::vector<juce::Colour>& colours,
                       bool interlaced, int transparent = -1, int minimum = 8, bool keepFullTable = false)
{
    juce::MemoryOutputStream out;
    out.write ("GIF89a", 6);
    out.writeShort ((short) w), out.writeShort ((short) h);
    out.writeByte ((char) 0x87), out.writeByte (0), out.writeByte (0); // a global palette of 256
    for (int k = 0; k < 256; ++k)
    {
        const auto c = k < (int) colours.size() ? colours[(size_t) k] : juce::Colours::black;
        out.writeByte ((char) c.getRed()), out.writeByte ((char) c.getGreen()), out.writeByte ((char) c.getBlue());
    }
    if (transparent >= 0)
    {
        const uint8_t control[] = { '!', 0xf9, 4, 1, 0, 0, (uint8_t) transparent, 0 };
        out.write (control, sizeof (control));
    }
    out.writeByte (',');
    out.writeShort (0), out.writeShort (0), out.writeShort ((short) w), out.writeShort ((short) h);
    out.writeByte (interlaced ? 0x40 : 0);
    out.writeByte ((char) minimum);
    const auto stream = GifCodes (pixels, minimum, keepFullTable);
    for (size_t at = 0; at < stream.size(); at += 255)
    {
        const auto n = std::min<size_t> (255, stream.size() - at);
        out.writeByte ((char) n);
        out.write (stream.data() + at, n);
    }
    out.writeByte (0);
    out.writeByte (';');
    return out.getMemoryBlock();
}

// Pixels of the given number of colours: a pattern, then runs of one colour, then
// scattered values, so that the stream defines short and long entries.
std::vector<uint8_t> GifPixels (int count, int colours)
{
    std::vector<uint8_t> pixels;
    uint32_t seed = 12345;
    for (int k = 0; k < count; ++k)
    {
        seed = seed * 1103515245u + 12345u;
        const int part = 3 * k / count;
        pixels.push_back ((uint8_t) (part == 0 ? (k * 7 + k / 7) % colours : part == 1 ? (k / 97) % colours : (seed >> 16) % (uint32_t) colours));
    }
    return pixels;
}

int DifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int different = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            different += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return different;
}
} // namespace

TEST (ImageDecoding, GifDecodesAsTheFrameworkDecodesValidData)
{
    std::vector<juce::Colour> colours;
    for (int k = 0; k < 256; ++k)
        colours.push_back (juce::Colour ((uint8_t) k, (uint8_t) (255 - k), (uint8_t) (k * 37)));
    struct Case
    {
        int w, h, minimum, colours;
        bool interlaced;
        int transparent;
        bool keepFullTable = false;
    };
    // Small pictures; pictures whose codes grow to 12 bits and fill the table (cleared
    // then, or kept full); interlaced rows; a transparent index.
    const Case cases[] = {
        { 7, 9, 8, 4, false, -1 },          { 7, 9, 2, 4, true, -1 },     { 7, 9, 8, 4, false, 2 },
        { 7, 9, 2, 4, true, 2 },            { 160, 120, 8, 256, false, -1 }, { 160, 120, 4, 16, true, 5 },
        { 300, 200, 2, 2, false, -1 },      { 160, 120, 8, 256, false, -1, true },
        { 300, 200, 2, 3, true, -1, true },
    };
    for (const auto& c : cases)
    {
        const auto bytes = Gif (c.w, c.h, GifPixels (c.w * c.h, c.colours), colours, c.interlaced, c.transparent, c.minimum,
                                c.keepFullTable);
        const auto ours = decodeGif (bytes.getData(), bytes.getSize());
        const auto reference = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        SCOPED_TRACE (testing::Message() << c.w << "x" << c.h << " minimum " << c.minimum << " interlaced " << c.interlaced
                                         << " transparent " << c.transparent << " full table kept " << c.keepFullTable);
        ASSERT_TRUE (ours.isValid());
        ASSERT_TRUE (reference.isValid());
        ASSERT_EQ (ours.getWidth(), c.w);
        ASSERT_EQ (ours.getHeight(), c.h);
        EXPECT_EQ (ours.hasAlphaChannel(), c.transparent >= 0);
        EXPECT_EQ (DifferentPixels (ours, reference), 0);
    }
}

TEST (ImageDecoding, DamagedGifDecodesWhatIsThere)
{
    const std::vector<juce::Colour> colours { juce::Colours::red, juce::Colours::green, juce::Colours::blue, juce::Colours::white };
    const auto pixels = GifPixels (40 * 30, 4);
    const auto bytes = Gif (40, 30, pixels, colours, false);
    const auto whole = decodeGif (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (whole.isValid());

    // A file cut inside its code stream keeps the rows it reaches; the rest stays black.
    const size_t header = 13 + 768 + 10 + 1;
    const auto cut = decodeGif (bytes.getData(), header + 1 + 120);
    ASSERT_TRUE (cut.isValid());
    EXPECT_EQ (cut.getPixelAt (0, 0), whole.getPixelAt (0, 0));
    EXPECT_EQ (cut.getPixelAt (39, 0), whole.getPixelAt (39, 0));
    EXPECT_EQ (cut.getPixelAt (39, 29), juce::Colours::black);
    for (size_t n = 0; n < bytes.getSize(); ++n)
        decodeGif (bytes.getData(), n);

    // Codes that name entries not yet defined, and the picture over which the framework's
    // decoder wrote past its stack of codes.
    auto damaged = bytes;
    auto* b = static_cast<uint8_t*> (damaged.getData());
    for (size_t i = header + 2; i + 2 < damaged.getSize(); i += 3)
        b[i] ^= 0xa7;
    EXPECT_TRUE (decodeGif (b, damaged.getSize()).isValid());
    juce::MemoryBlock found;
    ASSERT_TRUE (kantorel::test::sourceDir().getChildFile ("fuzz/findings/image/gif-code-stack-overflow").loadFileAsData (found));
    decodeGif (found.getData(), found.getSize());

    GifFrame frame;
    EXPECT_TRUE (findGifFrame (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize(), frame));
    EXPECT_EQ (frame.width, 40);
    EXPECT_EQ (frame.height, 30);
    EXPECT_FALSE (findGifFrame (static_cast<const uint8_t*> (bytes.getData()), 13 + 768 + 5, frame));
    b = static_cast<uint8_t*> (damaged.getData());
    damaged.copyFrom (bytes.getData(), 0, bytes.getSize());
    for (const uint8_t minimum : { 0, 9, 12 })
    {
        b[header - 1] = minimum;
        EXPECT_FALSE (findGifFrame (b, damaged.getSize(), frame)) << (int) minimum;
        EXPECT_FALSE (decodeGif (b, damaged.getSize()).isValid()) << (int) minimum;
    }
}
