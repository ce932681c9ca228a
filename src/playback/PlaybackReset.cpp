#include "playback/PlaybackReset.h"

#include "playback/DeviceDefinition.h"
#include "playback/PortDefinitions.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"

namespace kantorel
{
void ResetPlayback()
{
    DeviceDefinitionTable().Reset();
    PortDirectory().Reset();
    ResetScorePlayer();
    ResetMidi();
}
} // namespace kantorel
