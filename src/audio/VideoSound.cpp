/*
 * Passes one sound source to the audio callback through an atomic pointer, with a count of the
 * callbacks now using it.
 */
#include "audio/VideoSound.h"

#include "platform/VideoSource.h"

#include <atomic>
#include <thread>

namespace kantorel
{
namespace
{
std::atomic<platform::IVideoSource*> gSource {nullptr};
std::atomic<int> gInside {0};
} // namespace

void SetVideoSound (platform::IVideoSource* source)
{
    gSource.store (source);
    // New callbacks already see the new source, so a count of zero means the old one is out of
    // use.
    while (gInside.load() != 0)
        std::this_thread::yield();
}

platform::IVideoSource* GetVideoSound() { return gSource.load(); }

void MixVideoSound (float* const* channels, int numChannels, int numSamples, double sampleRate)
{
    // Counted before the pointer is read; otherwise a change could miss this callback.
    gInside.fetch_add (1);
    if (auto* source = gSource.load())
        source->MixSound (channels, numChannels, numSamples, sampleRate);
    gInside.fetch_sub (1);
}
} // namespace kantorel
