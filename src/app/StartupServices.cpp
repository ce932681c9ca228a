#include "app/StartupServices.h"

#include "audio/AudioEngine.h"
#include "commands/Dispatcher.h"
#include "audio/AudioSetupDlg.h"
#include "audio/MidiSettingsDlg.h"
#include "audio/ScanDialog.h"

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
    if (const auto why = InstallAudioEngine(); why.isNotEmpty())
        juce::Logger::writeToLog ("kantorel: no audio device: " + why);
    // The "Audio Settings" dialog for the audio set-up command (registered after the
    // engine is made, so that a first start does not stop the start-up on it).
    InstallAudioSetupDialog();
    OpenFirstStartSetup();
    StartupServices().audioEngineCreated = true;
}

void DeleteAudioEngine()
{
    RemoveAudioEngine();
    StartupServices().audioEngineCreated = false;
}

void InstallAudioCommands()
{
    SetHandler ("audio settings",
                [] (int, int)
                {
                    if (auto* engine = TheAudioEngine())
                        engine->ShowAudioSetup();
                });
    SetHandler ("plug-in manager", [] (int, int) { ShowPluginManager(); });
    InstallMidiSettingsDialog (SetHandler);
    SetHandler ("local control",
                [] (int id, int)
                {
                    if (auto* engine = TheAudioEngine())
                        engine->SendLocalControl (id == cmd::SendLocalOn);
                });
    SetHandler ("all notes off",
                [] (int, int)
                {
                    if (auto* engine = TheAudioEngine())
                        engine->SendAllNotesOff();
                });
}
} // namespace kantorel
