#pragma once
// The modal "MIDI Settings" dialog: the MIDI inputs and outputs switched on and off, an
// instrument definition per output (kept as the output's user name), a light per input
// that shows arriving MIDI, and a test note per output. It works on copies of the
// engine's device records and gives them back only on "Done".

#include "audio/AudioSettings.h"
#include "widgets/Dialog.h"
#include "widgets/ListBox.h"
#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <bitset>
#include <functional>
#include <vector>

namespace kantorel
{
class CAudioDeviceEngine;
class CMIDISettingsDlg;

// One of the dialog's three lists: the inputs, the outputs or the outputs' definitions.
class CDevicesPane : public CListBox
{
public:
    enum EKind
    {
        kInputs,
        kOutputs,
        kDefinitions
    };
    static constexpr int kRows = 8; // rows shown without scrolling

    CDevicesPane (CMIDISettingsDlg& dialog, int kind);
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

    CMIDISettingsDlg& dialog;
    const int kind;
};

class CMIDISettingsDlg : public CDialog
{
public:
    // The lights beside the inputs.
    class CActivityPane : public CPane
    {
    public:
        explicit CActivityPane (CMIDISettingsDlg& d) : dialog (d) {}
        void paint (juce::Graphics& g) override;
        std::bitset<256> lights;
        bool anyLit = false;
        CMIDISettingsDlg& dialog;
    };
    // The arrows beside the outputs: pressed, an arrow sends a test note to its output.
    class CPlayPane : public CPane
    {
    public:
        explicit CPlayPane (CMIDISettingsDlg& d) : dialog (d) {}
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        int rowCount = 0, rowHeight = 1;
        int pressedRow = -1;
        std::bitset<256> pressed;
        CMIDISettingsDlg& dialog;
    };

    explicit CMIDISettingsDlg (CAudioDeviceEngine& engine);
    ~CMIDISettingsDlg() override;

    // Builds, runs and on "Done" stores the lists; true when "Done" closed it.
    bool Run();
    void Build();
    void paint (juce::Graphics& g) override;

    // What a click in a device row does: in the first 80 pixels the device is switched on
    // or off; in the last 20 pixels of a row whose device is absent, the row goes.
    void ClickDeviceRow (int kind, int row, int x, int rowWidth);
    // The definition of output row (empty: none).
    void SetDefinition (int row, const juce::String& name);
    // The test note of an output row: note 60 on channel 1 when pressed, its note-off when
    // released, to the output port the row stands for.
    void PressOutputRow (int row);
    void ReleaseOutputRow (int row);
    // One tick of the lights: the input MIDI arrived on since the last tick lights its
    // row; with nothing new the lights go out.
    void UpdateLights();
    // The lists as the dialog holds them; "Done" gives them to the engine.
    std::vector<TMidiDeviceRecord>& Inputs() { return inputs; }
    std::vector<TMidiDeviceRecord>& Outputs() { return outputs; }
    void StoreLists();

    CActivityPane activityPane{*this};
    CPlayPane playPane{*this};
    CDevicesPane inputList{*this, CDevicesPane::kInputs};
    CDevicesPane outputList{*this, CDevicesPane::kOutputs};
    CDevicesPane definitionList{*this, CDevicesPane::kDefinitions};
    int inputRows = 0, outputRows = 0, definitionRows = 0;

private:
    std::vector<TMidiDeviceRecord>* ListOf (int kind);
    void Refresh();

    CAudioDeviceEngine& engine;
    std::vector<TMidiDeviceRecord> inputs, outputs;
    struct LightTimer : juce::Timer
    {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    } lightTimer;
};

// The definitions menu: "None" (id 1), then a sub-menu per sub-folder of the folder
// listing its "*.xml" files by name without extension, ids from 2 in that order; the
// names of those ids come back in names (id 2 is names[0]).
juce::PopupMenu BuildDefinitionMenu (const juce::File& soundMaps, juce::StringArray& names);

// Runs the dialog on the process's engine (not in headless runs).
void ShowMidiSettings();
// Puts the dialog behind the "MIDI settings" command through the command floor's
// handler setter.
using TMidiHandlerSetter = std::function<bool (const juce::String& slot, std::function<void (int, int)> handler)>;
void InstallMidiSettingsDialog (const TMidiHandlerSetter& setHandler);
} // namespace kantorel
