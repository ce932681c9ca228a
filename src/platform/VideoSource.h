#pragma once
// A video (or audio) file played for the video window: its frames as images, its sound
// mixed into the audio output, its own size and duration, play, pause, seek and a linear
// volume. CreateVideoSource makes the
// build's decoder (platform/FfmpegVideo.h) unless tests put theirs in through the hook.
// Only a local regular file is ever opened: no address, folder, pipe or device.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace kantorel::platform
{
class IVideoSource
{
public:
    virtual ~IVideoSource() = default;
    // Opens the file; false with the reason.
    virtual bool Open (const juce::File& file, juce::String& why) = 0;
    virtual void Close() = 0;
    virtual bool IsLoaded() const = 0;
    // The video's own size (0 x 0 for audio or when not known) and its length in seconds.
    virtual juce::Rectangle<int> NativeSize() const = 0;
    virtual double Duration() const = 0;
    // The time in seconds, and a move to a time (clamped to the length).
    virtual double Position() const = 0;
    virtual void Seek (double seconds) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual bool IsPlaying() const = 0;
    // Linear volume 0 to 1.
    virtual void SetVolume (double volume) = 0;
    virtual double Volume() const = 0;
    // The frame at the current time (an invalid image when there is none).
    virtual juce::Image CurrentFrame() = 0;
    // The largest size frames are wanted at, for the area they are shown in: frames
    // decoded from then on are scaled down to fit it, keeping the video's proportions
    // (never up). Empty: the video's own size.
    virtual void SetFrameSize (juce::Rectangle<int> area) { (void) area; }
    // Adds the sound standing at the clock's time, at the volume, to the channels (the
    // audio thread, once a block, also while paused: it takes no lock and allocates
    // nothing). Nothing while paused or when the file has no sound.
    virtual void MixSound (float* const* channels, int numChannels, int numSamples, double sampleRate)
    {
        (void) channels, (void) numChannels, (void) numSamples, (void) sampleRate;
    }
};

// Whether a path may be opened as media: an existing local regular file (after links);
// false with the reason for an address ("scheme://" or "scheme:"), a folder, a pipe, a
// device, an empty path or a missing file.
bool IsOpenableMediaFile (const juce::File& file, juce::String& why);

struct VideoSourceState
{
    // Makes the decoder; empty: the build's own.
    std::function<std::unique_ptr<IVideoSource>()> factory;
    // The seconds the sources' clocks run by, taken when a source is made; empty: the
    // system's high-resolution clock.
    std::function<double()> clock;
    void Reset() { *this = VideoSourceState{}; }
};
VideoSourceState& VideoSources();

std::unique_ptr<IVideoSource> CreateVideoSource();
} // namespace kantorel::platform
