#pragma once
// An engine without an audio device or system MIDI, its settings in a temporary folder,
// and helpers that run the player offline into memory.

#include "audio/AudioEngine.h"
#include "audio/GMProcessor.h"
#include "audio/OutputProcessor.h"
#include "playback/Midi.h"

#include <gtest/gtest.h>

#include <vector>

namespace kantorel::test
{
// A system output that keeps what is sent to it.
class CLoopbackOutput : public IMidiOutputSlot
{
public:
    explicit CLoopbackOutput (std::vector<juce::MidiMessage>& s) : sent (s) {}
    void SendNow (const juce::MidiMessage& m) override { sent.push_back (m); }
    std::vector<juce::MidiMessage>& sent;
};

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("kantorel-audio");
        folder.createDirectory();
    }
    void TearDown() override
    {
        engine.reset();
        folder.deleteRecursively();
    }
    TAudioEngineOptions Offline()
    {
        TAudioEngineOptions o;
        o.settingsFile = folder.getChildFile ("Audio.settings");
        o.openDevice = false;
        o.openSystemMidi = false;
        o.loadDefinitions = false;
        return o;
    }
    CAudioDeviceEngine& Make (TAudioEngineOptions o)
    {
        engine = std::make_unique<CAudioDeviceEngine> (std::move (o));
        return *engine;
    }
    CAudioDeviceEngine& MakeOffline() { return Make (Offline()); }
    // Prepares the player as a device of that shape would.
    void Prepare (double rate, int block)
    {
        device = std::make_unique<CRenderDevice> (rate, block, 0, 2);
        engine->SetSampleRate ((float) rate);
        engine->GetPlayer().audioDeviceAboutToStart (device.get());
        blockSize = block;
        left.assign ((size_t) block, 0.0f);
        right.assign ((size_t) block, 0.0f);
    }
    // Runs n blocks; gives the largest output magnitude seen. A change to the graph that
    // waits for the message loop's rebuild is built first, as the loop would.
    float Run (int blocks)
    {
        if (auto* g = engine->GetCurrentGraph())
            g->RebuildNow();
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            float* outs[2] = { left.data(), right.data() };
            engine->GetPlayer().audioDeviceIOCallbackWithContext (nullptr, 0, outs, 2, blockSize, {});
            for (int i = 0; i < blockSize; ++i)
                peak = std::max ({ peak, std::abs (left[(size_t) i]), std::abs (right[(size_t) i]) });
        }
        return peak;
    }
    COutputProcessor* MasterOutput()
    {
        auto* g = engine->GetCurrentGraph();
        return g != nullptr ? g->Get<COutputProcessor> (g->master.outputNode) : nullptr;
    }

    juce::File folder;
    std::unique_ptr<CAudioDeviceEngine> engine;
    std::unique_ptr<CRenderDevice> device;
    int blockSize = 256;
    std::vector<float> left, right;
};
} // namespace kantorel::test
