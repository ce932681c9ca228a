// Track output assignment: a track's eight voices go to a built-in player, a MIDI output,
// a new plug-in instance or an existing plug-in node, and its routing unit in the graph is
// rewired to match: a plug-in track has its node as the unit's source, a built-in player
// track the player's node, a MIDI track no source at all.

#include "playback/MidiLink.h"

#include "audio/AudioEngine.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr int kFirstPlugin = 2000;
constexpr int kNodePort = 3000;

// The output a port selects: its low 16 bits (the high ones carry the definition key);
// a negative port stays negative.
int OutputOf (int port) { return port < 0 ? port : port & 0xffff; }

CTrack* FullScoreTrack (int track)
{
    auto* score = Model().fullScore != nullptr ? Model().fullScore : Model().shownScore;
    return score != nullptr ? score->GetTracks().GetAt (track) : nullptr;
}

// The track's unit through this link's graph calls; null when either is missing.
TInsert* UnitOf (IPlaybackLink& link, const CTrack& track)
{
    if (!link.HasGraph() || track.insertIndex < 0)
        return nullptr;
    return link.GetRoutingUnit (track.insertIndex);
}

void ClearSources (TInsert& unit) { std::fill (std::begin (unit.sources), std::end (unit.sources), -1); }

// Disconnects the unit, empties every one of its source slots and connects it again.
void RewireEmpty (IPlaybackLink& link, TInsert& unit)
{
    link.DisconnectUnit (unit);
    ClearSources (unit);
    link.ConnectUnit (unit);
}

// Makes the node the unit's source and its instrument node.
int UseNode (TInsert& unit, int node)
{
    unit.AddSource (node);
    unit.instrumentNode = node;
    unit.changed = true;
    return node;
}
} // namespace

int CMidiLink::AssignMidiOutput (int track, int port)
{
    auto* t = FullScoreTrack (track);
    const int output = OutputOf (port);
    if (t == nullptr || port < 0 || output >= kFirstPlugin)
        return -1;
    auto* unit = UnitOf (*this, *t);
    if (unit == nullptr)
        return -1;
    // For the built-in players this also reconnects the unit to the player's node. The
    // voices leave any plug-in node: a reconnect must not bring the plug-in back.
    t->SetOutputDevice (port);
    t->SetVoiceNode (-1);
    if (output < 2)
    {
        if (auto* now = UnitOf (*this, *t))
        {
            // A player's port with a definition key is wired here: the track wires only
            // the bare player ports.
            if (port != output)
            {
                RewireEmpty (*this, *now);
                UseNode (*now, GetGmPlayerNode (output));
            }
            MarkUnitOutput (*now, port, true);
        }
        return GetGmPlayerNode (output);
    }
    // A MIDI output has no audio source of its own.
    RewireEmpty (*this, *unit);
    unit->instrumentNode = -1;
    unit->changed = true;
    MarkUnitOutput (*unit, port, true);
    return port;
}

int CMidiLink::AssignTrackSharedPlugin (int track, int port)
{
    const int output = OutputOf (port);
    if (output < kFirstPlugin)
        return AssignMidiOutput (track, port);
    auto* t = FullScoreTrack (track);
    if (t == nullptr || output < kNodePort)
        return -1;
    auto* unit = UnitOf (*this, *t);
    if (unit == nullptr)
        return -1;
    const int node = output - kNodePort;
    t->SetOutputDevice (port);
    t->SetVoiceNode (node);
    MarkUnitOutput (*unit, node, false);
    return UseNode (*unit, node);
}

int CMidiLink::AssignTrackOutput (int track, int port)
{
    const int output = OutputOf (port);
    if (output < kFirstPlugin)
        return AssignMidiOutput (track, port);
    auto* t = FullScoreTrack (track);
    if (t == nullptr)
        return -1;
    auto* unit = UnitOf (*this, *t);
    if (unit == nullptr)
        return -1;
    // Every source slot is cleared, not only the first half: a stale source left in a
    // high slot would keep sounding through the unit.
    if (output >= kNodePort)
    {
        RewireEmpty (*this, *unit);
        return AssignTrackSharedPlugin (track, port);
    }
    // The instance first: when it cannot be made the unit keeps its sources.
    const int node = CreateInstrumentInstance (output - kFirstPlugin);
    if (node < 0)
        return -1;
    RewireEmpty (*this, *unit);
    t->SetOutputDevice (port);
    t->SetVoiceNode (node);
    MarkUnitOutput (*unit, node, false);
    return UseNode (*unit, node);
}

namespace
{
// Wires the track's unit for the output its voices hold; false when it has no unit.
bool Rewire (IPlaybackLink& link, CTrack& track, int index)
{
    auto* unit = UnitOf (link, track);
    if (unit == nullptr)
        return false;
    const int node = track.voices[0].node;
    if (node == -1)
    {
        if (track.voices[0].deviceId < 0)
            link.DisconnectUnit (*unit); // no output: the unit stays out of the graph
        else
            link.AssignTrackMidiOutput (index, track.voices[0].deviceId);
        return true;
    }
    RewireEmpty (link, *unit);
    if (auto* own = dynamic_cast<CMidiLink*> (&link))
        own->MarkUnitOutput (*unit, node, false);
    UseNode (*unit, node);
    return true;
}
} // namespace

void ReconnectTrackOutputs()
{
    auto* link = PlaybackLink();
    auto* full = Model().fullScore != nullptr ? Model().fullScore : Model().shownScore;
    if (link == nullptr || full == nullptr || !link->HasGraph())
        return;
    auto& score = *full;
    for (int i = 0; i < score.GetTracks().Count(); ++i)
        Rewire (*link, score.GetTracks()[i], i);
    // The mixer strips show the new wiring.
    for (int i = 0; i < score.GetTracks().Count(); ++i)
        link->MarkStripChanged (i, score.GetTracks()[i].groupBus);
}

void ReconnectTrackOutput (int track)
{
    auto* link = PlaybackLink();
    auto* t = FullScoreTrack (track);
    if (link == nullptr || t == nullptr || !link->HasGraph())
        return;
    if (Rewire (*link, *t, track))
        link->MarkStripChanged (track, t->groupBus);
}

int CMidiLink::CreateInstrumentInstance (int plugin)
{
    auto* engine = TheAudioEngine();
    return engine != nullptr ? engine->CreateInstrumentNode (plugin) : -1;
}
} // namespace kantorel
