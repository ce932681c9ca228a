// kantorel-plugin-scan FORMAT FILE RESULT
//
// The program's scan helper: opens one plug-in file with the plug-in format of that name
// ("VST" or "VST3") and writes the descriptions of the plug-ins found in it into the
// result file. The program runs it once per file, so that a plug-in that crashes or hangs
// while it loads takes down only this process. Exit code 0 when the result is written
// (also when the file holds no plug-in), 2 for bad arguments, 3 when the result could not
// be written, 64 for a wrong command line.

#include "audio/PluginScanner.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstdio>

int main (int argc, char** argv)
{
    using namespace kantorel;
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: kantorel-plugin-scan FORMAT FILE RESULT\n");
        return 64;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    const juce::String format {juce::CharPointer_UTF8 (argv[1])};
    const juce::String file {juce::CharPointer_UTF8 (argv[2])};
    const auto result = juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (argv[3]));
    return RunPluginScanHelper (formats, format, file, result);
}
