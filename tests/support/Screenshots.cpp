/*
 * Writes an image as a PNG into the folder KANTOREL_SCREENSHOT_DIR names, or into "screenshots"
 * beside the running executable when that is empty.
 */
#include "support/Screenshots.h"

namespace kantorel::test
{
void SaveScreenshot (const juce::Image& image, const juce::String& name)
{
    if (! image.isValid())
        return;
    auto dir = juce::SystemStats::getEnvironmentVariable ("KANTOREL_SCREENSHOT_DIR", {});
    if (dir.isEmpty())
        dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                  .getParentDirectory()
                  .getChildFile ("screenshots")
                  .getFullPathName();
    juce::File (dir).createDirectory();
    const auto file = juce::File (dir).getChildFile (name);
    // FileOutputStream appends to an existing file, so without this the new PNG would land behind
    // the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace kantorel::test
