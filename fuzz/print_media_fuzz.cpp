// What the print and video layers read from outside: the media names a print spooler
// gives its destinations (the paper size of a job comes from them) and the paths a score
// file names as its video. The input is split at its first newline: media name, path.

#include "FuzzSupport.h"

#include "platform/PrintSpooler.h"
#include "platform/VideoSource.h"

#include <cstdio>
#include <cstdlib>

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) std::min<size_t> (size, 4096));
    const auto media = text.upToFirstOccurrenceOf ("\n", false, false);
    const auto path = text.fromFirstOccurrenceOf ("\n", false, false);
    double w = -1, h = -1;
    if (platform::ParseMediaSize (media, w, h) && ! (w >= 1.0 && h >= w && h <= 100.0))
    {
        std::fprintf (stderr, "a media size outside the paper limits: %f x %f\n", w, h);
        std::abort();
    }
    if (juce::File::isAbsolutePath (path))
    {
        juce::String why;
        const juce::File file (path);
        if (platform::IsOpenableMediaFile (file, why) && ! file.existsAsFile())
        {
            std::fprintf (stderr, "a path that names no file was let through\n");
            std::abort();
        }
    }
    return 0;
}
