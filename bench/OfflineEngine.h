#pragma once

// An audio engine for a benchmark: no device, no system MIDI, no instrument definitions,
// its settings in a temporary file, messages to the user dropped.

#include "audio/AudioEngine.h"
#include "files/OpenResult.h"

#include <memory>

namespace kantorel
{
struct TOfflineEngine
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::TemporaryFile settings {"Audio.settings"};
    std::unique_ptr<CAudioDeviceEngine> engine;

    TOfflineEngine()
    {
        TAudioEngineOptions o;
        o.settingsFile = settings.getFile();
        o.openDevice = false;
        o.openSystemMidi = false;
        o.loadDefinitions = false;
        engine = std::make_unique<CAudioDeviceEngine> (std::move (o));
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
    }
    ~TOfflineEngine()
    {
        Files().Reset();
        engine.reset();
    }
};
} // namespace kantorel
