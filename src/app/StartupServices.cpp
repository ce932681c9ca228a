#include "app/StartupServices.h"

#include "audio/AudioEngine.h"
#include "audio/AudioSetupDlg.h"

namespace kantorel
{
StartupServicesState& StartupServices()
{
    static StartupServicesState state;
    return state;
}

void CreateAudioEngine()
{
    // Without a usable device the program runs on without sound and says why.
    InstallAudioSetupDialog();
    if (const auto why = InstallAudioEngine(); why.isNotEmpty())
        juce::Logger::writeToLog ("kantorel: no audio device: " + why);
    StartupServices().audioEngineCreated = true;
}

void DeleteAudioEngine()
{
    RemoveAudioEngine();
    StartupServices().audioEngineCreated = false;
}
} // namespace kantorel
