#include "app/StartupServices.h"

#include "audio/AudioEngine.h"
#include "commands/Dispatcher.h"
#include "settings/AppearancePrefs.h"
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
    TAudioEngineOptions options;
    options.sendLocalOffAtStart = Prefs().LocalOff;
    options.sendLocalOnAtExit = Prefs().LocalOn;
    if (const auto why = InstallAudioEngine (std::move (options)); why.isNotEmpty())
        juce::Logger::writeToLog ("kantorel: no audio device: " + why);
    // The "Audio Settings" dialog for the audio set-up command (registered after the
    // engine is made, so that a first start does not stop the start-up on it).
    InstallAudioSetupDialog();
    OpenFirstStartSetup();
    StartupServices().audioEngineCreated = true;
}

void DeleteAudioEngine()
{
    // "Send Local on at exit" as the preferences hold it now.
    if (auto* engine = TheAudioEngine())
        engine->SetLocalOnAtExit (Prefs().LocalOn);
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
