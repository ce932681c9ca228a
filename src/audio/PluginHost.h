#pragma once
// Hosting VST 2 and VST 3 plug-ins: the framework's plug-in instances are graph nodes as
// they are (the framework is not changed); MIDI that the scheduler sends to a plug-in's
// port goes into the inbox of a small feeder node in front of it, which hands each message
// to the plug-in at its sample position in the next block (positions at or beyond the
// block's end are dropped). Scanning fills the engine's known-plug-in list.

#include "audio/PluginInstance.h"

#include <functional>

namespace kantorel
{
// The feeder: no audio, MIDI out; its inbox becomes the MIDI of its next block.
class CMidiFeeder : public CPluginInstance
{
public:
    CMidiFeeder();
    const juce::String getName() const override { return "MIDI Inbox"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void fillInPluginDescription (juce::PluginDescription& d) const override;
};

// What a scan shows and asks while it runs on the message thread.
struct TScanStatus
{
    // The two status lines ("Testing", the file's name) and the progress 0..1.
    std::function<void (const juce::String& title, const juce::String& name)> show;
    std::function<void (double progress)> progress;
    // True when the user cancelled (the status pane was hidden).
    std::function<bool()> cancelled;
    // Lets the message loop run for that many milliseconds (default: dispatches messages).
    std::function<void (int ms)> yield;
};
} // namespace kantorel
