// "Audio.settings" as the audio engine reads it at start-up: the plug-in list, the
// plug-in folders and the MIDI device records (no audio device or system MIDI opened).

#include "FuzzSupport.h"

#include "audio/AudioEngine.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::WriteScratch ("Audio.settings", data, size);
    TAudioEngineOptions options;
    options.settingsFile = fuzz::ScratchFolder().getChildFile ("Audio.settings");
    options.openDevice = false;
    options.openSystemMidi = false;
    options.loadDefinitions = false;
    {
        CAudioDeviceEngine engine (options);
        std::vector<TMidiDeviceRecord> inputs, outputs;
        engine.ReadMidiDeviceState (inputs, outputs);
        for (int i = -1; i <= (int) outputs.size(); ++i)
            engine.GetMidiOutputName (i, true);
    }
    return 0;
}
