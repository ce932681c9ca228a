#include "app/StartupServices.h"

namespace kantorel
{
StartupServicesState& StartupServices()
{
    static StartupServicesState state;
    return state;
}

void CreateAudioEngine() { StartupServices().audioEngineCreated = true; }

void DeleteAudioEngine() { StartupServices().audioEngineCreated = false; }
} // namespace kantorel
