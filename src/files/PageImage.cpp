/*
 * Draws one page into an image, cuts it to an area if asked, and writes it as PNG or JPEG.
 * WritePageImage settles the format before it has CapturePageImage draw, and goes on to
 * WriteFileAtomically only with a valid image, so a refused extension costs no drawing.
 */
#include "files/PageImage.h"

#include "files/ScoreFile.h"
#include "model/PagePicture.h"
#include "model/Score.h"
#include "render/DrawRecord.h"

namespace kantorel
{
TPageImageFormat PageImageFormatOf (const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".png")
        return TPageImageFormat::png;
    if (ext == ".jpg" || ext == ".jpeg")
        return TPageImageFormat::jpeg;
    return TPageImageFormat::none;
}

juce::File WithPageImageExtension (const juce::File& file)
{
    // "page" becomes "page.png", but "page.v2" stays as it is, and PageImageFormatOf then answers
    // none for it.
    if (file == juce::File() || file.getFileExtension().isNotEmpty())
        return file;
    return file.getSiblingFile (file.getFileName() + ".png");
}

juce::Image CapturePageImage (CScore& score, int pageIndex, juce::Rectangle<int> area)
{
    // In scroll view pageIndex is passed on unchecked.
    const bool scroll = score.IsScrollView();
    if (! scroll && (pageIndex < 0 || pageIndex >= score.GetPageCount()))
        return {};
    const int width = score.GetPageWidthView(), height = score.GetPageHeightView();
    if (width <= 0 || height <= 0)
        return {};
    auto image = PaintImage (width, height, [&] (juce::Graphics& g) { DrawScorePage (score, pageIndex, g, true); });
    if (area.getWidth() > 0 && area.getHeight() > 0)
    {
        // The area is in pixels of the drawn image, whose bounds start at 0, 0: on a 600 x 800
        // page, a 200 x 200 area at 500, 700 is cut to 100 x 100.
        const auto cut = area.getIntersection (image.getBounds());
        if (cut.isEmpty())
            return {};
        // A clipped image still refers to the whole page's pixels; the copy holds only the cut
        // part.
        image = image.getClippedImage (cut).createCopy();
    }
    return image;
}

juce::Result WritePageImage (CScore& score, int pageIndex, juce::Rectangle<int> area, const juce::File& target)
{
    const auto format = PageImageFormatOf (target);
    if (format == TPageImageFormat::none)
        return juce::Result::fail ("A page image is saved as PNG (\".png\") or JPEG (\".jpg\", \".jpeg\"); \""
                                   + target.getFileExtension() + "\" is not one of them.");
    const auto image = CapturePageImage (score, pageIndex, area);
    if (! image.isValid())
        return juce::Result::fail ("The page has nothing to save in that area.");
    return WriteFileAtomically (target, [&] (juce::OutputStream& out) {
        if (format == TPageImageFormat::png)
        {
            juce::PNGImageFormat png;
            return png.writeImageToStream (image, out);
        }
        juce::JPEGImageFormat jpeg;
        return jpeg.writeImageToStream (image, out);
    });
}
} // namespace kantorel
