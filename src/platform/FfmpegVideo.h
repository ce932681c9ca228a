#pragma once
// The video decoder on the system's FFmpeg libraries: the build's own video source.

#include "platform/VideoSource.h"

namespace kantorel::platform
{
std::unique_ptr<IVideoSource> CreateFfmpegVideoSource();
} // namespace kantorel::platform
