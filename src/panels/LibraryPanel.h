#pragma once
// The instrument library side panel: how a dropped instrument is applied ("Options"), the
// output for new instruments and its definition ("Output", the user's "Library"), and the
// definition's instruments as a searchable tree ("Instruments"). A childless row drags as
// "InstrumentDrop" onto a page or the track list, or inserts a track on a double click;
// the receiver asks the current library panel for the choice (GetDropOptions). The
// output device and library name survive a restart through the preferences; the
// definition chosen for each device is remembered while the program runs and shared
// with the instrument picker. Message thread only.

#include "panels/InstrumentPickerChoice.h"
#include "widgets/Button.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/LookAndFeel.h"
#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace kantorel
{
class CLibraryPanel;
class CPickInstrument;

constexpr int kRememberedDevices = 4096;

// The state the library panels and the instrument picker share for the run of the
// program: the current panel, the open picker, the picker's remembered port and
// insert-below default, the remembered definition of each device (-2 not chosen yet)
// and the search.
struct LibraryPanelState
{
    CLibraryPanel* current = nullptr;
    std::vector<CLibraryPanel*> panels; // every live panel, oldest first
    CPickInstrument* openPicker = nullptr;
    int rememberedPort = -1;
    bool insertBelowDefault = true;
    std::array<int, kRememberedDevices> deviceDefinitions;
    juce::String lastSearchText;
    int lastFoundId = -1;

    LibraryPanelState() { deviceDefinitions.fill (-2); }
    // Keeps the live panels and the current one; everything else starts afresh.
    void Reset();
};
LibraryPanelState& LibraryPanels();

// What the panels and the picker ask of higher floors; each empty hook has the default
// said beside it.
struct LibraryHooksState
{
    // The output menu of a kind at the button: a port, 10000 for "None", negative when
    // dismissed. Empty: the audio engine's output menu.
    std::function<int (juce::Component* target, int kind)> outputMenu;
    // Any other menu of the panel or picker: the chosen item id, 0 when dismissed. Empty:
    // the output menus' way of showing (OutputMenus().show), else the framework's menu.
    std::function<int (const juce::PopupMenu& menu, juce::Component* target)> showMenu;
    // Inserts the tracks of a double-clicked row as one undoable edit. Empty: nothing.
    std::function<void (const TInstrumentChoice& choice)> insertTrack;
    // After a library drop, a double click or a picker choice changed the score's tracks
    // or instruments: the inspector refreshes. Empty: nothing more than the views.
    std::function<void()> instrumentChanged;
    void Reset() { *this = LibraryHooksState(); }
};
LibraryHooksState& LibraryHooks();

// The remembered definition of the port's device; -1 when the port has no device, -2
// when none was chosen for it yet.
int GetDeviceDefinition (int port);
// Remembers the definition for the port's device; nothing when the port has none.
void SetDeviceDefinition (int port, int definition);
// Shows a menu through the hooks (see LibraryHooksState::showMenu).
int ShowLibraryMenu (const juce::PopupMenu& menu, juce::Component* target);
// The port chosen in the output menu of a kind (see LibraryHooksState::outputMenu).
int ChooseOutputPort (juce::Component* target, int kind);
// The output kind a port belongs to: 0 MIDI device, 1 existing instrument, 2 software.
int OutputKindOfPort (int port);

// One line of text in a framed box, plain or italic.
class CDeviceName : public CPane
{
public:
    int style = 0; // juce::Font style flags
    juce::String text;
    void paint (juce::Graphics& g) override;
};
// Shows a port's device name in the box and its definition's name on the library button;
// "None" in italics where there is none.
void ShowPortAndDefinition (int port, int definition, CDeviceName& device, CMenuButton& library);

// A row of the library tree.
class CLibraryItem : public juce::TreeViewItem
{
public:
    explicit CLibraryItem (const juce::String& name);

    juce::String name;
    int number = -1; // the definition's instrument, 30000 + (n - 1) for n parts, else -1
    int id = -1;     // running id of the rebuild; the hidden root has none

    bool mightContainSubItems() override { return getNumSubItems() > 0; }
    bool canBeSelected() const override { return true; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    void paintHorizontalConnectingLine (juce::Graphics& g, const juce::Line<float>& line) override;
    void paintVerticalConnectingLine (juce::Graphics& g, const juce::Line<float>& line) override;
    void itemClicked (const juce::MouseEvent& e) override;
    void itemDoubleClicked (const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription() override;

    // The first row at or below this one (a parent before its children) whose id is past
    // the last found one and whose name holds the text, ignoring case.
    static CLibraryItem* FindNext (CLibraryItem* row, const juce::String& text);
    // Closes the row and every row below it that has children.
    static void CloseAll (juce::TreeViewItem* row);
};

// The search field: closing its editor searches for its text. The framework makes the
// typed text the field's text (Return, focus lost) or drops it (Escape) only after it
// announces the close, so the search runs right after, on the message loop.
class CSearchPane : public CEditBox
{
public:
    std::function<void()> onClosed;

protected:
    void editorAboutToBeHidden (juce::TextEditor* editor) override;
};

// The search button: a magnifying glass; a press finds the next match, wrapping once.
class CSearchCtrl : public CPane
{
public:
    bool pressed = false;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
};

class CLibraryPanel : public CPane
{
public:
    CLibraryPanel();
    ~CLibraryPanel() override;

    int port = 0;
    int outputKind = 0;
    int definition = 0;
    int selectedInstrument = -1;
    int definitionCount = 0;
    int nextItemId = 0;

    CCheckBox useNameBox, changeOutputBox, loadInstrumentBox;
    CButton kindButtons[3];
    CDeviceName deviceName;
    CLabel libraryLabel;
    CMenuButton libraryButton;
    CSearchPane searchField;
    CSearchCtrl searchButton;
    CLibraryLF treeLook;
    juce::TreeView tree;
    std::unique_ptr<CLibraryItem> root;
    CSectionPane optionsSection { "Options" }, outputSection { "Output" }, instrumentsSection { "Instruments" };

    static juce::String PageTitle() { return "Instrument Library"; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void ShowPane (bool show) override;

    void UpdateDeviceDisplay();
    void UpdateOutputKindButtons();
    // Fills port, definition, instrument, channel 0 and the three flags; track, voice and
    // insertBelow are the caller's.
    void GetDropOptions (TInstrumentChoice& choice) const;
    void PanelShown (bool shown);
    void RebuildTree();
    CLibraryItem* AddItem (juce::TreeViewItem& parent, const juce::XmlElement& element);
    void AddChildItems (juce::TreeViewItem& parent, const juce::XmlElement& element);
    // What closing the search field's editor does with its text.
    void SearchFieldClosed();

    // The reaction to an output-kind button (0 to 2) and to the library button.
    void ChooseOutputKind (int kind);
    void ChooseLibrary();
};

// One search step on the current library panel.
void RunLibrarySearch();
} // namespace kantorel
