/*
 * Resets the shared playback objects in turn, the transport first. The queue loses its events but
 * keeps its buffer, and replaced port and input callbacks return to their defaults.
 */
#include "playback/PlaybackReset.h"

#include "playback/DeviceDefinition.h"
#include "playback/PortDefinitions.h"
#include "playback/Metronome.h"
#include "playback/Midi.h"
#include "playback/MidiLink.h"
#include "playback/MidiQueue.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"

namespace kantorel
{
void ResetPlayback()
{
    TapeDeck().Reset();
    DeviceDefinitionTable().Reset();
    PortDirectory().Reset();
    ResetScorePlayer();
    ResetMidi();
    Metronome().Reset();
    TheQueue().Clear();
    MidiInputRouting().Reset();
    ForgetPlaybackLinkUnits();
}
} // namespace kantorel
