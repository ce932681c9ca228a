// The "AudioEngine" element of a score file as the audio engine reads it into a
// document's graph, then writes it again (no audio device or system MIDI opened).

#include "FuzzSupport.h"

#include "audio/AudioEngine.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static std::unique_ptr<CAudioDeviceEngine> engine = []
    {
        TAudioEngineOptions options;
        options.settingsFile = fuzz::ScratchFolder().getChildFile ("Audio.settings");
        options.openDevice = false;
        options.openSystemMidi = false;
        options.loadDefinitions = false;
        return std::make_unique<CAudioDeviceEngine> (options);
    }();
    const auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) data, (int) size));
    if (xml == nullptr)
        return 0;
    const int slot = engine->CreateGraph();
    if (slot < 0)
        return 0;
    engine->ReadGraphXml (*xml);
    std::vector<int> tracks;
    for (size_t i = 0; i < engine->GetCurrentGraph()->trackUnits.size() + 1; ++i)
        tracks.push_back ((int) i);
    engine->WriteGraphXml (*engine->GetCurrentGraph(), tracks);
    engine->DeleteGraph (slot);
    return 0;
}
