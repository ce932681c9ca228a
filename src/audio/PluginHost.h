#pragma once
// Hosting VST 2 and VST 3 plug-ins: the framework's plug-in instances are graph nodes as
// they are (the framework is not changed); MIDI that the scheduler sends to a plug-in's
// port goes into the inbox of a small feeder node in front of it, which hands each message
// to the plug-in at its sample position in the next block (positions at or beyond the
// block's end are dropped). Scanning fills the engine's known-plug-in list.

#include "audio/PluginInstance.h"

#include <atomic>
#include <functional>
#include <vector>

namespace kantorel
{
// The feeder: no audio, MIDI out; its inbox becomes the MIDI of its next block. It adds
// no more than the block's MIDI buffer holds without growing (growing would allocate on
// the audio thread): the rest waits, in order, for the following blocks at their start.
class CMidiFeeder : public CPluginInstance
{
public:
    static constexpr int kWaiting = 4096;
    static constexpr int kBlockBytes = 512;
    CMidiFeeder();
    const juce::String getName() const override { return "MIDI Inbox"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void fillInPluginDescription (juce::PluginDescription& d) const override;
    int64_t GetDroppedCount() const { return dropped.load(); }

private:
    bool Add (juce::MidiBuffer& midi, const TInboxEvent& e, int position);

    std::vector<TInboxEvent> waiting; // a ring of kWaiting, made at construction
    int waitingStart = 0, waitingCount = 0;
    std::atomic<int64_t> dropped{0};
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
// The search path of plug-in folders, a leading "~" standing for the home folder.
juce::FileSearchPath PluginSearchPath (const juce::StringArray& folders);
} // namespace kantorel
