// The scan helper's result file as the program reads it, and a plug-in preset file (a
// "FILTER" with its "STATE") applied to a built-in effect node.

#include "FuzzSupport.h"

#include "audio/AudioEngine.h"
#include "audio/PluginScanner.h"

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
    static const int reverb = [] {
        engine->CreateGraph();
        return engine->CreateEffectNode (CAudioDeviceEngine::kEffectReverb);
    }();
    static const int equalizer = engine->CreateEffectNode (CAudioDeviceEngine::kEffectEqualizer);
    const auto text = juce::String::fromUTF8 ((const char*) data, (int) size);
    juce::OwnedArray<juce::PluginDescription> found;
    ReadScanResult (text, "VST", "/usr/lib/vst/a.so", found);
    engine->ApplyPluginStateXml (text, reverb);
    engine->ApplyPluginStateXml (text, equalizer);
    return 0;
}
