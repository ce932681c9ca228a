/*
 * Edits and runs the processor graph of a document and drives the playback clock from the audio it
 * renders. Edits pass through Change, which picks an immediate or a deferred rebuild by whether
 * the graph is prepared. Beside the framework's nodes, a table maps node ids to inboxes, which
 * sending threads read without touching the node list. In the device callback the graph renders
 * first, then the video sound is mixed in, then AdvanceClock turns the block's samples into
 * millisecond ticks. The play head reports the playback clock's state to plug-ins.
 */
#include "audio/AudioGraph.h"

#include "audio/PluginHost.h"
#include "audio/PluginWindow.h"
#include "audio/VideoSound.h"
#include "playback/Midi.h"

#include <cmath>

namespace kantorel
{
namespace
{
// One flag per thread, so a callback running on the audio thread leaves IsInAudioCallback false on
// the message thread.
thread_local bool tInAudioCallback = false;
}

bool IsInAudioCallback() { return tInAudioCallback; }

CAudioProcessorGraph::CAudioProcessorGraph()
{
    setPlayConfigDetails (2, 2, 0.0, 960);
    master.type = kInsertMaster;
}

void CAudioProcessorGraph::prepareToPlay (double rate, int block)
{
    prepared.store (true);
    // The base call below builds the sequence from the graph as it stands, edits still waiting
    // included, so nothing is left for RebuildNow.
    rebuildPending = false;
    juce::AudioProcessorGraph::prepareToPlay (rate, block);
}

void CAudioProcessorGraph::releaseResources()
{
    prepared.store (false);
    rebuildPending = false;
    juce::AudioProcessorGraph::releaseResources();
}

// Called in the argument list of each framework edit, so the kind is chosen at that moment and a
// deferred edit is noted for RebuildNow.
juce::AudioProcessorGraph::UpdateKind CAudioProcessorGraph::Change()
{
    const auto kind = Update();
    if (kind == UpdateKind::async)
        rebuildPending.store (true);
    return kind;
}

bool CAudioProcessorGraph::RebuildNow()
{
    if (!rebuildPending.exchange (false))
        return false;
    // Used for the synchronous rebuild that comes with it; the exchange above makes a second call
    // without new edits return false.
    removeIllegalConnections (UpdateKind::sync);
    return true;
}

void CAudioProcessorGraph::RemoveIllegal()
{
    removeIllegalConnections (Change());
}

void CAudioProcessorGraph::RouteGmPlayers()
{
    const int entry = master.InputNode();
    for (const int player : {gmPlayerNodes[0].load(), gmPlayerNodes[1].load()})
    {
        if (player <= 0 || GetProcessor (player) == nullptr)
            continue;
        // getConnections gives a copy, so removing links inside the loop is sound. MIDI links
        // stay, and so do audio links already leading to the entry. With no entry (-1) every audio
        // link of the player goes and none is made.
        for (const auto& c : getConnections())
            if (FromNodeId (c.source.nodeID) == player && c.source.channelIndex != midiChannelIndex &&
                FromNodeId (c.destination.nodeID) != entry)
                removeConnection (c, Change());
        if (entry >= 0)
        {
            Connect (player, 0, entry, 0);
            Connect (player, 1, entry, 1);
        }
    }
}

int CAudioProcessorGraph::AddProcessor (std::unique_ptr<juce::AudioProcessor> processor)
{
    if (processor == nullptr)
        return -1;
    CProcessorExtensions* extensions = GetExtensions (processor.get());
    // Past the ids of the nodes kept from the file unloaded.
    NodeID wanted{};
    // The default id lets the framework number the node. With nodes kept unloaded, the new id must
    // pass both those and the live ones: unloaded 7 and 12 with live nodes up to 15 give 16.
    if (!unloadedNodes.empty())
    {
        int next = unloadedNodes.rbegin()->first + 1;
        for (auto* n : getNodes())
            next = std::max (next, FromNodeId (n->nodeID) + 1);
        wanted = ToNodeId (next);
    }
    auto node = addNode (std::move (processor), wanted, Change());
    if (node == nullptr)
        return -1;
    const int id = FromNodeId (node->nodeID);
    // A node numbered past the table still works in the graph, but FindInbox gives null for it.
    if (id >= 0 && id < kInboxTable)
        inboxes[(size_t) id].store (extensions);
    return id;
}

int CAudioProcessorGraph::AddProcessorAs (std::unique_ptr<juce::AudioProcessor> processor, int id)
{
    // The id must fit the inbox table and not be 0, which the framework reads as "no id given". On
    // refusal the processor is destroyed with the argument.
    if (processor == nullptr || id < 1 || id >= kInboxTable)
        return -1;
    if (getNodeForId (ToNodeId (id)) != nullptr)
        RemoveProcessor (id);
    CProcessorExtensions* extensions = GetExtensions (processor.get());
    auto node = addNode (std::move (processor), ToNodeId (id), Change());
    if (node == nullptr)
        return -1;
    inboxes[(size_t) id].store (extensions);
    return id;
}

bool CAudioProcessorGraph::Connect (int source, int sourceChannel, int target, int targetChannel)
{
    if (source < 0 || target < 0)
        return false;
    const Connection c{{ToNodeId (source), sourceChannel}, {ToNodeId (target), targetChannel}};
    // Checked first, so that a refused or existing link asks for no rebuild.
    return canConnect (c) && addConnection (c, Change());
}

bool CAudioProcessorGraph::Disconnect (int source, int sourceChannel, int target, int targetChannel)
{
    if (source < 0 || target < 0)
        return false;
    const Connection c{{ToNodeId (source), sourceChannel}, {ToNodeId (target), targetChannel}};
    return isConnected (c) && removeConnection (c, Change());
}

// Spins until the count is 0, so the calling thread must not hold a SenderScope itself: it would
// wait for its own exit forever.
void CAudioProcessorGraph::WaitForSenders() const
{
    while (senders.load() != 0)
        juce::Thread::yield();
}

void CAudioProcessorGraph::ClearAll()
{
    ClosePluginWindowsOfGraph (*this);
    // Stored before the wait reads the sender count (sequentially consistent), so that a
    // sender either sees the empty slot or is waited for.
    for (auto& i : inboxes)
        i.store (nullptr);
    WaitForSenders();
    feeders.clear();
    unloadedNodes.clear();
    keptConnections.clear();
    clear (Change());
}

// Our own processors have extensions and are skipped, as is a node that already has a feeder. The
// plug-in's table slot is pointed at the feeder's inbox, so senders keep using the plug-in's id
// while the MIDI link carries the messages on.
void CAudioProcessorGraph::AttachFeeder (int node)
{
    auto* p = GetProcessor (node);
    if (p == nullptr || GetExtensions (p) != nullptr || ! p->acceptsMidi() || feeders.count (node) != 0)
        return;
    auto feeder = std::make_unique<CMidiFeeder>();
    // Taken before the move, after which the graph owns the feeder.
    CProcessorExtensions* extensions = feeder.get();
    const int id = AddProcessor (std::move (feeder));
    if (id < 0)
        return;
    feeders[node] = id;
    Connect (id, juce::AudioProcessorGraph::midiChannelIndex, node, juce::AudioProcessorGraph::midiChannelIndex);
    if (node >= 0 && node < kInboxTable)
        inboxes[(size_t) node].store (extensions);
}

int CAudioProcessorGraph::GetFeeder (int node) const
{
    const auto f = feeders.find (node);
    return f != feeders.end() ? f->second : -1;
}

void CAudioProcessorGraph::DisconnectAll (int node)
{
    if (node >= 0)
        disconnectNode (ToNodeId (node), Change());
}

void CAudioProcessorGraph::RemoveProcessor (int node)
{
    if (node < 0)
        return;
    ClosePluginWindowsOfNode (*this, node);
    if (const auto f = feeders.find (node); f != feeders.end())
    {
        const int feeder = f->second;
        feeders.erase (f);
        RemoveProcessor (feeder);
    }
    if (node < kInboxTable)
        inboxes[(size_t) node].store (nullptr);
    WaitForSenders();
    // Tested first, so that an id without a live node asks for no rebuild.
    if (getNodeForId (ToNodeId (node)) != nullptr)
        removeNode (ToNodeId (node), Change());
}

juce::AudioProcessor* CAudioProcessorGraph::GetProcessor (int node) const
{
    if (node < 0)
        return nullptr;
    auto* n = getNodeForId (ToNodeId (node));
    return n != nullptr ? n->getProcessor() : nullptr;
}

void CAudioPlayHead::Set (double newBpm, int num, int den, int frameRateCode)
{
    bpm = newBpm;
    numerator = num;
    denominator = den;
    // Codes 0 and 1 are both stored as 0 (24 frames), 2 to 4 as themselves; a code outside 0 to 4,
    // such as -1, keeps the present rate.
    if (frameRateCode >= 0 && frameRateCode <= 4)
        frameRate = frameRateCode <= 1 ? 0 : frameRateCode;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> CAudioPlayHead::getPosition() const
{
    PositionInfo info;
    auto& clock = PlaybackClock();
    info.setIsPlaying (clock.clockOn.load());
    info.setIsRecording ((exporting && exporting()) || clock.transportState.load() == 2);
    // The clock counts milliseconds: a play time of 1500 at 44100 Hz is 1.5 seconds and sample
    // 66150. Without a rate the sample position is 0.
    const double seconds = clock.playTime.load() / 1000.0;
    const double rate = sampleRate != nullptr ? (double) sampleRate->load() : 0.0;
    info.setTimeInSeconds (seconds);
    info.setTimeInSamples ((juce::int64) (rate * seconds));
    // The counter runs at 24 MIDI clocks to the quarter note, so 48 is position 2.0.
    info.setPpqPosition (TheMidi().GetSongPositionCounter() / 24.0);
    info.setEditOriginTime (0.0);
    info.setPpqPositionOfLastBarStart (0.0);
    info.setIsLooping (false);
    info.setBpm (bpm.load());
    info.setTimeSignature (TimeSignature { numerator.load(), denominator.load() });
    switch (frameRate.load())
    {
        case 2: info.setFrameRate (FrameRate().withBaseRate (25)); break;
        // Pull-down divides 30 by 1.001, which gives the 29.97 of drop-frame time code.
        case 3: info.setFrameRate (FrameRate().withBaseRate (30).withPullDown().withDrop()); break;
        case 4: info.setFrameRate (FrameRate().withBaseRate (30)); break;
        default: info.setFrameRate (FrameRate().withBaseRate (24)); break;
    }
    return info;
}

void CAudioProcessorPlayer::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                              float* const* outputs, int numOutputs, int numSamples,
                                                              const juce::AudioIODeviceCallbackContext& context)
{
    // The earlier value is put back at the end, so a nested call does not clear the flag for the
    // outer one.
    const bool outer = tInAudioCallback;
    tInAudioCallback = true;
    juce::AudioProcessorPlayer::audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples,
                                                                  context);
    // The video window's sound plays beside the graph's output.
    MixVideoSound (outputs, numOutputs, numSamples, (double) sampleRate.load (std::memory_order_relaxed));
    // Still under the flag, so IsInAudioCallback is true inside PlaybackTick.
    AdvanceClock (numSamples);
    tInAudioCallback = outer;
}

void CAudioProcessorPlayer::AdvanceClock (int n)
{
    // Counted in thousandths of a sample, so that the millisecond of a whole-number rate
    // is exact: 441 samples at 44100 Hz are ten ticks, with nothing left over or lost.
    const auto rate = (int64_t) std::llround ((double) sampleRate.load (std::memory_order_relaxed));
    // No rate is known yet; going on would also leave the loop below without an end, since it
    // subtracts the rate.
    if (rate <= 0)
        return;
    accumulator += (int64_t) n * 1000;
    // The remainder carries into the next block: 512 samples at 48000 Hz add 512000, which gives
    // 10 ticks and leaves 32000; the next block reaches 544000, gives 11 and leaves 16000.
    while (accumulator >= rate)
    {
        accumulator -= rate;
        ticks.fetch_add (1, std::memory_order_relaxed);
        // Asked again for each tick, so a clock switched off part-way through a block gets no
        // further PlaybackTick, while the tick count goes on.
        if (PlaybackClock().clockOn.load (std::memory_order_relaxed))
            PlaybackTick();
    }
}
} // namespace kantorel
