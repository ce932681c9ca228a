// The "AudioEngine" element of a score file as the audio engine reads it into a
// document's graph, then writes it again (no audio device or system MIDI opened).

#include "FuzzSupport.h"

#include "audio/AudioEngine.h"
#include "util/Xml.h"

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
    // The element reaches the engine as the score reader hands it on: parsed by our XML
    // layer, then converted to the framework's element.
    const auto tree = XmlTree::FromText (std::string_view ((const char*) data, size));
    if (tree == nullptr)
        return 0;
    const auto xml = tree->ToJuce();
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
