#pragma once
// The video window's sound joins the audio output here: the player adds it to each device
// block after the graph has run. The message thread names the source; the audio thread
// reaches it without a lock (a count of callbacks inside lets a change wait them out).

namespace kantorel
{
namespace platform
{
class IVideoSource;
}

// Names the source whose sound is mixed in (null: none). Returns once no block still
// uses the source named before, so that it may be closed or destroyed after.
void SetVideoSound (platform::IVideoSource* source);
platform::IVideoSource* GetVideoSound();
// The audio thread: the source's sound added to the block.
void MixVideoSound (float* const* channels, int numChannels, int numSamples, double sampleRate);
} // namespace kantorel
