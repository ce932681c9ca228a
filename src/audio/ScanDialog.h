#pragma once
// The "Plugin Manager": the known plug-ins, the VST 2 and VST 3 search folders, the
// black-listed files, scanning with a status pane, removing entries. Modal, on the
// engine's known-plug-in list; every change is saved into "Audio.settings".

#include "audio/PluginHost.h"
#include "widgets/Dialog.h"
#include "widgets/DlgTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <bitset>
#include <vector>
#include <memory>

namespace kantorel
{
class CAudioDeviceEngine;

// The status pane of a running scan: two lines, a progress bar and "Cancel".
class CScanPane : public juce::Component, private juce::Button::Listener
{
public:
    CScanPane();
    // Shows the lines and lets the message loop draw them (up to 50 ms).
    void SetStatus (const juce::String& title, const juce::String& name);
    void paint (juce::Graphics& g) override;

    juce::String title, name;
    double progress = 0.0;
    juce::ProgressBar bar{progress};
    juce::TextButton cancel{"Cancel"};

private:
    void buttonClicked (juce::Button*) override { setVisible (false); }
};

class CScanDialog : public CDialog
{
public:
    enum ETab
    {
        kPluginTab,
        kVst2Tab,
        kVst3Tab,
        kBlackListTab
    };

    explicit CScanDialog (CAudioDeviceEngine& engine);
    ~CScanDialog() override;

    int Run();
    // The actions of the buttons, on the list of the tab shown.
    void Scan (int format);
    void RemoveSelected();
    void ClearList();
    void Refresh();

    void TableCellClicked (int row, int columnId, int x, int y, const juce::ModifierKeys& mods) override;
    void PaintTableCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void PaintTableRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void buttonClicked (juce::Button* button) override;
    void resized() override;

    CAudioDeviceEngine& engine;
    juce::TabbedComponent tabs{juce::TabbedButtonBar::TabsAtTop};
    CDlgTable pluginTable, blackTable;
    juce::FileSearchPath vst2Path, vst3Path;
    std::unique_ptr<juce::FileSearchPathListComponent> vst2Editor, vst3Editor;
    juce::TextButton scanVst2{"Scan VST 2 Plugins"}, scanVst3{"Scan VST 3 Plugins"};
    juce::TextButton removeSelected{"Remove Selected"}, clearList{"Clear List"};
    // A mark per row of each list, as long as the list.
    std::vector<bool> pluginMarks, blackMarks;
    CScanPane status;

private:
    int ShownTab() const { return tabs.getCurrentTabIndex(); }
    void TakeFolders();
    // Opens the folder chooser of a path list's "+" (change: of its "change..." on the
    // selected row) inside this dialog; the folder chosen goes into the list.
    void ChooseFolder (juce::FileSearchPathListComponent& list, bool change);
    std::unique_ptr<juce::FileChooser> folderChooser;
};

// Runs the plug-in manager on the process's engine (nothing without one or a display).
void ShowPluginManager();
} // namespace kantorel
