#include "platform/VideoSource.h"

#include <sys/stat.h>

namespace kantorel::platform
{
namespace
{
// The source of a build without a video decoder: nothing opens.
class CNoVideoSource : public IVideoSource
{
public:
    bool Open (const juce::File&, juce::String& why) override
    {
        why = "This build has no video decoder.";
        return false;
    }
    void Close() override {}
    bool IsLoaded() const override { return false; }
    juce::Rectangle<int> NativeSize() const override { return {}; }
    double Duration() const override { return 0; }
    double Position() const override { return 0; }
    void Seek (double) override {}
    void Play() override {}
    void Pause() override {}
    bool IsPlaying() const override { return false; }
    void SetVolume (double) override {}
    double Volume() const override { return 0; }
    juce::Image CurrentFrame() override { return {}; }
};
} // namespace

VideoSourceState& VideoSources()
{
    static VideoSourceState state;
    return state;
}

std::unique_ptr<IVideoSource> CreateVideoSource()
{
    if (auto& make = VideoSources().factory)
        if (auto made = make())
            return made;
    return std::make_unique<CNoVideoSource>();
}

bool IsOpenableMediaFile (const juce::File& file, juce::String& why)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || file == juce::File())
    {
        why = "No file was named.";
        return false;
    }
    // juce::File keeps only absolute paths; a scheme survives in a path part.
    if (path.contains ("://") || path.startsWithIgnoreCase ("file:") || path.containsChar (0))
    {
        why = "Only a file on this computer can be opened, not an address.";
        return false;
    }
    struct stat info {};
    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        why = "The file " + path + " does not exist.";
        return false;
    }
    if (! S_ISREG (info.st_mode))
    {
        why = path + (S_ISDIR (info.st_mode) ? juce::String (" is a folder.") : juce::String (" is not a regular file."));
        return false;
    }
    return true;
}
} // namespace kantorel::platform
