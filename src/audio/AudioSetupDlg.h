#pragma once
// The modal "Audio Settings" dialog over the engine's audio device manager: the
// framework's device selector (output device, sample rate, buffer size) in a dialog of
// the system's own kind. The engine stores the chosen device when it closes.

#include "widgets/Dialog.h"
#include "widgets/LookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace kantorel
{
class CAudioSetupDlg : public CDialog
{
public:
    explicit CAudioSetupDlg (juce::AudioDeviceManager& manager);
    ~CAudioSetupDlg() override;

    // Lays the dialog out and runs it; 1 when its button closed it.
    int Run();
    juce::AudioDeviceSelectorComponent& GetSelector() { return *selector; }

private:
    CLookAndFeel look;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
};

// Runs the dialog for the device manager, unless there is no screen to show it on.
void RunAudioSetupDialog (juce::AudioDeviceManager& manager);
// Registers the dialog as the engine's set-up dialog (made before the engine, a first
// start shows it; made after, the engine's ShowAudioSetup shows it on request).
void InstallAudioSetupDialog();

// On a first start (no "Audio.settings" was found) the set-up dialog opens by itself once
// start-up is done, so that the user picks the audio device. Not in runs without a screen
// and not in runs driven by a harness that reads the start-up trace (KANTOREL_TRACE_STARTUP:
// the start-up tests and benchmark, which must not wait on a dialog). True when it was posted.
bool OpenFirstStartSetup();
} // namespace kantorel
