#pragma once
// What every fuzz target shares: a session that initialises the framework and the
// system's process-wide state in a defined order and shuts them down in the reverse
// order, message seams that stay silent, and a scratch folder of this process.
//
// A target defines LLVMFuzzerTestOneInput. Built with libFuzzer, FuzzSupport.cpp's
// LLVMFuzzerInitialize starts the session and ends it at exit; built with the replay
// main (FuzzReplay.cpp), the main starts and ends it around the replayed files.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace kantorel::fuzz
{
// Initialises the framework, creates the process-wide state of the system and installs
// silent message seams. Safe to call again.
void StartSession();
// Drops what the process-wide state holds of the framework, removes the scratch folder
// and shuts the framework down. Safe to call again, and without a session.
void EndSession();

// The scratch folder of this process (created by StartSession), so that parallel
// workers never share files.
juce::File ScratchFolder();
// Writes the bytes to the named file of the scratch folder and returns it.
juce::File WriteScratch (const juce::String& name, const void* data, size_t size);

// Stops the run as a finding: prints why and aborts, so that the sanitizers' report
// and libFuzzer's crash file name the input.
[[noreturn]] void Fail (const char* what);
} // namespace kantorel::fuzz

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace kantorel::fuzz
{
// The oracle of the settings-file targets: settings that load from the input into a
// fresh value are saved and loaded again into another fresh value; the two must agree.
template <typename Settings, typename Fresh, typename Load, typename Save>
void CheckSettingsRoundTrip (const uint8_t* data, size_t size, Fresh fresh, Load load, Save save)
{
    Settings loaded = fresh();
    if (! load (loaded, WriteScratch ("settings.xml", data, size)))
        return;
    const auto saved = ScratchFolder().getChildFile ("settings-saved.xml");
    if (! save (loaded, saved))
        Fail ("loaded settings cannot be saved");
    Settings reloaded = fresh();
    if (! load (reloaded, saved) || ! (reloaded == loaded))
        Fail ("saved settings do not load back as they were");
}
} // namespace kantorel::fuzz
