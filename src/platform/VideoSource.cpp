/*
 * Chooses the decoder for a media file and, separately, judges whether a path may be opened.
 * CreateVideoSource does not look at a path itself, so the check in IsOpenableMediaFile is a call
 * of its own.
 */
#include "platform/VideoSource.h"

#include "platform/FfmpegVideo.h"

#include <sys/stat.h>

namespace kantorel::platform
{
VideoSourceState& VideoSources()
{
    static VideoSourceState state;
    return state;
}

std::unique_ptr<IVideoSource> CreateVideoSource()
{
    // A hook that returns null falls through to the FFmpeg source, so a test can replace the
    // decoder for some calls only.
    if (auto& make = VideoSources().factory)
        if (auto made = make())
            return made;
    return CreateFfmpegVideoSource();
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
    // stat follows symbolic links, so a link is judged by what it points to.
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
