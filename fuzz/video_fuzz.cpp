// A media file for the video window: the input's bytes as a file, opened by the build's
// decoder, its first frames taken, a seek to the middle and its frame, a few blocks of its
// sound played, then closed.

#include "FuzzSupport.h"

#include "platform/VideoSource.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::TemporaryFile temp (".avi");
    if (! temp.getFile().replaceWithData (data, size))
        return 0;
    auto source = platform::CreateVideoSource();
    juce::String why;
    if (! source->Open (temp.getFile(), why))
    {
        if (why.isEmpty())
            fuzz::Fail ("a refused media file gives no reason");
        return 0;
    }
    const auto native = source->NativeSize();
    if (native.getWidth() < 0 || native.getHeight() < 0 || native.getWidth() > 8192 || native.getHeight() > 8192)
        fuzz::Fail ("a video opened with a size outside the limits");
    for (int i = 0; i < 3; ++i)
    {
        const auto frame = source->CurrentFrame();
        if (frame.isValid() && (frame.getWidth() != native.getWidth() || frame.getHeight() != native.getHeight()))
            fuzz::Fail ("a frame's size is not the video's");
        juce::Thread::sleep (2);
    }
    source->Seek (source->Duration() / 2);
    source->CurrentFrame();
    std::vector<float> left (256), right (256);
    float* channels[2] = { left.data(), right.data() };
    source->Play();
    for (int i = 0; i < 4; ++i)
    {
        source->MixSound (channels, 2, 256, 48000.0);
        juce::Thread::sleep (2);
    }
    for (const float v : left)
        if (! std::isfinite (v) || std::abs (v) > 64.0f)
            fuzz::Fail ("the sound gave samples out of any range");
    source->Close();
    return 0;
}
