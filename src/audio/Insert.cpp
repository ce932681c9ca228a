/*
 * Keeps a mixer channel's wiring in the audio graph in step with its tables: sources feed the
 * first active effect, effects run in slot order, and the last one feeds the output node. Swapping
 * an effect or the channel pair follows one pattern: Disconnect while the tables still describe
 * the existing links, change the tables, then Connect. Init creates the output and send nodes,
 * Release takes the channel down, and the level and meter accessors go straight to the processors.
 * A node id of -1 means "none" throughout.
 */
#include "audio/Insert.h"

#include "audio/AudioGraph.h"
#include "audio/OutputProcessor.h"

namespace kantorel::audio
{
// Forgets the node ids without touching the graph, so nodes still in it are not removed by this.
// The type is left as it was.
void TInsert::Reset()
{
    std::fill (std::begin (sources), std::end (sources), -1);
    assignedOutput = -1;
    outputNode = -1;
    leftChannel = 0;
    rightChannel = 1;
    name = {};
    std::fill (std::begin (effectNodes), std::end (effectNodes), -1);
    std::fill (std::begin (sendNodes), std::end (sendNodes), -1);
    std::fill (std::begin (effectBypass), std::end (effectBypass), false);
    const int values[8] = { 90, 64, 0, 0, 0, 0, 0, 0 };
    const int numbers[8] = { 7, 10, 91, 93, 11, 1, 0, 0 };
    std::copy (std::begin (values), std::end (values), controllerValues);
    std::copy (std::begin (numbers), std::end (numbers), controllerNumbers);
    faderController = 7;
    bypassAll = false;
    outputFlag = 0;
    suspended = false;
}

// Gives -1 only when there is neither an active effect nor an output node; callers take that as
// nothing to wire to. bypassAll is not looked at here, so callers choose the output node
// themselves when it is set.
int TInsert::EntryNode() const
{
    for (int i = 0; i < kSlots; ++i)
        if (effectNodes[i] != -1 && ! effectBypass[i])
            return effectNodes[i];
    return outputNode;
}

void TInsert::Init (CAudioProcessorGraph& g)
{
    outputNode = g.AddProcessor (std::make_unique<COutputProcessor>());
    if (auto* out = g.Get<COutputProcessor> (outputNode))
    {
        out->SetGain (0.81f);
        out->SetPan (0.5f);
    }
    if (type == kInsertMaster)
    {
        // The master feeds no other unit: its two channels go straight to the graph's audio
        // output, and it gets no sends.
        g.Connect (outputNode, 0, g.audioOutputNode, 0);
        g.Connect (outputNode, 1, g.audioOutputNode, 1);
        return;
    }
    // AddSource links at once only if the receiving unit already has an entry node. Before that
    // unit's Init the source is merely recorded, and a later Connect makes the link.
    g.master.AddSource (g, outputNode);
    // Without sends, an effect bus cannot feed itself or another effect bus through them.
    if (type == kInsertEffect)
        return;
    // Only the buses that exist at this moment get a send. With two buses, slots 0 and 1 are
    // filled and the others keep their -1.
    for (size_t i = 0; i < g.effectUnits.size() && i < (size_t) kSlots; ++i)
    {
        const int send = g.AddProcessor (std::make_unique<CSendProcessor>());
        if (auto* s = g.Get<CSendProcessor> (send))
            s->SetGain (0.0f);
        sendNodes[i] = send;
        // Tapped from the output node, so the send gets the signal after the insert effects.
        g.Connect (outputNode, 0, send, 0);
        g.Connect (outputNode, 1, send, 1);
        g.effectUnits[i].AddSource (g, send);
    }
}

void TInsert::Connect (CAudioProcessorGraph& g) const
{
    const int entry = EntryNode();
    if (entry == -1)
        return;
    const int target = bypassAll ? outputNode : entry;
    for (int s : sources)
        if (s != -1 && !SkipsSource (g, s))
        {
            // Whichever pair is read from the source, it arrives on the target's inputs 0 and 1.
            g.Connect (s, leftChannel, target, 0);
            g.Connect (s, rightChannel, target, 1);
        }
    // The GM players follow the master's input when its effects change.
    if (type == kInsertMaster)
        g.RouteGmPlayers();
    if (bypassAll || entry == outputNode)
        return;
    // Built from the back, so next is the stage that follows the current slot. With slots {5, -1,
    // 9, -1}, output 3 and no bypass, 9 is linked to 3, then 5 to 9; the sources were already
    // linked to 5 above.
    int next = outputNode;
    for (int slot = kSlots - 1; slot >= 0; --slot)
    {
        const int e = effectNodes[slot];
        if (e == -1 || effectBypass[slot])
            continue;
        g.Connect (e, 0, next, 0);
        g.Connect (e, 1, next, 1);
        next = e;
    }
}

// Works out the links from the current tables, so it has to run before sources, effects or
// channels change. The output node's links onward to the master and the sends are not touched.
void TInsert::Disconnect (CAudioProcessorGraph& g) const
{
    const int entry = EntryNode();
    if (entry != -1)
    {
        // The source links are removed one by one because the target may be the output node, which
        // the effect loop below does not cover.
        const int target = bypassAll ? outputNode : entry;
        for (int s : sources)
            if (s != -1)
            {
                g.Disconnect (s, leftChannel, target, 0);
                g.Disconnect (s, rightChannel, target, 1);
            }
    }
    for (int e : effectNodes)
        if (e != -1)
            g.DisconnectAll (e);
}

bool TInsert::SkipsSource (const CAudioProcessorGraph& g, int node) const
{
    return type == kInsertTrack && g.IsGmPlayer (node);
}

void TInsert::AddSource (CAudioProcessorGraph& g, int node)
{
    // With all 128 entries taken, the new source is ignored and nothing is reported.
    int* slot = std::find (std::begin (sources), std::end (sources), -1);
    if (slot == std::end (sources))
        return;
    // A track returns to channels 0 and 1 when it gains a source. If it was on another pair, the
    // old links must go while leftChannel and rightChannel still name them, and everything is then
    // rewired.
    const bool samePair = type != kInsertTrack || (leftChannel == 0 && rightChannel == 1);
    if (!samePair)
        Disconnect (g);
    *slot = node;
    if (type == kInsertTrack)
    {
        leftChannel = 0;
        rightChannel = 1;
    }
    const int entry = EntryNode();
    if (!samePair)
        Connect (g);
    else if (entry != -1 && node != -1 && !SkipsSource (g, node))
    {
        // Only the new source's links: the others stand as they are.
        const int target = bypassAll ? outputNode : entry;
        g.Connect (node, leftChannel, target, 0);
        g.Connect (node, rightChannel, target, 1);
    }
}

// A node of -1 clears the whole source list. Otherwise every entry equal to the node is emptied,
// as AddSource does not keep duplicates out.
void TInsert::RemoveSource (CAudioProcessorGraph& g, int node)
{
    const int entry = EntryNode();
    if (node == -1 || entry == -1)
    {
        // Disconnect reads the source list, so it comes before the entries are cleared.
        Disconnect (g);
        for (int& s : sources)
            if (node == -1 || s == node)
                s = -1;
        Connect (g);
        return;
    }
    const int target = bypassAll ? outputNode : entry;
    bool found = false;
    for (int& s : sources)
        if (s == node)
        {
            s = -1;
            found = true;
        }
    if (found)
    {
        g.Disconnect (node, leftChannel, target, 0);
        g.Disconnect (node, rightChannel, target, 1);
    }
}

// Pairs count from 0: pair 1 selects source channels 2 and 3. The old links are removed before the
// numbers change, since Disconnect looks them up by channel.
void TInsert::SetChannelPair (CAudioProcessorGraph& g, int pair)
{
    Disconnect (g);
    leftChannel = 2 * pair;
    rightChannel = 2 * pair + 1;
    Connect (g);
}

void TInsert::SetEffectBypass (CAudioProcessorGraph& g, int slot, bool on)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // Taken down with every effect out of the chain, so that no old link stays.
    effectBypass[slot] = true;
    Disconnect (g);
    effectBypass[slot] = on;
    Connect (g);
}

