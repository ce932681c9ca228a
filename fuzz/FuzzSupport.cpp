#include "FuzzSupport.h"

#include "settings/ChunkReader.h"
#include "files/OpenResult.h"
#include "platform/Fonts.h"
#include "settings/AppearancePrefs.h"
#include "items/ExpressionLibrary.h"
#include "items/GuitarLib.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace kantorel::fuzz
{
namespace
{
bool started = false;
juce::File scratch;

struct QuietMessages : SettingsListener
{
    bool ShowMessage (const juce::String&, const juce::String&) override { return true; }
};
} // namespace

void QuietSettingsMessages()
{
    static QuietMessages quiet;
    Settings().listeners.add (&quiet);
}

void StartSession()
{
    if (started)
        return;
    started = true;
    // The process-wide state is created before the framework starts, so that its static
    // storage outlives the framework's shutdown; EndSession empties it first.
    Files();
    Settings();
    LegacyRead();
    ExpressionLibrary();
    GuitarLib();
    platform::Fonts();

    juce::initialiseJuce_GUI();
    platform::installPlatformLookAndFeel();
    Files().showMessage = [] (const juce::String&, const juce::String&) {};
    QuietSettingsMessages();

    scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("kantorel_fuzz_" + juce::String ((int) ::getpid()));
    scratch.deleteRecursively();
    scratch.createDirectory();
}

void EndSession()
{
    if (! started)
        return;
    started = false;
    scratch.deleteRecursively();
    Files().Reset();
    Settings().Reset();
    ExpressionLibrary().Reset();
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    platform::Fonts().Reset();
    juce::shutdownJuce_GUI();
}

juce::File ScratchFolder() { return scratch; }

juce::File WriteScratch (const juce::String& name, const void* data, size_t size)
{
    const auto file = scratch.getChildFile (name);
    // The framework deletes the file for an empty write: an empty input is an empty file.
    const bool written = size == 0 ? file.deleteFile() && file.create().wasOk() : file.replaceWithData (data, size);
    if (! written)
        Fail ("the scratch file could not be written");
    return file;
}

void Fail (const char* what)
{
    std::fprintf (stderr, "fuzz finding: %s\n", what);
    std::fflush (stderr);
    std::abort();
}
} // namespace kantorel::fuzz

// libFuzzer calls this once before the first input (the replay main does not).
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kantorel::fuzz::StartSession();
    std::atexit ([] { kantorel::fuzz::EndSession(); });
    return 0;
}
