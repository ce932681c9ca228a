/*
 * Shows the audio device selector in a modal dialog and connects it to the engine through the
 * showAudioSetup hook. InstallAudioSetupDialog has to fill that hook before OpenFirstStartSetup is
 * called, which otherwise returns false and posts nothing. RunAudioSetupDialog keeps the dialog on
 * the stack, so it is gone once Run returns.
 */
#include "audio/AudioSetupDlg.h"

#include "audio/AudioEngine.h"
#include "audio/PluginWindow.h"
#include "widgets/Theme.h"

namespace kantorel
{
CAudioSetupDlg::CAudioSetupDlg (juce::AudioDeviceManager& manager) : CDialog ("Audio Settings")
{
    // Output only: the engine plays and records the master; MIDI has its own dialog.
    selector = std::make_unique<juce::AudioDeviceSelectorComponent> (manager, 0, 0, 2, 2, false, false, true, false);
    const auto text = ThemeColour (ThemeRole::Text);
    for (const int id :
         {(int) juce::Label::textColourId, (int) juce::ToggleButton::textColourId, (int) juce::ListBox::textColourId,
          (int) juce::TextButton::textColourOffId, (int) juce::ComboBox::textColourId})
        look.setColour (id, text);
    selector->setLookAndFeel (&look);
}

CAudioSetupDlg::~CAudioSetupDlg()
{
    // The selector lets go of the look-and-feel while both still exist, since a component must not
    // go on using one that is destroyed.
    if (selector != nullptr)
        selector->setLookAndFeel (nullptr);
}

int CAudioSetupDlg::Run()
{
    SetDialogSize (640 - 20, 400 - 44);
    BuildControls();
    selector->setVisible (true);
    addAndMakeVisible (*selector);
    selector->setBounds (0, 10, 560, 320);
    // The selector applies each choice to the device manager at once, so a Cancel button would
    // undo nothing.
    HideCancelButton();
    return RunWithTitle ("Audio Settings");
}

void RunAudioSetupDialog (juce::AudioDeviceManager& manager)
{
    // Headless runs (no display) skip the dialog; the device manager keeps its default.
    if (! HasScreen())
        return;
    CAudioSetupDlg dialog (manager);
    dialog.Run();
}

void InstallAudioSetupDialog()
{
    AudioEngine().showAudioSetup = RunAudioSetupDialog;
}

bool OpenFirstStartSetup()
{
    auto* engine = TheAudioEngine();
    if (engine == nullptr || ! engine->WasFirstStart() || ! AudioEngine().showAudioSetup)
        return false;
    if (juce::SystemStats::getEnvironmentVariable ("KANTOREL_TRACE_STARTUP", {}).isNotEmpty() || ! HasScreen())
        return false;
    // Posted, so the caller goes on before the modal dialog blocks. The engine is looked up again
    // because it may be gone by then.
    juce::MessageManager::callAsync (
        []
        {
            if (auto* e = TheAudioEngine())
                e->ShowAudioSetup();
        });
    return true;
}
} // namespace kantorel