void TInsert::SetBypassAll (CAudioProcessorGraph& g, bool on)
{
    // Set first so that Disconnect aims at the output node, where sources are linked if the bypass
    // was already on. If it was off, their links to the first effect go when that effect is
    // disconnected.
    bypassAll = true;
    Disconnect (g);
    bypassAll = on;
    Connect (g);
}

// The slot's bypass flag is kept, so an effect put into a bypassed slot starts out bypassed. A
// node of -1 is ignored; emptying a slot is RemoveEffect's job.
void TInsert::SetEffect (CAudioProcessorGraph& g, int slot, int node, const std::function<void (int)>& removeOld)
{
    if (slot < 0 || slot >= kSlots || node == -1)
        return;
    Disconnect (g);
    const int old = effectNodes[slot];
    effectNodes[slot] = node;
    // Called after the slot has changed and before Connect, so the rewiring no longer refers to
    // the old node.
    if (old != -1 && removeOld)
        removeOld (old);
    Connect (g);
}

void TInsert::RemoveEffect (CAudioProcessorGraph& g, int slot, const std::function<void (int)>& removeNode)
{
    if (slot < 0 || slot >= kSlots || effectNodes[slot] == -1)
        return;
    Disconnect (g);
    const int old = effectNodes[slot];
    effectNodes[slot] = -1;
    if (removeNode)
        removeNode (old);
    Connect (g);
}

