#include "audio/LegacyPluginState.h"

#include "audio/AudioEngine.h"
#include "files/PlaybackServices.h"

#include <climits>

namespace kantorel
{
void InstallLegacyPluginState()
{
    PlaybackServices().setPluginState = [] (int node, const void* data, size_t size)
    {
        auto* engine = TheAudioEngine();
        auto* processor = engine != nullptr ? engine->GetNodeProcessor (node) : nullptr;
        if (processor == nullptr || data == nullptr || size > (size_t) INT_MAX)
            return false;
        // What a plug-in makes of a state it does not know is its own affair.
        processor->setStateInformation (data, (int) size);
        return true;
    };
}
} // namespace kantorel
