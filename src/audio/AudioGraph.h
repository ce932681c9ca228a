#pragma once
// The processor graph of one open document with its routing units, the play head the
// engine reports to plug-ins, and the player that runs the current graph on the device
// and steps the playback clock once per millisecond of audio.

#include "audio/Insert.h"
#include "audio/MidiInbox.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <map>
#include <vector>

namespace kantorel
{
// Integer node ids (the score file's, the ports', the units') and the framework's ids.
inline juce::AudioProcessorGraph::NodeID ToNodeId (int id) { return juce::AudioProcessorGraph::NodeID ((juce::uint32) id); }
inline int FromNodeId (juce::AudioProcessorGraph::NodeID id) { return (int) id.uid; }

// Every change made through this class rebuilds the framework's render sequence once for
// the whole user action: while the graph is not prepared (not yet or no longer played)
// changes are applied at once and no sequence is built; while it plays, each change asks
// for the framework's asynchronous rebuild, which coalesces every change made before the
// message loop next runs into one new sequence (the audio thread keeps the old one until
// then, with every node it holds). Preparing the graph builds it once.
class CAudioProcessorGraph : public juce::AudioProcessorGraph
{
public:
    CAudioProcessorGraph();

    void prepareToPlay (double rate, int block) override;
    void releaseResources() override;
    bool IsPrepared() const { return prepared.load(); }
    // How a change is applied now (see above).
    UpdateKind Update() const { return prepared.load() ? UpdateKind::async : UpdateKind::sync; }
    // Builds the render sequence now when a change still waits for the asynchronous
    // rebuild (offline renders that run before the message loop does); false when none did.
    bool RebuildNow();
    // Takes out connections whose channels no longer exist.
    void RemoveIllegal();
    // True for the node of either GM player.
    bool IsGmPlayer (int node) const { return node > 0 && (node == gmPlayerNodes[0] || node == gmPlayerNodes[1]); }
    // Gives each GM player its one path into the mix: straight into the master's entry,
    // never through a track's routing unit (a player's output holds every track it
    // serves, so a copy through each unit would add it once per track).
    void RouteGmPlayers();

    // Adds a processor; its node id, -1 when it could not be added.
    int AddProcessor (std::unique_ptr<juce::AudioProcessor> processor);
    // The same under a given id (a saved graph's); a node holding that id is replaced.
    int AddProcessorAs (std::unique_ptr<juce::AudioProcessor> processor, int id);
    bool Connect (int source, int sourceChannel, int target, int targetChannel);
    bool Disconnect (int source, int sourceChannel, int target, int targetChannel);
    void DisconnectAll (int node);
    void RemoveProcessor (int node);
    juce::AudioProcessor* GetProcessor (int node) const;
    template <typename T>
    T* Get (int node) const
    {
        return dynamic_cast<T*> (GetProcessor (node));
    }

    // The inbox of a node, for the threads that send to ports (any thread): a table kept
    // beside the framework's node list, which only the message thread may walk.
    CProcessorExtensions* FindInbox (int node) const
    {
        return node >= 0 && node < kInboxTable ? inboxes[(size_t) node].load (std::memory_order_acquire) : nullptr;
    }
    // Senders inside FindInbox's result; removal waits for them to leave.
    struct SenderScope
    {
        explicit SenderScope (const CAudioProcessorGraph& g) : graph (g) { graph.senders.fetch_add (1); }
        ~SenderScope() { graph.senders.fetch_sub (1); }
        const CAudioProcessorGraph& graph;
    };
    void WaitForSenders() const;
    // Removes every node and connection (the inbox table first).
    void ClearAll();
    // Gives a node of a foreign plug-in that takes MIDI a feeder node whose inbox stands
    // for the plug-in's (nothing for our own processors, or when it has one).
    void AttachFeeder (int node);
    int GetFeeder (int node) const;

    std::vector<audio::TInsert> trackUnits, groupUnits, effectUnits;
    audio::TInsert master;
    // Nodes of the score file that were not loaded here (a plug-in this computer lacks or
    // does not list): their "FILTER" elements as read and the connections that name them,
    // written back by every save. Their ids stay taken: no new node gets one.
    struct TKeptConnection
    {
        int source, sourceChannel, target, targetChannel;
    };
    std::map<int, std::unique_ptr<juce::XmlElement>> unloadedNodes;
    std::vector<TKeptConnection> keptConnections;
    bool IsUnloaded (int node) const { return unloadedNodes.count (node) != 0; }
    // Read by the threads that send to ports (any thread).
    std::atomic<int> gmPlayerNodes[2] = {0, 0};
    int audioOutputNode = -1;
    int slotIndex = -1;
    // The open document this graph belongs to (0: none), and the graph's text as it was
    // read from the document's file (a save that gives the same text keeps the file's).
    uint64_t ownerToken = 0;
    juce::String readForm;

private:
    static constexpr int kInboxTable = 4096;
    std::atomic<bool> prepared{false};
    std::atomic<bool> rebuildPending {false};
    UpdateKind Change();
    std::array<std::atomic<CProcessorExtensions*>, kInboxTable> inboxes {};
    mutable std::atomic<int> senders {0};
    std::map<int, int> feeders; // plug-in node -> its feeder node
};

class CAudioPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;
    // Message thread: tempo in BPM, the meter and the frame rate code (-1 keeps it).
    void Set (double bpm, int numerator, int denominator, int frameRateCode);

    std::atomic<double> bpm {120.0};
    std::atomic<int> numerator {4}, denominator {4};
    std::atomic<int> frameRate {0}; // 0: 24, 2: 25, 3: 29.97 drop, 4: 30
    std::atomic<float>* sampleRate = nullptr;
    std::function<bool()> exporting;
};

// True on the thread while it runs the player's callback (the real-time guard reads it).
bool IsInAudioCallback();

class CAudioProcessorPlayer : public juce::AudioProcessorPlayer
{
public:
    explicit CAudioProcessorPlayer (std::atomic<float>& rate) : sampleRate (rate) {}
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    // Steps the playback clock for a block of n samples (after the graph ran).
    void AdvanceClock (int n);
    // Samples not yet turned into a millisecond.
    float GetAccumulator() const { return (float) accumulator / 1000.0f; }
    int64_t GetTicks() const { return ticks.load(); }

private:
    std::atomic<float>& sampleRate;
    int64_t accumulator = 0; // thousandths of a sample
    std::atomic<int64_t> ticks {0};
};
} // namespace kantorel
