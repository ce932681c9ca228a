#include "playback/PlaybackReset.h"

#include "playback/DeviceDefinition.h"
#include "playback/PortDefinitions.h"

namespace kantorel
{
void ResetPlayback()
{
    DeviceDefinitionTable().Reset();
    PortDirectory().Reset();
}
} // namespace kantorel