// The flag is recorded even when there is no output processor to suspend.
void TInsert::SetSuspended (CAudioProcessorGraph& g, bool on)
{
    suspended = on;
    if (auto* out = g.GetProcessor (outputNode))
        out->suspendProcessing (on);
}

// Without an output processor the getters fall back to fixed values: silence for gain and peaks,
// 0.5 for pan. The setters then do nothing.
float TInsert::GetGain (const CAudioProcessorGraph& g) const
{
    const auto* out = g.Get<COutputProcessor> (outputNode);
    return out != nullptr ? out->GetGain() : 0.0f;
}
void TInsert::SetGain (CAudioProcessorGraph& g, float v)
{
    if (auto* out = g.Get<COutputProcessor> (outputNode))
        out->SetGain (juce::jlimit (0.0f, 1.0f, v));
}
float TInsert::GetPan (const CAudioProcessorGraph& g) const
{
    const auto* out = g.Get<COutputProcessor> (outputNode);
    return out != nullptr ? out->GetPan() : 0.5f;
}
void TInsert::SetPan (CAudioProcessorGraph& g, float v)
{
    if (auto* out = g.Get<COutputProcessor> (outputNode))
        out->SetPan (juce::jlimit (0.0f, 1.0f, v));
}
float TInsert::GetSendLevel (const CAudioProcessorGraph& g, int bus) const
{
    // The bus number doubles as the send slot, so it is range-checked before it indexes sendNodes.
    const auto* s = bus >= 0 && bus < kSlots ? g.Get<COutputProcessor> (sendNodes[bus]) : nullptr;
    return s != nullptr ? s->GetGain() : 0.0f;
}
void TInsert::SetSendLevel (CAudioProcessorGraph& g, int bus, float v)
{
    if (auto* s = bus >= 0 && bus < kSlots ? g.Get<COutputProcessor> (sendNodes[bus]) : nullptr)
        s->SetGain (juce::jlimit (0.0f, 1.0f, v));
}
float TInsert::GetPeakLeft (const CAudioProcessorGraph& g) const
{
    const auto* out = g.Get<COutputProcessor> (outputNode);
    return out != nullptr ? out->GetPeakLeft() : 0.0f;
}
float TInsert::GetPeakRight (const CAudioProcessorGraph& g) const
{
    const auto* out = g.Get<COutputProcessor> (outputNode);
    return out != nullptr ? out->GetPeakRight() : 0.0f;
}

void TInsert::Release (CAudioProcessorGraph& g)
{
    Disconnect (g);
    // Looks only at the first source of the other tracks, the place where an instrument is
    // expected. A node found there must outlive this unit.
    auto usedAsInstrument = [&] (int node) {
        for (const auto& t : g.trackUnits)
            if (&t != this && t.sources[0] == node)
                return true;
        return false;
    };
    if (type == kInsertTrack && sources[0] != -1 && ! usedAsInstrument (sources[0]))
    {
        // The GM player nodes belong to the graph as a whole and stay, even if no other track uses
        // them.
        const bool gmPlayer = sources[0] == g.gmPlayerNodes[0] || sources[0] == g.gmPlayerNodes[1];
        if (! gmPlayer)
            g.RemoveProcessor (sources[0]);
    }
    for (int& e : effectNodes)
        if (e != -1)
        {
            if (! usedAsInstrument (e))
                g.RemoveProcessor (e);
            e = -1;
        }
    // The unit's own stage goes with it: its sends and its output, first as sources of
    // the buses they feed.
    for (int i = 0; i < kSlots; ++i)
        if (sendNodes[i] != -1)
        {
            // The bus drops the send while the node still exists, so its links can be removed by
            // id.
            if ((size_t) i < g.effectUnits.size())
                g.effectUnits[(size_t) i].RemoveSource (g, sendNodes[i]);
            g.RemoveProcessor (sendNodes[i]);
            sendNodes[i] = -1;
        }
    // The -1 check also matters for the calls below: RemoveSource with -1 would empty the master's
    // and the groups' whole source lists. The master's own output node is kept.
    if (outputNode != -1 && type != kInsertMaster)
    {
        g.master.RemoveSource (g, outputNode);
        for (auto& group : g.groupUnits)
            if (&group != this)
                group.RemoveSource (g, outputNode);
        g.RemoveProcessor (outputNode);
        outputNode = -1;
    }
    g.RemoveIllegal();
}
} // namespace kantorel::audio
