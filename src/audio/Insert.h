#pragma once
// A routing unit: the mixer channel of a track, group bus, effect bus or the master. It
// names its source nodes, up to four insert effects in series, its output processor and
// one send per effect bus, by integer node id of its graph. A plain record copied by
// value; its operations take the graph they work on (message thread only).

#include <juce_core/juce_core.h>

#include <functional>

namespace kantorel
{
class CAudioProcessorGraph;

enum EInsertType : int
{
    kInsertTrack = 0,
    kInsertGroup = 1,
    kInsertEffect = 2,
    kInsertMaster = 3,
};

// In its own namespace: the model has a routing-unit record of the same name for its
// view of a track's unit, and the two must never be one type to the linker.
namespace audio
{
struct TInsert
{
    static constexpr int kSources = 128;
    static constexpr int kSlots = 4;

    int sources[kSources];
    int assignedOutput = -1;
    int outputNode = -1;
    int leftChannel = 0, rightChannel = 1;
    int type = kInsertTrack;
    juce::String name;
    int effectNodes[kSlots];
    int sendNodes[kSlots];
    bool effectBypass[kSlots];
    int controllerValues[8];
    int controllerNumbers[8];
    int faderController = 7;
    bool bypassAll = false;
    uint8_t outputFlag = 0;
    bool suspended = false;

    TInsert() { Reset(); }
    void Reset();
    // The first active effect, else the output node.
    int EntryNode() const;
    // Where the unit's sources are wired: the output node while every effect is bypassed,
    // else the entry node.
    int InputNode() const { return bypassAll ? outputNode : EntryNode(); }

    void Init (CAudioProcessorGraph& g);
    void Connect (CAudioProcessorGraph& g) const;
    void Disconnect (CAudioProcessorGraph& g) const;
    // A track's unit records a GM player as its source but takes no audio from it: the
    // player reaches the master once, directly (CAudioProcessorGraph::RouteGmPlayers).
    bool SkipsSource (const CAudioProcessorGraph& g, int node) const;
    void AddSource (CAudioProcessorGraph& g, int node);
    void RemoveSource (CAudioProcessorGraph& g, int node);
    void SetChannelPair (CAudioProcessorGraph& g, int pair);
    void SetEffectBypass (CAudioProcessorGraph& g, int slot, bool on);
    void SetBypassAll (CAudioProcessorGraph& g, bool on);
    // Puts an existing effect node into a slot (the node made by the engine's
    // CreateEffectNode); the old one is handed to removeOld.
    void SetEffect (CAudioProcessorGraph& g, int slot, int node, const std::function<void (int)>& removeOld);
    void RemoveEffect (CAudioProcessorGraph& g, int slot, const std::function<void (int)>& removeNode);
    void SetSuspended (CAudioProcessorGraph& g, bool on);
    float GetGain (const CAudioProcessorGraph& g) const;
    void SetGain (CAudioProcessorGraph& g, float v);
    float GetPan (const CAudioProcessorGraph& g) const;
    void SetPan (CAudioProcessorGraph& g, float v);
    float GetSendLevel (const CAudioProcessorGraph& g, int bus) const;
    void SetSendLevel (CAudioProcessorGraph& g, int bus, float v);
    float GetPeakLeft (const CAudioProcessorGraph& g) const;
    float GetPeakRight (const CAudioProcessorGraph& g) const;
    // Tears the unit down: disconnects it; a track's instrument node and every effect node
    // go unless another track unit has it as first source.
    void Release (CAudioProcessorGraph& g);
};
} // namespace audio
} // namespace kantorel
